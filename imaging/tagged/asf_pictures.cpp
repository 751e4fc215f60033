// The ASF side of cTaggedImages: WM/Picture attributes in the Header Object of a WMA file.
#include "imaging/tagged/tagged_images.h"

#include <cstring>

namespace melodeck {
namespace {

// GUIDs as stored: Data1 LE32, Data2 LE16, Data3 LE16, then 8 bytes as written.
// {D2D0A440-E307-11D2-97F0-00A0C95EA850}
constexpr std::uint8_t kExtendedContentDescription[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                          0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
// {5FBF03B5-A92E-11CF-8EE3-00C00C205365}
constexpr std::uint8_t kHeaderExtension[16] = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                               0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
// {44231C94-9498-49D1-A141-1D134E457054}
constexpr std::uint8_t kMetadataLibrary[16] = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                               0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
// {ABD3D211-A9BA-11CF-8EE6-00C00C205365}, the Header Extension's reserved field 1
constexpr std::uint8_t kHeaderExtensionReserved[16] = {0x11, 0xD2, 0xD3, 0xAB, 0xBA, 0xA9, 0xCF, 0x11,
                                                       0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

// "WM/Picture" in UTF-16LE with its zero character.
constexpr char kWMPictureName[22] = {'W', 0, 'M', 0, '/', 0, 'P', 0, 'i', 0, 'c', 0,
                                     't', 0, 'u', 0, 'r', 0, 'e', 0, 0,   0};

constexpr std::int64_t kObjectHeader = 24;  // GUID and 64-bit size

}  // namespace

bool cTaggedImages::IsWMPictureName(std::int64_t p, std::int64_t length) const {
  return length == 22 && Fits(p, 22, TagSize_) && std::memcmp(TagBytes_.data() + p, kWMPictureName, 22) == 0;
}

void cTaggedImages::ParseASFHeader() {
  const std::uint32_t n = ReadLongLE(24);
  std::int64_t p = 30;
  // Every object is at least 24 bytes long and must fit the header, so the walk ends.
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!Fits(p, kObjectHeader, TagSize_) || ReadLongLE(p + 20) != 0) break;
    const std::int64_t s = ReadLongLE(p + 16);
    if (s < kObjectHeader || !Fits(p, s, TagSize_)) break;
    if (GuidAt(p, kExtendedContentDescription)) {
      if (!ParseASFExtContent(p + kObjectHeader, p + s)) break;
    } else if (GuidAt(p, kHeaderExtension)) {
      // Writers commonly put the Extended Content Description after the Header Extension,
      // so the walk goes on past it.
      ParseASFHeaderExtension(p + kObjectHeader, p + s);
    }
    p += s;
  }
}

std::int64_t cTaggedImages::ReadWMPicture(std::int64_t q, std::int64_t E) {
  // Picture type, 32-bit data length, MIME (UTF-16, zero-ended), description, data.
  if (!Fits(q, 5, E)) return -1;
  const std::int32_t category = Byte(q);
  const std::int64_t size = ReadLongLE(q + 1);
  const std::int64_t mimeUnits = Utf16Units(q + 5, E);
  if (mimeUnits < 0) return -1;
  const std::int64_t m = 2 * mimeUnits;
  const std::int64_t descriptionUnits = Utf16Units(q + 5 + m + 2, E);
  if (descriptionUnits < 0) return -1;
  const std::int64_t offset = q + 5 + m + 2 + 2 * descriptionUnits + 2;
  const std::int64_t next = offset + size;
  if (next > E) return -1;
  QString mime;
  mime.reserve(static_cast<qsizetype>(mimeUnits));
  for (std::int64_t k = 0; k < mimeUnits; ++k) mime.append(QChar(ReadWordLE(q + 5 + 2 * k)));
  AddRecord(offset, size, category, mime);
  return next;
}

bool cTaggedImages::ParseASFExtContent(std::int64_t start, std::int64_t end) {
  if (!Fits(start, 2, end)) return false;
  const std::uint16_t count = ReadWordLE(start);
  std::int64_t p = start + 2;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Name length (2), name, value type (2), value length (2), value.
    if (!Fits(p, 2, end)) return false;
    const std::int64_t nameLength = ReadWordLE(p);
    if (!Fits(p + 2, nameLength, end)) return false;
    const bool picture = IsWMPictureName(p + 2, nameLength);
    p += 2 + nameLength;
    if (!Fits(p, 4, end)) return false;
    const std::uint16_t valueType = ReadWordLE(p);
    if (picture && valueType == 1) {
      // The 16-bit value length cannot hold a large picture: the picture's own length counts.
      p = ReadWMPicture(p + 4, end);
      if (p < 0) return false;
    } else {
      p += 4 + ReadWordLE(p + 2);
    }
    if (p > end) return false;
  }
  return true;
}

bool cTaggedImages::ParseASFHeaderExtension(std::int64_t start, std::int64_t end) {
  // Reserved GUID (16), reserved 16-bit field, 32-bit data size, then objects.
  if (!Fits(start, 22, end) || !GuidAt(start, kHeaderExtensionReserved)) return false;
  std::int64_t p = start + 22;
  const std::int64_t dataEnd = p + ReadLongLE(start + 18);
  if (dataEnd > end) return false;
  while (p < dataEnd) {
    if (!Fits(p, kObjectHeader, dataEnd) || ReadLongLE(p + 20) != 0) return false;
    const std::int64_t s = ReadLongLE(p + 16);
    if (s < kObjectHeader || !Fits(p, s, dataEnd)) return false;
    const std::int64_t objectEnd = p + s;
    if (GuidAt(p, kMetadataLibrary)) {
      if (!Fits(p + kObjectHeader, 2, objectEnd)) return false;
      const std::uint16_t count = ReadWordLE(p + kObjectHeader);
      if (count == 0) return false;
      std::int64_t q = p + kObjectHeader + 2;
      for (std::uint32_t i = 0; i < count; ++i) {
        // Language (2), stream (2), name length (2), data type (2), data length (4), name, data.
        if (!Fits(q, 12, objectEnd)) return false;
        const std::int64_t nameLength = ReadWordLE(q + 4);
        const std::uint16_t dataType = ReadWordLE(q + 6);
        const std::int64_t dataLength = ReadLongLE(q + 8);
        if (!Fits(q + 12, nameLength, objectEnd)) return false;
        if (dataType == 1 && IsWMPictureName(q + 12, nameLength)) {
          q = ReadWMPicture(q + 12 + nameLength, objectEnd);
          if (q < 0) return false;
        } else {
          q += 12 + nameLength + dataLength;
        }
        if (q > objectEnd) return false;
      }
    } else if (GuidAt(p, kExtendedContentDescription)) {
      if (!ParseASFExtContent(p + kObjectHeader, objectEnd)) return false;
    }
    // Whatever the records claimed, the next object starts where this one ends.
    p = objectEnd;
  }
  return true;
}

}  // namespace melodeck
