#pragma once

#include "imaging/byte_view.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

namespace melodeck {

// One picture found in a tag: where its bytes lie in the tag bytes, its picture type (0 other,
// 3 front cover, 4 back cover, ...) and its format text as stored (a MIME type, or the
// three-letter format of ID3v2.2).
struct TaggedImageRecord {
  std::int64_t Offset = 0;
  std::int64_t Size = 0;
  std::int32_t Category = 0;
  QString TypeText;
};

// Finds the pictures embedded in an audio file's tags: the ID3v2.2/2.3/2.4 tag at the start of
// an MP3 (PIC and APIC frames) or the ASF Header Object of a WMA (WM/Picture attributes).
// Only the tag bytes are read, never the rest of the file; pictures are handed out as bytes,
// never decoded. Each load replaces everything the object held. Indices are 1-based.
class cTaggedImages {
 public:
  // The largest tag kept: an ID3v2 tag cannot be larger, and an ASF header above it is refused.
  static constexpr std::int64_t kMaxTagBytes = 10 + 0x0FFFFFFF;

  // Number of pictures found; 0 for a file that cannot be read or has no tag pictures.
  std::int32_t LoadTagged_Images(const QString& FileName);
  // The same on an open, readable device positioned at the start of the file's bytes.
  std::int32_t LoadTagged_Images(QIODevice& source);

  std::int32_t ImageCount() const { return static_cast<std::int32_t>(TagImages_.size()); }
  // "" / 0 / false for an index out of range.
  QString ImageType(std::int32_t Index) const;
  std::int32_t ImageCategory(std::int32_t Index) const;
  // Replaces `bytes` with a copy of the picture's bytes; false (bytes untouched) for an index
  // out of range or a picture of no bytes.
  bool ExtractImageData(std::int32_t Index, QByteArray& bytes) const;
  // Number of tag bytes kept.
  std::int32_t ExtractTag() const { return static_cast<std::int32_t>(TagSize_); }

  const std::vector<TaggedImageRecord>& TagImages() const { return TagImages_; }

 private:
  void Clear();
  bool ReadTag(QIODevice& source);

  ByteView Tag() const { return {TagBytes_.data(), TagSize_}; }
  // Value readers on the tag bytes; a value that does not lie inside the tag reads as 0.
  std::uint8_t Byte(std::int64_t p) const { return Tag().U8(p).value_or(0); }
  std::int32_t ReadLongBE(std::int64_t p) const { return Tag().I32BE(p).value_or(0); }
  std::int32_t ReadInt24BE(std::int64_t p) const;
  std::int32_t ReadSyncSafeInt(std::int64_t p) const;
  std::uint16_t ReadWordLE(std::int64_t p) const { return Tag().U16LE(p).value_or(0); }
  std::uint32_t ReadLongLE(std::int64_t p) const { return Tag().U32LE(p).value_or(0); }
  // True when [p, p + n) lies inside [0, limit) and limit inside the tag.
  bool Fits(std::int64_t p, std::int64_t n, std::int64_t limit) const;
  // Up to n bytes from p as Latin-1 text, stopping before the first byte below 32.
  QString ReadTextBytes(std::int64_t p, std::int64_t n) const;
  // Length of the ID3v2 text at p in the given encoding, its terminator included, when the
  // terminator lies before `limit`; -1 otherwise.
  std::int64_t TextLength(std::int64_t p, std::int64_t limit, std::uint8_t encoding) const;
  // Number of UTF-16 units before the first zero unit at p, or -1 without one before `limit`.
  std::int64_t Utf16Units(std::int64_t p, std::int64_t limit) const;
  // Undoes unsynchronisation (FF 00 -> FF) in place in [start, start + length) and answers the
  // number of bytes removed.
  std::int64_t RemoveUnsynchronisation(std::int64_t start, std::int64_t length);
  void AddRecord(std::int64_t offset, std::int64_t size, std::int32_t category, const QString& typeText);

  // True when a frame header of the version (3- or 4-byte identifiers) starts at p before end.
  bool FrameStart(std::int64_t p, std::int64_t end, int idLength) const;
  // True when a frame ending at q is followed by a frame header, padding or the tag's end.
  bool FrameCanEndAt(std::int64_t q, std::int64_t end) const;
  // The size of the v2.4 frame at p: syncsafe as the version says, or plain where that is
  // what the writer stored.
  std::int64_t FrameSizeV24(std::int64_t p, std::int64_t end) const;
  void ParseID3v22();
  void ParseID3v23();
  void ParseID3v24();
  // The APIC body of v2.3/v2.4 at c (encoding byte) inside a frame ending at fe.
  void ReadApicBody(std::int64_t c, std::int64_t fe, bool utf8Allowed);

  // The ASF walk (asf_pictures.cpp).
  void ParseASFHeader();
  bool ParseASFExtContent(std::int64_t start, std::int64_t end);
  bool ParseASFHeaderExtension(std::int64_t start, std::int64_t end);
  // Reads a WM/Picture value at q inside an object ending at E; answers its next position,
  // or -1 when the value does not fit (no record is made then).
  std::int64_t ReadWMPicture(std::int64_t q, std::int64_t E);
  bool IsWMPictureName(std::int64_t p, std::int64_t length) const;
  bool GuidAt(std::int64_t p, const std::uint8_t (&guid)[16]) const;

  // Allocated to the tag's exact size, so a stray read is caught by the sanitizers.
  std::vector<std::uint8_t> TagBytes_;
  std::int64_t TagSize_ = 0;
  bool IsAsf_ = false;
  std::vector<TaggedImageRecord> TagImages_;
};

}  // namespace melodeck
