// The settings window's OK killed at random, as a power cut kills it: a child jukebox opens the
// window and saves over and over, switching the touch setting (config.ini) and the label of
// the first cell (the theme's theme.ini); each file is then whole, exactly as one OK left it,
// and reads back.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "settings/form_config.h"
#include "settings/theme_cells.h"
#include "support/action_jukebox.h"
#include "support/saving_child.h"

namespace melodeck {
namespace {

using test::ActionJukebox;
using test::SavingChild;

constexpr int kRounds = 12;
const char* const kTactile[2] = {"false", "true"};

QString CellLabel(int which) { return QString("Cell %1 ").arg(which) + QString(200, u'x'); }

// One OK of the window on the jukebox's state, with the settings of `which` (0 or 1).
void SaveSettings(JukeboxState& state, int which) {
  Form_Config form(state, nullptr);
  form.Form_Load();
  form.Check_Tactile->setChecked(which == 1);
  form.Text_ZoneList[size_t(CellSide::Gauche)][0]->setText(CellLabel(which));
  form.Command_OK_Click();
}

const bool kSaver = test::AddSaver("settings", [](SavingChild& c, int i) { SaveSettings(c.f.state, i % 2); });

// Many lines the window does not edit, so that a save takes a while and a kill lands inside.
QByteArray Padding(const char* name, int n) {
  QByteArray out;
  for (int i = 0; i < n; ++i)
    out += "[" + QByteArray(name) + " " + QByteArray::number(i) + "]\nKept=a line the window leaves as it is\n";
  return out;
}

TEST(KilledWrites, SettingsWindowOk) {
  ActionJukebox jb("Theme=default\n", [](ActionJukebox& j) {
    j.jb.folder.write("themes/default/theme.ini", j.jb.folder.read("themes/default/theme.ini") + Padding("Extra", 3000));
  });
  // The fixture writes config.ini after the files: pad it once the jukebox stands.
  jb.jb.folder.write("config.ini", jb.jb.folder.read("config.ini") + Padding("Venue", 3000));
  ClearIniCache();
  const QString program = jb.s().ProgramFolder;
  const QString files[2] = {jb.jb.folder.file("config.ini"), jb.jb.folder.file("themes/default/theme.ini")};
  // Each file as each of the two OKs leaves it (the first OK adds the keys the file lacked).
  QByteArray as[2][2];  // [file][which]
  for (int which : {1, 0, 1}) {
    SaveSettings(jb.s(), which);
    ClearIniCache();
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(ReadWholeFile(files[k], 1 << 24, &as[k][which]));
  }
  ASSERT_NE(as[0][0], as[0][1]);
  ASSERT_NE(as[1][0], as[1][1]);
  const QString cell = CellSection(CellSide::Gauche, 1);
  auto read = [](const QString& file) {
    QByteArray bytes;
    EXPECT_TRUE(ReadWholeFile(file, 1 << 24, &bytes)) << file.toStdString();
    return bytes;
  };
  test::KillWhileSaving(
      "settings", program, kRounds, [&] { return read(files[0]) != as[0][1] || read(files[1]) != as[1][1]; },
      60000, [&] {
        for (int k = 0; k < 2; ++k) {
          SCOPED_TRACE(files[k].toStdString());
          const QByteArray now = read(files[k]);
          EXPECT_TRUE(now == as[k][0] || now == as[k][1]) << now.size() << " bytes";
          const int which = now == as[k][0] ? 0 : 1;
          if (k == 0) {
            EXPECT_EQ(ReadIni(files[k], "Main", "TactileMode"), kTactile[which]);
          } else {
            EXPECT_EQ(ReadIni(files[k], cell, "ZoneListPisteNumSaisieLibele"), CellLabel(which));
          }
          // Nothing of a save in progress stays beside the file.
          const QFileInfo info(files[k]);
          EXPECT_EQ(info.dir().entryList({info.fileName() + "?*"}, QDir::Files | QDir::Hidden), QStringList());
          // The next round starts from the second settings again.
          ASSERT_TRUE(WriteWholeFileAtomically(files[k], as[k][1]));
        }
      });
}

}  // namespace
}  // namespace melodeck
