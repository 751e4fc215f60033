#include "control/form_main.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "control/procedures.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/screen.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::TestJukebox;

void PressKey(QWidget& w, int qtKey, quint32 scanCode = 0) {
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, scanCode, 0, 0);
  QCoreApplication::sendEvent(&w, &press);
}

TEST(FormMain, StartUpGivesTheStateItsFirstValues) {
  TestJukebox jb;
  jb.folder.write("melodeck.log", "line of an earlier run\r\n");
  const QString music = jb.MusicFolder();
  jb.WriteConfig("[Main]\nStartPath=" + music.toUtf8() + "/\nDefaultOrder=PlayCount\n");
  Form_Main& f = jb.form();
  f.Form_Load();
  ASSERT_FALSE(f.Quitting());
  const JukeboxState& s = f.state;
  EXPECT_EQ(s.config.StartPath, music);
  EXPECT_EQ(s.folders.CurrentPath, music);
  EXPECT_EQ(s.folders.FolderDepth, 0);
  EXPECT_EQ(s.folders.FolderStackPath[0], music);
  EXPECT_EQ(s.folders.FolderStackPage[0], 0);
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  EXPECT_EQ(s.zone.CurrentZone, "list");
  EXPECT_EQ(s.zone.CurrentButton, "");
  EXPECT_EQ(s.zone.MainInfosState, "insertcoin");
  EXPECT_EQ(s.zone.MainInfosTicks, 1);
  EXPECT_EQ(s.list.ZoneListPage, 0);
  // The first redraw settles the cursor: /music lists nothing, so it rests on the last cell.
  EXPECT_EQ(s.list.CursorColumn, 2);
  EXPECT_EQ(s.list.CursorRow, std::max<int>(1, s.theme.ZoneListNbTracksParColonne));
  EXPECT_EQ(s.queue.PlaylistCount, 0);
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_FALSE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.SpecHeight, 256);
  EXPECT_EQ(s.config.Theme, "default");
  EXPECT_EQ(s.JukeboxWidth, 750);
  EXPECT_EQ(s.display.ScreenWidthOrig, 1920);
  EXPECT_EQ(s.InputBusy, 0);
  EXPECT_EQ(ApplicationPointer(), AppPointer::Arrow);
  EXPECT_TRUE(f.Timer1.isActive());
  EXPECT_EQ(f.Timer1.interval(), 399);

  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.isFullScreen());
  EXPECT_EQ(f.size(), QSize(1920, 1080));  // the display's mode, in physical pixels
  EXPECT_EQ(f.palette().color(QPalette::Window), QColor(Qt::black));

  // The log holds this run only: its two start lines, the configuration, the start folder,
  // then the theme.
  const QString log = QString::fromUtf8(jb.folder.read("melodeck.log"));
  EXPECT_TRUE(log.startsWith(QString::fromUtf8("2024-03-01 18:45:07 : Lancement de l'application\r\n"
                                               "2024-03-01 18:45:07 : Melodeck version ") +
                             VersionText() + "\r\n"))
      << log.toStdString();
  EXPECT_EQ(jb.LogMessages().mid(2, 5),
            QStringList({QString::fromUtf8(" : Récupération des parametres de config dans le fichier config.ini (LoadConfig)"),
                         " : Fin chargement config ", " : deplacement dir1 vers " + music,
                         " : Configuration de la zone de commandes (LoadCommand)",
                         " : Fin de configuration de la zone commande"}));
}

TEST(FormMain, StartUpReadsTheStartFoldersOptionsAndDefinesTheCommandZone) {
  TestJukebox jb;
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nDefaultOrder=alpha\nShowCover=true\nManageCoin=true\n");
  jb.folder.write("pathconfig.ini", "[" + jb.MusicFolderUtf8() + "]\nOrder=playcount\nShowBigtitle=true\n");
  Form_Main& f = jb.form();
  f.Form_Load();
  const JukeboxState& s = f.state;
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  EXPECT_EQ(s.folders.FolderShowBigTitle, "true");
  EXPECT_EQ(s.folders.FolderShowCover, "true");
  EXPECT_EQ(s.command.CommandCurrentId, 1);
  EXPECT_GT(s.command.CommandNb[1], 0);
}

TEST(FormMain, NoMusicFolderEndsStartUpEarly) {
  TestJukebox jb;
  jb.form().Form_Load();
  EXPECT_TRUE(jb.form().Quitting());
  EXPECT_EQ(jb.state().zone.CurrentZone, "");  // start-up went no further
  EXPECT_FALSE(jb.form().Timer1.isActive());
}

TEST(FormMain, QuitterKeyIsTheConfiguredOne) {
  struct {
    const char* quitter;
    int qtKey;
    quint32 scanCode;
    bool quits;
  } cases[] = {
      {"27", Qt::Key_Escape, 9, true},   {"81", Qt::Key_Q, 24, true},     {" 81 ", Qt::Key_Q, 24, true},
      {"49", Qt::Key_Ampersand, 10, true},  // digit 1 by position
      {"27", Qt::Key_Q, 24, false},      {"", Qt::Key_Escape, 9, false},  {"", Qt::Key_VolumeUp, 123, false},
  };
  for (const auto& c : cases) {
    TestJukebox jb;
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\n[Key]\nQuitter=" + QByteArray(c.quitter) + "\n");
    jb.form().Form_Load();
    PressKey(jb.form(), c.qtKey, c.scanCode);
    EXPECT_EQ(jb.form().Quitting(), c.quits) << c.quitter << " " << c.qtKey;
    if (!c.quits) {
      EXPECT_EQ(jb.state().InputBusy, 0);
    }
  }
}

TEST(FormMain, KeyWhileBusyIsLostButStoresTheCursor) {
  TestJukebox jb;
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\n[Key]\nQuitter=27\n");
  jb.form().Form_Load();
  JukeboxState& s = jb.state();
  s.folders.FolderDepth = 3;
  s.list.CursorColumn = 2;
  s.list.CursorRow = 4;
  s.InputBusy = 1;  // a handler runs
  PressKey(jb.form(), Qt::Key_Escape, 9);
  EXPECT_FALSE(jb.form().Quitting());
  EXPECT_EQ(s.folders.FolderStackColumn[3], 2);
  EXPECT_EQ(s.folders.FolderStackRow[3], 4);
  s.InputBusy = 0;
  PressKey(jb.form(), Qt::Key_Escape, 9);
  EXPECT_TRUE(jb.form().Quitting());
}

TEST(FormMain, ProgramFolderDefaultsToTheExecutablesFolder) {
  TestJukebox jb;  // keeps the message boxes and the display fake
  FormMainOptions options;
  options.display = &jb.display;
  Form_Main f(options);
  EXPECT_EQ(f.ProgramFolder(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(f.ConfigIni(), QCoreApplication::applicationDirPath() + "/config.ini");
}

}  // namespace
}  // namespace melodeck
