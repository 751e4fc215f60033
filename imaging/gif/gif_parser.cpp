#include "imaging/gif/gif_parser.h"

#include "imaging/alpha_image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace melodeck {

namespace {

constexpr int kMaxCodes = 4096;
// Codes are at most 12 bits wide, so the minimum code size is at most 11 (2048 indices).
constexpr int kMaxMinCodeSize = 11;
constexpr int kMaxIndices = 1 << kMaxMinCodeSize;

using Palette = std::array<std::array<std::uint8_t, 4>, kMaxIndices>;

bool SignatureMatches(ByteView view) {
  if (!view.Has(0, 6)) return false;
  const std::uint8_t* data = view.data();
  auto lower = [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') ? std::uint8_t(c + 32) : c; };
  if (lower(data[0]) != 'g' || lower(data[1]) != 'i' || lower(data[2]) != 'f') return false;
  if (data[3] == '8' && data[4] == '9' && lower(data[5]) == 'a') return true;
  return data[3] == '8' && data[4] == '7' && lower(data[5]) == 'a';
}

// Reads LZW codes from a sub-block chain, least significant bit first.
class SubBlockBits {
 public:
  SubBlockBits(ByteView data, std::int64_t firstLength)
      : data_(data.data()), size_(data.size()), next_(firstLength), pos_(firstLength), blockEnd_(firstLength) {}

  // The next code of `size` bits, or -1 when the data end.
  int Read(int size) {
    while (count_ < size) {
      if (pos_ == blockEnd_ && !NextBlock()) return -1;
      acc_ |= std::uint32_t(data_[pos_++]) << count_;
      count_ += 8;
    }
    int code = int(acc_ & ((1u << size) - 1));
    acc_ >>= size;
    count_ -= size;
    return code;
  }

 private:
  bool NextBlock() {
    if (ended_ || next_ >= size_ || data_[next_] == 0) {
      ended_ = true;
      return false;
    }
    pos_ = next_ + 1;
    blockEnd_ = pos_ + data_[next_];
    if (blockEnd_ > size_) blockEnd_ = size_;
    next_ = blockEnd_;
    return pos_ < blockEnd_;
  }

  const std::uint8_t* data_;
  std::int64_t size_;
  std::int64_t next_;      // position of the next length byte
  std::int64_t pos_;       // next data byte of the current block
  std::int64_t blockEnd_;
  std::uint32_t acc_ = 0;
  int count_ = 0;
  bool ended_ = false;
};

// Places decoded indices in the host rows: GIF row y goes to storage row height-1-y,
// interlaced images in their four passes.
class PixelSink {
 public:
  PixelSink(const GifFirstImage& image, std::uint8_t* bits, const Palette& palette)
      : width_(image.width), height_(image.height), interlaced_(image.interlaced), bits_(bits),
        palette_(palette) {
    row_ = RowStart(0);
  }

  bool Full() const { return done_; }

  void Put(std::uint16_t index) {
    std::memcpy(row_ + std::size_t(x_) * 4, palette_[index].data(), 4);
    if (++x_ < width_) return;
    NextRow();
  }

  // Every pixel not yet put takes the index, row by row.
  void FillRest(std::uint16_t index) {
    std::uint32_t pixel;
    std::memcpy(&pixel, palette_[index].data(), 4);
    for (; !done_; NextRow()) {
      auto* row = reinterpret_cast<std::uint32_t*>(row_);
      std::fill(row + x_, row + width_, pixel);
    }
  }

 private:
  void NextRow() {
    x_ = 0;
    if (!interlaced_) {
      ++y_;
    } else {
      static constexpr int kStart[4] = {0, 4, 2, 1};
      static constexpr int kStep[4] = {8, 8, 4, 2};
      y_ += kStep[pass_];
      while (y_ >= height_ && pass_ < 3) {
        ++pass_;
        y_ = kStart[pass_];
      }
    }
    if (y_ >= height_) {
      done_ = true;
      return;
    }
    row_ = RowStart(y_);
  }

  std::uint8_t* RowStart(int y) const {
    return bits_ + std::size_t(height_ - 1 - y) * std::size_t(width_) * 4;
  }

  int width_, height_;
  bool interlaced_;
  std::uint8_t* bits_;
  const Palette& palette_;
  std::uint8_t* row_;
  int x_ = 0, y_ = 0, pass_ = 0;
  bool done_ = false;
};

}  // namespace

bool cGIFparser::SkipSubBlocks(ByteView data, std::int64_t* pos) {
  std::int64_t p = *pos;
  while (true) {
    const auto length = data.U8(p);
    if (!length) return false;
    if (*length == 0) break;
    p += std::int64_t(*length) + 1;
  }
  *pos = p + 1;
  return true;
}

GifWalk cGIFparser::ParseGIF(ByteView data, GifFirstImage* image) {
  if (!SignatureMatches(data)) return GifWalk::NotGif;
  const auto screenPacked = data.U8(10);
  if (!screenPacked) return GifWalk::Broken;
  int entries = 0;
  std::int64_t tablePos = 13;
  std::int64_t pos = 13;
  if (*screenPacked & 0x80) {
    entries = 1 << ((*screenPacked & 7) + 1);
    pos += std::int64_t(entries) * 3;
  }
  if (!data.Has(0, pos)) return GifWalk::Broken;

  bool transparent = false;
  int transparentIndex = -1;
  std::int64_t imagePos = 0;
  while (true) {
    const auto block = data.U8(pos);
    if (!block) return GifWalk::Broken;
    if (*block == 0x00) {
      ++pos;
    } else if (*block == 0x21) {
      const std::int64_t label = pos + 1;
      const auto kind = data.U8(label);
      if (!kind) return GifWalk::Broken;
      if (*kind == 0xF9) {
        // Walked by its own size byte; a block too short for the packed field and the
        // index gives no transparency.
        const auto size = data.U8(label + 1);
        if (!size || !data.Has(label + 2, *size)) return GifWalk::Broken;
        transparent = *size >= 4 && (*data.U8(label + 2) & 1);
        if (transparent) transparentIndex = *data.U8(label + 5);
        pos = label + 2 + *size;
      } else {
        pos = label + 1;
      }
      if (!SkipSubBlocks(data, &pos)) return GifWalk::Broken;
    } else if (*block == 0x2C) {
      imagePos = pos;
      pos += 9;
      const auto packed = data.U8(pos);
      if (!packed) return GifWalk::Broken;
      if (*packed & 0x80) {
        entries = 1 << ((*packed & 7) + 1);
        tablePos = imagePos + 10;
        pos += std::int64_t(entries) * 3;
      }
      break;
    } else {
      return GifWalk::NotGif;
    }
  }

  pos += 1;  // past the packed field or the local table
  const std::int64_t codeSizePos = pos;
  pos += 1;  // past the minimum code size
  if (!SkipSubBlocks(data, &pos)) return GifWalk::Broken;
  const std::int64_t imageEnd = pos - 1;
  if (imageEnd - imagePos < 3 || entries == 0) return GifWalk::NotGif;

  image->width = *data.U16LE(imagePos + 5);
  image->height = *data.U16LE(imagePos + 7);
  image->interlaced = (*data.U8(imagePos + 9) & 0x40) != 0;
  image->tablePos = tablePos;
  image->entries = entries;
  image->transparentIndex = transparent ? transparentIndex : -1;
  image->codeSizePos = codeSizePos;
  image->lzwBytes = imageEnd - (codeSizePos + 1);
  return GifWalk::Found;
}

std::int64_t cGIFparser::MostPixels(int minCodeSize, std::int64_t lzwBytes) {
  // The k-th code after a clear gives at most k indices (each new entry is one longer than
  // the one it extends), no string is longer than the table has entries plus one, and every
  // code takes at least minCodeSize + 1 bits.
  if (minCodeSize < 2 || minCodeSize > kMaxMinCodeSize || lzwBytes <= 0) return 0;
  const std::int64_t codes = lzwBytes * 8 / (minCodeSize + 1);
  const std::int64_t longest = kMaxCodes - ((1 << minCodeSize) + 2) + 1;
  if (codes <= longest) return codes * (codes + 1) / 2;
  return longest * (longest + 1) / 2 + (codes - longest) * longest;
}

bool cGIFparser::DecodeGIFImage(ByteView data, const GifFirstImage& image, std::uint8_t* bits) {
  const auto minCodeSize = data.U8(image.codeSizePos);
  if (image.width <= 0 || image.height <= 0 || !minCodeSize || *minCodeSize < 2 ||
      *minCodeSize > kMaxMinCodeSize)
    return false;

  Palette palette;
  for (int i = 0; i < kMaxIndices; ++i) {
    const std::int64_t at = image.tablePos + std::int64_t(i) * 3;
    if (i < image.entries && data.Has(at, 3)) {
      const std::uint8_t* c = data.data() + at;
      palette[i] = {c[2], c[1], c[0], 255};
    } else {
      palette[i] = {0, 0, 0, 255};
    }
  }
  if (image.transparentIndex >= 0) palette[image.transparentIndex] = {0, 0, 0, 0};

  PixelSink sink(image, bits, palette);
  SubBlockBits reader(data, image.codeSizePos + 1);

  // The code table as flat arrays: each code is its prefix code plus one last index.
  std::array<std::uint16_t, kMaxCodes> prefix;
  std::array<std::uint16_t, kMaxCodes> suffix;
  std::array<std::uint16_t, kMaxCodes> first;
  std::array<std::uint16_t, kMaxCodes> length;
  std::array<std::uint16_t, kMaxCodes> stack;

  const int clear = 1 << *minCodeSize;
  const int endCode = clear + 1;
  for (int i = 0; i < clear; ++i) {
    prefix[i] = 0;
    suffix[i] = first[i] = std::uint16_t(i);
    length[i] = 1;
  }
  int codeSize = *minCodeSize + 1;
  int next = clear + 2;
  int prev = -1;

  while (!sink.Full()) {
    int code = reader.Read(codeSize);
    if (code < 0 || code == endCode) break;
    if (code == clear) {
      codeSize = *minCodeSize + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (prev < 0) {
      if (code >= clear) break;
      sink.Put(std::uint16_t(code));
      prev = code;
      continue;
    }
    if (code > next || code >= kMaxCodes) break;  // not a code of the table
    if (next < kMaxCodes) {
      // The new entry is prev's string plus the first index of code's string (of prev's
      // own when code is the entry being made).
      prefix[next] = std::uint16_t(prev);
      suffix[next] = code == next ? first[prev] : first[code];
      first[next] = first[prev];
      length[next] = std::uint16_t(length[prev] + 1);
      ++next;
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    int n = length[code];
    int c = code;
    for (int i = n - 1; i >= 0; --i) {
      stack[i] = suffix[c];
      c = prefix[c];
    }
    for (int i = 0; i < n && !sink.Full(); ++i) sink.Put(stack[i]);
    prev = code;
  }
  sink.FillRest(0);
  return true;
}

bool cGIFparser::LoadStream(ByteView inStream, cAlphaImage& cHost, DecodeRequest&) {
  GifFirstImage image;
  const GifWalk walk = ParseGIF(inStream, &image);
  if (walk == GifWalk::NotGif) return false;
  // From here on the bytes are a GIF: a failure leaves the host empty and ends the chain. A
  // size that the image's data could never fill is refused before its bitmap is made.
  const bool fillable =
      walk == GifWalk::Found &&
      std::int64_t(image.width) * image.height <= MostPixels(inStream.U8(image.codeSizePos).value_or(0), image.lzwBytes);
  if (fillable && cHost.InitializeDIB(image.width, image.height)) {
    if (DecodeGIFImage(inStream, image, cHost.BitsPointer())) {
      cHost.SetAlpha(image.transparentIndex >= 0);
      cHost.SetImageType(9);
      return true;
    }
  }
  cHost.DestroyDIB();
  return true;
}

std::unique_ptr<ImageDecoder> NewGifDecoder() { return std::make_unique<cGIFparser>(); }

}  // namespace melodeck
