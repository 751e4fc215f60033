#include "imaging/tagged/tagged_images.h"

#include "imaging/media_tools.h"
#include "imaging/tag_reading.h"
#include "imaging/tag_writer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

#include <sys/stat.h>

namespace melodeck {
namespace {

using test::Id3Frame;
using test::Id3Tag;
using test::PictureFrame;
using test::TextFrame;

// A literal with its zero bytes.
template <size_t N>
QByteArray B(const char (&s)[N]) {
  // N counts the literal's closing zero, so N - 1 drops just that one. Passing the bare pointer
  // would end the array at the first zero byte: "\xFF\xFB\x90\x00" would give 3 bytes instead of
  // 4.
  return QByteArray(s, N - 1);
}

// Some bytes that stand for the audio after the tag.
const QByteArray kAudio = B("\xFF\xFB\x90\x00") + QByteArray(60, '\x11');

// Holds FF 00 and FF E0 on purpose: a reader that undoes unsynchronisation where no flag asks for
// it would drop the zero and fail the comparison. The space after \xE0 ends the hex escape, which
// would otherwise take in the "e" of "end".
const QByteArray kSmall = B("\x89PNG\r\n\x1a\n") + B("picture-bytes\xFF\x00\xFF\xE0 end");

// expected and pictures run in parallel: entry i of both describes the picture that the reader
// numbers i + 1, so they must have the same length.
struct VersionCase {
  const char* name;
  Id3Tag tag;
  std::vector<std::pair<QString, int>> expected;  // TypeText, Category, in order
  std::vector<QByteArray> pictures;
};

// The v2.2 cases expect the three-letter format back as stored, "JPG" and not a MIME type. Text
// frames before and between pictures must be stepped over without using up a picture number, and
// the order is that of the tag, not of the category.
TEST(TaggedId3, EachVersionGivesItsPicturesInTagOrder) {
  const QByteArray a = kSmall, b = QByteArray("second picture");
  Id3Frame grouped = PictureFrame(4, 3, "image/png", 3, QString::fromUtf8("Café"), a);
  // The group byte and the data length stand between the frame header and the body. If the reader
  // did not skip them, it would take the group byte 0x7A for the text encoding.
  grouped.group = 0x7A;
  grouped.dataLength = true;
  Id3Frame grouped23 = PictureFrame(3, 0, "image/png", 0, "x", a);
  grouped23.group = 0x11;
  const std::vector<VersionCase> cases = {
      {"v2.2 PIC", Id3Tag{2, {TextFrame(2, "t"), PictureFrame(2, 1, "JPG", 3, "", a)}}, {{"JPG", 3}}, {a}},
      {"v2.3 APIC", Id3Tag{3, {TextFrame(3, "t"), PictureFrame(3, 0, "image/jpeg", 3, "Front", a)}},
       {{"image/jpeg", 3}}, {a}},
      {"v2.4 APIC", Id3Tag{4, {PictureFrame(4, 0, "image/png", 3, "", a)}}, {{"image/png", 3}}, {a}},
      {"v2.4 group byte and data length", Id3Tag{4, {grouped}}, {{"image/png", 3}}, {a}},
      {"v2.3 group byte", Id3Tag{3, {grouped23}}, {{"image/png", 0}}, {a}},
      {"v2.3 two pictures", Id3Tag{3, {PictureFrame(3, 0, "image/jpeg", 3, "f", a), TextFrame(3, "between"),
                                          PictureFrame(3, 1, "image/png", 4, "b", b)}},
       {{"image/jpeg", 3}, {"image/png", 4}}, {a, b}},
      {"v2.2 two pictures", Id3Tag{2, {PictureFrame(2, 0, "PNG", 4, "b", b), PictureFrame(2, 0, "JPG", 3, "f", a)}},
       {{"PNG", 4}, {"JPG", 3}}, {b, a}},
      {"v2.4 two pictures", Id3Tag{4, {PictureFrame(4, 1, "image/jpeg", 3, "f", a), PictureFrame(4, 2, "image/png", 4, "b", b)}},
       {{"image/jpeg", 3}, {"image/png", 4}}, {a, b}},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Id3Tag tag = c.tag;
    // Zero padding after the last frame must end the walk without adding a picture or spoiling
    // those already found.
    tag.padding = 32;
    cTaggedImages t;
    ASSERT_EQ(test::LoadTagBytes(t, tag.Build() + kAudio), std::int32_t(c.expected.size()));
    ASSERT_EQ(t.ImageCount(), std::int32_t(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(t.ImageType(int(i) + 1), c.expected[i].first);
      EXPECT_EQ(t.ImageCategory(int(i) + 1), c.expected[i].second);
      EXPECT_TRUE(test::SameBytes(test::TagPicture(t, int(i) + 1), c.pictures[i]));
    }
  }
}

TEST(TaggedId3, ExactPlaceOfPictures) {
  cTaggedImages t;
  // v2.2 PIC "JPG", encoding 1 and an empty UTF-16 description written as two zero bytes:
  // the picture starts right after them, at 10 + 6 + 5 + 2.
  const QByteArray body = B("\x01JPG\x03\x00\x00") + kSmall;
  // This has to be an assertion that stops the test, because the next lines index TagImages()[0].
  ASSERT_EQ(test::LoadTagBytes(t, Id3Tag{2, {Id3Frame{"PIC", body}}}.Build() + kAudio), 1);
  // A v2.2 frame header has 6 bytes, three for the identifier and three for the size. Ending the
  // description at a single zero would give 22 and put a stray zero in front of the picture.
  EXPECT_EQ(t.TagImages()[0].Offset, 23);
  EXPECT_EQ(t.TagImages()[0].Size, kSmall.size());
  EXPECT_EQ(t.ImageType(1), "JPG");

  // v2.3 extended header of size 6: the frame starts at byte 20.
  Id3Tag ext{3, {PictureFrame(3, 0, "image/png", 3, "", kSmall)}};
  ext.extendedHeader = true;
  // In v2.3 the extended header's size leaves out its own four bytes, so the frames start at 10 +
  // 4 + 6 = 20.
  ext.extendedBody = QByteArray(6, 0);
  ASSERT_EQ(test::LoadTagBytes(t, ext.Build() + kAudio), 1);
  // After the frame header come the encoding, "image/png" with its zero, the picture type and the
  // zero of the empty description: 20 + 10 + 1 + 10 + 1 + 1 = 43.
  EXPECT_EQ(t.TagImages()[0].Offset, 20 + 10 + 1 + 10 + 1 + 1);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), kSmall));

  // v2.4 extended header: syncsafe size that counts itself.
  Id3Tag ext4{4, {PictureFrame(4, 0, "image/png", 3, "", kSmall)}};
  ext4.extendedHeader = true;
  // Four size bytes and these two make a stored size of 6, and the frames start at 10 + 6 = 16.
  // Reading the size by the v2.3 rule would start the walk four bytes late.
  ext4.extendedBody = B("\x01\x00");
  ASSERT_EQ(test::LoadTagBytes(t, ext4.Build() + kAudio), 1);
  EXPECT_EQ(t.TagImages()[0].Offset, 16 + 10 + 1 + 10 + 1 + 1);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), kSmall));

  // The picture frame is the last frame and ends exactly at the tag's end.
  const QByteArray exact = Id3Tag{3, {TextFrame(3, "x"), PictureFrame(3, 0, "image/png", 3, "", kSmall)}}.Build();
  // No audio follows here, so a bounds check that is off by one would refuse this picture, which
  // ends on the last byte of the input.
  ASSERT_EQ(test::LoadTagBytes(t, exact), 1);
  EXPECT_EQ(t.TagImages()[0].Offset + t.TagImages()[0].Size, exact.size());
  // ExtractTag counts the 10-byte tag header too, which makes it comparable with the absolute
  // offsets in TagImages().
  EXPECT_EQ(t.ExtractTag(), exact.size());

  // A v2.4 footer after the tag is not taken for frames.
  Id3Tag footer{4, {PictureFrame(4, 0, "image/png", 3, "", kSmall)}};
  // The footer's 10 bytes are not counted in the size held by the tag header, so a walk bounded by
  // that size never reaches them.
  footer.footer = true;
  ASSERT_EQ(test::LoadTagBytes(t, footer.Build() + kAudio), 1);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), kSmall));
}

// Goes through 3 versions, 5 encodings and 4 descriptions. Versions 2.2 and 2.3 know encodings 0
// and 1, v2.4 knows 0 to 3, and 4 is refused in each version.
TEST(TaggedId3, TextEncodingsOfEachVersion) {
  // "A" in UTF-16 puts a zero pair off the 2-byte grid just before the terminator.
  const QStringList descriptions = {"", "A", QString::fromUtf8("Ä€"), "long description 123"};
  for (int version : {2, 3, 4})
    for (int encoding = 0; encoding <= 4; ++encoding)
      for (const QString& d : descriptions) {
        SCOPED_TRACE(testing::Message() << "v2." << version << " encoding " << encoding << " " << d.toStdString());
        const bool accepted = version == 4 ? encoding <= 3 : encoding <= 1;
        QString text = d;
        // Encoding 0 is Latin-1, which has no euro sign, so the text is first reduced to what that
        // encoding can hold.
        if (encoding == 0) text = QString::fromLatin1(d.toLatin1());
        cTaggedImages t;
        const QByteArray format = version == 2 ? QByteArray("PNG") : QByteArray("image/png");
        test::LoadTagBytes(t, Id3Tag{version, {PictureFrame(version, std::uint8_t(encoding), format, 3, text, kSmall)}}.Build() + kAudio);
        ASSERT_EQ(t.ImageCount(), accepted ? 1 : 0);
        if (accepted) {
          EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), kSmall));
        }
      }
}

// The reader must reverse unsynchronisation at the right level: over the whole tag in v2.2 and
// v2.3, frame by frame in v2.4. Undoing it twice would also strip zeros that belong to the
// picture.
TEST(TaggedId3, UnsynchronisedTagsGiveTheOriginalPicture) {
  const QByteArray jpeg = test::Encode(test::NoiseImage(24, 24), "jpeg");
  // JPEG data writes a literal FF as FF 00, and unsynchronising turns that into FF 00 00. Without
  // such a pair in the picture, a reader that removes too many zeros could still pass.
  ASSERT_TRUE(jpeg.contains(B("\xFF\x00")));
  const QByteArray png = test::Encode(test::NoiseImage(8, 8, true), "png");
  struct Case {
    const char* name;
    Id3Tag tag;
  };
  Id3Frame perFrame = PictureFrame(4, 1, "image/jpeg", 3, "A", jpeg);
  perFrame.unsynchronise = true;
  Id3Frame perFrameGrouped = PictureFrame(4, 0, "image/png", 0, "b", png);
  perFrameGrouped.unsynchronise = true;
  // The group byte FF stands right before a data length that begins with 00, so even the bytes
  // added in front of the body contain the pair FF 00.
  perFrameGrouped.group = 0xFF;
  perFrameGrouped.dataLength = true;
  // The v2.3 text frame ends in FF FF, so an FF also stands directly before the next frame's
  // identifier.
  const std::vector<Case> cases = {
      {"v2.2 whole tag", Id3Tag{2, {PictureFrame(2, 1, "JPG", 3, "A", jpeg), PictureFrame(2, 0, "PNG", 0, "", png)}, true}},
      {"v2.3 whole tag", Id3Tag{3, {PictureFrame(3, 1, "image/jpeg", 3, "A", jpeg), Id3Frame{"TIT2", B("\x00\xFF\xFF")},
                                       PictureFrame(3, 0, "image/png", 0, "", png)}, true}},
      {"v2.4 per frame", Id3Tag{4, {perFrame, TextFrame(4, "t"), perFrameGrouped}}},
      // The tag flag: every frame unsynchronised and flagged, undone once.
      {"v2.4 tag flag", Id3Tag{4, {PictureFrame(4, 1, "image/jpeg", 3, "A", jpeg), TextFrame(4, "t"),
                                      PictureFrame(4, 0, "image/png", 0, "", png)}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Id3Tag tag = c.tag;
    // Five bytes cannot hold a 10-byte frame header, so the walk must stop without reading one
    // past the end.
    tag.padding = 5;
    const QByteArray bytes = tag.Build();
    // Shows that the tag really was stored unsynchronised; otherwise the comparisons below would
    // prove nothing.
    ASSERT_TRUE(bytes.contains(B("\xFF\x00\x00")));
    cTaggedImages t;
    ASSERT_EQ(test::LoadTagBytes(t, bytes + kAudio), 2);
    EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), jpeg));
    EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 2), png));
  }
}

TEST(TaggedId3, UnsynchronisationRemovesOneZeroAfterEachFF) {
  // Stored FF 00 D8 ... FF 00 00 ... FF FF 00 give FF D8 ... FF 00 ... FF FF.
  const QByteArray stored = B("\xFF\x00\xD8|\xFF\x00\x00|\xFF\xFF\x00|\xFF");
  const QByteArray plain = B("\xFF\xD8|\xFF\x00|\xFF\xFF|\xFF");
  // These 11 bytes contain no FF, so they are the same in stored and plain form and can be used in
  // both size calculations.
  const QByteArray head = B("\x00image/x\x00\x03\x00");
  cTaggedImages t;
  // v2.3, tag flag: the frame size counts the bytes once undone.
  const QByteArray frame3 = "APIC" + test::Be32(std::uint32_t(head.size() + plain.size())) + B("\x00\x00") + head + stored;
  const QByteArray v23 = B("ID3\x03\x00\x80") + test::Syncsafe(std::uint32_t(frame3.size())) + frame3;
  ASSERT_EQ(test::LoadTagBytes(t, v23 + kAudio), 1);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), plain));
  // v2.4, frame flag 0x02: the stored size counts the stored bytes, and the walk goes on by it.
  const QByteArray frame4 = "APIC" + test::Syncsafe(std::uint32_t(head.size() + stored.size())) + B("\x00\x02") + head + stored;
  const QByteArray after = Id3Tag{4}.FrameBytes(PictureFrame(4, 0, "image/png", 3, "", kSmall));
  const QByteArray v24 = B("ID3\x04\x00\x00") + test::Syncsafe(std::uint32_t(frame4.size() + after.size())) + frame4 + after;
  ASSERT_EQ(test::LoadTagBytes(t, v24 + kAudio), 2);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), plain));
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 2), kSmall));
  // v2.4, tag flag without the frame flag: still undone, once.
  QByteArray v24tag = v24;
  // Byte 5 holds the tag's flags, and byte 10 + 9 is the second flag byte of the first frame,
  // cleared so that only the tag flag is left.
  v24tag[5] = char(0x80);
  v24tag[10 + 9] = 0;
  ASSERT_EQ(test::LoadTagBytes(t, v24tag + kAudio), 2);
  // The second picture is not compared here: its frame was stored without unsynchronising, so the
  // FF 00 in it is plain data that the tag flag now misdescribes.
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), plain));
}

// count is the number of pictures that must remain. With a good frame behind a bad one, 1 means
// that the bad frame was skipped, and 0 means that the walk ended or the whole tag was refused.
struct RejectCase {
  const char* name;
  QByteArray file;
  int count;
};

QByteArray V23(std::vector<Id3Frame> frames, int padding = 0) {
  Id3Tag tag{3, std::move(frames)};
  tag.padding = padding;
  return tag.Build() + kAudio;
}
// Takes the body as raw bytes, which allows malformed ones that PictureFrame would not produce.
// flags2 is the second flag byte of the frame header.
Id3Frame Apic(int version, QByteArray body, std::uint8_t flags2 = 0) {
  Id3Frame f{version == 2 ? QByteArray("PIC") : QByteArray("APIC"), std::move(body)};
  f.flags2 = flags2;
  return f;
}
// The array is taken by value, so the caller's copy, such as the shared valid file, keeps its
// bytes.
QByteArray WithByte(QByteArray b, int at, char v) {
  b[at] = v;
  return b;
}

TEST(TaggedId3, RefusedTagsAndSkippedFrames) {
  const Id3Frame good = PictureFrame(3, 0, "image/png", 3, "", kSmall);
  const QByteArray valid = V23({good});
  // The flag 0x40 announces an extended header, but a tag of size 0 has no room for one; the audio
  // bytes behind it must not be read as its size.
  const QByteArray emptyExt = B("ID3\x03\x00\x40\x00\x00\x00\x00") + kAudio;
  const QByteArray emptyExt4 = B("ID3\x04\x00\x40\x00\x00\x00\x00") + kAudio;
  // The tag's 40 bytes are the 4-byte size and 36 of filler. Adding 0x7FFFFFFF to a position
  // overflows a signed 32-bit integer, so the size has to be compared with the room left before it
  // is added.
  QByteArray hugeExt = B("ID3\x03\x00\x40") + test::Syncsafe(40) + B("\x7F\xFF\xFF\xFF") + QByteArray(36, 'A') + kAudio;
  // Read as a signed number this size is -16, which would move the walk back to 10 + 4 - 16 = -2,
  // before the start of the file.
  QByteArray negativeExt = B("ID3\x03\x00\x40") + test::Syncsafe(40) + B("\xFF\xFF\xFF\xF0") + QByteArray(36, 'A') + kAudio;
  Id3Frame compressed = good;
  // The same property has a different bit in each version: compression is 0x80 in v2.3 and 0x08 in
  // v2.4, encryption 0x40 and 0x04.
  compressed.flags2 = 0x80;
  Id3Frame encrypted = good;
  encrypted.flags2 = 0x40;
  Id3Frame compressed4 = PictureFrame(4, 0, "image/png", 3, "", kSmall);
  compressed4.flags2 = 0x08;
  Id3Frame encrypted4 = PictureFrame(4, 0, "image/png", 3, "", kSmall);
  encrypted4.flags2 = 0x04;
  const Id3Tag plainTag{3};
  // Assembled by hand because the four zero bytes must lie between two frames. The good picture
  // behind them must stay unfound.
  const QByteArray framesAfterPadding = plainTag.FrameBytes(TextFrame(3, "t")) + QByteArray(4, 0) + plainTag.FrameBytes(good);
  const QByteArray paddingFirst = B("ID3\x03\x00\x00") + test::Syncsafe(std::uint32_t(framesAfterPadding.size())) + framesAfterPadding + kAudio;
  // The first frame starts at byte 10 and its size follows the four identifier bytes, hence 10 +
  // 4. The top bit makes the size negative as a signed number.
  const QByteArray negativeSize = V23({TextFrame(3, "t"), good}).replace(10 + 4, 4, B("\x80\x00\x00\x01"));

  // A MIME type of one or two characters is refused, yet an empty one is accepted: that case has
  // no good frame behind it and still expects 1. In the UTF-16 case the description FF FE 41 00 00
  // has two zeros, but not as an aligned pair, so it has no terminator. The flag 0x40 refuses a
  // v2.2 tag outright, since there it means compression and not an extended header.
  const std::vector<RejectCase> cases = {
      {"valid", valid, 1},
      {"link", V23({Apic(3, test::ApicBody(0, "-->", 3, "", "http://x")), good}), 1},
      {"v2.2 link", Id3Tag{2, {Apic(2, test::PicBody(0, "-->", 3, "", "http://x")), PictureFrame(2, 0, "PNG", 3, "", kSmall)}}.Build() + kAudio, 1},
      {"MIME of one character", V23({Apic(3, test::ApicBody(0, "p", 3, "", kSmall)), good}), 1},
      {"MIME of two characters", V23({Apic(3, test::ApicBody(0, "pn", 3, "", kSmall)), good}), 1},
      {"empty MIME", V23({Apic(3, test::ApicBody(0, "", 3, "", kSmall))}), 1},
      {"compressed v2.3 frame", V23({compressed, good}), 1},
      {"encrypted v2.3 frame", V23({encrypted, good}), 1},
      {"compressed v2.4 frame", Id3Tag{4, {compressed4, PictureFrame(4, 0, "image/png", 3, "", kSmall)}}.Build() + kAudio, 1},
      {"encrypted v2.4 frame", Id3Tag{4, {encrypted4}}.Build() + kAudio, 0},
      {"compressed v2.2 tag", WithByte(Id3Tag{2, {PictureFrame(2, 0, "PNG", 3, "", kSmall)}}.Build() + kAudio, 5, 0x40), 0},
      {"unknown encoding", V23({Apic(3, test::ApicBody(0, "image/png", 3, "", kSmall).replace(0, 1, "\x05")), good}), 1},
      {"description without terminator", V23({Apic(3, B("\x00image/png\x00\x03no terminator")), good}), 1},
      {"UTF-16 description without terminator", V23({Apic(3, B("\x01image/png\x00\x03\xFF\xFE\x41\x00\x00"))}), 0},
      {"MIME without terminator", V23({Apic(3, B("\x00image/png"))}), 0},
      {"tag larger than the file", valid.left(valid.size() - kAudio.size() - 1), 0},
      {"version 5", WithByte(valid, 3, 5), 0},
      {"version 1", WithByte(valid, 3, 1), 0},
      {"revision 255", WithByte(valid, 4, char(255)), 0},
      {"extended header on a tag of size 0", emptyExt, 0},
      {"v2.4 extended header on a tag of size 0", emptyExt4, 0},
      {"huge extended header", hugeExt, 0},
      {"negative extended header", negativeExt, 0},
      {"padding ends the walk", paddingFirst, 0},
      {"bad identifier ends the walk", V23({Id3Frame{"TiT2", "x"}, good}), 0},
      {"negative v2.3 size ends the walk", negativeSize, 0},
      {"frame past the end", V23({Apic(3, test::ApicBody(0, "image/png", 3, "", kSmall))}).replace(10 + 4, 4, test::Be32(5000)), 0},
      {"one-byte body", V23({Apic(3, "\x00"), good}), 1},
      {"MIME ends at the frame's end", V23({Apic(3, B("\x00image/png\x00")), good}), 1},
      {"v2.2 body shorter than its fields", Id3Tag{2, {Apic(2, "\x00JP"), PictureFrame(2, 0, "PNG", 3, "", kSmall)}}.Build() + kAudio, 1},
      {"v2.4 group and length flags on a tiny frame", Id3Tag{4, {Apic(4, "\x00\x00", 0x41)}}.Build() + kAudio, 0},
      {"no tag", kAudio + kAudio, 0},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    cTaggedImages t;
    EXPECT_EQ(test::LoadTagBytes(t, c.file), c.count);
    // Whatever the input, a record that is kept must lie wholly inside the tag, since its offset
    // and size are later used to cut out the picture.
    for (const TaggedImageRecord& r : t.TagImages()) {
      EXPECT_GE(r.Offset, 0);
      EXPECT_LE(r.Offset + r.Size, t.ExtractTag());
    }
  }
}

// An APIC body of exactly `bodySize` bytes: a JPEG start and filler that is neither a frame
// identifier nor padding.
Id3Frame SizedPicture(int bodySize, bool plainSize, char fill = '\xAB') {
  // The head takes 1 + 11 + 1 + 1 = 14 bytes and the JPEG start 4, so bodySize must be at least
  // 18; below that the filler length would be negative.
  const QByteArray head = test::ApicBody(0, "image/jpeg", 3, "", {});
  Id3Frame f{"APIC", head + B("\xFF\xD8\xFF\xE0") + QByteArray(bodySize - head.size() - 4, fill)};
  f.plainSize = plainSize;
  return f;
}
// Cuts off the same 14-byte head that SizedPicture puts in front, so it is right only for frames
// made there.
QByteArray PictureOf(const Id3Frame& f) { return f.body.mid(test::ApicBody(0, "image/jpeg", 3, "", {}).size()); }

// Some v2.4 tags store frame sizes as plain 32-bit numbers. The reader has to choose a reading by
// what it finds where the frame would end: another frame header, padding or the end of the tag.
TEST(TaggedId3, V24FrameSizesStoredAsPlainNumbers) {
  // 0x1A0 stored plainly is 00 00 01 A0 (a byte from 0x80: no syncsafe number); 0x17F is
  // 00 00 01 7F, whose syncsafe reading 0xFF ends inside the picture.
  const Id3Frame plainHigh = SizedPicture(0x1A0, true), plainLow = SizedPicture(0x17F, true, 'b');
  // Stored syncsafe, 0x1A0 is 00 00 03 20, since 3 * 128 + 32 = 416.
  const Id3Frame syncsafe = SizedPicture(0x1A0, false, '\xCD');
  // The 200 characters take the size above 127, from where the plain and syncsafe forms differ.
  Id3Frame plainText = TextFrame(4, QString(200, 'x'));
  plainText.plainSize = true;
  // A syncsafe 0x80 (00 00 01 00) whose plain reading, 0x100, also lands on a frame header:
  // the syncsafe reading holds.
  const Id3Frame both = SizedPicture(0x80, false);
  // The sizes add up to 128 + 10 + 118 = 256, so the plain reading of the first frame ends exactly
  // where the third begins. Choosing it would still find two pictures, but the first would have
  // swallowed this frame.
  const Id3Frame filler{"TXXX", QByteArray(0x100 - 0x80 - 10, 'y')};
  struct Case {
    const char* name;
    std::vector<Id3Frame> frames;
    int padding;
    std::vector<QByteArray> pictures;
  };
  const std::vector<Case> cases = {
      {"plain size with a high byte, a text frame after", {plainHigh, TextFrame(4, "t")}, 0, {PictureOf(plainHigh)}},
      {"plain size, padding after", {TextFrame(4, "t"), plainHigh}, 64, {PictureOf(plainHigh)}},
      {"plain size, the tag's end after", {plainHigh}, 0, {PictureOf(plainHigh)}},
      {"plain size of low bytes", {plainLow, TextFrame(4, "t")}, 8, {PictureOf(plainLow)}},
      {"plain sizes on every frame", {plainHigh, plainText, plainLow}, 16, {PictureOf(plainHigh), PictureOf(plainLow)}},
      {"syncsafe beside plain", {syncsafe, plainHigh}, 4, {PictureOf(syncsafe), PictureOf(plainHigh)}},
      {"both readings lead to a frame", {both, filler, syncsafe}, 0, {PictureOf(both), PictureOf(syncsafe)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Id3Tag tag{4, c.frames};
    tag.padding = c.padding;
    cTaggedImages t;
    ASSERT_EQ(test::LoadTagBytes(t, tag.Build() + kAudio), std::int32_t(c.pictures.size()));
    for (std::size_t i = 0; i < c.pictures.size(); ++i)
      EXPECT_TRUE(test::SameBytes(test::TagPicture(t, int(i) + 1), c.pictures[i])) << i;
  }
}

TEST(TaggedId3, FramesAreaEndingInAFewBytes) {
  // The last bytes of the tag are too few for a frame header: the walk stops there.
  for (int tail = 1; tail < 10; ++tail) {
    // Build's own header is cut off because its size would not count the tail. The letter A is
    // valid in an identifier, so only the lack of room can stop the walk.
    QByteArray frames = Id3Tag{3, {PictureFrame(3, 0, "image/png", 3, "", kSmall)}}.Build().mid(10) + QByteArray(tail, 'A');
    const QByteArray tag = B("ID3\x03\x00\x00") + test::Syncsafe(std::uint32_t(frames.size())) + frames;
    cTaggedImages t;
    EXPECT_EQ(test::LoadTagBytes(t, tag), 1) << tail;
  }
}

TEST(TaggedId3, IndicesOutOfRangeAndEmptyPictures) {
  cTaggedImages t;
  // A picture of no bytes is still counted and keeps its type and category; only extracting it
  // fails.
  ASSERT_EQ(test::LoadTagBytes(t, V23({PictureFrame(3, 0, "image/png", 4, "", kSmall), PictureFrame(3, 0, "image/png", 3, "", "")})), 2);
  QByteArray bytes("untouched");
  // With two pictures loaded, 0 and 3 are the nearest numbers outside the range 1 to 2. A failed
  // extraction must leave the caller's array as it was.
  for (int i : {0, -1, 3, 1000}) {
    EXPECT_EQ(t.ImageType(i), "");
    EXPECT_EQ(t.ImageCategory(i), 0);
    EXPECT_FALSE(t.ExtractImageData(i, bytes));
  }
  EXPECT_EQ(t.ImageCategory(2), 3);
  EXPECT_FALSE(t.ExtractImageData(2, bytes));  // a picture of no bytes
  EXPECT_TRUE(test::SameBytes(bytes, "untouched"));
  EXPECT_TRUE(t.ExtractImageData(1, bytes));
  EXPECT_TRUE(test::SameBytes(bytes, kSmall));

  // The next load replaces everything.
  EXPECT_EQ(test::LoadTagBytes(t, kAudio), 0);
  EXPECT_EQ(t.ImageCount(), 0);
  EXPECT_EQ(t.ImageType(1), "");
  EXPECT_EQ(t.ExtractTag(), 0);
}

// Counts what is read through it.
class CountingBuffer : public QBuffer {
 public:
  qint64 bytesRead = 0;
  int reads = 0;

 protected:
  qint64 readData(char* data, qint64 max) override {
    const qint64 n = QBuffer::readData(data, max);
    // A failed read returns -1, which must not lower the total; the call itself is still counted
    // below.
    if (n > 0) bytesRead += n;
    ++reads;
    return n;
  }
};

TEST(TaggedId3, ReadsOnlyTheTagBytes) {
  const QByteArray tag = Id3Tag{3, {PictureFrame(3, 0, "image/png", 3, "", QByteArray(5000, 'p'))}}.Build();
  QByteArray file = tag + QByteArray(1 << 20, '\x33');
  CountingBuffer buffer;
  // The data must be set before opening, because QBuffer ignores setData while it is open.
  buffer.setData(file);
  // Without Unbuffered, QIODevice may read ahead into its own buffer, and the counter would show
  // more bytes than the loader asked for.
  buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  cTaggedImages t;
  EXPECT_EQ(t.LoadTagged_Images(buffer), 1);
  EXPECT_EQ(buffer.bytesRead, tag.size());
  // Two reads are enough: the fixed header, which gives the size, and then the rest of the tag.
  EXPECT_LE(buffer.reads, 2);
}

TEST(TaggedId3, Files) {
  test::TempFolder dir;
  cTaggedImages t;
  const QByteArray tagged = V23({PictureFrame(3, 0, "image/png", 3, "", kSmall)});
  // The space, the "#" and the non-ASCII letter check that the name is used as a plain path; in a
  // URL the "#" would start a fragment.
  EXPECT_EQ(t.LoadTagged_Images(dir.write(QString::fromUtf8("Söng #1.mp3"), tagged)), 1);
  EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), kSmall));
  EXPECT_EQ(t.LoadTagged_Images(dir.file("missing.mp3")), 0);
  EXPECT_EQ(t.ImageCount(), 0);
  // The first 29 bytes keep the tag header but only part of the content it announces, so the tag
  // is refused.
  EXPECT_EQ(t.LoadTagged_Images(dir.write("short.mp3", tagged.left(29))), 0);
  QDir(dir.path()).mkdir("folder.mp3");
  EXPECT_EQ(t.LoadTagged_Images(dir.file("folder.mp3")), 0);
  // A named pipe is not opened (that would wait for a writer).
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.file("pipe.mp3")).constData(), 0600), 0);
  EXPECT_EQ(t.LoadTagged_Images(dir.file("pipe.mp3")), 0);
  ASSERT_TRUE(QFile::link(dir.file(QString::fromUtf8("Söng #1.mp3")), dir.file("link.mp3")));
  // A link to a regular file is followed, so the check that turns away pipes and folders has to
  // look at the target.
  EXPECT_EQ(t.LoadTagged_Images(dir.file("link.mp3")), 1);
  EXPECT_EQ(t.LoadTagged_Images(""), 0);
}

// MP3 files with an attached picture as ffmpeg writes them.
TEST(TaggedId3, RealMp3FromFfmpeg) {
  if (!test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder dir;
  const QString jpg = dir.write("cover.jpg", test::Encode(test::NoiseImage(32, 24), "jpeg"));
  const QString png = dir.write("cover.png", test::Encode(test::NoiseImage(16, 16, true), "png"));
  for (const char* version : {"3", "4"})
    for (const QString& cover : {jpg, png}) {
      SCOPED_TRACE(testing::Message() << "ID3v2." << version << " " << cover.toStdString());
      const QString out = dir.file(QString("song%1.mp3").arg(version));
      // Copying the cover stream without encoding it again is what allows a byte-for-byte
      // comparison below. The comment "Cover (front)" is how ffmpeg is told to write picture type
      // 3.
      ASSERT_TRUE(test::RunFfmpeg(test::SilenceInput() + QStringList{"-i", cover, "-map", "0:a", "-map", "1", "-c:a", "libmp3lame",
                                                                     "-b:a", "8k", "-c:v", "copy", "-id3v2_version", version,
                                                                     "-metadata", "title=Song", "-metadata:s:v",
                                                                     "comment=Cover (front)", out}));
      cTaggedImages t;
      ASSERT_EQ(t.LoadTagged_Images(out), 1);
      EXPECT_EQ(t.ImageType(1), cover == jpg ? "image/jpeg" : "image/png");
      EXPECT_EQ(t.ImageCategory(1), 3);
      EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), test::ReadFileBytes(cover)));
    }
}

// ffmpeg's own tag reader takes the pictures out of our writer's tags unchanged: the writer
// the other tests rely on writes what the format says. (ffmpeg undoes a v2.2/v2.3 whole-tag
// unsynchronisation frame by frame, against the format, so those are not compared here.)
TEST(TaggedId3, WriterAgreesWithFfmpeg) {
  if (!test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder dir;
  const QString audio = dir.file("plain.mp3");
  // Version 0 keeps ffmpeg from writing an ID3v2 tag of its own, so the one put in front later is
  // the only one in the file.
  ASSERT_TRUE(test::RunFfmpeg(test::SilenceInput() + QStringList{"-c:a", "libmp3lame", "-b:a", "8k", "-id3v2_version", "0",
                                                                 "-write_xing", "0", audio}));
  const QByteArray mp3 = test::ReadFileBytes(audio);
  const QByteArray jpeg = test::Encode(test::NoiseImage(24, 24), "jpeg");
  Id3Frame perFrame = PictureFrame(4, 0, "image/jpeg", 3, "", jpeg);
  perFrame.unsynchronise = true;
  perFrame.dataLength = true;
  const std::vector<std::pair<const char*, Id3Tag>> tags = {
      {"v2.2", Id3Tag{2, {PictureFrame(2, 1, "JPG", 3, "A", jpeg)}}},
      {"v2.3", Id3Tag{3, {TextFrame(3, "t"), PictureFrame(3, 1, "image/jpeg", 3, "A", jpeg)}}},
      {"v2.4 frame unsynchronised", Id3Tag{4, {perFrame}}},
      {"v2.4 tag unsynchronised", Id3Tag{4, {TextFrame(4, "t"), PictureFrame(4, 1, "image/jpeg", 3, "A", jpeg)}, true}},
  };
  for (const auto& [name, tag] : tags) {
    SCOPED_TRACE(name);
    const QString file = dir.write("tagged.mp3", tag.Build() + mp3);
    const QString extracted = dir.file("extracted.jpg");
    // The stream is copied out as it is, so any difference from the JPEG would come from the tag
    // and not from encoding.
    ASSERT_TRUE(test::RunFfmpeg({"-i", file, "-map", "0:v", "-c", "copy", "-f", "image2", extracted}));
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(extracted), jpeg));
    cTaggedImages t;
    // Reads the same file with cTaggedImages, so both readers are held to the same bytes.
    ASSERT_EQ(t.LoadTagged_Images(file), 1);
    EXPECT_TRUE(test::SameBytes(test::TagPicture(t, 1), jpeg));
  }
}

}  // namespace
}  // namespace melodeck
