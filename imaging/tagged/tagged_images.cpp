#include "imaging/tagged/tagged_images.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <utility>

namespace melodeck {
namespace {

// The ASF Header Object {75B22630-668E-11CF-A6D9-00AA0062CE6C} as stored.
constexpr std::uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// Every tag is at least this long before we look at it.
constexpr std::int64_t kProbeBytes = 30;

}  // namespace

std::int32_t cTaggedImages::LoadTagged_Images(const QString& FileName) {
  Clear();
  // Regular files only: opening a pipe or a device could wait for ever.
  if (!QFileInfo(FileName).isFile()) return 0;
  QFile file(FileName);
  // Unbuffered: the tag is read straight into TagBytes, and nothing past it is touched.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return 0;
  return LoadTagged_Images(file);
}

std::int32_t cTaggedImages::LoadTagged_Images(QIODevice& source) {
  Clear();
  if (!ReadTag(source)) {
    Clear();
    return 0;
  }
  if (IsAsf_) {
    ParseASFHeader();
  } else {
    switch (Byte(3)) {
      case 2: ParseID3v22(); break;
      case 3: ParseID3v23(); break;
      case 4: ParseID3v24(); break;
      default: break;
    }
  }
  return ImageCount();
}

void cTaggedImages::Clear() {
  TagBytes_.clear();
  TagSize_ = 0;
  IsAsf_ = false;
  TagImages_.clear();
}

bool cTaggedImages::ReadTag(QIODevice& source) {
  const std::int64_t fileSize = source.size();
  if (fileSize < kProbeBytes) return false;
  std::uint8_t probe[kProbeBytes];
  if (source.read(reinterpret_cast<char*>(probe), kProbeBytes) != kProbeBytes) return false;
  TagBytes_.assign(probe, probe + kProbeBytes);
  TagSize_ = kProbeBytes;  // lets the readers below see the probe

  std::int64_t total = 0;
  if (std::memcmp(probe, "ID3", 3) == 0) {
    if (Byte(3) < 2 || Byte(3) > 4 || Byte(4) == 255) return false;
    total = 10 + static_cast<std::int64_t>(ReadSyncSafeInt(6));
    if (total > fileSize) return false;
  } else if (GuidAt(0, kAsfHeaderGuid)) {
    if (ReadLongLE(20) != 0) return false;
    total = ReadLongLE(16);
    if (total < 61 || total >= fileSize || Byte(29) != 2) return false;
    if (total > kMaxTagBytes) return false;
    IsAsf_ = true;
  } else {
    return false;
  }

  // One allocation of exactly the tag's size.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(total));
  const std::int64_t kept = total < kProbeBytes ? total : kProbeBytes;
  std::memcpy(bytes.data(), probe, static_cast<std::size_t>(kept));
  if (total > kProbeBytes) {
    const std::int64_t rest = total - kProbeBytes;
    if (source.read(reinterpret_cast<char*>(bytes.data()) + kProbeBytes, rest) != rest) return false;
  }
  TagBytes_ = std::move(bytes);
  TagSize_ = total;
  return true;
}

QString cTaggedImages::ImageType(std::int32_t Index) const {
  if (Index < 1 || Index > ImageCount()) return {};
  return TagImages_[Index - 1].TypeText;
}

std::int32_t cTaggedImages::ImageCategory(std::int32_t Index) const {
  if (Index < 1 || Index > ImageCount()) return 0;
  return TagImages_[Index - 1].Category;
}

bool cTaggedImages::ExtractImageData(std::int32_t Index, QByteArray& bytes) const {
  if (Index < 1 || Index > ImageCount()) return false;
  const TaggedImageRecord& r = TagImages_[Index - 1];
  if (r.Size <= 0 || !Fits(r.Offset, r.Size, TagSize_)) return false;
  bytes = QByteArray(reinterpret_cast<const char*>(TagBytes_.data()) + r.Offset, static_cast<qsizetype>(r.Size));
  return true;
}

std::int32_t cTaggedImages::ReadInt24BE(std::int64_t p) const {
  if (!Tag().Has(p, 3)) return 0;
  return Byte(p) << 16 | Byte(p + 1) << 8 | Byte(p + 2);
}

std::int32_t cTaggedImages::ReadSyncSafeInt(std::int64_t p) const {
  const std::uint32_t v = Tag().U32BE(p).value_or(0);
  return static_cast<std::int32_t>((v >> 3 & 0x0FE00000u) | (v >> 2 & 0x001FC000u) | (v >> 1 & 0x00003F80u) | (v & 0x7Fu));
}

bool cTaggedImages::Fits(std::int64_t p, std::int64_t n, std::int64_t limit) const {
  return limit <= TagSize_ && ByteView(TagBytes_.data(), limit).Has(p, n);
}

QString cTaggedImages::ReadTextBytes(std::int64_t p, std::int64_t n) const {
  QString text;
  for (std::int64_t i = 0; i < n && Fits(p + i, 1, TagSize_); ++i) {
    const std::uint8_t b = Byte(p + i);
    if (b < 32) break;
    text.append(QChar(b));
  }
  return text;
}

std::int64_t cTaggedImages::Utf16Units(std::int64_t p, std::int64_t limit) const {
  if (!Fits(p, 0, limit)) return -1;
  const std::uint8_t* b = TagBytes_.data();
  for (std::int64_t q = p; q <= limit - 2; q += 2)
    if (b[q] == 0 && b[q + 1] == 0) return (q - p) / 2;
  return -1;
}

std::int64_t cTaggedImages::TextLength(std::int64_t p, std::int64_t limit, std::uint8_t encoding) const {
  if (!Fits(p, 0, limit)) return -1;
  if (encoding == 1 || encoding == 2) {
    const std::int64_t units = Utf16Units(p, limit);
    return units < 0 ? -1 : 2 * units + 2;
  }
  const void* zero = std::memchr(TagBytes_.data() + p, 0, static_cast<std::size_t>(limit - p));
  if (!zero) return -1;
  return static_cast<const std::uint8_t*>(zero) - (TagBytes_.data() + p) + 1;
}

std::int64_t cTaggedImages::RemoveUnsynchronisation(std::int64_t start, std::int64_t length) {
  if (length <= 0 || !Fits(start, length, TagSize_)) return 0;
  std::uint8_t* d = TagBytes_.data() + start;
  const std::int64_t n = length;
  // Bytes are compacted towards the start; the read position never falls behind the write
  // position, so every test looks at a byte as it was stored.
  std::int64_t w = 0;
  std::int64_t i = 0;
  while (i < n) {
    const void* ff = std::memchr(d + i, 0xFF, static_cast<std::size_t>(n - i));
    const std::int64_t stop = ff ? static_cast<const std::uint8_t*>(ff) - d + 1 : n;
    if (w != i) std::memmove(d + w, d + i, static_cast<std::size_t>(stop - i));
    w += stop - i;
    i = stop;
    if (ff && i < n && d[i] == 0x00) ++i;
  }
  return n - w;
}

void cTaggedImages::AddRecord(std::int64_t offset, std::int64_t size, std::int32_t category, const QString& typeText) {
  TagImages_.push_back(TaggedImageRecord{offset, size, category, typeText});
}

bool cTaggedImages::FrameStart(std::int64_t p, std::int64_t end, int idLength) const {
  // The header must fit; a zero byte is padding; identifiers are A-Z and 0-9 (v2.3 and v2.4
  // also take zero bytes after the first).
  if (!Fits(p, idLength == 3 ? 6 : 10, end) || Byte(p) == 0) return false;
  for (int k = 0; k < idLength; ++k) {
    const std::uint8_t c = Byte(p + k);
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (idLength == 4 && c == 0))) return false;
  }
  return true;
}

void cTaggedImages::ParseID3v22() {
  const std::uint8_t flags = Byte(5);
  if (flags & 0x40) return;  // compressed tag: no defined scheme, nothing usable
  std::int64_t end = TagSize_;
  if (flags & 0x80) end -= RemoveUnsynchronisation(10, end - 10);
  std::int64_t p = 10;
  while (p < end) {
    if (!FrameStart(p, end, 3)) break;
    const std::int64_t s = ReadInt24BE(p + 3);
    const std::int64_t fe = p + 6 + s;
    const std::uint8_t* id = TagBytes_.data() + p;
    // Body: encoding, 3-byte format, picture type, then the description.
    if (std::memcmp(id, "PIC", 3) == 0 && s >= 1 && fe <= end && Fits(p + 6, 5, fe) &&
        !(Byte(p + 7) == '-' && Byte(p + 8) == '-')) {
      const std::uint8_t encoding = Byte(p + 6);
      if (encoding <= 1) {
        const std::int64_t d = TextLength(p + 11, fe, encoding);
        if (d >= 0) AddRecord(p + 11 + d, fe - (p + 11 + d), Byte(p + 10), ReadTextBytes(p + 7, 3));
      }
    }
    p = fe;
  }
}

void cTaggedImages::ReadApicBody(std::int64_t c, std::int64_t fe, bool utf8Allowed) {
  // Encoding byte, MIME type ended by a zero byte, picture type, description, data.
  if (!Fits(c, 2, fe)) return;
  const std::uint8_t encoding = Byte(c);
  if (encoding > (utf8Allowed ? 3 : 1)) return;
  const void* zero = std::memchr(TagBytes_.data() + c + 1, 0, static_cast<std::size_t>(fe - (c + 1)));
  if (!zero) return;
  const std::int64_t m = static_cast<const std::uint8_t*>(zero) - (TagBytes_.data() + c + 1);
  if (m == 3 && Byte(c + 2) == '-') return;  // "-->": a link, not a picture
  if (m == 1 || m == 2) return;
  if (!Fits(c + 2 + m, 1, fe)) return;
  const std::int32_t category = Byte(c + 2 + m);
  const std::int64_t d = TextLength(c + 3 + m, fe, encoding);
  if (d < 0) return;
  const std::int64_t offset = c + 3 + m + d;
  AddRecord(offset, fe - offset, category, ReadTextBytes(c + 1, m));
}

void cTaggedImages::ParseID3v23() {
  const std::uint8_t flags = Byte(5);
  std::int64_t p = 10;
  if (flags & 0x40) {
    if (TagSize_ < 14) return;
    p = 14 + static_cast<std::int64_t>(ReadLongBE(10));  // the size does not count itself
    if (p < 10) return;
  }
  std::int64_t end = TagSize_;
  if (end < p) return;
  if (flags & 0x80) end -= RemoveUnsynchronisation(p, end - p);
  while (p < end) {
    if (!FrameStart(p, end, 4)) break;
    const std::int64_t s = ReadLongBE(p + 4);
    if (s < 0) break;
    const std::int64_t fe = p + 10 + s;
    const std::uint8_t flags2 = Byte(p + 9);
    // 0x80 compressed and 0x40 encrypted frames are unusable; 0x20 puts a group byte first.
    if (std::memcmp(TagBytes_.data() + p, "APIC", 4) == 0 && s >= 1 && fe <= end && flags2 <= 63)
      ReadApicBody(p + 10 + ((flags2 & 0x20) ? 1 : 0), fe, false);
    p = fe;
  }
}

void cTaggedImages::ParseID3v24() {
  const std::uint8_t flags = Byte(5);
  std::int64_t p = 10;
  if (flags & 0x40) {
    if (TagSize_ < 14) return;
    p = 10 + static_cast<std::int64_t>(ReadSyncSafeInt(10));  // the size counts itself
  }
  const std::int64_t end = TagSize_;  // a footer lies after the end and is not read
  if (end < p) return;
  // In v2.4 unsynchronisation belongs to each frame and the stored sizes are those of the
  // unsynchronised frames: undo it per frame, never over the whole tag (and never twice).
  const bool allFramesUnsynchronised = (flags & 0x80) != 0;
  while (p < end) {
    if (!FrameStart(p, end, 4)) break;
    const std::int64_t s = FrameSizeV24(p, end);
    const std::int64_t fe = p + 10 + s;
    const std::uint8_t flags2 = Byte(p + 9);
    if (std::memcmp(TagBytes_.data() + p, "APIC", 4) == 0 && s >= 1 && fe <= end && (flags2 & 0x0C) == 0) {
      const std::int64_t r =
          ((flags2 & 0x02) || allFramesUnsynchronised) ? RemoveUnsynchronisation(p + 10, s) : 0;
      const std::int64_t c = p + 10 + ((flags2 & 0x40) ? 1 : 0) + ((flags2 & 0x01) ? 4 : 0);
      ReadApicBody(c, fe - r, true);
    }
    p = fe;
  }
}

bool cTaggedImages::FrameCanEndAt(std::int64_t q, std::int64_t end) const {
  return q == end || (q < end && (Byte(q) == 0 || FrameStart(q, end, 4)));
}

std::int64_t cTaggedImages::FrameSizeV24(std::int64_t p, std::int64_t end) const {
  // Some widespread writers store v2.4 frame sizes as plain 32-bit numbers. The syncsafe
  // reading holds unless it is impossible (a size byte with bit 7 set) or leads to neither a
  // frame header, padding nor the tag's end, while the plain reading does.
  const std::int64_t syncsafe = ReadSyncSafeInt(p + 4);
  const std::uint32_t stored = Tag().U32BE(p + 4).value_or(0);
  if ((stored & 0x80808080u) == 0 && FrameCanEndAt(p + 10 + syncsafe, end)) return syncsafe;
  const std::int64_t plain = stored;
  return FrameCanEndAt(p + 10 + plain, end) ? plain : syncsafe;
}

bool cTaggedImages::GuidAt(std::int64_t p, const std::uint8_t (&guid)[16]) const {
  return Fits(p, 16, TagSize_) && std::memcmp(TagBytes_.data() + p, guid, 16) == 0;
}

}  // namespace melodeck
