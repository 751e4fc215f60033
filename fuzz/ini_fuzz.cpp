// The INI reader on any file, and the writer on it: a value read is never longer than the
// value limit and a snapshot reads what ReadIni reads; a key written reads back equal; a
// write replaces one line in place or puts lines in, and keeps every other line of the file
// byte for byte (of its text, for a file in UTF-16); a value with a line break is refused and
// changes nothing.
#include "platform/ini/ini.h"
#include "platform/text/utf8_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

using melodeck::ClearIniCache;
using melodeck::ReadIni;
using melodeck::SnapshotIni;
using melodeck::WriteIni;

// In memory where the machine has it: each write syncs its file.
const QString& ScratchFile() {
  static const std::unique_ptr<QTemporaryDir> dir = [] {
    const QString shm = QStringLiteral("/dev/shm");
    return std::make_unique<QTemporaryDir>(QDir(shm).exists() ? shm + QStringLiteral("/melodeck-ini-fuzz-XXXXXX")
                                                              : QDir::tempPath() + QStringLiteral("/melodeck-ini-fuzz-XXXXXX"));
  }();
  static const QString file = dir->filePath(QStringLiteral("fuzz.ini"));
  return file;
}

QByteArray Contents(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a file in UTF-16 (after its byte-order mark, a U+FEFF after it kept) as UTF-8,
// as the reader takes it; other files as they are.
QByteArray AsText(const QByteArray& bytes) {
  const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
  if (!le && !be) return bytes;
  QStringDecoder decode(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return QString(decode(QByteArrayView(bytes).sliced(2))).toUtf8();
}

// Lines with their line ends, split as the reader splits them (views into `bytes`).
std::vector<QByteArrayView> Lines(const QByteArray& bytes) {
  std::vector<QByteArrayView> lines;
  for (qsizetype start = 0; start < bytes.size();) {
    const qsizetype nl = bytes.indexOf('\n', start);
    const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
    lines.push_back(QByteArrayView(bytes).sliced(start, end - start));
    start = end;
  }
  return lines;
}

QByteArrayView Trimmed(QByteArrayView s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.isEmpty() && blank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  return s;
}

// Section and key names as they stand in the file (roughly: the reader decides what they mean).
std::vector<std::pair<QString, QString>> NamesIn(const std::vector<QByteArrayView>& lines) {
  std::vector<std::pair<QString, QString>> names;
  QString section;
  for (QByteArrayView raw : lines) {
    const QByteArrayView line = Trimmed(raw);
    if (line.startsWith('[')) {
      const qsizetype close = line.lastIndexOf(']');
      section = melodeck::Utf8Text(close > 0 ? line.sliced(1, close - 1) : line.sliced(1));
    } else if (const qsizetype eq = line.indexOf('='); eq > 0 && !section.isEmpty()) {
      names.emplace_back(section, melodeck::Utf8Text(line.first(eq)));
      if (names.size() == 16) break;
    }
  }
  return names;
}

bool IsLineEnd(QByteArrayView s) { return s == "\n" || s == "\r\n"; }

// `after` is `before` with one line replaced (same number of lines), or with one or two lines
// put in, where a last line without its line end may have gained one.
bool KeepsOtherLines(const std::vector<QByteArrayView>& before, const std::vector<QByteArrayView>& after) {
  if (before.size() == after.size()) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    return changed <= 1;
  }
  if (after.size() < before.size() + 1 || after.size() > before.size() + 2) return false;
  std::size_t j = 0;
  for (std::size_t i = 0; i < before.size(); ++i, ++j) {
    const bool openLast = i + 1 == before.size() && !before[i].endsWith('\n');
    auto same = [&](QByteArrayView a) {
      return a == before[i] || (openLast && a.startsWith(before[i]) && IsLineEnd(a.sliced(before[i].size())));
    };
    while (j < after.size() && !same(after[j])) ++j;
    if (j == after.size()) return false;
  }
  return true;
}

// The read after the write comes from the cache, which holds the parse of the bytes written.
void CheckWrite(const QString& file, const QByteArray& before, const QString& section, const QString& key,
                const QString& value) {
  if (!WriteIni(file, section, key, value)) std::abort();
  if (ReadIni(file, section, key) != value) std::abort();
  const QByteArray text = AsText(before), after = AsText(Contents(file));
  if (!KeepsOtherLines(Lines(text), Lines(after))) std::abort();
}

QString WithoutLineBreaks(QString s) { return s.remove(u'\r').remove(u'\n'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString& file = ScratchFile();
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
  }
  ClearIniCache();

  const std::vector<std::pair<QString, QString>> names = NamesIn(Lines(bytes));
  const melodeck::IniSnapshot snapshot = SnapshotIni(file);
  for (const auto& [section, key] : names)
    if (snapshot.Read(section, key).size() > 254) std::abort();
  if (!names.empty() && ReadIni(file, names[0].first, names[0].second) != snapshot.Read(names[0].first, names[0].second))
    std::abort();

  // A value with a line break changes nothing.
  if (WriteIni(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nb")) || Contents(file) != bytes)
    std::abort();

  // One write: a key of the file (or a new one), or names that need escaping, with a value
  // from the data; "v" and "." keep the value's ends clear of blanks and quotes.
  const QString value = u'v' + WithoutLineBreaks(melodeck::Utf8Text(bytes.left(100))) + u'.';
  const QString odd = melodeck::Utf8Text(bytes.right(24));
  if (size % 2 == 0) {
    const auto [section, key] = names.empty() ? std::pair(QStringLiteral("Fuzz"), QStringLiteral("Key")) : names.front();
    if (!section.isEmpty() && !key.isEmpty()) CheckWrite(file, bytes, section, key, value);
  } else {
    CheckWrite(file, bytes, u' ' + odd + u'=', u'[' + odd + u';', value);
  }
  // Nothing of this input stays in memory, so libFuzzer sees no leak to look for.
  ClearIniCache();
  return 0;
}
