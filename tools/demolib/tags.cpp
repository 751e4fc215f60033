/*
 * Builds tag data in memory: a complete ID3v2.2 tag to put in front of MP3 audio, and a copy of an
 * ASF file with a picture object added to its header. Both assemble bodies first and put the size
 * in front afterwards. The formats count differently: ID3 sizes are big-endian and leave out their
 * header, while ASF object sizes are little-endian and include it.
 */
#include "tools/demolib/tags.h"

#include <QUuid>
#include <QtEndian>

namespace melodeck::demolib {
namespace {

// Holds sizes up to 16777215; higher bits are dropped.
void Be24(QByteArray& b, quint32 v) {
  b.append(char((v >> 16) & 0xff));
  b.append(char((v >> 8) & 0xff));
  b.append(char(v & 0xff));
}

// The size covers the body only: "Copper Sunrise" with its encoding byte is 15, stored as 00 00
// 0F.
QByteArray Frame22(const char* id, const QByteArray& body) {
  QByteArray f(id, 3);
  Be24(f, quint32(body.size()));
  return f + body;
}

QByteArray TextFrame22(const char* id, const QString& text) {
  return Frame22(id, QByteArray(1, '\0') + text.toLatin1());  // encoding 0: ISO-8859-1
}

// ASF GUIDs are stored with their first three groups little-endian.
QByteArray Guid(const char* text) {
  const QUuid u(QString::fromLatin1(text));
  QByteArray b(16, '\0');
  qToLittleEndian<quint32>(u.data1, b.data());
  qToLittleEndian<quint16>(u.data2, b.data() + 4);
  qToLittleEndian<quint16>(u.data3, b.data() + 6);
  for (int i = 0; i < 8; ++i) b[8 + i] = char(u.data4[i]);
  return b;
}

// The terminator is part of the result and so of the lengths taken from it: "WM/Picture" gives 22
// bytes.
QByteArray Utf16z(const QString& s) {
  QByteArray b(reinterpret_cast<const char*>(s.utf16()), int(s.size() * 2));
  b.append(2, '\0');
  return b;
}

// Callers name T to fix the field width: Le<quint16>(body, 1) appends two bytes, where a deduced
// int would append four.
template <typename T>
void Le(QByteArray& b, T v) {
  char buf[sizeof(T)];
  qToLittleEndian<T>(v, buf);
  b.append(buf, sizeof(T));
}

}  // namespace

QByteArray Id3v22Tag(const TagText& text, const QByteArray& picture, const char* format) {
  QByteArray frames = TextFrame22("TT2", text.title) + TextFrame22("TP1", text.artist) +
                      TextFrame22("TAL", text.album) + TextFrame22("TRK", QString::number(text.track));
  QByteArray pic(1, '\0');          // encoding 0
  pic.append(format, 3);            // image format
  pic.append(char(3));              // front cover
  pic.append("Cover", 5);           // description, ended by a zero byte
  pic.append('\0');
  frames += Frame22("PIC", pic + picture);
  frames.append(256, '\0');  // padding
  QByteArray tag("ID3\x02\x00\x00", 6);
  const quint32 size = quint32(frames.size());
  // Seven bits per byte, highest first: 300 becomes 00 00 02 2C. Frames and padding are counted,
  // the ten-byte header is not.
  for (int shift = 21; shift >= 0; shift -= 7) tag.append(char((size >> shift) & 0x7f));  // syncsafe
  return tag + frames;
}

QByteArray AddAsfPicture(const QByteArray& asf, const QByteArray& picture, const QString& mime) {
  const QByteArray header = Guid("{75B22630-668E-11CF-A6D9-00AA0062CE6C}");
  const QByteArray fileProperties = Guid("{8CABDCA1-A947-11CF-8EE4-00C00C205365}");
  // 30 bytes are the fixed start of the header: GUID, 64-bit size, 32-bit object count and two
  // more bytes.
  if (asf.size() < 30 || asf.left(16) != header) return {};
  const quint64 headerSize = qFromLittleEndian<quint64>(asf.constData() + 16);
  const quint32 count = qFromLittleEndian<quint32>(asf.constData() + 24);
  if (headerSize > quint64(asf.size())) return {};

  // The new object: one descriptor named WM/Picture holding a byte-array value.
  QByteArray value;
  value.append(char(3));  // front cover
  Le<quint32>(value, quint32(picture.size()));
  value += Utf16z(mime) + Utf16z(QStringLiteral("Cover")) + picture;
  const QByteArray name = Utf16z(QStringLiteral("WM/Picture"));
  QByteArray body;
  Le<quint16>(body, 1);
  Le<quint16>(body, quint16(name.size()));
  body += name;
  Le<quint16>(body, 1);  // byte array
  // Checked before the cast below, which would otherwise wrap the length.
  if (value.size() > 0xffff) return {};  // a descriptor value holds at most 64 KiB
  Le<quint16>(body, quint16(value.size()));
  body += value;
  QByteArray object = Guid("{D2D0A440-E307-11D2-97F0-00A0C95EA850}");
  Le<quint64>(object, quint64(24 + body.size()));
  object += body;

  // Walk to the File Properties Object and insert after it.
  qint64 p = 30, insertAt = -1, filePropertiesAt = -1;
  for (quint32 i = 0; i < count && p + 24 <= qint64(headerSize); ++i) {
    const quint64 s = qFromLittleEndian<quint64>(asf.constData() + p + 16);
    // A size below 24 cannot even cover the object's own header, and zero would keep the walk in
    // place. The second test keeps objects inside the header.
    if (s < 24 || p + qint64(s) > qint64(headerSize)) return {};
    if (asf.mid(p, 16) == fileProperties) {
      filePropertiesAt = p;
      insertAt = p + qint64(s);
    }
    p += qint64(s);
  }
  if (insertAt < 0) return {};
  QByteArray out = asf.left(insertAt) + object + asf.mid(insertAt);
  // Header size and object count must both grow with the insertion, or readers would misjudge
  // where the header ends. filePropertiesAt is still valid, as the new bytes lie behind that
  // object.
  qToLittleEndian<quint64>(headerSize + quint64(object.size()), out.data() + 16);
  qToLittleEndian<quint32>(count + 1, out.data() + 24);
  // File Properties: the file size field follows its 24-byte object header and 16-byte file id.
  qToLittleEndian<quint64>(quint64(out.size()), out.data() + filePropertiesAt + 40);
  return out;
}

}  // namespace melodeck::demolib
