/*
 * Paints a single list entry into cell 1 of the left page and checks which picture the cell shows,
 * then tests the cover cache by itself. A test puts covers or tagged tracks into a temporary music
 * folder and calls Paint, which redraws the zone list and keeps the recorded text calls. The
 * result is read from two sides: pixels of Picture_Cache tell which picture was drawn, and the
 * title's left edge tells whether room was made for a cover. Files stay in the folder for the
 * whole test, so table cases name their entries differently.
 */
#include "render/painters.h"

#include "render/cover_cache.h"
#include "render/painter_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

namespace melodeck {
namespace {

using test::LogCapture;
using test::PainterJukebox;
using test::SolidPicture;
using test::TaggedTrack;
using test::TextCalls;

const QColor kRed(230, 30, 30), kGreen(30, 200, 60), kBlue(40, 60, 220), kYellow(240, 220, 40), kCyan(30, 210, 220);

// JPEG is lossy, so a picture comes back slightly off and an exact match would fail. A tolerance
// of 12 per channel cannot mix up the test colours: the closest two, blue and cyan, still differ
// by 150 in green.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

class CellCoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Switches("true", "true", "true", "true", "true", "true");
    j.s.folders.CurrentPath = music.path();
    // The bare zone background in the coordinates of Picture_Cache; the checks for "no cover"
    // compare against it.
    plain = test::SkinAt(j.s.skins.PngZoneList, {1440, 1080});
  }
  // config.ini's switches; the current folder has no options of its own.
  void Switches(const char* cover, const char* folderCover, const char* bigCover, const char* fileCover,
                const char* tags, const char* trackNum) {
    // The file is written whole, so no switch carries over from an earlier case.
    j.WriteConfig(QByteArray("ShowCover=") + cover + "\nShowFolderCover=" + folderCover + "\nShowBigCover=" + bigCover +
                  "\nShowFileCover=" + fileCover + "\nShowMp3CoverTag=" + tags + "\nShowTrackNum=" + trackNum + "\n");
  }
  // Paints the one entry into cell 1 of the left page; answers the title's box left edge
  // (204 with a cover, 120 without).
  int Paint(const ListEntry& e) {
    j.s.list.List_List = {e};
    j.s.command.CommandCurrentId = 0;
    LogCapture log;
    DrawZoneList(j.s, j.screen);
    // Kept in the fixture because TagPictures looks at the first text of the paint, not at the
    // title's edge.
    calls = TextCalls(log.Messages());
    // The texts are: a track number maybe, the label "A1", then the title.
    for (size_t i = 0; i + 1 < calls.size(); ++i)
      if (calls[i].text == "A1") return calls[i + 2].x;
    // No label was drawn. -1 is neither 204 nor 120, so a check of the edge fails.
    return -1;
  }
  // The middle of the box that CoverBoxIsPlain compares: 121 + 35 and 91 + 35.
  QColor CoverPixel() const { return j.screen.Picture_Cache.image().pixel(156, 126); }
  QColor CellPixel() const { return j.screen.Picture_Cache.image().pixel(650, 100); }  // right of the title
  bool CoverBoxIsPlain() const {
    return test::Difference(j.screen.Picture_Cache.image(), plain, QRect(121, 91, 70, 70)).isEmpty();
  }
  ListEntry Folder(const QString& name) {
    QDir().mkpath(music.file(name));
    return {music.file(name), "dir", music.file(name), name};
  }
  // The default bytes carry no tag picture, so a cover can then come only from a file beside the
  // track.
  ListEntry Track(const QString& name, const QByteArray& bytes = "no audio") {
    return {name, "file", music.write(name, bytes), name};
  }

  PainterJukebox j;
  test::TempFolder music;
  QImage plain;
  std::vector<test::TextCall> calls;
};

// The table fixes the order folder.jpg, folder.png, bigcover.jpg, bigcover.png. ShowCover off bars
// the small cover but still lets a big one through, while ShowFolderCover off bars both. A big
// cover fills the cell, so it shows at both probes; a small one leaves the cell's right part as
// background.
TEST_F(CellCoversTest, FolderChain) {
  struct Case {
    const char* name;
    QStringList files;
    const char *cover, *folderCover, *bigCover;
    QColor inCoverBox;  // invalid: the background
    QColor overCell;    // invalid: the background
    bool mark;
  } cases[] = {
      {"jpg", {"folder.jpg"}, "true", "true", "true", kRed, {}, true},
      {"png", {"folder.png"}, "true", "true", "true", kGreen, {}, true},
      {"jpg wins", {"folder.png", "folder.jpg"}, "true", "true", "true", kRed, {}, true},
      {"letter case", {"FOLDER.JPG"}, "true", "true", "true", kRed, {}, true},
      {"covers off", {"folder.jpg"}, "false", "true", "true", {}, {}, false},
      {"folder covers off", {"folder.jpg", "bigcover.png"}, "true", "false", "true", {}, {}, false},
      {"big cover whole cell", {"bigcover.png"}, "true", "true", "true", kBlue, kBlue, true},
      {"big cover jpg wins", {"bigcover.jpg", "bigcover.png"}, "true", "true", "true", kYellow, kYellow, true},
      {"big cover without covers", {"folder.png", "bigcover.png"}, "false", "true", "true", kBlue, kBlue, true},
      {"folder cover before big", {"folder.jpg", "bigcover.jpg"}, "true", "true", "true", kRed, {}, true},
      {"big covers off", {"bigcover.png"}, "true", "true", "false", {}, {}, false},
  };
  // The big covers are 700 wide so that they carry colour as far as the probe at x 650. A file
  // name used in the table above must have an entry here, since at() throws for an unknown key.
  const std::map<QString, QByteArray> pictures = {
      {"folder.jpg", SolidPicture(kRed, "jpg")},         {"FOLDER.JPG", SolidPicture(kRed, "jpg")},
      {"folder.png", SolidPicture(kGreen, "png")},       {"bigcover.png", SolidPicture(kBlue, "png", {700, 90})},
      {"bigcover.jpg", SolidPicture(kYellow, "jpg", {700, 90})},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder of its own for each case; the covers written for earlier cases still exist.
    const QString name = QString("Album %1").arg(n++);
    const ListEntry e = Folder(name);
    for (const QString& f : c.files) music.write(name + "/" + f, pictures.at(f));
    Switches(c.cover, c.folderCover, c.bigCover, "true", "true", "true");
    const int titleX = Paint(e);
    EXPECT_EQ(titleX, c.mark ? 204 : 120) << c.name;
    if (c.inCoverBox.isValid())
      EXPECT_TRUE(Near(CoverPixel(), c.inCoverBox)) << c.name << " " << QColor(CoverPixel()).name();
    else
      EXPECT_TRUE(CoverBoxIsPlain()) << c.name;
    if (c.overCell.isValid())
      EXPECT_TRUE(Near(CellPixel(), c.overCell)) << c.name;
    else
      EXPECT_EQ(CellPixel().rgb(), plain.pixel(650, 100)) << c.name;
    // Covers have no highlighted look: the same in the twin.
    if (c.inCoverBox.isValid())
      EXPECT_EQ(j.screen.Picture_CacheHilight.image().pixel(156, 126), CoverPixel().rgb()) << c.name;
  }
}

// A picture file with the track's name comes before the tag picture, and letter case does not
// matter in the name or the extension. The "Other" case guards against cutting three letters
// instead of the extension: "Other.flac" less three letters is "Other.f", which would wrongly
// match "Other.fjpg".
TEST_F(CellCoversTest, TrackChain) {
  const QByteArray tagged = TaggedTrack({{"image/jpeg", 3, SolidPicture(kCyan, "jpg")}});
  struct Case {
    const char* name;
    const char* track;
    QStringList beside;  // JPEG files beside it, all red
    bool tagPicture;
    QColor shown;
  } cases[] = {
      {"same-name jpg beats the tags", "01 - A.mp3", {"01 - A.jpg"}, true, kRed},
      {"the tags", "02 - B.mp3", {}, true, kCyan},
      {"flac", "Song.flac", {"Song.jpg"}, false, kRed},
      {"letter case", "Loud.MP3", {"loud.JPG"}, false, kRed},
      {"three letters are not the extension", "Other.flac", {"Other.fjpg"}, false, {}},
      {"a saved playlist", "Party.mdkls", {"Party.jpg"}, false, kRed},
  };
  for (const Case& c : cases) {
    for (const QString& f : c.beside) music.write(f, SolidPicture(kRed, "jpg"));
    const ListEntry e = Track(c.track, c.tagPicture ? tagged : QByteArray("no audio"));
    // Track() gives the type "file", so the saved playlist needs its entry rebuilt with the type
    // "playlist".
    const ListEntry entry{e.SortKey, QString(c.track).endsWith(".mdkls") ? "playlist" : "file", e.Path, e.Name};
    const int titleX = Paint(entry);
    if (c.shown.isValid()) {
      EXPECT_TRUE(Near(CoverPixel(), c.shown)) << c.name << " " << QColor(CoverPixel()).name();
      EXPECT_EQ(titleX, 204) << c.name;
    } else {
      EXPECT_TRUE(CoverBoxIsPlain()) << c.name;
      EXPECT_EQ(titleX, 120) << c.name;
    }
  }
}

// The number in each picture is its kind: 3 is a front cover, 4 a back cover, 0 other. Of several
// usable pictures the last one wins, and one that cannot be decoded does not displace a good one
// before it. The content decides over the declared type, as the PNG called JPEG shows.
TEST_F(CellCoversTest, TagPictures) {
  // Starts with the bytes of a JPEG, so looking at the start alone would take it for a picture.
  const QByteArray broken("\xFF\xD8\xFF\xE0 not a picture at all, only bytes");
  struct Case {
    const char* name;
    std::vector<test::TagPicture> pictures;
    QColor shown;  // invalid: nothing, and the track number takes the place
  } cases[] = {
      {"front over back", {{"image/jpeg", 4, SolidPicture(kRed, "jpg")}, {"image/jpeg", 3, SolidPicture(kGreen, "jpg")}},
       kGreen},
      {"back only", {{"image/jpeg", 4, SolidPicture(kRed, "jpg")}}, {}},
      {"the second front", {{"image/jpeg", 3, SolidPicture(kRed, "jpg")}, {"image/jpeg", 3, SolidPicture(kBlue, "jpg")}},
       kBlue},
      {"other counts", {{"image/jpeg", 0, SolidPicture(kYellow, "jpg")}}, kYellow},
      {"a PNG goes to GDI+", {{"image/png", 3, SolidPicture(kCyan, "png")}}, kCyan},
      {"a PNG called JPEG", {{"image/jpeg", 3, SolidPicture(kGreen, "png")}}, kGreen},
      {"undecodable after a good one", {{"image/jpeg", 3, SolidPicture(kBlue, "jpg")}, {"image/jpeg", 3, broken}},
       kBlue},
      {"undecodable alone", {{"image/jpeg", 3, broken}}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A cell painted before with another cover must not lend it.
    Paint(Track("Previous.mp3", TaggedTrack({{"image/jpeg", 3, SolidPicture(kRed, "jpg")}})));
    // Two digits with a leading zero, so the eighth case is "08 - Track.mp3" and its number is
    // drawn as "8".
    const QString name = QString("%1 - Track.mp3").arg(++n, 2, 10, QChar('0'));
    Paint(Track(name, TaggedTrack(c.pictures)));
    if (c.shown.isValid()) {
      EXPECT_TRUE(Near(CoverPixel(), c.shown)) << c.name << " " << QColor(CoverPixel()).name();
      EXPECT_EQ(calls.front().text, "A1") << c.name;
    } else {
      EXPECT_EQ(calls.front().text, QString::number(n)) << c.name;  // the number in the cover's place
    }
  }
}

TEST_F(CellCoversTest, ShortCoverFileShowsNothingRatherThanTheLastCover) {
  const ListEntry first = Folder("First");
  music.write("First/folder.jpg", SolidPicture(kRed, "jpg"));
  const ListEntry second = Folder("Second");
  music.write("Second/folder.jpg", QByteArray(30, '\xFF'));
  Paint(first);
  // Without a cover from the first paint, the checks below would pass with nothing to leave
  // behind.
  ASSERT_TRUE(Near(CoverPixel(), kRed));
  EXPECT_EQ(Paint(second), 204);  // it counts as a cover all the same
  EXPECT_TRUE(CoverBoxIsPlain());
  EXPECT_EQ(j.screen.CoverImage.Handle(), 0u);
}

TEST_F(CellCoversTest, CoversAreKeptUntilTheirFileChanges) {
  const ListEntry album = Folder("Album");
  const QString file = music.write("Album/folder.jpg", SolidPicture(kRed, "jpg"));
  Paint(album);
  // The count stays at 1 over the second paint, so the same unchanged file does not add another
  // cover.
  ASSERT_EQ(j.screen.covers.Count(), 1u);
  Paint(album);
  EXPECT_EQ(j.screen.covers.Count(), 1u);
  EXPECT_TRUE(Near(CoverPixel(), kRed));
  // A new picture in the same place, with another time: read again.
  music.write("Album/folder.jpg", SolidPicture(kGreen, "jpg"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Both writes may fall within one tick of the file clock, so the time is moved a minute ahead to
  // make the change certain. The file has to be open for this, and is closed again before the
  // paint reads it.
  f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  f.close();
  Paint(album);
  EXPECT_TRUE(Near(CoverPixel(), kGreen));
}

TEST(CoverCache, DropsTheLeastRecentlyUsedBeyondItsBound) {
  auto cover = [](int side) {
    CoverCache::Cover c;
    c.picture = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    return c;
  };
  // Room for exactly three covers of side 100: 100 * 100 * 4 + 64 is 40,064 bytes, three make
  // 120,192, and a fourth goes over.
  CoverCache cache(3 * (100 * 100 * 4 + 64));
  for (const char* key : {"a", "b", "c"}) cache.Insert(key, cover(100));
  EXPECT_EQ(cache.Count(), 3u);
  // Find counts as a use. The order from oldest is now b, c, a, so inserting "d" has to drop "b"
  // and not "a".
  ASSERT_NE(cache.Find("a"), nullptr);  // now the most recent
  cache.Insert("d", cover(100));
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_NE(cache.Find("a"), nullptr);
  EXPECT_NE(cache.Find("d"), nullptr);
  EXPECT_LE(cache.Bytes(), 3u * (100 * 100 * 4 + 64));
  cache.Insert("huge", cover(1000));  // larger than the whole bound: not kept, nothing dropped
  EXPECT_EQ(cache.Find("huge"), nullptr);
  EXPECT_EQ(cache.Count(), 3u);
  cache.Insert("a", cover(10));  // a key again replaces its cover
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_EQ(cache.Find("a")->picture.width(), 10);
}

// A key depends on path, size, time and box together, so a change in any one of them leads to a
// new cover.
TEST(CoverCache, KeyTellsFilesAndBoxesApart) {
  const CoverCache::Source a{"/m/a.jpg", 10, 1000}, changed{"/m/a.jpg", 10, 2000}, longer{"/m/a.jpg", 11, 1000};
  const QString k = CoverCache::Key(a, "file 72x72");
  EXPECT_NE(k, CoverCache::Key(changed, "file 72x72"));
  EXPECT_NE(k, CoverCache::Key(longer, "file 72x72"));
  EXPECT_NE(k, CoverCache::Key(a, "file 72x73"));
  // The same input gives the same key again; otherwise no cover would be found a second time.
  EXPECT_EQ(k, CoverCache::Key(a, "file 72x72"));
}

}  // namespace
}  // namespace melodeck
