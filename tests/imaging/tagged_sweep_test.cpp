// Truncation and mutation sweeps: whatever the bytes, the reader stays inside the tag, ends,
// and hands out only bytes that lie in it. Run under the sanitizers, where the tag bytes are
// allocated to their exact size.
#include "imaging/tagged/tagged_images.h"

#include "imaging/tag_reading.h"
#include "imaging/tag_writer.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace melodeck {
namespace {

using test::Id3Frame;
using test::Id3Tag;
using test::PictureFrame;

const QByteArray kAudio(48, '\x22');

int Check(const QByteArray& file) {
  cTaggedImages t;
  const int n = test::LoadTagBytes(t, file);
  EXPECT_EQ(n, t.ImageCount());
  EXPECT_LE(t.ExtractTag(), file.size());
  test::ExpectRecordsInside(t);
  for (int i = 1; i <= n; ++i) {
    QByteArray bytes;
    if (t.ExtractImageData(i, bytes)) {
      EXPECT_EQ(bytes.size(), t.TagImages()[i - 1].Size);
    }
  }
  return n;
}

// A tag of each version with most of what the reader handles.
std::vector<std::pair<const char*, QByteArray>> Id3Tags() {
  const QByteArray pic = QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\xFF\x00\xFF", 13) + QByteArray(20, '\x01');
  std::vector<std::pair<const char*, QByteArray>> out;
  out.emplace_back("v2.2", Id3Tag{2, {test::TextFrame(2, "title"), PictureFrame(2, 1, "JPG", 3, "A", pic),
                                      PictureFrame(2, 0, "PNG", 4, "", pic)}, true}.Build());
  Id3Tag v23{3, {test::TextFrame(3, "title"), PictureFrame(3, 1, "image/jpeg", 3, "A", pic),
                 PictureFrame(3, 0, "image/png", 0, "d", pic)}, true};
  v23.extendedHeader = true;
  v23.extendedBody = QByteArray(6, 0);
  v23.frames[2].group = 5;
  v23.padding = 8;
  out.emplace_back("v2.3", v23.Build());
  Id3Tag v24{4, {test::TextFrame(4, "title"), PictureFrame(4, 3, "image/jpeg", 3, "B", pic),
                 PictureFrame(4, 2, "image/png", 3, "C", pic)}};
  v24.extendedHeader = true;
  v24.extendedBody = QByteArray("\x01\x00", 2);
  v24.frames[1].unsynchronise = true;
  v24.frames[2].group = 1;
  v24.frames[2].dataLength = true;
  v24.footer = true;
  out.emplace_back("v2.4", v24.Build());
  Id3Tag v24all{4, {PictureFrame(4, 0, "image/jpeg", 3, "", pic), PictureFrame(4, 1, "image/png", 4, "", pic)}, true};
  out.emplace_back("v2.4 unsynchronised", v24all.Build());
  return out;
}

QByteArray AsfHeaderBytes() {
  const QByteArray pic = QByteArray(24, '\x7E');
  return test::AsfFile(
      {test::AsfObject("{8CABDCA1-A947-11CF-8EE4-00C00C205365}", QByteArray(16, 0)),
       test::AsfHeaderExtension({test::AsfMetadataLibrary({{"WM/Other", 0, "ab"},
                                                           {"WM/Picture", 1, test::WMPictureValue(3, "image/png", "x", pic)}}),
                                 test::AsfExtendedContent({{"WM/Picture", 1, test::WMPictureValue(3, "a", "", pic)}})}),
       test::AsfExtendedContent({{"WM/Title", 0, test::Utf16Le("t") + test::Le16(0)},
                                 {"WM/Picture", 1, test::WMPictureValue(4, "image/jpeg", "back", pic)},
                                 {"WM/Picture", 1, test::WMPictureValue(3, "image/jpeg", "", pic)}})});
}

// Each byte set to values that matter to the reader (zero, FF, flag bits, the sign bit, off by
// one), then a few thousand random changes of several bytes at once.
void MutationSweep(const QByteArray& file, qsizetype tagSize) {
  for (qsizetype i = 0; i < tagSize; ++i) {
    const char original = file[i];
    for (char v : {char(0), char(1), char(0x7F), char(0x80), char(0xFF), char(0x40), char(0x20), char(original ^ 0x80),
                   char(original ^ 0x02), char(original + 1), char(original - 1)}) {
      if (v == original) continue;
      QByteArray m = file;
      m[i] = v;
      Check(m);
      if (testing::Test::HasFailure()) {
        ADD_FAILURE() << "byte " << i << " set to " << int(std::uint8_t(v));
        return;
      }
    }
  }
  std::uint32_t x = 12345;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (int round = 0; round < 3000; ++round) {
    QByteArray m = file;
    for (int k = 1 + int(next() % 4); k > 0; --k) m[qsizetype(next() % std::uint32_t(tagSize))] = char(next());
    Check(m);
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "random round " << round;
      return;
    }
  }
}

TEST(TaggedSweep, Id3TruncatedAndMutated) {
  for (const auto& [name, tag] : Id3Tags()) {
    SCOPED_TRACE(name);
    const QByteArray file = tag + kAudio;
    ASSERT_EQ(Check(file), 2);
    const qsizetype total = 10 + (tag[6] << 21 | tag[7] << 14 | tag[8] << 7 | tag[9]);  // a footer lies after
    // The file cut anywhere: a tag that no longer fits is refused.
    for (qsizetype n = 0; n < total; ++n) EXPECT_EQ(Check(file.left(n)), 0) << n;
    // The tag cut anywhere, with its size saying so: the frames end early.
    for (qsizetype n = 10; n < total; ++n) {
      QByteArray cut = tag.left(n);
      cut.replace(6, 4, test::Syncsafe(std::uint32_t(n - 10)));
      EXPECT_LE(Check(cut + kAudio), 2) << n;
    }
    MutationSweep(file, total);
  }
}

TEST(TaggedSweep, AsfTruncatedAndMutated) {
  const QByteArray file = AsfHeaderBytes();
  const qsizetype headerSize = qsizetype(qFromLittleEndian<std::uint32_t>(file.constData() + 16));
  ASSERT_EQ(Check(file), 4);
  for (qsizetype n = 0; n <= headerSize; ++n) EXPECT_EQ(Check(file.left(n)), 0) << n;
  for (qsizetype n = 30; n < headerSize; ++n) {
    QByteArray cut = file.left(n) + kAudio;
    cut.replace(16, 4, test::Le32(std::uint32_t(n)));
    EXPECT_LE(Check(cut), 4) << n;
  }
  MutationSweep(file, headerSize);
}

}  // namespace
}  // namespace melodeck
