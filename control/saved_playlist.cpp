#include "control/saved_playlist.h"

#include <QByteArrayView>

#include <algorithm>
#include <limits>

#include "platform/fs/fs.h"
#include "platform/text/utf8_text.h"

namespace melodeck {

namespace {

constexpr int kFileNameMaxBytes = 255;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b].unicode())) ++b;
  while (e > b && IsBlank(s[e - 1].unicode())) --e;
  return s.mid(b, e - b);
}

// Splits at CR LF, a lone CR or a lone LF. A break at the very end starts no further line.
class LineReader {
 public:
  explicit LineReader(QByteArrayView bytes) : bytes_(bytes) {
    if (bytes_.startsWith("\xEF\xBB\xBF")) pos_ = 3;  // a byte-order mark left by a text editor
  }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  QString Next() {
    const qsizetype start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
    const QByteArrayView line = bytes_.sliced(start, pos_ - start);
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    return Utf8Text(line);
  }

 private:
  QByteArrayView bytes_;
  qsizetype pos_ = 0;
};

// The count line: decimal digits with blanks around them; anything else is 0.
qint64 ParseCountLine(const QString& line) {
  const QString text = TrimBlanks(line);
  if (text.isEmpty()) return 0;
  qint64 n = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return 0;
    n = n < std::numeric_limits<int>::max() ? n * 10 + (c.unicode() - u'0') : n;
  }
  return n;
}

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

}  // namespace

QString PlaylistsFolder(const QString& programFolder) { return JoinPath(programFolder, QStringLiteral("playlists")); }

std::vector<SavedPlaylistEntry> ReadSavedPlaylist(const QByteArray& bytes, bool* cut) {
  std::vector<SavedPlaylistEntry> entries;
  if (cut) *cut = false;
  LineReader lines(bytes);
  if (lines.AtEnd()) return entries;
  const qint64 count = ParseCountLine(lines.Next());
  const qint64 read = std::min<qint64>(count, kSavedPlaylistMaxPairs);
  for (qint64 i = 0; i < read && !lines.AtEnd(); ++i) {
    SavedPlaylistEntry e;
    e.Path = TrimBlanks(lines.Next());
    if (!lines.AtEnd()) e.Title = TrimBlanks(lines.Next());
    // An empty title would read as a track that has ended; the file name is what a listed
    // file shows anyway.
    if (e.Title.isEmpty()) e.Title = LastComponent(e.Path);
    entries.push_back(std::move(e));
  }
  if (cut) *cut = count > read && !lines.AtEnd();
  return entries;
}

QByteArray SavedPlaylistBytes(const std::vector<SavedPlaylistEntry>& entries) {
  QByteArray body;
  int written = 0;
  for (const SavedPlaylistEntry& e : entries) {
    if (e.Path.isEmpty() || HasLineBreak(e.Path) || HasLineBreak(e.Title)) continue;
    body += e.Path.toUtf8() + "\r\n" + e.Title.toUtf8() + "\r\n";
    ++written;
  }
  return " " + QByteArray::number(written) + "\r\n" + body;
}

bool IsValidPlaylistName(const QString& name) {
  if (name.isEmpty()) return false;
  static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
  for (QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || kRefused.contains(c)) return false;
  return true;
}

QString SavedPlaylistFileName(const QDate& date, const QString& name, const QLocale& locale) {
  QString day = locale.toString(date, QStringLiteral("dd MMM yyyy"));
  day.remove(u'/');
  const QString prefix = day + QStringLiteral(" - ");
  const QString suffix = QStringLiteral(".mdkls");
  // Characters, not UTF-16 units: a character outside the basic plane is never split.
  QString kept;
  int characters = 0;
  for (qsizetype i = 0; i < name.size() && characters < kPlaylistNameMaxChars; ++characters) {
    const qsizetype len = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate() ? 2 : 1;
    kept += QStringView(name).mid(i, len);
    i += len;
  }
  while (!kept.isEmpty() && (prefix + kept + suffix).toUtf8().size() > kFileNameMaxBytes)
    kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
  return prefix + kept + suffix;
}

}  // namespace melodeck
