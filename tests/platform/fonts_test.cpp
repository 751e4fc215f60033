#include "platform/toolkit/fonts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::TempFolder;

TEST(Fonts, UserFontsFolderFollowsXdgDataHome) {
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/srv/kiosk/data/");
  EXPECT_EQ(UserFontsFolder(), "/srv/kiosk/data/fonts");
  qputenv("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
  EXPECT_EQ(UserFontsFolder(), QDir::homePath() + "/.local/share/fonts");
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(UserFontsFolder(), QDir::homePath() + "/.local/share/fonts");
  qputenv("XDG_DATA_HOME", saved);
}

TEST(Fonts, AFileIsRegisteredOncePerPath) {
  TempFolder dir;
  const QString font = dir.file("DejaVuSans.ttf");
  ASSERT_TRUE(QFile::copy(test::SourcePath("themes/default/DejaVuSans.ttf"), font));
  const std::optional<QStringList> first = RegisterFontFile(font);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, QStringList{"DejaVu Sans"});
  // The same path again, also spelled otherwise: the first registration answers, and the
  // database got no second copy (the next font added takes the very next id).
  EXPECT_EQ(RegisterFontFile(dir.path() + "/./DejaVuSans.ttf"), first);
  const int probe = QFontDatabase::addApplicationFont(test::SourcePath("themes/default/DejaVuSans.ttf"));
  ASSERT_GE(probe, 1);
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(probe - 1), *first);
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(probe - 2).isEmpty());

  EXPECT_FALSE(RegisterFontFile(dir.write("broken.ttf", QByteArray(3000, 'x'))));
  EXPECT_FALSE(RegisterFontFile(dir.file("missing.ttf")));
}

}  // namespace
}  // namespace melodeck
