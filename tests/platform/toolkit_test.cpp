#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <vector>

#include "platform/toolkit/message_box.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/wait.h"

namespace melodeck {
namespace {

// A clock that moves on by one millisecond at each reading.
struct SteppingClock {
  double now = 1000;
  int readings = 0;
  double operator()() {
    ++readings;
    return now++;
  }
};

TEST(Wait, TestsTheTimeMeasuredBeforeEachPass) {
  struct Case {
    double d;
    int passes;  // one reading at the start, one per pass
  } cases[] = {{0, 1}, {-50, 1}, {50, 1}, {51, 2}, {300, 6}, {6000, 120}};
  for (const Case& c : cases) {
    SteppingClock clock;
    std::vector<double> sleeps;
    Wait(c.d, std::ref(clock), [&](double maxWait) { sleeps.push_back(maxWait); });
    EXPECT_EQ(clock.readings - 1, c.passes) << c.d;
    // Each pass may sleep for what is left of the wait, measured at its start (the clock
    // has moved on by one millisecond at each reading).
    ASSERT_EQ(int(sleeps.size()), c.passes) << c.d;
    EXPECT_EQ(sleeps.front(), c.d / 50 - 1) << c.d;
    EXPECT_EQ(sleeps.back(), c.d / 50 - c.passes) << c.d;
  }
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TEST(Wait, SleepsInTheEventLoopInsteadOfSpinning) {
  QElapsedTimer wall;
  const double cpu = ThreadCpuMs();
  wall.start();
  Wait(2500);  // 50 ms
  const double wallMs = wall.nsecsElapsed() / 1e6;
  EXPECT_GE(wallMs, 50.0);
  // A spinning wait burns its whole length; a sleeping one a small part of it.
  EXPECT_LT(ThreadCpuMs() - cpu, wallMs / 2);
}

TEST(Wait, AnEventEndsTheSleepOfAPass) {
  int handled = 0;
  QTimer::singleShot(0, [&] { ++handled; });
  QElapsedTimer wall;
  wall.start();
  PumpEvents(60'000);
  EXPECT_EQ(handled, 1);
  EXPECT_LT(wall.elapsed(), 30'000);
}

TEST(Wait, PassThatFindsTheTimeUpStillPumpsOnce) {
  double now = 0;
  int passes = 0;
  // Time jumps while the first pass pumps; that pass measured 0 before, so a second one runs.
  QTimer::singleShot(0, [&] { now += 100; });
  Wait(300, [&] {
    ++passes;
    return now;
  });
  EXPECT_EQ(passes - 1, 2);
}

TEST(Wait, ZeroHandlesThePendingEventsOnce) {
  int handled = 0;
  QTimer::singleShot(0, [&] { ++handled; });
  Wait(0);
  EXPECT_EQ(handled, 1);
}

TEST(Wait, LastsAtLeastDOverFiftyMilliseconds) {
  QElapsedTimer timer;
  timer.start();
  Wait(300);
  EXPECT_GE(timer.nsecsElapsed(), 6'000'000);
}

TEST(Pointer, OneHourglassAndTheArrowGivesTheWindowsTheirOwn) {
  SetApplicationPointer(AppPointer::Hourglass);
  SetApplicationPointer(AppPointer::Hourglass);
  EXPECT_EQ(ApplicationPointer(), AppPointer::Hourglass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  SetApplicationPointer(AppPointer::Arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetApplicationPointer(AppPointer::Arrow);
  EXPECT_EQ(ApplicationPointer(), AppPointer::Arrow);

  QWidget window;
  QWidget child(&window);
  SetTransparentPointer(&window, true);
  EXPECT_TRUE(HasTransparentPointer(&window));
  EXPECT_EQ(child.cursor().shape(), Qt::BlankCursor);  // children inherit it
  SetTransparentPointer(&window, false);
  EXPECT_FALSE(HasTransparentPointer(&window));
  EXPECT_EQ(child.cursor().shape(), Qt::ArrowCursor);
}

TEST(MessageBoxes, GoThroughTheInstalledBoxes) {
  RecordingMessageBoxes boxes;
  boxes.answers.push_back(MsgBoxResult::Yes);
  ScopedMessageBoxes installed(&boxes);
  EXPECT_EQ(MsgBox({"Screen Resolution", "Restart?", MsgBoxButtons::YesNo}), MsgBoxResult::Yes);
  EXPECT_EQ(MsgBox({"Error", "Mode Not Supported", MsgBoxButtons::Ok, MsgBoxIcon::None, true}), MsgBoxResult::Ok);
  EXPECT_EQ(MsgBox({"t", "again", MsgBoxButtons::YesNo}), MsgBoxResult::No);
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[1].text, "Mode Not Supported");
  EXPECT_TRUE(boxes.shown[1].onTop);
}

// The toolkit's own box: Enter answers No to a question whose default is No, else Yes.
TEST(MessageBoxes, DefaultButtonOfTheToolkitsQuestion) {
  for (bool defaultNo : {true, false}) {
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &enter);
    });
    MsgBoxRequest question{"Overwrite Confirmation", "Overwrite current file?", MsgBoxButtons::YesNo};
    question.defaultNo = defaultNo;
    EXPECT_EQ(MsgBox(question), defaultNo ? MsgBoxResult::No : MsgBoxResult::Yes);
  }
}

TEST(Screen, MeasuresInPixelsAndTwips) {
  const QSize size = ScreenSizePixels();
  ASSERT_FALSE(size.isEmpty());
  EXPECT_EQ(ScreenWidthTwips(), size.width() * 15);
  EXPECT_EQ(ScreenHeightTwips(), size.height() * 15);
  EXPECT_GT(ScreenDepthBits(), 0);
}

}  // namespace
}  // namespace melodeck
