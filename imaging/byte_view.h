#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <limits>
#include <optional>

namespace melodeck {

// A read-only view of bytes from outside (a file, a tag) with 64-bit offsets. Every read is
// bounds-checked: a read that does not fit gives nothing, whatever the offset and count.
class ByteView {
 public:
  ByteView() = default;
  ByteView(const std::uint8_t* data, std::int64_t size) : data_(size > 0 ? data : nullptr), size_(size > 0 ? size : 0) {}
  static ByteView Of(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()};
  }

  const std::uint8_t* data() const { return data_; }
  std::int64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  QByteArrayView qt() const { return {reinterpret_cast<const char*>(data_), static_cast<qsizetype>(size_)}; }
  QByteArray ToByteArray() const { return qt().toByteArray(); }

  // True when [offset, offset + count) lies inside the view.
  bool Has(std::int64_t offset, std::int64_t count) const {
    return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
  }
  // [offset, offset + count) cut to the view; empty when offset lies outside it.
  ByteView Sub(std::int64_t offset, std::int64_t count = std::numeric_limits<std::int64_t>::max()) const {
    if (offset < 0 || offset >= size_ || count <= 0) return {};
    return {data_ + offset, count < size_ - offset ? count : size_ - offset};
  }

  std::optional<std::uint8_t> U8(std::int64_t at) const {
    if (!Has(at, 1)) return std::nullopt;
    return data_[at];
  }
  std::optional<std::uint16_t> U16LE(std::int64_t at) const {
    if (!Has(at, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  std::optional<std::uint16_t> U16BE(std::int64_t at) const {
    if (!Has(at, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1]);
  }
  std::optional<std::uint32_t> U32LE(std::int64_t at) const {
    if (!Has(at, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
           static_cast<std::uint32_t>(data_[at + 2]) << 16 | static_cast<std::uint32_t>(data_[at + 3]) << 24;
  }
  std::optional<std::uint32_t> U32BE(std::int64_t at) const {
    if (!Has(at, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(data_[at]) << 24 | static_cast<std::uint32_t>(data_[at + 1]) << 16 |
           static_cast<std::uint32_t>(data_[at + 2]) << 8 | static_cast<std::uint32_t>(data_[at + 3]);
  }
  std::optional<std::int32_t> I32LE(std::int64_t at) const {
    auto v = U32LE(at);
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
  }
  std::optional<std::int32_t> I32BE(std::int64_t at) const {
    auto v = U32BE(at);
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::int64_t size_ = 0;
};

// Reads a view front to back. A read that does not fit fails and so does every later one
// (ok() turns false, reads give 0, views are empty), so a parser checks ok() once at the end
// of a record instead of after every field.
class ByteReader {
 public:
  explicit ByteReader(ByteView view, std::int64_t pos = 0) : view_(view), pos_(pos), ok_(pos >= 0 && pos <= view.size()) {}

  bool ok() const { return ok_; }
  std::int64_t pos() const { return pos_; }
  std::int64_t remaining() const { return ok_ ? view_.size() - pos_ : 0; }

  bool Seek(std::int64_t pos) {
    if (!ok_ || pos < 0 || pos > view_.size()) return ok_ = false;
    pos_ = pos;
    return true;
  }
  bool Skip(std::int64_t count) {
    if (!ok_ || !view_.Has(pos_, count)) return ok_ = false;
    pos_ += count;
    return true;
  }
  ByteView Bytes(std::int64_t count) {
    if (!ok_ || !view_.Has(pos_, count)) {
      ok_ = false;
      return {};
    }
    ByteView v = view_.Sub(pos_, count);
    pos_ += count;
    return v;
  }
  std::uint8_t U8() { return Read(view_.U8(pos_), 1); }
  std::uint16_t U16LE() { return Read(view_.U16LE(pos_), 2); }
  std::uint16_t U16BE() { return Read(view_.U16BE(pos_), 2); }
  std::uint32_t U32LE() { return Read(view_.U32LE(pos_), 4); }
  std::uint32_t U32BE() { return Read(view_.U32BE(pos_), 4); }
  std::int32_t I32LE() { return static_cast<std::int32_t>(U32LE()); }
  std::int32_t I32BE() { return static_cast<std::int32_t>(U32BE()); }

 private:
  template <typename T>
  T Read(std::optional<T> v, std::int64_t width) {
    if (!ok_ || !v) {
      ok_ = false;
      return 0;
    }
    pos_ += width;
    return *v;
  }

  ByteView view_;
  std::int64_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace melodeck
