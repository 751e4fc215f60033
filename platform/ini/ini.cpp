#include "platform/ini/ini.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/text/cp1252.h"
#include "platform/text/fold_case.h"
#include "platform/text/utf8_text.h"

namespace melodeck {

namespace {

constexpr int kMaxValueChars = 254;
constexpr qint64 kMaxIniBytes = 64LL * 1024 * 1024;
const QString kEscapePrefix = QStringLiteral("%%");

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView TrimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

QString DecodeLine(QByteArrayView bytes) {
  bool invalid = false;
  QString text = Utf8Text(bytes, &invalid);
  if (!invalid) return text;
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) out.append(Cp1252Char(static_cast<unsigned char>(ch)));
  return out;
}

bool NeedsEscape(const QString& name) {
  if (name.isEmpty()) return false;
  if (name.startsWith(kEscapePrefix)) return true;
  if (name.front() == u'[' || name.front() == u';') return true;
  if (IsBlank(name.front()) || IsBlank(name.back())) return true;
  for (QChar c : name)
    if (c == u'=' || c == u'\r' || c == u'\n') return true;
  return false;
}


struct Key {
  QString folded;
  qsizetype line;
  QString rawName;  // as it stands in the file, trimmed
  QString value;
};

struct Section {
  QString folded;
  qsizetype header;
  qsizetype lastLine;  // last key line of the section, or the header
};

// One key index for the whole file: files such as pathconfig.ini hold thousands of sections
// of a key or two each.
using KeyId = std::pair<qsizetype, QString>;  // section, folded key

enum class Encoding { kUtf8, kUtf16LE, kUtf16BE };

// Only what a read or a write can reach is kept: the first section of each name and the
// first key of each name in it. A file from outside may repeat one line millions of times.
struct Parsed {
  QByteArray bytes;  // UTF-8 or cp1252
  std::vector<Section> sections;
  std::vector<Key> keys;
  QHash<QString, qsizetype> index;   // folded section -> first section
  QHash<KeyId, qsizetype> keyIndex;  // -> first key of that name in the section
  QByteArray eol = "\n";
  IniFileState state = IniFileState::kText;
  Encoding encoding = Encoding::kUtf8;  // how the file is stored; lines are converted to UTF-8
  qsizetype current = -1;  // while parsing: the section keys go to; -1 before any, or in a repeat
};

// Calls f(line number, line with its own ending, if it has one) for each line of the bytes.
template <typename F>
void ForEachLine(const QByteArray& bytes, F f) {
  qsizetype start = 0;
  for (qsizetype i = 0; start < bytes.size(); ++i) {
    const qsizetype nl = bytes.indexOf('\n', start);
    const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
    f(i, QByteArrayView(bytes).sliced(start, end - start));
    start = end;
  }
}

struct Stamp {
  bool exists = false;
  bool regular = false;
  qint64 size = 0;
  qint64 mtimeNs = 0;
  quint64 inode = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const QString& file) {
  struct stat st {};
  Stamp s;
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return s;
  s.exists = true;
  s.regular = S_ISREG(st.st_mode);
  s.size = st.st_size;
  s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.inode = st.st_ino;
  return s;
}

void ParseLine(Parsed& p, qsizetype lineNo, QByteArrayView raw) {
  QByteArrayView body = raw;
  while (!body.isEmpty() && (body.back() == '\n' || body.back() == '\r')) body.chop(1);
  if (lineNo == 0 && body.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
  // Blanks, ";" and "[" are the same bytes in UTF-8 and cp1252: blank lines, comments and
  // lines before the first section end here without being decoded.
  qsizetype first = 0;
  while (first < body.size() && (body[first] == ' ' || body[first] == '\t')) ++first;
  if (first == body.size() || body[first] == ';' || (body[first] != '[' && p.current < 0)) return;
  const QString text = DecodeLine(body);
  const QStringView line = TrimBlanks(text);
  if (line.front() == u'[') {
    const qsizetype close = line.lastIndexOf(u']');
    const QString name = TrimBlanks(close > 0 ? line.mid(1, close - 1) : line.mid(1)).toString();
    QString folded = FoldCase(UnescapeIniName(name));
    // A section named again is never read: the first of a name wins, with its keys.
    if (p.index.contains(folded)) {
      p.current = -1;
      return;
    }
    p.current = qsizetype(p.sections.size());
    p.index.insert(folded, p.current);
    p.sections.push_back({std::move(folded), lineNo, lineNo});
    return;
  }
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0) return;
  p.sections[size_t(p.current)].lastLine = lineNo;
  const QString rawName = TrimBlanks(line.left(eq)).toString();
  KeyId id(p.current, FoldCase(UnescapeIniName(rawName)));
  if (p.keyIndex.contains(id)) return;  // the first key of a name wins
  Key k;
  k.rawName = rawName;
  k.folded = id.second;
  k.line = lineNo;
  QStringView stored = TrimBlanks(line.mid(eq + 1));
  if (stored.size() >= 2 && stored.front() == u'"' && stored.back() == u'"') stored = stored.mid(1, stored.size() - 2);
  if (stored.size() > kMaxValueChars) {
    qsizetype cut = kMaxValueChars;
    if (stored[cut - 1].isHighSurrogate()) --cut;  // never split a character
    stored = stored.left(cut);  // cut before the copy: the cache keeps no long buffer
  }
  k.value = stored.toString();
  p.keyIndex.insert(std::move(id), qsizetype(p.keys.size()));
  p.keys.push_back(std::move(k));
}

Parsed Parse(const QByteArray& bytes) {
  Parsed p;
  p.bytes = bytes;
  const qsizetype firstNl = bytes.indexOf('\n');
  if (firstNl > 0 && bytes[firstNl - 1] == '\r') p.eol = "\r\n";
  ForEachLine(p.bytes, [&p](qsizetype i, QByteArrayView line) { ParseLine(p, i, line); });
  return p;
}

struct CacheEntry {
  Stamp stamp;
  std::shared_ptr<const Parsed> parsed;
};

std::mutex g_mutex;
std::unordered_map<std::string, CacheEntry> g_cache;
std::unordered_map<std::string, std::unique_ptr<std::mutex>> g_writeLocks;  // one per file written

// The file's bytes as UTF-8 lines: a file with a UTF-16 byte-order mark (as Windows editors
// save them) is converted; others are taken as they are.
QByteArray ToUtf8Lines(const QByteArray& bytes, Encoding* encoding) {
  const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
  if (!le && !be) {
    *encoding = Encoding::kUtf8;
    return bytes;
  }
  *encoding = le ? Encoding::kUtf16LE : Encoding::kUtf16BE;
  // Past the mark itself, a U+FEFF is text and comes back when the file is written.
  QStringDecoder decode(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return QString(decode(QByteArrayView(bytes).sliced(2))).toUtf8();
}

QByteArray FromUtf8Lines(const QByteArray& utf8, Encoding encoding) {
  if (encoding == Encoding::kUtf8) return utf8;
  const bool le = encoding == Encoding::kUtf16LE;
  QStringEncoder encode(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
  return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encode(Utf8Text(utf8)));
}

// Returns the parsed file, re-reading it when it changed on disk. Caller holds g_mutex.
std::shared_ptr<const Parsed> Load(const QString& file) {
  const std::string keyPath = file.toStdString();
  const Stamp now = StampOf(file);
  auto it = g_cache.find(keyPath);
  if (it != g_cache.end() && it->second.stamp == now) return it->second.parsed;
  CacheEntry entry;
  entry.stamp = now;
  IniFileState state = IniFileState::kMissing;
  Encoding encoding = Encoding::kUtf8;
  QByteArray bytes;
  if (now.exists) {
    QFile f(file);
    if (!now.regular || !f.open(QIODevice::ReadOnly)) {
      state = IniFileState::kUnreadable;
    } else if (now.size > kMaxIniBytes) {
      // Read whole, a file that size could take the memory of a small kiosk.
      state = IniFileState::kTooLarge;
      LogLine(QStringLiteral(" : Fichier INI de plus de 64 Mio, non lu : ") + file);
    } else {
      bytes = ToUtf8Lines(f.readAll(), &encoding);
      bytes.squeeze();  // the cache keeps it: not the reading's spare room as well
      state = bytes.contains('\0') ? IniFileState::kNotText : IniFileState::kText;
    }
  }
  auto parsed = std::make_shared<Parsed>(Parse(bytes));
  parsed->state = state;
  parsed->encoding = encoding;
  entry.parsed = parsed;
  g_cache.insert_or_assign(keyPath, std::move(entry));
  return parsed;
}

const Key* Find(const Parsed& p, const QString& section, const QString& key, const Section** sec) {
  *sec = nullptr;
  const auto si = p.index.constFind(FoldCase(section));
  if (si == p.index.cend()) return nullptr;
  *sec = &p.sections[size_t(*si)];
  const auto ki = p.keyIndex.constFind(KeyId(*si, FoldCase(key)));
  return ki == p.keyIndex.cend() ? nullptr : &p.keys[size_t(*ki)];
}

}  // namespace

QString EscapeIniName(const QString& name) {
  if (!NeedsEscape(name)) return name;
  static const QByteArray keep = "-._~/";
  return kEscapePrefix + QString::fromLatin1(name.toUtf8().toPercentEncoding(keep, {}, '%'));
}

QString UnescapeIniName(const QString& stored) {
  if (!stored.startsWith(kEscapePrefix)) return stored;
  return Utf8Text(QByteArray::fromPercentEncoding(stored.mid(kEscapePrefix.size()).toLatin1()));
}

QString ReadIni(const QString& file, const QString& section, const QString& key) {
  std::shared_ptr<const Parsed> p;
  {
    std::lock_guard lock(g_mutex);
    p = Load(file);
  }
  const Section* sec = nullptr;
  const Key* k = Find(*p, section, key, &sec);
  return k ? k->value : QString();
}

IniSnapshot SnapshotIni(const QString& file) {
  IniSnapshot snap;
  std::lock_guard lock(g_mutex);
  snap.parsed_ = Load(file);
  return snap;
}

QString IniSnapshot::Read(const QString& section, const QString& key) const {
  if (!parsed_) return QString();
  const auto& p = *static_cast<const Parsed*>(parsed_.get());
  if (lastSection_.isNull() || lastSection_ != section) {
    const auto si = p.index.constFind(FoldCase(section));
    lastSection_ = section.isNull() ? QStringLiteral("") : section;
    lastSectionFound_ = si == p.index.cend() ? nullptr : &p.sections[size_t(*si)];
  }
  const auto* sec = static_cast<const Section*>(lastSectionFound_);
  if (!sec) return QString();
  const auto ki = p.keyIndex.constFind(KeyId(sec - p.sections.data(), FoldCase(key)));
  return ki == p.keyIndex.cend() ? QString() : p.keys[size_t(*ki)].value;
}

namespace {

QByteArray LineEnding(QByteArrayView line) {
  if (line.endsWith("\r\n")) return "\r\n";
  if (line.endsWith('\n')) return "\n";
  return {};
}

// The new text of a file after a batch of writes, in one pass over its lines: keys already
// there are replaced in place, new keys go after the last key of their section, new sections
// at the end. A later write of the batch sees the earlier ones.
QByteArray ApplyWrites(const Parsed& p, const std::vector<IniWrite>& writes) {
  std::unordered_map<qsizetype, QByteArray> replaced;  // line -> its new text
  struct NewSection {
    QByteArray header;
    std::vector<QByteArray> keys;
  };
  std::unordered_map<qsizetype, std::vector<QByteArray>> after;  // line -> new key lines after it
  std::vector<NewSection> added;
  QHash<QString, qsizetype> addedIndex;                   // folded section -> added
  QHash<QString, std::pair<qsizetype, size_t>> pending;   // folded "section\nkey" -> (line or -1-added, slot)
  for (const IniWrite& w : writes) {
    const QString fs = FoldCase(w.section), fk = FoldCase(w.key);
    const QByteArray keyLine = (EscapeIniName(w.key) + u'=' + w.value).toUtf8() + p.eol;
    const Section* sec = nullptr;
    if (const Key* k = Find(p, w.section, w.key, &sec)) {
      replaced[k->line] = (k->rawName + u'=' + w.value).toUtf8();  // its line's own ending follows
      continue;
    }
    const QString id = fs + u'\n' + fk;
    if (auto it = pending.constFind(id); it != pending.cend()) {
      const auto [where, slot] = *it;
      QByteArray& line = where >= 0 ? after[where][slot] : added[size_t(-1 - where)].keys[slot];
      line = (EscapeIniName(w.key) + u'=' + w.value).toUtf8() + p.eol;
      continue;
    }
    if (sec) {
      auto& list = after[sec->lastLine];
      pending.insert(id, {sec->lastLine, list.size()});
      list.push_back(keyLine);
      continue;
    }
    qsizetype a = addedIndex.value(fs, -1);
    if (a < 0) {
      a = qsizetype(added.size());
      addedIndex.insert(fs, a);
      added.push_back({(u'[' + EscapeIniName(w.section) + u']').toUtf8() + p.eol, {}});
    }
    pending.insert(id, {-1 - a, added[size_t(a)].keys.size()});
    added[size_t(a)].keys.push_back(keyLine);
  }
  QByteArray out;
  auto put = [&](const QByteArray& line) {
    if (!out.isEmpty() && !out.endsWith('\n')) out += p.eol;
    out += line;
  };
  ForEachLine(p.bytes, [&](qsizetype i, QByteArrayView line) {
    if (const auto r = replaced.find(i); r != replaced.end())
      out += r->second + LineEnding(line);
    else
      out += line;
    if (auto it = after.find(i); it != after.end())
      for (const QByteArray& l : it->second) put(l);
  });
  for (const NewSection& n : added) {
    put(n.header);
    for (const QByteArray& l : n.keys) put(l);
  }
  return out;
}

}  // namespace

bool IniValueReadsBack(const QString& value) {
  if (value.size() > kMaxValueChars || TrimBlanks(value).size() != value.size()) return false;
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') return false;
  return !value.contains(u'\n') && !value.contains(u'\r');
}

bool WriteIni(const QString& file, const QString& section, const QString& key, const QString& value) {
  return WriteIniBatch(file, {IniWrite{section, key, value}});
}

bool WriteIniBatch(const QString& file, const std::vector<IniWrite>& writes) {
  for (const IniWrite& w : writes) {
    if (w.section.isEmpty() || w.key.isEmpty()) return false;
    if (w.value.contains(u'\n') || w.value.contains(u'\r')) return false;
  }
  // Writers of one file take turns; the cache's lock is held only to look up and store, so a
  // long write (a large stats.ini on a worker thread) never holds up readers of other files.
  std::mutex* fileLock = nullptr;
  {
    std::lock_guard lock(g_mutex);
    auto& slot = g_writeLocks[file.toStdString()];
    if (!slot) slot = std::make_unique<std::mutex>();
    fileLock = slot.get();
  }
  std::lock_guard writing(*fileLock);
  std::shared_ptr<const Parsed> p;
  {
    std::lock_guard lock(g_mutex);
    p = Load(file);
  }
  // A file that was not read whole cannot be rewritten without losing what it holds.
  if (p->state == IniFileState::kTooLarge || p->state == IniFileState::kUnreadable) return false;
  const QByteArray utf8 = ApplyWrites(*p, writes);
  if (!WriteWholeFileAtomically(file, FromUtf8Lines(utf8, p->encoding))) return false;
  CacheEntry entry;
  entry.stamp = StampOf(file);
  auto parsed = std::make_shared<Parsed>(Parse(utf8));
  parsed->encoding = p->encoding;
  parsed->state = p->state == IniFileState::kMissing ? IniFileState::kText : p->state;
  entry.parsed = parsed;
  std::lock_guard lock(g_mutex);
  g_cache.insert_or_assign(file.toStdString(), std::move(entry));
  return true;
}

IniFileState IniFileStateOf(const QString& file) {
  std::lock_guard lock(g_mutex);
  return Load(file)->state;
}

void ClearIniCache() {
  std::lock_guard lock(g_mutex);
  g_cache.clear();
}

}  // namespace melodeck
