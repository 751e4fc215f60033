#include "platform/toolkit/termination.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>

namespace melodeck {
namespace {

// A stop request handled while start-up pumps events, before the event loop runs, must not
// be lost: the loop would clear Qt's quit request and the jukebox would go on.
TEST(Termination, AStopDuringStartUpIsRemembered) {
  QuitOnTerminationSignals();
  EXPECT_FALSE(TerminationRequested());
  ASSERT_EQ(std::raise(SIGTERM), 0);
  for (int i = 0; i < 100 && !TerminationRequested(); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(TerminationRequested());
}

}  // namespace
}  // namespace melodeck
