/*
 * Builds ASF files in memory, loads them through cTaggedImages and checks how many pictures are
 * found, with their MIME text, category and bytes. Accepted layouts come first, then headers
 * refused outright, then objects whose sizes, counts or lengths do not fit, and last a file from
 * ffmpeg with pictures spliced in. The damaged inputs patch bytes at fixed offsets, so they depend
 * on the object layout: a 16-byte GUID, an 8-byte size that counts these 24 bytes too, then the
 * body. A load returns the picture count, and picture indexes start at 1.
 */
#include "imaging/tagged/tagged_images.h"

#include "imaging/media_tools.h"
#include "imaging/tag_reading.h"
#include "imaging/tag_writer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace melodeck {
namespace {

using test::AsfDescriptor;
using test::AsfExtendedContent;
using test::AsfFile;
using test::AsfHeaderExtension;
using test::AsfMetadataLibrary;
using test::AsfObject;
using test::AsfRecord;
using test::WMPictureValue;

// The text must hold no zero byte, because a QByteArray made from a literal ends at the first one.
const QByteArray kFront = "front cover \xFF\xD8 bytes";
const QByteArray kBack = "back cover";

// Value type 1 marks a byte array, which the reader requires of a WM/Picture. The fixed
// description puts a non-empty string between the MIME text and the data, so the reader has to
// step over it.
AsfDescriptor PictureDescriptor(std::uint8_t type, const QString& mime, const QByteArray& data) {
  return {"WM/Picture", 1, WMPictureValue(type, mime, "desc", data)};
}
AsfDescriptor Text(const QString& name, const QString& value) {
  return {name, 0, test::Utf16Le(value) + test::Le16(0)};
}
// A File Properties stand-in: an object the walk passes over.
QByteArray Other() { return AsfObject("{8CABDCA1-A947-11CF-8EE4-00C00C205365}", QByteArray(80, 0)); }
// 46 bytes with a data size of 0: the 24-byte object header, the reserved GUID, a 16-bit field and
// the 32-bit data size.
QByteArray EmptyExtension() { return AsfHeaderExtension({}); }

struct Case {
  const char* name;
  QByteArray file;
  std::vector<std::pair<QString, int>> expected;  // TypeText, Category
  // Runs parallel to `expected`: entry i holds the bytes of the picture described there, so both
  // lists need the same length.
  std::vector<QByteArray> pictures;
};

// Pictures are expected in file order, whatever their category or container: a back cover in the
// metadata library followed by a front cover in the extended content gives 4, then 3.
TEST(TaggedAsf, PicturesWhereverTheHeaderKeepsThem) {
  const QByteArray big(70000, '\x5A');  // beyond what a descriptor's 16-bit value length holds
  // The value is 70037 bytes: 1 for the type, 4 for the length, 22 for the MIME text, 10 for the
  // description and 70000 of data. Its 16-bit length field keeps only 70037 - 65536 = 4501, so the
  // full picture can come only from the 32-bit length inside the value.
  QByteArray bigValue = test::AsfDescriptorBytes(PictureDescriptor(3, "image/jpeg", big));
  const std::vector<Case> cases = {
      {"extended content before the extension",
       AsfFile({Other(), AsfExtendedContent({Text("WM/AlbumTitle", "Album"), PictureDescriptor(3, "image/jpeg", kFront)}),
                EmptyExtension()}),
       {{"image/jpeg", 3}}, {kFront}},
      {"two descriptors in file order",
       AsfFile({AsfExtendedContent({PictureDescriptor(4, "image/png", kBack), Text("Author", "x"),
                                    PictureDescriptor(3, "image/jpeg", kFront)})}),
       {{"image/png", 4}, {"image/jpeg", 3}}, {kBack, kFront}},
      {"metadata library inside the extension",
       AsfFile({Other(), AsfHeaderExtension({Other(), AsfMetadataLibrary({{"WM/Other", 0, "xx"},
                                                                           {"WM/Picture", 1, WMPictureValue(3, "image/png", "", kFront)}})})}),
       {{"image/png", 3}}, {kFront}},
      // Writers commonly put the extended content after the extension: it is read too.
      {"extended content after the extension",
       AsfFile({Other(), AsfHeaderExtension({AsfMetadataLibrary({{"WM/Picture", 1, WMPictureValue(4, "image/png", "", kBack)}})}),
                AsfExtendedContent({PictureDescriptor(3, "image/jpeg", kFront)})}),
       {{"image/png", 4}, {"image/jpeg", 3}}, {kBack, kFront}},
      {"WM/Picture of another value type is passed over",
       AsfFile({AsfExtendedContent({{"WM/Picture", 0, WMPictureValue(3, "image/png", "", kBack)},
                                    PictureDescriptor(0, "image/jpeg", kFront)})}),
       {{"image/jpeg", 0}}, {kFront}},
      {"names are exact",
       AsfFile({AsfExtendedContent({{"wm/picture", 1, WMPictureValue(3, "image/png", "", kBack)},
                                    {"WM/Pictures", 1, WMPictureValue(3, "image/png", "", kBack)},
                                    PictureDescriptor(3, "image/jpeg", kFront)})}),
       {{"image/jpeg", 3}}, {kFront}},
      {"empty MIME", AsfFile({AsfExtendedContent({PictureDescriptor(3, "", kFront)})}), {{"", 3}}, {kFront}},
      {"picture larger than the value length says",
       AsfFile({AsfObject(test::kAsfExtendedContentGuid, test::Le16(2) + bigValue + test::AsfDescriptorBytes(Text("After", "y")))}),
       {{"image/jpeg", 3}}, {big}},
      {"extended content inside the extension",
       AsfFile({AsfHeaderExtension({AsfExtendedContent({PictureDescriptor(3, "image/gif", kFront)})})}),
       {{"image/gif", 3}}, {kFront}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTaggedImages t;
    ASSERT_EQ(test::LoadTagBytes(t, c.file), std::int32_t(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(t.ImageType(int(i) + 1), c.expected[i].first);
      EXPECT_EQ(t.ImageCategory(int(i) + 1), c.expected[i].second);
      EXPECT_TRUE(test::SameBytes(test::TagPicture(t, int(i) + 1), c.pictures[i]));
    }
  }
}

// Each entry damages one aspect of a file that loads. The header starts with its GUID at 0, the
// size at 16, the object count at 24 and the two reserved bytes at 28 and 29, which makes 30 bytes
// before the first child. In `good` the header takes 141 of 255 bytes, so a 1 in the high half of
// the size claims 2^32 + 141.
TEST(TaggedAsf, RefusedHeaders) {
  const QByteArray good = AsfFile({AsfExtendedContent({PictureDescriptor(3, "image/jpeg", kFront)})});
  // Cutting at the data object's GUID leaves a file that is all header, its stored size equal to
  // the file size.
  const QByteArray header = good.left(good.indexOf(test::AsfGuid(test::kAsfDataGuid)));
  // Overwrites as many bytes as it is given in a copy, so later offsets do not move and `good`
  // stays intact for the next entry.
  auto with = [&](int at, QByteArray bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
  QByteArray textOrderGuid = good;
  // The hex digits go in as written, without the reversal of the first three groups that AsfGuid
  // does.
  textOrderGuid.replace(0, 16, QByteArray::fromHex("75B22630668E11CFA6D900AA0062CE6C"));
  const std::vector<std::pair<const char*, QByteArray>> refused = {
      {"reserved 2 not 2", with(29, test::Byte(1))},
      {"size 60", with(16, test::Le32(60))},
      {"header as large as the file", header},
      {"header larger than the file", with(16, test::Le32(std::uint32_t(good.size() + 1)))},
      {"high half of the size", with(20, test::Le32(1))},
      {"GUID in text byte order", textOrderGuid},
      {"too short", good.left(29)},
  };
  cTaggedImages t;
  // Loading a good file first gives the object a picture and tag bytes, so the zeros below also
  // show that a refused load drops what an earlier one left.
  ASSERT_EQ(test::LoadTagBytes(t, good), 1);
  for (const auto& [name, file] : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::LoadTagBytes(t, file), 0);
    EXPECT_EQ(t.ExtractTag(), 0);
  }
}

// A good object beside the damaged one tells the outcomes apart. With the damaged one first, a
// count of 0 means that the walk stopped there, and with it between two good ones, a count of 1
// means that they were not both read.
TEST(TaggedAsf, HostileObjectsEndTheWalk) {
  const QByteArray ecd = AsfExtendedContent({PictureDescriptor(3, "image/jpeg", kFront)});
  // Stores the size it is given instead of computing it. A true size is the body plus 24, so 0 and
  // 23 are both too small to cover even the object's own header.
  auto object = [](const char* guid, QByteArray body, std::uint64_t size) {
    return test::AsfGuid(guid) + test::Le64(size) + body;
  };
  const QByteArray sizeZero = object("{8CABDCA1-A947-11CF-8EE4-00C00C205365}", QByteArray(40, 0), 0);
  const QByteArray size23 = object("{8CABDCA1-A947-11CF-8EE4-00C00C205365}", QByteArray(40, 0), 23);
  const QByteArray pastEnd = object("{8CABDCA1-A947-11CF-8EE4-00C00C205365}", QByteArray(40, 0), 100000);
  // Four bytes of data follow the empty description, whatever `length` claims. As ecdWith puts the
  // value last in its object, 4 ends exactly at the object's end and 5 runs one byte past it.
  auto pictureValue = [](std::uint32_t length) {
    return test::Byte(3) + test::Le32(length) + test::Utf16Le("image/png") + test::Le16(0) + test::Le16(0) + "data";
  };
  auto ecdWith = [](QByteArray value) {
    const QByteArray name = test::AsfName("WM/Picture");
    return AsfObject(test::kAsfExtendedContentGuid,
                     test::Le16(1) + test::Le16(std::uint32_t(name.size())) + name + test::Le16(1) + test::Le16(std::uint32_t(value.size())) + value);
  };
  const QByteArray mlRecord = test::Le16(0) + test::Le16(0) + test::Le16(22) + test::Le16(1) + test::Le32(12) +
                              test::AsfName("WM/Picture") + WMPictureValue(3, "a", "", "xx");
  // The count says 5 but one record follows. Its picture is kept and the extended content after
  // the extension is still read, which makes 2.
  const QByteArray mlOverCount = AsfHeaderExtension({AsfObject(test::kAsfMetadataLibraryGuid, test::Le16(5) + mlRecord)});
  const QByteArray mlEmpty = AsfHeaderExtension({AsfObject(test::kAsfMetadataLibraryGuid, test::Le16(0))});
  QByteArray extPastObject = AsfHeaderExtension({});
  // Offset 42 is the extension's data size: 24 bytes of object header, 16 of reserved GUID and 2
  // of the field after it. The object's own size stays right, so the walk can still reach the next
  // object.
  extPastObject.replace(24 + 18, 4, test::Le32(5000));
  // The data size of 40 is right for the child, 24 bytes of header and 16 of body; only the
  // child's own size is 0. The object after the extension must still be found.
  const QByteArray extZeroChild = AsfObject(test::kAsfHeaderExtensionGuid, test::AsfGuid(test::kAsfReserved1Guid) + test::Le16(6) +
                                                                                 test::Le32(40) + object(test::kAsfMetadataLibraryGuid, QByteArray(16, 0), 0));
  QByteArray extBadGuid = AsfHeaderExtension({AsfMetadataLibrary({{"WM/Picture", 1, WMPictureValue(3, "image/png", "", kBack)}})});
  // Byte 24 is the first of the reserved GUID, stored as 0x11. With it changed, the picture inside
  // the extension is not counted.
  extBadGuid[24] = 0;
  QByteArray ecdOverCount = ecd;
  ecdOverCount.replace(24, 2, test::Le16(60000));
  // The MIME text is two UTF-16 units, 0x0169 and 0x016D, with no zero unit before the object
  // ends. The search for the terminator must not run on into the next object, which does contain
  // zeros.
  const QByteArray noMimeEnd = ecdWith(test::Byte(3) + test::Le32(2) + "i\x01m\x01");

  const std::vector<std::tuple<const char*, QByteArray, int>> cases = {
      {"object of size 0", AsfFile({ecd, sizeZero, ecd}), 1},
      {"object of size 23", AsfFile({ecd, size23, ecd}), 1},
      {"object past the header", AsfFile({ecd, pastEnd, ecd}), 1},
      {"negative picture length", AsfFile({ecdWith(pictureValue(0xFFFFFFF0u)), ecd}), 0},
      {"huge picture length", AsfFile({ecd, ecdWith(pictureValue(0x7FFFFFFF))}), 1},
      {"picture length one past the object", AsfFile({ecdWith(pictureValue(5))}), 0},
      {"picture length to the object's end", AsfFile({ecdWith(pictureValue(4))}), 1},
      {"MIME without its end", AsfFile({noMimeEnd, ecd}), 0},
      {"metadata library count above its records", AsfFile({mlOverCount, ecd}), 2},
      {"empty metadata library", AsfFile({mlEmpty, ecd}), 1},
      {"extension data past the object", AsfFile({extPastObject, ecd}), 1},
      {"object of size 0 inside the extension", AsfFile({extZeroChild, ecd}), 1},
      {"extension without its reserved GUID", AsfFile({extBadGuid, ecd}), 1},
      {"descriptor count above the descriptors", AsfFile({ecdOverCount, ecd}), 1},
  };
  for (const auto& [name, file, count] : cases) {
    SCOPED_TRACE(name);
    cTaggedImages t;
    EXPECT_EQ(test::LoadTagBytes(t, file), count);
    test::ExpectRecordsInside(t);
  }
  // A count of 2^32 - 1 objects ends with the header.
  QByteArray manyObjects = AsfFile({ecd, ecd});
  // Offset 24 holds the header's object count. Both real objects are still read, and the walk has
  // to stop at the header's size.
  manyObjects.replace(24, 4, test::Le32(0xFFFFFFFFu));
  cTaggedImages t;
  EXPECT_EQ(test::LoadTagBytes(t, manyObjects), 2);
}

// The real header of a WMA file that ffmpeg writes (its extended content lies after the header
// extension), with a WM/Picture added to it as a tag editor would.
QByteArray AddPictures(const QByteArray& wma, const QByteArray& jpeg, const QByteArray& png) {
  // Reads the low half of the 64-bit header size, enough for a small test file. The loop then
  // starts at 30, the first child, and advances by each stored size, so the input must be well
  // formed with no size of 0.
  const std::uint32_t headerSize = qFromLittleEndian<std::uint32_t>(wma.constData() + 16);
  std::vector<QByteArray> children;
  bool sawExtension = false, sawContent = false;
  for (qsizetype p = 30; p + 24 <= headerSize;) {
    const auto size = qsizetype(qFromLittleEndian<std::uint64_t>(wma.constData() + p + 16));
    QByteArray object = wma.mid(p, size);
    if (object.startsWith(test::AsfGuid(test::kAsfHeaderExtensionGuid))) {
      sawExtension = true;
      const QByteArray ml = AsfMetadataLibrary({{"WM/Picture", 1, WMPictureValue(0, "image/png", "other", png)}});
      object += ml;
      // The library now lies at the end of the extension, so two sizes grow with it: the object's
      // at 16 and the data size at 42, which leaves out the first 46 bytes.
      object.replace(16, 8, test::Le64(std::uint64_t(object.size())));
      object.replace(24 + 18, 4, test::Le32(std::uint32_t(object.size() - 46)));
    } else if (object.startsWith(test::AsfGuid(test::kAsfExtendedContentGuid))) {
      // The caller expects the PNG as picture 1 and the JPEG as picture 2, which holds only if the
      // extension comes first.
      EXPECT_TRUE(sawExtension);
      sawContent = true;
      object += test::AsfDescriptorBytes(PictureDescriptor(3, "image/jpeg", jpeg));
      object.replace(16, 8, test::Le64(std::uint64_t(object.size())));
      // The descriptor count is the first field of the body and has to grow too, or the appended
      // picture would lie beyond the counted descriptors.
      object.replace(24, 2, test::Le16(qFromLittleEndian<std::uint16_t>(object.constData() + 24) + 1u));
    }
    children.push_back(object);
    p += size;
  }
  EXPECT_TRUE(sawContent);
  // AsfHeader works out the header's size and object count afresh from the children; everything
  // after the old header is copied unchanged.
  return test::AsfHeader(children) + wma.mid(headerSize);
}

TEST(TaggedAsf, RealWmaFromFfmpeg) {
  if (!test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder dir;
  const QString plain = dir.file("plain.wma");
  ASSERT_TRUE(test::RunFfmpeg(test::SilenceInput() + QStringList{"-c:a", "wmav2", "-metadata", "title=Song", plain}));
  // ffmpeg's muxer writes no pictures.
  cTaggedImages t;
  EXPECT_EQ(t.LoadTagged_Images(plain), 0);

  const QByteArray jpeg = test::Encode(test::NoiseImage(20, 12), "jpeg");
  const QByteArray png = test::Encode(test::NoiseImage(6, 6, true), "png");
  const QString tagged = dir.write("tagged.wma", AddPictures(test::ReadFileBytes(plain), jpeg, png));
  ASSERT_EQ(t.LoadTagged_Images(tagged), 2);
  EXPECT_EQ(t.ImageType(1), "image/png");
  EXPECT_EQ(t.ImageCategory(1), 0);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), png));
  EXPECT_EQ(t.ImageType(2), "image/jpeg");
  EXPECT_EQ(t.ImageCategory(2), 3);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 2), jpeg));

  // ffmpeg's reader finds the same pictures in the edited file, in the same order: the writer
  // writes what the format says.
  for (int i = 0; i < 2; ++i) {
    const QString extracted = dir.file(QString("extracted%1").arg(i));
    // Stream copy does not encode the picture again, so the extracted file can be compared byte
    // for byte with what was embedded.
    ASSERT_TRUE(test::RunFfmpeg({"-i", tagged, "-map", QString("0:v:%1").arg(i), "-c", "copy", "-f", "image2", extracted}));
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(extracted), i == 0 ? png : jpeg));
  }
}

}  // namespace
}  // namespace melodeck
