#pragma once
// Small pictures for the image tests, written by our own BMP writer or by Qt's writers.

#include "imaging/alpha_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <cstring>
#include <vector>

namespace melodeck::test {

// 16 x 16, four quadrants: top-left red, top-right green, bottom-left blue (all opaque),
// bottom-right white at alpha 128. Straight alpha.
inline QImage QuadrantPicture(int size = 16) {
  QImage img(size, size, QImage::Format_ARGB32);
  const int h = size / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      QRgb c = x < h ? (y < h ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 255))
                     : (y < h ? qRgba(0, 255, 0, 255) : qRgba(255, 255, 255, 128));
      img.setPixel(x, y, c);
    }
  return img;
}

inline QByteArray EncodeWithQt(const QImage& image, const char* format, int quality = -1) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  writer.write(image);
  return out;
}

inline void PutLE(QByteArray& b, int at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A "BM" file with a 40-byte info header. `rowsTopDown` holds the pixels' bytes row by row,
// top row first (each row already padded); the file stores them bottom-up unless `topDown`.
inline QByteArray BmpFile(int width, int height, int bitCount, const std::vector<QByteArray>& rowsTopDown,
                          bool topDown = false, std::uint32_t compression = 0) {
  QByteArray data;
  for (int i = 0; i < height; ++i) data += rowsTopDown[topDown ? i : height - 1 - i];
  QByteArray b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  PutLE(b, 2, 54 + data.size(), 4);
  PutLE(b, 10, 54, 4);
  PutLE(b, 14, 40, 4);
  PutLE(b, 18, static_cast<std::uint32_t>(width), 4);
  PutLE(b, 22, static_cast<std::uint32_t>(topDown ? -height : height), 4);
  PutLE(b, 26, 1, 2);
  PutLE(b, 28, bitCount, 2);
  PutLE(b, 30, compression, 4);
  PutLE(b, 34, data.size(), 4);
  return b + data;
}

// 32-bit BMP of raw BGRA bytes per pixel (top-down QRgb list as 0xAARRGGBB written unchanged).
inline QByteArray Bmp32(int width, int height, const std::vector<std::uint32_t>& argbTopDown, bool topDown = false) {
  std::vector<QByteArray> rows;
  for (int y = 0; y < height; ++y) {
    QByteArray row(width * 4, '\0');
    for (int x = 0; x < width; ++x) PutLE(row, x * 4, argbTopDown[y * width + x], 4);
    rows.push_back(row);
  }
  return BmpFile(width, height, 32, rows, topDown);
}

inline QByteArray Bmp32(const QImage& straight, bool topDown = false) {
  std::vector<std::uint32_t> px;
  for (int y = 0; y < straight.height(); ++y)
    for (int x = 0; x < straight.width(); ++x) px.push_back(straight.pixel(x, y));
  return Bmp32(straight.width(), straight.height(), px, topDown);
}

// 24-bit BMP of the picture's colours (alpha dropped).
inline QByteArray Bmp24(const QImage& picture) {
  std::vector<QByteArray> rows;
  const int line = (picture.width() * 3 + 3) & ~3;
  for (int y = 0; y < picture.height(); ++y) {
    QByteArray row(line, '\0');
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = picture.pixel(x, y);
      row[x * 3] = static_cast<char>(qBlue(c));
      row[x * 3 + 1] = static_cast<char>(qGreen(c));
      row[x * 3 + 2] = static_cast<char>(qRed(c));
    }
    rows.push_back(row);
  }
  return BmpFile(picture.width(), picture.height(), 24, rows);
}

// The stored pixel (0xAARRGGBB, premultiplied) at top-down picture coordinates.
inline std::uint32_t PixelAt(const cAlphaImage& image, int x, int y) {
  std::uint32_t v;
  std::memcpy(&v, image.BitsPointer() + (static_cast<std::size_t>(image.Height() - 1 - y) * image.Width() + x) * 4, 4);
  return v;
}

// No colour byte above its alpha byte, in every pixel.
inline bool Premultiplied(const cAlphaImage& image) {
  const std::uint8_t* p = image.BitsPointer();
  for (int i = 0; i < image.Width() * image.Height(); ++i, p += 4)
    if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) return false;
  return true;
}

}  // namespace melodeck::test
