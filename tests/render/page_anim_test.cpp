#include <gtest/gtest.h>

#include <QEvent>

#include "render/composition.h"
#include "render/composition_steps.h"
#include "render/screen_fixture.h"
#include "support/fake_media_engine.h"

namespace melodeck {
namespace {

using test::ScreenFixture;

std::vector<int> Widths(const std::vector<PageTurnFrame>& frames, int phase) {
  std::vector<int> out;
  for (const PageTurnFrame& f : frames)
    if (f.phase == phase) out.push_back(f.w);
  return out;
}

TEST(PageTurn, FramePlan) {
  const auto hundred = PageTurnPlan(100, 100);
  EXPECT_EQ(Widths(hundred, 1), (std::vector<int>{100, 99, 97, 94, 90, 85, 79, 72, 64, 55, 45, 34, 22, 9}));
  EXPECT_EQ(Widths(hundred, 2), (std::vector<int>{0, 15, 29, 42, 54, 65, 75, 84, 92, 99}));
  EXPECT_EQ(Widths(PageTurnPlan(10, 10), 1), (std::vector<int>{10, 9, 7, 4}));
  EXPECT_EQ(Widths(PageTurnPlan(10, 10), 2), (std::vector<int>{0, 5, 9}));
  EXPECT_EQ(Widths(PageTurnPlan(10, 16), 2), (std::vector<int>{0, 5, 9, 12, 14}));
  EXPECT_TRUE(Widths(PageTurnPlan(0, 10), 1).empty());
  EXPECT_TRUE(PageTurnPlan(-5, 0).empty());
}

// The old double page red, the new one blue: which side shows what in a frame.
TEST(PageTurn, FramesFoldTheTurningPage) {
  struct Case {
    const char* sens;
    PageTurnFrame frame;
    // Colours at x = 300 and 700 (left page), 740 and 1100 (right page): r old, b new.
    const char* expected;
  } cases[] = {
      {"+", {1, 100}, "rrrb"},  // the right page folds: its old slice by the spine, the new page beyond
      {"+", {2, 0}, "rrbb"},    // nothing unfolded yet: the left page still old
      {"+", {2, 100}, "rbbb"},  // the new left page opens from the spine
      {"-", {1, 100}, "brrr"},
      {"", {2, 100}, "bbbr"},  // the new right page opens from the spine
      {"x", {1, 720}, "rrrr"},  // the first frame: the folding page whole
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    PictureBox &old = f.screen.Picture_CacheTmp, &fresh = f.screen.Picture_Cache, &frame = f.screen.Picture_CacheTmp2;
    for (PictureBox* b : {&old, &fresh, &frame}) b->SetSize(1440, 1080);
    test::Fill(old, Qt::red);
    test::Fill(frame, Qt::red);
    test::Fill(fresh, Qt::blue);
    PixelRect drawn = ZoneListPageRect(f.s.theme, FoldingSide(c.sens));  // the first frame of a turn
    ComposePageTurnFrame(frame, old, fresh, f.s.theme, FoldingSide(c.sens), c.frame, drawn);
    QString got;
    for (int x : {300, 700, 740, 1100}) got += QColor::fromRgb(frame.image().pixel(x, 500)) == Qt::red ? 'r' : 'b';
    EXPECT_EQ(got, c.expected) << c.sens << " " << c.frame.phase << " " << c.frame.w;
    // Above the pages the frame keeps the old image.
    EXPECT_EQ(QColor::fromRgb(frame.image().pixel(1100, 20)), Qt::red);
  }
}

// A turn shown part by part gives, frame after frame, exactly what composing each frame whole
// (the old image, the new folding page, the slice) and stretching it whole onto the surface
// gives.
TEST(PageTurn, FramesShownInPartsAreTheWholeFrames) {
  for (const char* sens : {"+", "-"})
    for (const QSize window : {QSize(1920, 1080), QSize(1280, 1024), QSize(2560, 1440)}) {
      ScreenFixture f(window.width(), window.height());
      ThemeModel& t = f.s.theme;
      t.ZoneListRect = {0, 0, 400, 300};
      t.ZoneListPageX = {0, 200};
      t.ZoneListPageY = {20, 20};
      t.ZoneListPageWidth = {200, 200};
      t.ZoneListPageHeight = {260, 260};
      JukeboxScreen& sc = f.screen;
      test::FillPattern(sc.Picture_CacheTmp, 400, 300);  // old
      sc.Picture_Cache.SetSize(400, 300);                  // new: the pattern upside down
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) sc.Picture_Cache.hDC()->bitmap.row32(y)[x] = test::Pattern(399 - x, 299 - y);
      sc.Picture_CacheTmp2.SetSize(400, 300);
      ScreenPictureBox& main = sc.Picture_Main;
      const int mode = t.ScaleX != 1.0 ? BLACKONWHITE : main.hDC()->stretchMode;
      SetStretchBltMode(main.hDC(), mode);
      PictureBox reference(main.Width(), main.Height()), frame(400, 300);
      SetStretchBltMode(reference.hDC(), mode);
      SetStretchBltMode(frame.hDC(), HALFTONE);
      test::Fill(main, Qt::gray);
      test::Fill(reference, Qt::gray);

      const int side = FoldingSide(sens);
      const PixelRect folding = ZoneListPageRect(t, side), unfolding = ZoneListPageRect(t, 3 - side);
      PageTurnFrames frames(sc, t, side);
      const auto plan = PageTurnPlan(folding.w, unfolding.w);
      for (size_t k = 0; k < plan.size(); ++k) {
        const PageTurnFrame& p = plan[k];
        frames.Show(p);
        BitBlt(frame.hDC(), 0, 0, 400, 300, sc.Picture_CacheTmp.hDC(), 0, 0);
        BitBlt(frame.hDC(), folding.x, folding.y, folding.w, folding.h, sc.Picture_Cache.hDC(), folding.x, folding.y);
        const PixelRect& page = p.phase == 1 ? folding : unfolding;
        const bool right = (p.phase == 1 ? side : 3 - side) == 2;
        StretchBlt(frame.hDC(), right ? page.x : page.x + page.w - p.w, page.y, p.w, page.h,
                   (p.phase == 1 ? sc.Picture_CacheTmp : sc.Picture_Cache).hDC(), page.x, page.y, page.w, page.h);
        const PixelRect shown = PlaceDesign(t, {0, 0, 400, 300});
        StretchBlt(reference.hDC(), 0, 0, shown.w, shown.h, frame.hDC(), 0, 0, 400, 300);
        ASSERT_EQ(sc.Picture_CacheTmp2.image(), frame.image()) << sens << " frame " << k;
        ASSERT_EQ(main.image(), reference.image()) << sens << " " << window.width() << " frame " << k;
      }
    }
}

// Records the surface's stretch mode at every repaint.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(ScreenPictureBox& box) : box_(box) { box.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) modes.push_back(box_.hDC()->stretchMode);
    return false;
  }
  std::vector<int> modes;

 private:
  ScreenPictureBox& box_;
};

TEST(PageTurn, SideEffects) {
  struct Case {
    const char* name;
    int width, height, queued;
    int modeBefore, modeDuring;
    bool sound;
  } cases[] = {
      {"scale 1, empty queue", 1920, 1080, 0, COLORONCOLOR, COLORONCOLOR, true},
      {"scaled, queue playing", 1280, 1024, 2, HALFTONE, BLACKONWHITE, false},
  };
  for (const Case& c : cases) {
    ScreenFixture f(c.width, c.height);
    ThemeModel& t = f.s.theme;
    t.ZoneListPageWidth = {100, 100};  // 24 frames
    SetStretchBltMode(f.screen.Picture_Main.hDC(), c.modeBefore);
    auto sound = std::make_shared<test::FakeMediaGraph>();
    f.s.sounds.SoundPageTurn.Control = sound;
    f.s.sounds.SoundPageTurn.Position = sound;
    for (int i = 0; i < c.queued; ++i) f.s.queue.Append("/m/a.mp3", "a", 1, 0);
    for (int i = 0; i < 30; ++i) f.s.list.List_List.push_back({"k", "file", QStringLiteral("/m/%1.mp3").arg(i), "n"});
    f.s.list.ZoneListPage = 1;
    f.s.folders.FolderDepth = 2;
    f.s.folders.CurrentPath = "/m/x";
    f.s.config.ShowCommandZone = "false";  // the closing redraw leaves the preview state as the turn set it
    f.s.preview = {15, 4, 2};
    f.window.show();
    PaintRecorder paints(f.screen.Picture_Main);
    PageAnim(f.s, f.screen, "+");

    EXPECT_EQ(sound->calls, c.sound ? QStringList({"SetCurrentPosition 0", "Run"}) : QStringList()) << c.name;
    // The wait skin, 24 frames, the closing redraw.
    ASSERT_EQ(paints.modes.size(), 26u) << c.name;
    for (size_t i = 1; i + 1 < paints.modes.size(); ++i) EXPECT_EQ(paints.modes[i], c.modeDuring) << c.name << i;
    EXPECT_EQ(f.screen.Picture_Main.hDC()->stretchMode, c.modeBefore) << c.name;
    EXPECT_EQ(f.s.preview.PreviewIndex, -1);
    EXPECT_EQ(f.s.preview.CoverSource, 0);
    EXPECT_EQ(f.s.preview.PreviewTicks, 1);
    EXPECT_EQ(f.s.folders.FolderStackPage[2], 1);
    EXPECT_EQ(f.s.folders.FolderStackPath[2], "/m/x");
    const QStringList log = f.LogMessages();
    EXPECT_EQ(log.count(" : PageAnim"), 1);
    EXPECT_EQ(log.count(" : RedrawJukebox"), 1);
    EXPECT_GT(log.indexOf(" : RedrawJukebox"), log.indexOf(" : PageAnim")) << c.name;
  }
}

}  // namespace
}  // namespace melodeck
