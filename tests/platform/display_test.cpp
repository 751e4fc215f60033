/*
 * Checks that a headless display backend still reports a usable screen mode but refuses both
 * testing and applying one, with a reason.
 */
#include "platform/display/display.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace melodeck {
namespace {

TEST(Display, WithoutX11EveryChangeIsRefusedAndTheScreenReported) {
  ASSERT_NE(QGuiApplication::platformName(), "xcb");  // tests run headless
  std::unique_ptr<DisplayBackend> backend = CreateDisplayBackend();
  const std::optional<DisplayMode> mode = backend->CurrentMode();
  ASSERT_TRUE(mode.has_value());
  EXPECT_GT(mode->width, 0);
  EXPECT_GT(mode->height, 0);
  QString why;
  EXPECT_FALSE(backend->TestMode({800, 600, 32}, &why));
  EXPECT_EQ(why, "pas de session X11");
  why.clear();
  // Even the mode just reported is refused; why was cleared so the message must come from this
  // call.
  EXPECT_FALSE(backend->ApplyMode(*mode, &why));
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace
}  // namespace melodeck
