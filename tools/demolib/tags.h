#pragma once

#include <QByteArray>
#include <QString>

namespace melodeck::demolib {

struct TagText {
  QString title, artist, album;
  int track = 0;
};

// A whole ID3v2.2 tag (TT2, TP1, TAL, TRK and one PIC front cover); ffmpeg writes only 2.3
// and 2.4, so this one is ours. `format` is the three-letter image format ("JPG", "PNG").
QByteArray Id3v22Tag(const TagText& text, const QByteArray& picture, const char* format);

// Inserts a WM/Picture front cover into the header of an ASF (WMA) file, in an Extended
// Content Description Object placed right after the File Properties Object, and fixes the
// header and file sizes. Returns an empty array when `asf` is not a header it understands.
QByteArray AddAsfPicture(const QByteArray& asf, const QByteArray& picture, const QString& mime);

}  // namespace melodeck::demolib
