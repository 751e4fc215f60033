#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

#include "imaging/tagged/tagged_images.h"

namespace melodeck {

// The decoder class of a tag picture's format text: the first of "JPG" and "JPEG" (1), "PNG"
// (4), "BMP" and "BITMAP" (0), "GIF" (2), "METAFILE" and "WMF" (3), "TIF" (5) that the text
// contains, letter case aside; 6 for anything else. Classes below 4 go to the system picture
// loader first, the others to GDI+ only.
int PictureFormatClass(const QString& imageType);

// The cover among the pictures in the tags of `path` (read through `reader`, which then holds
// that file's list): the last picture of type 0 (other) or 3 (front cover) that decodes, by
// its class as above, GDI+ composing it over `background`. Nothing when the file has no such
// picture, or none that decodes. `fit`: the size the cover is shown at, when it is shown
// small; a JPEG is then decoded straight at that size.
std::optional<QImage> TagCoverPicture(cTaggedImages& reader, const QString& path, const QColor& background,
                                      QSize fit = {});

}  // namespace melodeck
