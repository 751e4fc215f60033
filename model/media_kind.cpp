/*
 * Sorts files by the ending of their name alone, without opening them.
 */
#include "model/media_kind.h"

namespace melodeck {

bool IsVideoFile(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // Also rejects a dot that belongs to a folder: in "/a.b/song" the dot is at 2 and the last slash
  // at 4.
  if (dot <= slash + 1) return false;  // no extension, or a name that is only ".avi"
  const QStringView ext = QStringView(path).mid(dot + 1);
  return ext.compare(u"avi", Qt::CaseInsensitive) == 0 || ext.compare(u"mpg", Qt::CaseInsensitive) == 0 ||
         ext.compare(u"mp4", Qt::CaseInsensitive) == 0;
}

qsizetype ListedExtensionLength(QStringView name) {
  static constexpr QLatin1String kExtensions[] = {QLatin1String(".mp3"), QLatin1String(".wma"), QLatin1String(".wav"),
                                                  QLatin1String(".mdkls"), QLatin1String(".avi"), QLatin1String(".mpg"),
                                                  QLatin1String(".mp4"), QLatin1String(".flac")};
  // "Song.MP3" gives 4. No entry is the ending of another, so their order doesn't matter.
  for (const QLatin1String ext : kExtensions)
    if (name.endsWith(ext, Qt::CaseInsensitive)) return ext.size();
  return 0;
}

}  // namespace melodeck
