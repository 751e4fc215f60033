#include <gtest/gtest.h>

#include <QApplication>

// Every test binary gets one QApplication, headless through the environment.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
