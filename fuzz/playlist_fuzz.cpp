// The saved-playlist reader on any bytes: every path it gives is a line of the file and every
// title a line or the path's file name, it gives no more entries than the file has lines, and
// what it read is written and read back the same (but for the blanks at the ends of a title
// taken from a file name: reading trims every line).
#include "control/saved_playlist.h"
#include "platform/fs/fs.h"
#include "platform/text/utf8_text.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QString Trimmed(QString s) {
  while (!s.isEmpty() && (s.front() == u' ' || s.front() == u'\t')) s.remove(0, 1);
  while (!s.isEmpty() && (s.back() == u' ' || s.back() == u'\t')) s.chop(1);
  return s;
}

// The file's lines (CR LF, CR or LF end one), decoded and trimmed of blanks; only the file's
// first line may start with a byte-order mark.
QSet<QString> LinesOf(const QByteArray& bytes, qsizetype* count) {
  QSet<QString> lines;
  *count = 0;
  qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (start < bytes.size()) {
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.insert(Trimmed(melodeck::Utf8Text(QByteArrayView(bytes).sliced(start, end - start))));
    ++*count;
    if (end < bytes.size() && bytes[end] == '\r') ++end;
    if (end < bytes.size() && bytes[end] == '\n') ++end;
    start = end;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::vector<melodeck::SavedPlaylistEntry> entries = melodeck::ReadSavedPlaylist(bytes);
  qsizetype lineCount = 0;
  const QSet<QString> lines = LinesOf(bytes, &lineCount);
  if (qsizetype(entries.size()) > lineCount) std::abort();
  std::vector<melodeck::SavedPlaylistEntry> storable;
  for (const melodeck::SavedPlaylistEntry& e : entries) {
    if (!lines.contains(e.Path)) std::abort();
    if (!lines.contains(e.Title) && e.Title != melodeck::LastComponent(e.Path)) std::abort();
    if (e.Path.isEmpty()) continue;
    const QString title = Trimmed(e.Title);
    storable.push_back({e.Path, title.isEmpty() ? melodeck::LastComponent(e.Path) : title});
  }
  if (melodeck::ReadSavedPlaylist(melodeck::SavedPlaylistBytes(entries)) != storable) std::abort();
  return 0;
}
