/*
 * Checks what the command block shows from one redraw to the next: the command list, the big cover
 * or a playing video. SolidCommandZone gives each layer a colour of its own, so a single
 * BlockProbe after DrawCommandZone tells which layer is on top. The video is followed through a
 * recording window that notes every position and owner set on it. PreviewTicks decides between
 * preview and list, and the focused zone, the video's screen and the tactile mode change the
 * outcome.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "model/video_window.h"
#include "platform/toolkit/screen.h"
#include "render/composition_steps.h"
#include "render/placement.h"
#include "render/screen_fixture.h"
#include "support/fake_video_host.h"

namespace melodeck {
namespace {

using test::ScreenFixture;

const QColor kBlock(90, 90, 90), kFocusBlock(60, 60, 160), kList(Qt::green), kListCursor(Qt::yellow),
    kCover(Qt::blue);

// The video window's properties as set, in order.
class RecordingVideoWindow : public IVideoWindow {
 public:
  QStringList calls;
  QWidget* Owner() const override { return owner_; }
  void SetOwner(QWidget* owner) override {
    owner_ = owner;
    calls << "Owner";
  }
  long WindowStyle() const override { return 0; }
  void SetWindowStyle(long) override {}
  int Left() const override { return left_; }
  void SetLeft(int v) override { calls << QStringLiteral("Left %1").arg(left_ = v); }
  int Top() const override { return top_; }
  void SetTop(int v) override { calls << QStringLiteral("Top %1").arg(top_ = v); }
  int Width() const override { return width_; }
  void SetWidth(int v) override { calls << QStringLiteral("Width %1").arg(width_ = v); }
  int Height() const override { return height_; }
  void SetHeight(int v) override { calls << QStringLiteral("Height %1").arg(height_ = v); }
  bool Visible() const override { return true; }
  void SetVisible(bool) override {}

 private:
  QWidget* owner_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// The command block in known colours: the block skins, five list rows, the big cover.
void SolidCommandZone(ScreenFixture& f, int rows = 5) {
  ThemeSkins& k = f.s.skins;
  test::SolidSkin(k.PngCommand, 480, 360, kBlock);
  test::SolidSkin(k.PngCommandHilight, 480, 360, kFocusBlock);
  f.screen.Picture_Command.SetSize(480, rows * 40);
  test::Fill(f.screen.Picture_Command, kList);
  f.screen.Picture_CommandHilight.SetSize(480, rows * 40);
  test::Fill(f.screen.Picture_CommandHilight, kListCursor);
  test::SolidSkin(f.screen.BigCoverImage, 300, 300, kCover);
  f.s.folders.FolderShowBigCover = "true";
  f.s.preview.CoverSource = 1;
  // A cursor on another entry would start a new cover lookup and reset the tick count, as the
  // tactile test shows.
  f.s.preview.PreviewIndex = 0;  // the cursor's entry: no new lookup
  f.s.command.CommandCurrentIndex = 1;
}

// Takes a point in the block's own design pixels and finds it on the main picture, so probes hold
// at any scale. The default point lies inside the list window and inside the cover.
QColor BlockProbe(ScreenFixture& f, int x = 100, int y = 50) {
  const ThemeModel& t = f.s.theme;
  const PixelRect p = PlaceInBlock(t, t.BlockCommandX, t.BlockCommandY, PixelRect{x, y, 1, 1});
  return QColor::fromRgba(f.MainPixel(p.x, p.y));
}

int ScreenWidth() { return ScreenSizePixels().width(); }

TEST(CommandZone, ListWindowTable) {
  // Rows of 40, command.png 214 high (a window of 200), eight entries (320 high).
  struct Case {
    int index;
    CommandListWindow window;
  } cases[] = {{1, {0, 200, 0, 0}},      {4, {0, 200, 120, 120}},   {5, {0, 200, 160, 160}},
               {6, {40, 200, 200, 160}}, {8, {120, 200, 280, 160}}};
  for (const Case& c : cases) {
    // Half the table needs no scrolling: entry 5 ends at 5 * 40 = 200, just inside the window.
    // Entry 6 ends at 240, so the list is copied from 40 on; its row starts at 200 in the list and
    // lands at 200 - 40 = 160. The window of 200 is the 214 of command.png less a 7-pixel margin
    // above and below.
    const CommandListWindow w = CommandListWindowOf(c.index, 40, 214, 320);
    EXPECT_EQ(w.fromY, c.window.fromY) << c.index;
    EXPECT_EQ(w.height, c.window.height) << c.index;
    EXPECT_EQ(w.cursorFromY, c.window.cursorFromY) << c.index;
    EXPECT_EQ(w.cursorToY, c.window.cursorToY) << c.index;
  }
  // Three entries: 120 pixels of the list, the rest of the window keeps the background.
  EXPECT_EQ(CommandListWindowOf(2, 40, 214, 120).height, 120);
}

TEST(CommandZone, ListWithItsCursorRowWhileFocused) {
  ScreenFixture f;
  SolidCommandZone(f, 3);
  f.s.zone.CurrentZone = "command";
  f.s.command.CommandCurrentIndex = 2;
  DrawCommandZone(f.s, f.screen);
  // Row 1 covers 7 to 46 and the cursor's row 2 covers 47 to 86; the third row ends at 126, so 137
  // is background.
  EXPECT_EQ(BlockProbe(f, 100, 7 + 10), kList);
  EXPECT_EQ(BlockProbe(f, 100, 7 + 40 + 10), kListCursor);
  EXPECT_EQ(BlockProbe(f, 100, 7 + 120 + 10), kFocusBlock);  // below three rows
  EXPECT_EQ(BlockProbe(f, 3, 20), kFocusBlock);               // the 7-pixel margin
}

TEST(CommandZone, VideoInTheCommandBlockFromTheExample) {
  for (const char* zone : {"list", "command"}) {
    ScreenFixture f(1440, 810);  // scale 0.75
    SolidCommandZone(f);
    ThemeModel& t = f.s.theme;
    t.BlockCommandX = 1000;
    t.BlockCommandY = 100;
    f.screen.Picture_Command.SetSize(300, 200);
    f.s.zone.CurrentZone = zone;
    // The extension in capitals still counts as a video.
    f.s.playback.NowPlayingTitle = "clip.AVI";
    f.s.preview.PreviewTicks = 5;
    auto window = std::make_shared<RecordingVideoWindow>();
    f.s.playback.Video.VideoWindow = window;
    // Shown beforehand, so that the last check proves the big view is hidden while the video plays
    // in the block.
    f.screen.Picture_MainVideo.SetVisible(true);
    DrawCommandZone(f.s, f.screen);
    // The block's left of 1000 becomes 750 at scale 0.75. Without the focus the video sits 5
    // pixels inside it, at 755; with the focus on the command zone it moves right to 975.
    const QString left = QString(zone) == "list" ? "Left 755" : "Left 975";
    // Compares the whole record, so an extra property or another order fails too. The owner comes
    // last, after the geometry.
    EXPECT_EQ(window->calls, QStringList({left, "Width 214", "Height 140", "Top 117", "Owner"})) << zone;
    EXPECT_EQ(window->Owner(), &f.screen.Picture_Main);
    EXPECT_FALSE(f.screen.Picture_MainVideo.isVisibleTo(&f.window));
  }
}

// Ticks up to 19 are the preview, 20 is a bare block between the two, and from 21 on the list
// returns. A video on the main screen takes the block during the preview and goes to the big view
// afterwards, and neither cover nor list is drawn with it. At tick 30 it is left where it is. A
// video on the second screen leaves the block to the cover and the list.
TEST(CommandZone, PreviewMatrix) {
  enum Video { kNone, kMainScreen, kSecondScreen };
  enum Owner { kUnmoved, kCommandBlock, kBigView, kSecondWindow };
  struct Case {
    int ticks;
    Video video;
    QColor block;
    Owner owner;
  } cases[] = {
      {1, kNone, kCover, kUnmoved},           {19, kNone, kCover, kUnmoved},
      {20, kNone, kBlock, kUnmoved},          {21, kNone, kList, kUnmoved},
      {29, kNone, kList, kUnmoved},           {30, kNone, kList, kUnmoved},
      {1, kMainScreen, kBlock, kCommandBlock}, {19, kMainScreen, kBlock, kCommandBlock},
      {20, kMainScreen, kBlock, kUnmoved},    {21, kMainScreen, kBlock, kBigView},
      {29, kMainScreen, kBlock, kBigView},    {30, kMainScreen, kBlock, kUnmoved},
      {1, kSecondScreen, kCover, kSecondWindow}, {19, kSecondScreen, kCover, kSecondWindow},
      {20, kSecondScreen, kBlock, kUnmoved},  {21, kSecondScreen, kList, kSecondWindow},
      {29, kSecondScreen, kList, kSecondWindow}, {30, kSecondScreen, kList, kSecondWindow},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    SolidCommandZone(f);
    test::FakeVideoHost host;
    f.screen.Form_Video = &host;
    auto window = std::make_shared<RecordingVideoWindow>();
    if (c.video != kNone) {
      f.s.playback.NowPlayingTitle = "clip.mp4";
      f.s.playback.Video.VideoWindow = window;
      // A left position beyond the screen's width means the second screen.
      f.s.config.VideoPositionLeft = c.video == kSecondScreen ? QString::number(ScreenWidth() + 100) : "0";
    }
    f.s.preview.PreviewTicks = c.ticks;
    DrawCommandZone(f.s, f.screen);
    const std::string name = std::to_string(c.ticks) + " ticks, video " + std::to_string(c.video);
    EXPECT_EQ(BlockProbe(f), c.block) << name;
    // Indexed by the Owner enum, so its order must match. The null entry stands for a window that
    // was given no owner.
    QWidget* owners[] = {nullptr, &f.screen.Picture_Main, &f.screen.Picture_MainVideo, &host.box};
    EXPECT_EQ(window->Owner(), owners[c.owner]) << name;
    // Unmoved means that no property was set at all, not merely that the owner stayed the same.
    EXPECT_EQ(window->calls.isEmpty(), c.owner == kUnmoved) << name;
    EXPECT_EQ(f.screen.Picture_MainVideo.isVisibleTo(&f.window), c.owner == kBigView) << name;
    // The second-screen window is shown for its video, however it was closed before.
    EXPECT_EQ(host.shows > 0, c.owner == kSecondWindow) << name;
  }
}

TEST(CommandZone, ScreenEdgeAndEmptyVideoPosition) {
  // Left at the screen's width, or no left at all: the main screen, so the video comes back
  // to the big view after the preview.
  for (const QString& left : {QString::number(ScreenWidth()), QString()}) {
    ScreenFixture f;
    SolidCommandZone(f);
    auto window = std::make_shared<RecordingVideoWindow>();
    f.s.playback.NowPlayingTitle = "clip.mpg";
    f.s.playback.Video.VideoWindow = window;
    f.s.config.VideoPositionLeft = left;
    f.s.preview.PreviewTicks = 21;
    DrawCommandZone(f.s, f.screen);
    EXPECT_EQ(window->Owner(), &f.screen.Picture_MainVideo) << left.toStdString();
  }
}

TEST(CommandZone, HiddenZoneAndTactileMode) {
  // Hidden: nothing drawn, the preview state untouched.
  ScreenFixture hidden;
  SolidCommandZone(hidden);
  hidden.s.config.ShowCommandZone = "false";
  // The cursor is on entry 2 while PreviewIndex is 0, so a lookup would show up as a changed index
  // and tick count.
  hidden.s.list.CursorRow = 3;
  hidden.s.preview.PreviewTicks = 7;
  DrawCommandZone(hidden.s, hidden.screen);
  EXPECT_EQ(hidden.s.preview.PreviewIndex, 0);
  EXPECT_EQ(hidden.s.preview.PreviewTicks, 7);
  EXPECT_EQ(BlockProbe(hidden), QColor(Qt::black));

  // Tactile: the lookup still runs for a new entry, the cover is never drawn.
  ScreenFixture f;
  SolidCommandZone(f);
  f.SetEntries(3, "dir");
  const QString folder = f.folder.file("Album");
  QImage cover(40, 40, QImage::Format_RGB32);
  cover.fill(Qt::red);
  f.folder.write("Album/Folder.JPG", {});  // makes the folder
  // save() does not create folders, hence the write before it.
  cover.save(folder + "/Folder.JPG", "JPG");
  f.s.list.InfoPath[2] = folder;
  f.s.list.CursorRow = 3;
  f.s.preview.CoverSource = 0;
  f.s.preview.PreviewTicks = 9;
  f.s.config.TactileMode = "true";
  DrawCommandZone(f.s, f.screen);
  EXPECT_EQ(f.s.preview.PreviewIndex, 2);
  // The lookup restarts the count: 9 becomes 1, not 10.
  EXPECT_EQ(f.s.preview.PreviewTicks, 1);
  EXPECT_EQ(f.s.preview.CoverSource, 1);
  EXPECT_EQ(BlockProbe(f), kList);
}

// A theme without command.png: the focus background keeps its own size.
TEST(CommandZone, FocusBackgroundOfAThemeWithoutCommandPng) {
  ScreenFixture f;
  SolidCommandZone(f);
  f.s.skins.PngCommand.DestroyDIB();
  f.s.zone.CurrentZone = "command";
  DrawCommandZone(f.s, f.screen);
  // Points close to two opposite corners of the 480 by 360 focus skin, to show that it is neither
  // shrunk nor cut.
  EXPECT_EQ(BlockProbe(f, 2, 2), kFocusBlock);
  EXPECT_EQ(BlockProbe(f, 477, 357), kFocusBlock);
}

// A command.png lower than a row, or none: the cursor row stays inside the list window, never
// on the block above.
TEST(CommandZone, CursorRowStaysInsideTheListWindow) {
  // A block 30 high less its margins leaves a window of 16, lower than a row of 40. Scrolling
  // until the row's end is in view would put its start 24 pixels above the window, so the row has
  // to be cut.
  for (const int blockHeight : {0, 30}) {
    ScreenFixture f;
    SolidCommandZone(f);
    if (blockHeight == 0)
      f.s.skins.PngCommand.DestroyDIB();
    else
      test::SolidSkin(f.s.skins.PngCommand, 480, blockHeight, kBlock);
    f.s.zone.CurrentZone = "command";
    DrawCommandZone(f.s, f.screen);
    for (const int y : {-20, -5, 1})
      EXPECT_NE(BlockProbe(f, 100, y), kListCursor) << blockHeight << " at " << y;
    // Makes sure the row is cut and not left out: y 12 lies within the window, which runs from 7
    // to 22.
    if (blockHeight == 30) EXPECT_EQ(BlockProbe(f, 100, 7 + 5), kListCursor);  // the part inside
  }
}

}  // namespace
}  // namespace melodeck
