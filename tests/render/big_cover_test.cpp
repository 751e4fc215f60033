/*
 * Writes flat-coloured pictures and tagged MP3s into a folder of their own, runs LookUpBigCover on
 * list entries that point at them, and tells by colour which picture was chosen. A test sets an
 * entry's type and path in the fixture, passes the entry's index to the look-up, then reads
 * CoverSource: 0 for no cover, 1 for an image file, 2 for a picture from the tags. The source also
 * says which of the two holders on the screen has the picture. Later tests repeat look-ups on one
 * fixture to show that neither an earlier cover nor an earlier folder listing lingers.
 */
#include "render/big_cover.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include "imaging/tag_writer.h"
#include "imaging/tagged/tag_cover.h"
#include "render/screen_fixture.h"

namespace melodeck {
namespace {

using test::Encode;
using test::Id3Tag;
using test::PictureFrame;
using test::ScreenFixture;

// One flat colour, so a single pixel is enough to identify the picture, even after JPEG
// compression.
QByteArray Picture(QColor colour, const char* format = "PNG") {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(colour);
  return Encode(image, format, 100);
}

// An MP3 whose tag holds the pictures (type, format text, bytes), then a little audio.
QByteArray TaggedMp3(std::initializer_list<std::tuple<int, const char*, QByteArray>> pictures) {
  // The frames keep the order of the argument, which the cases with several pictures depend on.
  // The types are ID3's: 3 is the front cover, 4 the back cover, 0 other.
  std::vector<test::Id3Frame> frames;
  for (const auto& [type, mime, bytes] : pictures) frames.push_back(PictureFrame(3, 0, mime, std::uint8_t(type), "", bytes));
  return Id3Tag(3, frames).Build() + QByteArray(200, '\x55');
}

// The colour the big cover holds: 1 from its image, 2 from its picture box; invalid for none.
QColor Held(ScreenFixture& f) {
  // A picture counts only if CoverSource points at its holder, so one left behind in the other
  // holder is not reported. These pixels are premultiplied by alpha, hence the conversion before
  // colours are compared.
  if (f.s.preview.CoverSource == 1 && f.screen.BigCoverImage.Handle())
    return QColor::fromRgba(qUnpremultiply(f.screen.BigCoverImage.Pixels().row32(5)[5]));
  if (f.s.preview.CoverSource == 2) return QColor::fromRgb(f.screen.Picture_BigCover.image().pixel(5, 5));
  return {};
}

// JPEG may shift a channel slightly, so differences up to 7 pass: 248 matches 255, 247 does not.
// The validity test makes an empty result from Held fail instead of passing for black.
bool Near(const QColor& a, const QColor& b) {
  return a.isValid() && std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
         std::abs(a.blue() - b.blue()) < 8;
}

// An image file beside the track or in the folder wins over the tags. Among tag pictures, the last
// front or other picture that decodes wins: red then blue, both of type 3, gives blue, while green
// followed by undecodable bytes stays green. A back cover is never used, even alone.
TEST(BigCover, Chain) {
  struct Case {
    const char* name;
    const char* type;
    std::vector<std::pair<QString, QByteArray>> files;  // relative to the program folder
    QString entry;
    int source;
    QColor colour;
  } cases[] = {
      {"folder: jpg before png", "dir",
       {{"A/folder.jpg", Picture(Qt::red, "JPG")}, {"A/folder.png", Picture(Qt::blue)}}, "A", 1, Qt::red},
      {"folder: png alone", "dir", {{"A/folder.png", Picture(Qt::blue)}}, "A", 1, Qt::blue},
      {"folder: letter case aside", "dir", {{"A/Folder.JPG", Picture(Qt::green, "JPG")}}, "A", 1, Qt::green},
      {"folder: a folder named folder.jpg", "dir", {{"A/folder.jpg/x", "x"}}, "A", 0, {}},
      {"folder: tracks' covers do not count", "dir",
       {{"A/song.mp3", TaggedMp3({{3, "image/png", Picture(Qt::red)}})}, {"A/song.jpg", Picture(Qt::red, "JPG")}},
       "A", 0, {}},
      {"track: the image beside it, not its tags", "file",
       {{"A/song.mp3", TaggedMp3({{3, "image/png", Picture(Qt::red)}})}, {"A/song.jpg", Picture(Qt::green, "JPG")}},
       "A/song.mp3", 1, Qt::green},
      {"flac: the extension replaced whole", "file",
       {{"A/song.flac", "x"}, {"A/SONG.JPG", Picture(Qt::green, "JPG")}}, "A/song.flac", 1, Qt::green},
      {"saved playlist", "playlist", {{"P/mix.mdkls", "1\n"}, {"P/mix.jpg", Picture(Qt::blue, "JPG")}},
       "P/mix.mdkls", 1, Qt::blue},
      {"tags: back then front", "file",
       {{"A/t.mp3", TaggedMp3({{4, "image/png", Picture(Qt::red)}, {3, "image/png", Picture(Qt::green)}})}},
       "A/t.mp3", 2, Qt::green},
      {"tags: two fronts, the second", "file",
       {{"A/t.mp3", TaggedMp3({{3, "image/png", Picture(Qt::red)}, {3, "image/png", Picture(Qt::blue)}})}},
       "A/t.mp3", 2, Qt::blue},
      {"tags: other counts as front", "file", {{"A/t.mp3", TaggedMp3({{0, "image/jpeg", Picture(Qt::red, "JPG")}})}},
       "A/t.mp3", 2, Qt::red},
      {"tags: back cover alone", "file", {{"A/t.mp3", TaggedMp3({{4, "image/png", Picture(Qt::red)}})}}, "A/t.mp3",
       0, {}},
      {"tags: a later picture that does not decode", "file",
       {{"A/t.mp3", TaggedMp3({{3, "image/png", Picture(Qt::green)}, {0, "image/png", QByteArray(64, 'z')}})}},
       "A/t.mp3", 2, Qt::green},
      // Typed as JPEG, so the system loader is tried first; GDI+ reads it.
      {"tags: a PNG typed as JPEG", "file", {{"A/t.mp3", TaggedMp3({{3, "image/jpeg", Picture(Qt::blue)}})}},
       "A/t.mp3", 2, Qt::blue},
      {"tags: none", "file", {{"A/t.mp3", QByteArray(300, 'x')}}, "A/t.mp3", 0, {}},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    for (const auto& [name, bytes] : c.files) f.folder.write(name, bytes);
    f.SetEntries(1, c.type);
    f.s.list.InfoPath[0] = f.folder.file(c.entry);
    // No look-up gives 9, so a source left unset would show up as a failure.
    f.s.preview.CoverSource = 9;
    LookUpBigCover(f.s, f.screen, 0);
    EXPECT_EQ(f.s.preview.CoverSource, c.source) << c.name;
    // With source 0 there is no picture, and the case's colour is left invalid.
    if (c.source) {
      EXPECT_TRUE(Near(Held(f), c.colour)) << c.name << ": " << Held(f).name().toStdString();
    }
  }
}

// Four entries are looked up in turn on one fixture: a good folder image, a broken one, a good tag
// picture, a broken one. Each failure follows a success, so a holder that was not emptied would
// still have the earlier picture.
TEST(BigCover, EachLookUpEmptiesTheHoldersFirst) {
  ScreenFixture f;
  f.folder.write("A/folder.png", Picture(Qt::blue));
  f.folder.write("B/folder.jpg", QByteArray(30, 'x'));  // too short to be read
  f.folder.write("C/t.mp3", TaggedMp3({{3, "image/png", Picture(Qt::red)}}));
  f.folder.write("D/t.mp3", TaggedMp3({{3, "image/png", QByteArray(80, 'z')}}));
  f.SetEntries(4, "dir");
  f.s.list.InfoPath[0] = f.folder.file("A");
  f.s.list.InfoPath[1] = f.folder.file("B");
  // Comes after SetEntries, which gave all four entries the type "dir".
  f.s.list.InfoType[2] = f.s.list.InfoType[3] = "file";
  f.s.list.InfoPath[2] = f.folder.file("C/t.mp3");
  f.s.list.InfoPath[3] = f.folder.file("D/t.mp3");
  LookUpBigCover(f.s, f.screen, 0);
  EXPECT_EQ(f.s.preview.CoverSource, 1);
  // The other folder's cover is not shown for this one.
  LookUpBigCover(f.s, f.screen, 1);
  EXPECT_EQ(f.s.preview.CoverSource, 0);
  // The image itself must be gone too, not just the source number reset.
  EXPECT_EQ(f.screen.BigCoverImage.Handle(), 0u);
  LookUpBigCover(f.s, f.screen, 2);
  EXPECT_EQ(f.s.preview.CoverSource, 2);
  LookUpBigCover(f.s, f.screen, 3);
  EXPECT_EQ(f.s.preview.CoverSource, 0);
  // The red picture of entry 2 has left the box, although entry 3 had nothing to replace it with.
  EXPECT_EQ(f.screen.Picture_BigCover.Width(), 0);
  // An empty cell changes nothing.
  f.s.preview.CoverSource = 2;
  // Only entries 0 to 3 were set up. Unlike a failed look-up, which gives 0, this one leaves the 2
  // in place.
  LookUpBigCover(f.s, f.screen, 7);
  EXPECT_EQ(f.s.preview.CoverSource, 2);
}

// The folder's modification time an hour back, as a library's folders are: listings of it
// are then kept from one lookup to the next.
void Age(const QString& folder) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  // utimensat takes the access time first and the modification time second; both are set to the
  // same moment.
  times[1] = times[0];
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

TEST(BigCover, CoversAddedOrRemovedLaterAreSeenByTheNextLookUp) {
  ScreenFixture f;
  f.folder.write("A/song.flac", "x");
  f.folder.write("A/other.flac", "x");
  f.folder.write("B/t.mp3", "x");
  f.SetEntries(3, "file");
  f.s.list.InfoPath[0] = f.folder.file("A/song.flac");
  f.s.list.InfoPath[1] = f.folder.file("A/other.flac");
  f.s.list.InfoType[2] = "dir";
  f.s.list.InfoPath[2] = f.folder.file("B");
  // Looks up one entry and returns its source, starting from 9 so that an earlier result cannot
  // pass for a new one.
  const auto source = [&f](int e) {
    f.s.preview.CoverSource = 9;
    LookUpBigCover(f.s, f.screen, e);
    return f.s.preview.CoverSource;
  };
  // Must follow the writes above, since adding a file to a folder renews its modification time.
  Age(f.folder.file("A"));
  Age(f.folder.file("B"));
  EXPECT_EQ(source(0), 0);
  EXPECT_EQ(source(2), 0);
  // Covers put in place after the first lookups, with the cursor on other entries meanwhile.
  f.folder.write("A/Song.JPG", Picture(Qt::green, "JPG"));
  f.folder.write("B/folder.png", Picture(Qt::blue));
  // Song.JPG does not belong to other.flac, whose cover would be other.jpg, so this entry still
  // has none.
  EXPECT_EQ(source(1), 0);
  EXPECT_EQ(source(0), 1);
  EXPECT_TRUE(Near(Held(f), Qt::green));
  EXPECT_EQ(source(2), 1);
  EXPECT_TRUE(Near(Held(f), Qt::blue));
  // Taken away again from folders that look unchanged since (their time set back).
  Age(f.folder.file("A"));
  // Finds the cover while the folder already looks old, so a listing that includes Song.JPG may be
  // kept.
  EXPECT_EQ(source(0), 1);
  ASSERT_TRUE(QFile::remove(f.folder.file("A/Song.JPG")));
  // Removing the file renewed the folder's time, so it is set back again; the look-up must still
  // notice that the cover is gone.
  Age(f.folder.file("A"));
  EXPECT_EQ(source(0), 0);
}

// The format is recognised with or without "image/" in front, and an empty type has a code of its
// own, 6. For the sibling name only a dot in the last part of the path starts an extension: in
// /m/v1.2/mix the dot belongs to the folder, so .jpg is appended and nothing is cut.
TEST(BigCover, FormatClassAndSiblingName) {
  struct Case {
    const char* type;
    int code;
  } cases[] = {{"image/jpeg", 1}, {"image/jpg", 1}, {"JPG", 1},       {"image/png", 4}, {"PNG", 4},
               {"image/bmp", 0},  {"image/gif", 2}, {"image/tiff", 5}, {"", 6},          {"image/x-wmf", 3}};
  for (const Case& c : cases) EXPECT_EQ(PictureFormatClass(c.type), c.code) << c.type;
  EXPECT_EQ(SiblingCoverName("/m/song.mp3"), "/m/song.jpg");
  EXPECT_EQ(SiblingCoverName("/m/song.flac"), "/m/song.jpg");
  EXPECT_EQ(SiblingCoverName("/m/v1.2/mix"), "/m/v1.2/mix.jpg");
}

}  // namespace
}  // namespace melodeck
