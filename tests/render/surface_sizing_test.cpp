/*
 * Checks how the jukebox surface is laid onto a window: its place and size, the scale of the
 * design, the video view and the size of the zone-list caches. Arrange writes a small theme and
 * the position texts into a fresh JukeboxState, SizeJukeboxSurface works on that state and a fresh
 * screen, and the tests read back geometry, scales and log lines. Where log lines are checked, the
 * LogCapture is created just before the sizing call. A refused design must leave screen and scale
 * untouched, while an unreadable position text or an absent main.png costs a log line and falls
 * back.
 */
#include "render/surface_sizing.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace melodeck {
namespace {

using test::LogCapture;

// The defaults give a plain 1024x768 zone list at the origin with the main zone hidden, so a case
// written {} tests the window alone.
struct Theme {
  int zoneX = 0, zoneY = 0, zoneW = 1024, zoneH = 768;
  bool showMainZone = false;
  // A width of 0 leaves PngMain uninitialised, which stands for a theme without main.png.
  int blockMainX = 0, blockCommandY = 0, mainW = 0, mainH = 0;  // main.png
};

// Texts as config.ini holds them; an empty one leaves that value to the automatic layout.
struct Position {
  const char *left = "", *top = "", *width = "", *height = "";
};

void Arrange(JukeboxState& s, const Theme& t, const Position& p, const Position& video) {
  s.theme.ZoneListRect = {std::int16_t(t.zoneX), std::int16_t(t.zoneY), std::int16_t(t.zoneW), std::int16_t(t.zoneH)};
  s.config.ShowMainZone = t.showMainZone ? "true" : "false";
  s.theme.BlockMainX = std::int16_t(t.blockMainX);
  s.theme.BlockCommandY = std::int16_t(t.blockCommandY);
  // ASSERT_TRUE needs a void function, and a failure leaves only Arrange: the calling test goes on
  // with the position texts unset.
  if (t.mainW) ASSERT_TRUE(s.skins.PngMain.InitializeDIB(t.mainW, t.mainH));
  s.config.PositionLeft = p.left;
  s.config.PositionTop = p.top;
  s.config.PositionWidth = p.width;
  s.config.PositionHeight = p.height;
  s.config.VideoPositionLeft = video.left;
  s.config.VideoPositionTop = video.top;
  s.config.VideoPositionWidth = video.width;
  s.config.VideoPositionHeight = video.height;
}

QRect Geometry(const ScreenPictureBox& box) { return QRect(box.Left(), box.Top(), box.Width(), box.Height()); }

// An explicit size is dropped as a whole when its height is under 480: "1024" x "400" gives the
// automatic 1440x1080. The left position works on its own and moves an automatic surface without
// resizing it.
TEST(SurfaceSizing, FitsTheDesignOntoTheWindow) {
  struct Case {
    const char* name;
    QSize window;
    Theme theme;
    Position position;
    Position video;
    // The automatic width is the design width times the scale, centred: 1024 * 1.40625 = 1440, x =
    // (1920 - 1440) / 2 = 240. The height stays the window's even where the scaled design is
    // lower: in portrait 768 * 1.0546875 = 810, yet the surface is 1920 high.
    QRect surface;
    // The smaller ratio of surface to design, so that the design fits both ways: 1600x600 over
    // 1024x768 gives min(1.5625, 0.78125) = 0.78125.
    double scale;
    QRect videoView;  // empty: the surface's own rectangle
    // Unscaled design pixels, origin included: 100 + 1024 = 1124 by 50 + 768 = 818. The origin
    // does not enlarge the design, so the scale stays 1.40625 there.
    QSize cache;
  } cases[] = {
      {"1920x1080, design 1024x768", {1920, 1080}, {}, {}, {}, {240, 0, 1440, 1080}, 1.40625, {}, {1024, 768}},
      {"1920x1080, design 1280x1024", {1920, 1080}, {0, 0, 1280, 1024}, {}, {}, {285, 0, 1350, 1080}, 1.0546875, {},
       {1280, 1024}},
      {"portrait 1080x1920", {1080, 1920}, {}, {}, {}, {0, 0, 1080, 1920}, 1.0546875, {}, {1024, 768}},
      {"1366x768: scale 1", {1366, 768}, {}, {}, {}, {171, 0, 1024, 768}, 1.0, {}, {1024, 768}},
      {"1280x1024: the height is never reduced", {1280, 1024}, {}, {}, {}, {0, 0, 1280, 1024}, 1.25, {}, {1024, 768}},
      {"height under 480: automatic", {1920, 1080}, {}, {"", "", "1024", "400"}, {}, {240, 0, 1440, 1080}, 1.40625,
       {}, {1024, 768}},
      {"explicit 480x480", {1920, 1080}, {}, {"", "", "480", "480"}, {}, {720, 300, 480, 480}, 0.46875, {},
       {1024, 768}},
      {"explicit, any proportions", {1920, 1080}, {}, {"10", "20", "1600", "600"}, {}, {10, 20, 1600, 600}, 0.78125,
       {}, {1024, 768}},
      {"only PositionLeft", {1920, 1080}, {}, {"100"}, {}, {100, 0, 1440, 1080}, 1.40625, {}, {1024, 768}},
      {"main zone shown: design 1280x768", {1920, 1080}, {0, 0, 1024, 768, true, 1024, 600, 256, 168}, {}, {},
       {60, 0, 1800, 1080}, 1.40625, {}, {1024, 768}},
      {"main zone hidden: main.png ignored", {1920, 1080}, {0, 0, 1024, 768, false, 1024, 600, 256, 168}, {}, {},
       {240, 0, 1440, 1080}, 1.40625, {}, {1024, 768}},
      {"caches hold the zone list at its origin", {1920, 1080}, {100, 50, 1024, 768}, {}, {}, {240, 0, 1440, 1080},
       1.40625, {}, {1124, 818}},
      {"video view: only its height", {1920, 1080}, {}, {}, {"", "", "", "300"}, {240, 0, 1440, 1080}, 1.40625,
       {240, 0, 1440, 300}, {1024, 768}},
      {"video view on a second screen", {1920, 1080}, {}, {}, {"1920", "0", "1280", "720"}, {240, 0, 1440, 1080},
       1.40625, {1920, 0, 1280, 720}, {1024, 768}},
  };
  for (const Case& c : cases) {
    JukeboxState s;
    JukeboxScreen screen;
    Arrange(s, c.theme, c.position, c.video);
    // A scroll left from before, so that the reset to 0 can be seen.
    s.touch.PlaylistScrollY = 33;
    ASSERT_TRUE(SizeJukeboxSurface(s, screen, c.window)) << c.name;
    EXPECT_EQ(Geometry(screen.Picture_Main), c.surface) << c.name;
    // Exact comparison works because the expected scales are binary fractions, such as 1.40625 =
    // 45/32.
    EXPECT_EQ(s.theme.ScaleX, c.scale) << c.name;
    EXPECT_EQ(s.theme.ScaleY, c.scale) << c.name;
    EXPECT_EQ(Geometry(screen.Picture_MainVideo), c.videoView.isEmpty() ? c.surface : c.videoView) << c.name;
    for (const PictureBox* cache : {&screen.Picture_Cache, &screen.Picture_CacheHilight}) {
      EXPECT_EQ(QSize(cache->Width(), cache->Height()), c.cache) << c.name;
      EXPECT_EQ(cache->image().pixel(0, 0), qRgb(0, 0, 0)) << c.name;
      // SetStretchBltMode returns the previous mode, so getting HALFTONE back proves that the
      // sizing had already set it.
      EXPECT_EQ(SetStretchBltMode(const_cast<PictureBox*>(cache)->hDC(), HALFTONE), HALFTONE) << c.name;
    }
    EXPECT_EQ(screen.Picture_Main.image().pixel(0, 0), qRgb(0, 0, 0)) << c.name;
    EXPECT_EQ(SetStretchBltMode(screen.Picture_CacheTmp.hDC(), HALFTONE), HALFTONE) << c.name;
    EXPECT_EQ(SetStretchBltMode(screen.Picture_CacheTmp2.hDC(), HALFTONE), HALFTONE) << c.name;
    // Smooth stretching on the surface unless the design shows pixel for pixel.
    EXPECT_EQ(SetStretchBltMode(screen.Picture_Main.hDC(), HALFTONE) == HALFTONE, c.scale != 1.0) << c.name;
    EXPECT_EQ(s.touch.PlaylistScrollY, 0) << c.name;
  }
}

// Sizes outside 1 to 8192 are refused, and so are sums: 8000 + 1024 = 9024 for the zone list,
// 30000 + 256 = 30256 or -300 + 256 = -44 for the design with the main zone.
TEST(SurfaceSizing, JunkSizesAreRefusedAndLogged) {
  struct Case {
    const char* name;
    Theme theme;
    const char* log;
  } cases[] = {
      {"zero width", {0, 0, 0, 768}, " : Taille de la zone liste invalide : 0 x 768"},
      {"negative height", {0, 0, 1024, -5}, " : Taille de la zone liste invalide : 1024 x -5"},
      {"over 8192", {0, 0, 9000, 768}, " : Taille de la zone liste invalide : 9000 x 768"},
      {"origin past the limit", {8000, 0, 1024, 768}, " : Zone liste hors limites : 1024 x 768 a 8000,0"},
      {"main zone past the limit", {0, 0, 1024, 768, true, 30000, 600, 256, 168},
       " : Taille de conception invalide : 30256 x 768"},
      {"main zone at a negative origin", {0, 0, 1024, 768, true, -300, -200, 256, 168},
       " : Taille de conception invalide : -44 x -32"},
  };
  for (const Case& c : cases) {
    JukeboxState s;
    JukeboxScreen screen;
    Arrange(s, c.theme, {}, {});
    // A value the sizing would not produce here, so an unchanged scale shows that the refusal came
    // before any write to it.
    s.theme.ScaleX = s.theme.ScaleY = 2.0;
    LogCapture log;
    EXPECT_FALSE(SizeJukeboxSurface(s, screen, {1920, 1080})) << c.name;
    // The whole list is compared: a refusal logs one line and stops.
    EXPECT_EQ(log.Messages(), QStringList{c.log}) << c.name;
    EXPECT_EQ(screen.Picture_Main.Width(), 0) << c.name;  // nothing sized
    EXPECT_EQ(screen.Picture_Cache.Width(), 0) << c.name;
    EXPECT_EQ(s.theme.ScaleX, 2.0) << c.name;
  }
}

TEST(SurfaceSizing, PositionTextsThatAreNoNumbersCountAsEmpty) {
  JukeboxState s;
  JukeboxScreen screen;
  // The valid height "1080" cannot stand without a readable width, so the size becomes automatic.
  // For the video view -5 and 0 are refused as sizes too, which leaves the surface's rectangle.
  Arrange(s, {}, {"abc", "", "1920px", "1080"}, {"", "", "-5", "0"});
  LogCapture log;
  ASSERT_TRUE(SizeJukeboxSurface(s, screen, {1920, 1080}));
  EXPECT_EQ(Geometry(screen.Picture_Main), QRect(240, 0, 1440, 1080));  // automatic, centred
  EXPECT_EQ(Geometry(screen.Picture_MainVideo), QRect(240, 0, 1440, 1080));
  // The order counts: width before left, the surface before the video view. Empty texts log
  // nothing.
  EXPECT_EQ(log.Messages(), QStringList({" : config.ini PositionWidth illisible, ignoree : \"1920px\"",
                                         " : config.ini PositionLeft illisible, ignoree : \"abc\"",
                                         " : config.ini VideoPositionWidth illisible, ignoree : \"-5\"",
                                         " : config.ini VideoPositionHeight illisible, ignoree : \"0\""}));
}

TEST(SurfaceSizing, MainZoneWithoutItsSkinKeepsTheZoneListsDesign) {
  JukeboxState s;
  JukeboxScreen screen;
  // Counting the absent skin as 0x0 would make the design 1024 + 0 by 600 + 0; the zone list's 768
  // must stay.
  Arrange(s, {0, 0, 1024, 768, true, 1024, 600}, {}, {});
  LogCapture log;
  ASSERT_TRUE(SizeJukeboxSurface(s, screen, {1920, 1080}));
  EXPECT_EQ(Geometry(screen.Picture_Main), QRect(240, 0, 1440, 1080));
  EXPECT_EQ(log.Messages(), QStringList{" : main.png absent : taille de conception de la zone liste"});
}

TEST(SurfaceSizing, AWindowOfNoSizeShowsTheDesignAsItIs) {
  JukeboxState s;
  JukeboxScreen screen;
  Arrange(s, {}, {}, {});
  // The empty braces make a default QSize, which is -1 x -1, so no ratio can be taken from it and
  // the scale falls back to 1.
  ASSERT_TRUE(SizeJukeboxSurface(s, screen, {}));
  EXPECT_EQ(Geometry(screen.Picture_Main), QRect(0, 0, 1024, 768));
  EXPECT_EQ(s.theme.ScaleX, 1.0);
}

}  // namespace
}  // namespace melodeck
