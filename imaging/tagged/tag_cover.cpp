/*
 * Picks a cover from a file's tag pictures by sorting their format text into classes and trying
 * the fitting decoder on each candidate. The reader must load the file before its list is asked
 * for.
 */
#include "imaging/tagged/tag_cover.h"

#include "imaging/tagged/picture_from_bytes.h"

namespace melodeck {

int PictureFormatClass(const QString& imageType) {
  static const struct {
    const char* text;
    int code;
  } kClasses[] = {{"JPG", 1}, {"JPEG", 1}, {"PNG", 4},      {"BMP", 0}, {"BITMAP", 0},
                  {"GIF", 2}, {"METAFILE", 3}, {"WMF", 3}, {"TIF", 5}};
  // The first entry found anywhere in the text wins, so "image/jpeg" misses "JPG", matches "JPEG"
  // and gives 1.
  for (const auto& c : kClasses)
    if (imageType.contains(QLatin1String(c.text), Qt::CaseInsensitive)) return c.code;
  return 6;
}

std::optional<QImage> TagCoverPicture(cTaggedImages& reader, const QString& path, const QColor& background,
                                      QSize fit) {
  if (reader.LoadTagged_Images(path) == 0) return std::nullopt;
  std::optional<QImage> cover;
  const std::int32_t count = reader.ImageCount();
  QByteArray bytes;
  for (std::int32_t i = 1; i <= count; ++i) {
    const int format = PictureFormatClass(reader.ImageType(i));
    const std::int32_t category = reader.ImageCategory(i);
    if (category != 0 && category != 3) continue;
    if (!reader.ExtractImageData(i, bytes) || bytes.isEmpty()) continue;
    std::optional<QImage> picture;
    if (format < 4) picture = PictureFromBytes(bytes, fit);
    // Also the second chance for classes below 4: a PNG labelled "JPG" fails in the system loader
    // and is decoded here.
    if (!picture || picture->isNull()) picture = PictureFromBytesGDIplus(bytes, background);
    // A later picture that decodes replaces an earlier one; one that does not is passed over.
    if (picture && !picture->isNull()) cover = std::move(picture);
  }
  return cover;
}

}  // namespace melodeck
