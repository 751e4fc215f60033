#pragma once
// A small writer of ID3v2 tags and ASF headers for tests, benchmarks and fuzz seeds. It follows
// the formats as published, independently of the reader: GUIDs are built from their registry
// text, unsynchronisation follows the writers' rule (a zero after every FF that precedes a
// byte from E0 up, a zero, or the end).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <utility>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace melodeck::test {

inline QByteArray Bytes(std::initializer_list<std::uint32_t> values) {
  QByteArray out;
  for (std::uint32_t v : values) out += char(v & 0xFF);
  return out;
}
inline QByteArray Byte(std::uint32_t v) { return Bytes({v}); }
inline QByteArray Be16(std::uint32_t v) { return Bytes({v >> 8, v}); }
inline QByteArray Be24(std::uint32_t v) { return Bytes({v >> 16, v >> 8, v}); }
inline QByteArray Be32(std::uint32_t v) { return Bytes({v >> 24, v >> 16, v >> 8, v}); }
inline QByteArray Le16(std::uint32_t v) { return Bytes({v, v >> 8}); }
inline QByteArray Le32(std::uint32_t v) { return Bytes({v, v >> 8, v >> 16, v >> 24}); }
inline QByteArray Le64(std::uint64_t v) { return Le32(std::uint32_t(v)) + Le32(std::uint32_t(v >> 32)); }
inline QByteArray Syncsafe(std::uint32_t v) {
  return Bytes({(v >> 21) & 0x7F, (v >> 14) & 0x7F, (v >> 7) & 0x7F, v & 0x7F});
}

inline QByteArray Unsynchronise(const QByteArray& in) {
  QByteArray out;
  out.reserve(in.size() + in.size() / 16);
  for (qsizetype i = 0; i < in.size(); ++i) {
    out += in[i];
    if (std::uint8_t(in[i]) != 0xFF) continue;
    if (i + 1 == in.size() || std::uint8_t(in[i + 1]) >= 0xE0 || in[i + 1] == 0) out += char(0);
  }
  return out;
}

inline QByteArray Utf16Le(const QString& s) {
  QByteArray out;
  for (QChar c : s) out += Le16(c.unicode());
  return out;
}
inline QByteArray Utf16Be(const QString& s) {
  QByteArray out;
  for (QChar c : s) out += Be16(c.unicode());
  return out;
}

// An ID3v2 text with its terminator: 0 Latin-1, 1 UTF-16 with byte-order mark (little-endian),
// 2 UTF-16BE, 3 UTF-8.
inline QByteArray Id3Text(std::uint8_t encoding, const QString& s) {
  switch (encoding) {
    case 0: return s.toLatin1() + Byte(0);
    case 1: return QByteArray("\xFF\xFE", 2) + Utf16Le(s) + QByteArray(2, 0);
    case 2: return Utf16Be(s) + QByteArray(2, 0);
    default: return s.toUtf8() + Byte(0);
  }
}

inline QByteArray ApicBody(std::uint8_t encoding, const QByteArray& mime, std::uint8_t pictureType,
                           const QString& description, const QByteArray& data) {
  return Byte(encoding) + mime + Byte(0) + Byte(pictureType) + Id3Text(encoding, description) + data;
}
inline QByteArray PicBody(std::uint8_t encoding, const QByteArray& format, std::uint8_t pictureType,
                          const QString& description, const QByteArray& data) {
  return Byte(encoding) + format.left(3) + Byte(pictureType) + Id3Text(encoding, description) + data;
}

struct Id3Frame {
  Id3Frame(QByteArray id_, QByteArray body_) : id(std::move(id_)), body(std::move(body_)) {}
  QByteArray id;  // "APIC", "TIT2", or "PIC" in v2.2
  QByteArray body;
  std::uint8_t flags1 = 0;
  std::uint8_t flags2 = 0;     // written as given, plus the bits the fields below imply
  bool unsynchronise = false;  // v2.4: this frame's data
  int group = -1;              // v2.3 and v2.4: a group byte before the body
  bool dataLength = false;     // v2.4: a data-length indicator before the body
  bool plainSize = false;      // v2.4: the size as a plain 32-bit number, as some writers store it
};

struct Id3Tag {
  explicit Id3Tag(int version_ = 3, std::vector<Id3Frame> frames_ = {}, bool unsynchronise_ = false)
      : version(version_), frames(std::move(frames_)), unsynchronise(unsynchronise_) {}
  int version;
  std::uint8_t revision = 0;
  std::vector<Id3Frame> frames;
  bool unsynchronise;  // v2.2, v2.3: the whole tag; v2.4: flag 0x80 and every frame
  bool extendedHeader = false;
  QByteArray extendedBody;     // after the extended header's size field
  int padding = 0;
  bool footer = false;         // v2.4
  std::uint8_t extraFlags = 0;

  QByteArray FrameBytes(const Id3Frame& f) const {
    if (version == 2) return f.id.left(3) + Be24(std::uint32_t(f.body.size())) + f.body;
    std::uint8_t flags2 = f.flags2;
    QByteArray data;
    if (f.group >= 0) {
      data += Byte(std::uint32_t(f.group));
      flags2 |= version == 3 ? 0x20 : 0x40;
    }
    if (version == 4 && f.dataLength) {
      data += Syncsafe(std::uint32_t(f.body.size()));
      flags2 |= 0x01;
    }
    data += f.body;
    if (version == 4 && (f.unsynchronise || unsynchronise)) {
      data = Unsynchronise(data);
      flags2 |= 0x02;
    }
    const QByteArray size = (version == 3 || f.plainSize) ? Be32(std::uint32_t(data.size()))
                                                           : Syncsafe(std::uint32_t(data.size()));
    return f.id.left(4) + size + Byte(f.flags1) + Byte(flags2) + data;
  }

  QByteArray Build() const {
    QByteArray body;
    if (extendedHeader) {
      // v2.3: the size leaves itself out; v2.4: it is syncsafe and counts itself.
      body += version == 3 ? Be32(std::uint32_t(extendedBody.size()))
                           : Syncsafe(std::uint32_t(extendedBody.size() + 4));
      body += extendedBody;
    }
    for (const Id3Frame& f : frames) body += FrameBytes(f);
    body += QByteArray(padding, 0);
    if (unsynchronise && version < 4) body = Unsynchronise(body);
    const std::uint8_t flags = extraFlags | (unsynchronise ? 0x80 : 0) | (extendedHeader ? 0x40 : 0) |
                               (footer ? 0x10 : 0);
    QByteArray head = QByteArray("ID3") + Byte(std::uint32_t(version)) + Byte(revision);
    QByteArray out = head + Byte(flags) + Syncsafe(std::uint32_t(body.size())) + body;
    if (footer) out += QByteArray("3DI") + Byte(std::uint32_t(version)) + Byte(revision) + Byte(flags) +
                       Syncsafe(std::uint32_t(body.size()));
    return out;
  }
};

// A picture frame of the tag's version.
inline Id3Frame PictureFrame(int version, std::uint8_t encoding, const QByteArray& mimeOrFormat, std::uint8_t type,
                             const QString& description, const QByteArray& data) {
  if (version == 2) return Id3Frame{"PIC", PicBody(encoding, mimeOrFormat, type, description, data)};
  return Id3Frame{"APIC", ApicBody(encoding, mimeOrFormat, type, description, data)};
}
inline Id3Frame TextFrame(int version, const QString& text) {
  return Id3Frame{version == 2 ? QByteArray("TT2") : QByteArray("TIT2"), Id3Text(0, text)};
}

// ---- ASF ----

// The 16 stored bytes of a GUID given as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the first
// three groups little-endian, the last eight bytes as written.
inline QByteArray AsfGuid(const char* registry) {
  const QByteArray hex = QByteArray(registry).replace("{", "").replace("}", "").replace("-", "");
  const QByteArray raw = QByteArray::fromHex(hex);
  QByteArray d1 = raw.mid(0, 4), d2 = raw.mid(4, 2), d3 = raw.mid(6, 2);
  std::reverse(d1.begin(), d1.end());
  std::reverse(d2.begin(), d2.end());
  std::reverse(d3.begin(), d3.end());
  return d1 + d2 + d3 + raw.mid(8, 8);
}

inline const char* const kAsfHeaderGuid = "{75B22630-668E-11CF-A6D9-00AA0062CE6C}";
inline const char* const kAsfExtendedContentGuid = "{D2D0A440-E307-11D2-97F0-00A0C95EA850}";
inline const char* const kAsfHeaderExtensionGuid = "{5FBF03B5-A92E-11CF-8EE3-00C00C205365}";
inline const char* const kAsfMetadataLibraryGuid = "{44231C94-9498-49D1-A141-1D134E457054}";
inline const char* const kAsfReserved1Guid = "{ABD3D211-A9BA-11CF-8EE6-00C00C205365}";
inline const char* const kAsfContentDescriptionGuid = "{75B22633-668E-11CF-A6D9-00AA0062CE6C}";
inline const char* const kAsfDataGuid = "{75B22636-668E-11CF-A6D9-00AA0062CE6C}";

inline QByteArray AsfObject(const char* guid, const QByteArray& body) {
  return AsfGuid(guid) + Le64(std::uint64_t(body.size()) + 24) + body;
}

// A WM/Picture value: picture type, data length, MIME and description (UTF-16LE, zero-ended), data.
inline QByteArray WMPictureValue(std::uint8_t type, const QString& mime, const QString& description,
                                 const QByteArray& data) {
  return Byte(type) + Le32(std::uint32_t(data.size())) + Utf16Le(mime) + Le16(0) + Utf16Le(description) + Le16(0) +
         data;
}

struct AsfDescriptor {
  QString name;
  std::uint16_t type;  // 0 text, 1 byte array
  QByteArray value;
};
inline QByteArray AsfName(const QString& name) { return Utf16Le(name) + Le16(0); }
inline QByteArray AsfDescriptorBytes(const AsfDescriptor& d) {
  const QByteArray name = AsfName(d.name);
  return Le16(std::uint32_t(name.size())) + name + Le16(d.type) + Le16(std::uint32_t(d.value.size())) + d.value;
}
inline QByteArray AsfExtendedContent(const std::vector<AsfDescriptor>& descriptors) {
  QByteArray body = Le16(std::uint32_t(descriptors.size()));
  for (const AsfDescriptor& d : descriptors) body += AsfDescriptorBytes(d);
  return AsfObject(kAsfExtendedContentGuid, body);
}

struct AsfRecord {
  QString name;
  std::uint16_t type;  // 1 byte array
  QByteArray data;
};
inline QByteArray AsfMetadataLibrary(const std::vector<AsfRecord>& records) {
  QByteArray body = Le16(std::uint32_t(records.size()));
  for (const AsfRecord& r : records) {
    const QByteArray name = AsfName(r.name);
    body += Le16(0) + Le16(0) + Le16(std::uint32_t(name.size())) + Le16(r.type) + Le32(std::uint32_t(r.data.size())) +
            name + r.data;
  }
  return AsfObject(kAsfMetadataLibraryGuid, body);
}
inline QByteArray AsfHeaderExtension(const std::vector<QByteArray>& objects) {
  QByteArray data;
  for (const QByteArray& o : objects) data += o;
  return AsfObject(kAsfHeaderExtensionGuid, AsfGuid(kAsfReserved1Guid) + Le16(6) + Le32(std::uint32_t(data.size())) + data);
}
// The Header Object with its children.
inline QByteArray AsfHeader(const std::vector<QByteArray>& objects) {
  QByteArray children;
  for (const QByteArray& o : objects) children += o;
  return AsfObject(kAsfHeaderGuid, Le32(std::uint32_t(objects.size())) + Byte(1) + Byte(2) + children);
}
// A WMA-like file: the header and a small data object after it.
inline QByteArray AsfFile(const std::vector<QByteArray>& objects) {
  return AsfHeader(objects) + AsfObject(kAsfDataGuid, QByteArray(26, 0) + QByteArray(64, '\x55'));
}

// ---- pictures ----

// A deterministic noisy picture: its JPEG is full of FF 00 stuffing, which unsynchronisation
// touches.
inline QImage NoiseImage(int w, int h, bool alpha = false) {
  QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  std::uint32_t x = 2463534242u;
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      const std::uint32_t a = alpha ? (i < w / 2 ? 0u : 255u) : 255u;
      img.setPixel(i, y, (a << 24) | (x & 0xFFFFFF));
    }
  return img;
}
inline QByteArray Encode(const QImage& img, const char* format, int quality = 90) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(img);
  return out;
}

}  // namespace melodeck::test
