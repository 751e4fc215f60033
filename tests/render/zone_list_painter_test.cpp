#include "render/painters.h"

#include "render/painter_fixture.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

using test::LogCapture;
using test::PainterJukebox;
using test::TextCall;
using test::TextCalls;
using test::Texts;

class ZoneListPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    j.WriteConfig("ShowCover=true\nShowFolderCover=true\nShowFileCover=true\nShowBigCover=true\n"
                  "ShowMp3CoverTag=true\nShowTrackNum=true\n");
    j.s.folders.CurrentPath = music.path();
  }
  // Tracks that exist nowhere: no cover, no video beside them.
  void Tracks(int count) {
    j.s.list.List_List.clear();
    for (int i = 0; i < count; ++i) {
      const QString name = QString("Track %1.mp3").arg(i, 4, 10, QChar('0'));
      j.s.list.List_List.push_back({name, "file", music.file(name), name});
    }
  }
  std::vector<TextCall> Paint() {
    j.s.command.CommandCurrentId = 0;  // a group without rows: the command texts stay out of the trace
    LogCapture log;
    DrawZoneList(j.s, j.screen);
    messages = log.Messages();
    return TextCalls(messages);
  }
  // The texts drawn into the normal cache (every other call).
  static QStringList NormalTexts(const std::vector<TextCall>& calls) {
    QStringList out;
    for (size_t i = 0; i < calls.size(); i += 2) out << calls[i].text;
    return out;
  }
  ZoneListCell& Cell(int side, int cell) { return j.s.theme.ZoneListPiste[size_t(side)][size_t(cell)]; }

  PainterJukebox j;
  test::TempFolder music;
  QStringList messages;
};

TEST_F(ZoneListPainterTest, Paging) {
  struct Case {
    const char* name;
    int n, count, page;
    int pages, filled;
    int firstItem;  // the list index in cell 0, -1 when empty
  } cases[] = {
      {"empty folder", 10, 0, 0, 0, 0, -1},     {"one double page", 10, 20, 0, 1, 20, 0},
      {"one entry more", 10, 21, 0, 2, 20, 0},  {"its second page", 10, 21, 1, 2, 1, 20},
      {"N = 5, page 2", 5, 35, 2, 4, 10, 20},   {"a page past the end", 5, 35, 7, 4, 0, -1},
      {"a page before the first", 5, 35, -1, 4, 0, -1},
  };
  for (const Case& c : cases) {
    j.s.theme.ZoneListNbTracksParColonne = std::int16_t(c.n);
    Tracks(c.count);
    j.s.list.ZoneListPage = c.page;
    for (int i = 0; i <= 2 * c.n; ++i) j.s.list.InfoPath[size_t(i)] = "stale";
    const auto calls = Paint();
    const ZoneListState& l = j.s.list;
    EXPECT_EQ(l.ZoneListPageCount, c.pages) << c.name;
    int filled = 0;
    for (int i = 0; i <= 2 * c.n; ++i) filled += !l.InfoPath[size_t(i)].isEmpty();
    EXPECT_EQ(filled, c.filled) << c.name;
    EXPECT_TRUE(l.InfoType[size_t(2 * c.n)].isEmpty()) << c.name;
    if (c.firstItem >= 0) {
      EXPECT_EQ(l.InfoPath[0], l.List_List[size_t(c.firstItem)].Path) << c.name;
      EXPECT_EQ(l.InfoType[0], "file") << c.name;
      EXPECT_EQ(l.InfoTitre[0], l.List_List[size_t(c.firstItem)].Name) << c.name;
    }
    // A label and a title for each filled cell, nothing for the empty ones.
    EXPECT_EQ(calls.size(), size_t(4 * c.filled)) << c.name;
    EXPECT_EQ(messages.value(0), " : DrawZoneList") << c.name;
    EXPECT_EQ(messages.value(1), " : DrawCommand") << c.name;
  }
}

TEST_F(ZoneListPainterTest, Labels) {
  Tracks(80);
  Cell(2, 3).ZoneListPisteNumSaisieLibele.clear();
  Cell(1, 2).ZoneListPisteNumSaisieLibele = "[AP]-[AP]";
  struct Case {
    int page;
    const char* right1;  // right page, cell 1: "[AP]1"
    const char* left2;
  } cases[] = {{0, "B1", "A-A"}, {2, "F1", "E-E"}, {12, "Z1", "Y-Y"}, {13, "B1", "A-A"}, {95, "J1", "I-I"}};
  for (const Case& c : cases) {
    j.s.list.ZoneListPage = c.page;
    Tracks(2000);
    const QStringList texts = NormalTexts(Paint());
    // Per cell: the label, then the title.
    EXPECT_EQ(texts.value(2), c.left2) << c.page;
    EXPECT_EQ(texts.value(20), c.right1) << c.page;
    EXPECT_EQ(texts.value(24), "B2") << c.page;  // the default label of an empty one
  }
  EXPECT_EQ(Cell(2, 3).ZoneListPisteNumSaisieLibele, "B2");  // kept in the theme model
  EXPECT_EQ(Cell(1, 2).ZoneListPisteNumSaisieLibele, "[AP]-[AP]");
}

TEST_F(ZoneListPainterTest, FolderSecondLine) {
  struct Case {
    const char* folder;
    QStringList subfolders;
    const char* second;
  } cases[] = {
      {"Abba", {}, ""},
      {"Abba", {"Abba - Gold"}, "GOLD"},
      {"Abba", {"Abba - Abba"}, "ABBA"},
      {"Abba", {"Gold"}, "GOLD"},
      {"Abba", {"Arrival", "Gold", "Voulez-Vous"}, "3 ALBUMS"},
      {"Abba", {".git", "Gold"}, "GOLD"},  // hidden folders do not count
      {"Queen - Live", {"Wembley"}, "QUEEN"},  // a name with a "-" has its second line already
  };
  for (const Case& c : cases) {
    test::TempFolder library;
    const QString folder = library.file(c.folder);
    QDir().mkpath(folder);
    for (const QString& sub : c.subfolders) QDir().mkpath(folder + "/" + sub);
    j.s.list.List_List = {{folder, "dir", folder, c.folder}};
    const auto calls = Paint();
    const QString expected = c.second;
    if (expected.isEmpty()) {
      EXPECT_EQ(calls.size(), 4u) << c.folder << c.subfolders.join(",");
    } else {
      ASSERT_EQ(calls.size(), 6u) << c.folder << c.subfolders.join(",");
      EXPECT_EQ(calls[4].text, expected) << c.subfolders.join(",");
    }
  }
}

TEST_F(ZoneListPainterTest, BigTitleForShortNamesWithoutSecondLine) {
  j.program.write("pathconfig.ini", "[" + music.path().toUtf8() + "]\nShowBigtitle=True\n");
  for (const auto& [name, size] : {std::pair{"Abcdefg", 42}, std::pair{"Abcdefgh", 21}}) {
    const QString folder = music.file(name);
    QDir().mkpath(folder);
    j.s.list.List_List = {{folder, "dir", folder, name}};
    const auto calls = Paint();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].size, size) << name;
    EXPECT_EQ(calls[3].size, size) << name;  // twice the highlight size, which is the same here
  }
  EXPECT_EQ(j.s.folders.FolderShowBigTitle, "True");  // kept as read, lower-cased only for the test
}

TEST_F(ZoneListPainterTest, VideoTrackWithNumberAndNoCover) {
  j.s.theme.ZoneListNbTracksParColonne = 2;
  const QString clip = music.write("03 - Artist - Clip.avi", "not a video");
  j.s.list.List_List = {{"a", "file", clip, "03 - Artist - Clip.avi"}};
  const auto calls = Paint();
  // Number, label, title, artist; each into the normal cache, then its twin.
  EXPECT_EQ(Texts(calls), (QStringList{"3", "3", "A1", "A1", "CLIP", "CLIP", "ARTIST", "ARTIST"}));
  EXPECT_EQ(calls[0].x, 120);  // the number box
  EXPECT_EQ(calls[0].colour, "255,196,74");
  EXPECT_EQ(calls[1].colour, "255,214,112");
  EXPECT_EQ(calls[2].x, 24);   // the code box
  EXPECT_EQ(calls[4].x, 204);  // the title keeps its place: the number takes the cover's
  EXPECT_EQ(calls[4].w, 424);
  EXPECT_EQ(calls[4].y, 106 - 13);  // two lines: lh = 21 + 5
  EXPECT_EQ(calls[6].y, 106 + 13);
  EXPECT_EQ(calls[6].size, 15);
  EXPECT_EQ(calls[5].colour, "26,18,5");

  // The video badge and the number's frame: the slices of their sheets in the cell's box.
  const QImage plain = test::SkinAt(j.s.skins.PngZoneList, {1440, 1080});
  const QImage& cache = j.screen.Picture_Cache.image();
  const QRect cell(24, 84, 672, 84);
  const QImage video = test::SkinAt(j.s.skins.PngZoneListVideo, {1440, 1080});
  QRect badge;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (qAlpha(video.pixel(x, y)) && video.pixel(x, y) != qRgb(0, 0, 0)) badge |= QRect(x, y, 1, 1);
  ASSERT_FALSE(badge.isEmpty());
  EXPECT_GT(badge.left(), 628);  // right of the title box
  EXPECT_NE(cache.pixel(badge.center()), plain.pixel(badge.center()));
  // The number's frame sits in the cover box; the number is drawn over it.
  EXPECT_FALSE(test::Difference(cache, plain, QRect(120, 90, 72, 72)).isEmpty());
}

TEST_F(ZoneListPainterTest, WithoutCoverTheTitleWidensOverTheCoverBox) {
  j.program.write("pathconfig.ini", "[" + music.path().toUtf8() + "]\nShowTrackNum=false\n");
  j.s.list.List_List = {{"a", "file", music.file("07 - Title.mp3"), "07 - Title.mp3"}};
  const auto calls = Paint();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2].text, "TITLE");
  EXPECT_EQ(calls[2].x, 120);
  EXPECT_EQ(calls[2].w, 204 + 424 - 120);
  EXPECT_EQ(calls[2].y, 106);  // one line
  EXPECT_EQ(j.s.folders.FolderShowTrackNum, "false");
  EXPECT_EQ(j.s.folders.FolderShowCover, "true");  // from config.ini
}

TEST_F(ZoneListPainterTest, LongTitleWrapsOnTwoLinesAboveTheArtist) {
  j.s.list.List_List = {{"a", "file", music.file("x.mp3"),
                         "04 - The Copper Tones - Slow Dance on the Pier at the End of Summer.mp3"}};
  const auto calls = Paint();
  ASSERT_EQ(calls.size(), 10u);
  const QString first = calls[4].text, rest = calls[6].text;
  EXPECT_TRUE(first.startsWith("SLOW DANCE")) << first;
  EXPECT_FALSE(first.endsWith(' '));
  EXPECT_EQ(first + " " + rest, "SLOW DANCE ON THE PIER AT THE END OF SUMMER");
  EXPECT_EQ(calls[8].text, "THE COPPER TONES");
  // The first line fits the title box's own width in the normal font; it ends at a blank.
  PictureBox& cache = j.screen.Picture_Cache;
  cache.SetFont("DejaVu Sans", 21);
  EXPECT_LE(cache.TextWidth(first), 424);
  EXPECT_GT(cache.TextWidth(first + " " + rest), 424);
  // lh = 21 + 2 around the title box's top.
  EXPECT_EQ(calls[4].y, 106 - 23);
  EXPECT_EQ(calls[6].y, 106);
  EXPECT_EQ(calls[8].y, 106 + 23);
  EXPECT_EQ(calls[5].text, first);  // the twin gets the same split
}

TEST_F(ZoneListPainterTest, TitleWithoutBlankWrapsWhereItStopsFitting) {
  j.s.list.List_List = {{"a", "file", music.file("x.mp3"), "Artist - " + QString(60, 'W') + ".mp3"}};
  const auto calls = Paint();
  ASSERT_EQ(calls.size(), 8u);  // label, two title lines, artist
  EXPECT_EQ(calls[2].text + calls[4].text, QString(60, 'W'));
  EXPECT_FALSE(calls[2].text.isEmpty());
  EXPECT_EQ(calls[6].text, "ARTIST");
}

TEST_F(ZoneListPainterTest, BadTitleWidthEndsTheWrap) {
  Cell(1, 1).ZoneListPisteTitreW = -40;
  j.s.list.List_List = {{"a", "file", music.file("x.mp3"), "Artist - Title.mp3"}};
  const auto calls = Paint();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[2].text, "");
  EXPECT_EQ(calls[4].text, "TITLE");
}

TEST_F(ZoneListPainterTest, CachesAreBlackWhereTheBackgroundLeavesThemUncovered) {
  j.s.skins.PngZoneList.DestroyDIB();  // a theme without zonelist.png
  for (PictureBox* cache : {&j.screen.Picture_Cache, &j.screen.Picture_CacheHilight}) {
    cache->SetBackColor(Qt::red);  // what the previous page left
    cache->Cls();
  }
  Tracks(0);
  Paint();
  EXPECT_EQ(j.screen.Picture_Cache.image().pixel(700, 500), qRgb(0, 0, 0));
  // The highlighted twin keeps its own size then: the cursor cell still shows the highlight.
  const QImage hilight = test::SkinAt(j.s.skins.PngZoneListHilight, {1440, 1080});
  EXPECT_EQ(j.screen.Picture_CacheHilight.image().pixel(700, 500), hilight.pixel(700, 500));
  EXPECT_NE(hilight.pixel(700, 500), qRgb(0, 0, 0));
}

TEST_F(ZoneListPainterTest, DefaultThemeProbe) {
  const QString album = music.file("Album");
  QDir().mkpath(album);
  music.write("Album/folder.jpg", test::SolidPicture(QColor(20, 200, 60), "jpg"));
  j.s.list.List_List = {{album, "dir", album, "Album"}};
  const auto calls = Paint();
  const QImage& cache = j.screen.Picture_Cache.image();
  const QImage plain = test::SkinAt(j.s.skins.PngZoneList, {1440, 1080});
  const QImage hilight = test::SkinAt(j.s.skins.PngZoneListHilight, {1440, 1080});
  // zonelist.png where nothing is drawn (an empty cell), its twin in the other cache.
  EXPECT_EQ(cache.pixel(400, 300), plain.pixel(400, 300));
  EXPECT_EQ(j.screen.Picture_CacheHilight.image().pixel(400, 300), hilight.pixel(400, 300));
  // The cover fills cell 1's cover box in both caches.
  for (const QImage& image : {cache, j.screen.Picture_CacheHilight.image()}) {
    const QColor c = image.pixel(156, 126);
    EXPECT_NEAR(c.red(), 20, 6);
    EXPECT_NEAR(c.green(), 200, 6);
    EXPECT_NEAR(c.blue(), 60, 6);
  }
  // "ALBUM": one line centred in the title box (204, 106, 424 x 40).
  ASSERT_EQ(calls.size(), 4u);
  const QRect title = test::Difference(cache, plain, QRect(204, 84, 424, 84));
  ASSERT_FALSE(title.isEmpty());
  EXPECT_NEAR(title.center().x(), 204 + 212, 3);
  EXPECT_NEAR(title.center().y(), 106 + 20, 4);
}

TEST_F(ZoneListPainterTest, DemoLibraryPage) {
  test::TempFolder program;
  const QString library = test::SourcePath("demo/library");
  // The artist folders of the library, then the tracks of one album: covers of every kind.
  j.s.list.List_List = test::EntriesOf(library);
  for (const ListEntry& e : test::EntriesOf(library + "/The Copper Tones/The Copper Tones - Brass Tacks"))
    j.s.list.List_List.push_back(e);
  for (const ListEntry& e : test::EntriesOf(library + "/Aurora Lanes/Aurora Lanes - Night Drive"))
    j.s.list.List_List.push_back(e);
  for (const ListEntry& e : test::EntriesOf(library + "/Videos")) j.s.list.List_List.push_back(e);
  const auto calls = Paint();
  EXPECT_EQ(j.s.list.ZoneListPageCount, 1);
  const QStringList texts = NormalTexts(calls);
  EXPECT_TRUE(texts.contains("AURORA LANES"));
  EXPECT_TRUE(texts.contains("2 ALBUMS"));  // The Copper Tones
  EXPECT_TRUE(texts.contains("TIN ROOF RAIN"));
  PainterJukebox::Shot(j.screen.Picture_Cache, "zonelist_demo");
  PainterJukebox::Shot(j.screen.Picture_CacheHilight, "zonelist_demo_hilight");
}

}  // namespace
}  // namespace melodeck
