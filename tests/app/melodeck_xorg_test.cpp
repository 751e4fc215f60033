// The installed program on a real X server (Xorg, dummy driver): the full-screen mode of its
// config.ini holds while it runs and the desktop's mode comes back when it ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <unistd.h>

#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/xorg_server.h"

namespace melodeck {
namespace {

using test::kXorgStartMode;
using test::WaitUntil;

const bool kOnXorg = test::RunThisProcessOnXorg();

constexpr DisplayMode kConfigured{1280, 1024, 24};  // "1280x1024 32bits" on a depth-24 screen
const QString kRestoreLine = QString::fromUtf8(" Retour résolution d'origine 1920 x 1080 x 24");

// The program in a program folder of the test's own (the folder of the executable holds
// config.ini, the themes and the log): the built executable, the shipped theme and a small
// music folder.
class InstalledJukebox : public test::XorgTest {
 protected:
  void SetUp() override {
    test::XorgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    executable = program.file("melodeck");
    // A hard link where the build tree and the temporary folder share a file system.
    ASSERT_TRUE(::link(MELODECK_EXECUTABLE, executable.toLocal8Bit().constData()) == 0 ||
                QFile::copy(MELODECK_EXECUTABLE, executable));
    ASSERT_TRUE(test::CopyTree(test::SourcePath("themes/default"), program.file("themes/default")));
    ASSERT_TRUE(QDir().mkpath(program.file("music/Demo Artist - Demo Album")));
    program.write("config.ini", "[Main]\nStartPath=" + program.file("music").toUtf8() +
                                    "\nTheme=default\nFullscreen=true\nFullscreenSize=1280x1024 32bits\n"
                                    "tactilemode=false\n[Key]\nQuitter=27\n");
  }

  void TearDown() override {
    if (jukebox.state() != QProcess::NotRunning) {
      jukebox.kill();
      jukebox.waitForFinished(10000);
    }
    test::XorgTest::TearDown();
  }

  // Starts the program on the server's display.
  bool Start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server().display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_DATA_HOME", program.file("data"));  // theme fonts land here, not in the user's home
    jukebox.setProcessEnvironment(env);
    jukebox.setProcessChannelMode(QProcess::MergedChannels);
    jukebox.start(executable, {});
    return jukebox.waitForStarted(10000);
  }

  // Starts the program and waits until it shows full screen in the configured mode.
  bool Launch() {
    if (!Start()) return false;
    return WaitUntil(
        [&] {
          return jukebox.state() != QProcess::Running ||
                 (Mode() == kConfigured && client().HasTopLevelWindow(kConfigured.width, kConfigured.height));
        },
        60000) &&
           jukebox.state() == QProcess::Running;
  }

  // Waits until the program has ended by itself, with status 0.
  bool EndedNormally(int timeoutMs = 30000) {
    if (jukebox.state() != QProcess::NotRunning && !jukebox.waitForFinished(timeoutMs)) return false;
    return jukebox.exitStatus() == QProcess::NormalExit && jukebox.exitCode() == 0;
  }

  QStringList Log() const {
    QStringList out;
    for (const QString& line : QString::fromUtf8(program.read("melodeck.log")).split(QStringLiteral("\r\n")))
      if (!line.isEmpty()) out << line.mid(19);  // without the time stamp
    return out;
  }

  // What the program printed and logged, for failure messages.
  std::string Output() {
    const QString end = jukebox.state() != QProcess::NotRunning ? QStringLiteral("still running")
                        : jukebox.exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("ended by a signal")
                            : QStringLiteral("exit %1").arg(jukebox.exitCode());
    return (end + "\n" + QString::fromLocal8Bit(jukebox.readAll()) + "\n--- melodeck.log\n" + Log().join("\n"))
        .toStdString();
  }

  test::TempFolder program;
  QString executable;
  QProcess jukebox;
};

TEST_F(InstalledJukebox, TheModeHoldsWhileItRunsAndComesBackOnTheQuitKey) {
  ASSERT_TRUE(Launch()) << Output();
  EXPECT_EQ(Mode(), kConfigured);
  // Escape until the program ends: a key typed while start-up is still busy is dropped.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (jukebox.state() == QProcess::Running && std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(client().TypeKey(XK_Escape));
    jukebox.waitForFinished(250);
  }
  ASSERT_TRUE(EndedNormally(1000)) << Output();
  EXPECT_EQ(Mode(), kXorgStartMode);
  const QStringList log = Log();
  EXPECT_TRUE(log.contains(kRestoreLine)) << Output();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.back(), " Fin ");
}

TEST_F(InstalledJukebox, TheModeComesBackOnSigterm) {
  ASSERT_TRUE(Launch()) << Output();
  ASSERT_EQ(::kill(pid_t(jukebox.processId()), SIGTERM), 0);
  ASSERT_TRUE(EndedNormally()) << Output();
  EXPECT_EQ(Mode(), kXorgStartMode);
  EXPECT_TRUE(Log().contains(kRestoreLine)) << Output();
  EXPECT_FALSE(Log().contains(" Fin "));  // not the Quit key's way
}

TEST_F(InstalledJukebox, WithoutAMusicFolderTheSettingsWindowOpensAndClosingItEndsWithStatus2) {
  program.write("config.ini", "[Main]\nTheme=default\nFullscreen=true\nFullscreenSize=1280x1024 32bits\n");
  ASSERT_TRUE(Start()) << Output();
  ASSERT_TRUE(WaitUntil([&] { return Log().contains(" : Fenetre de Config"); }, 60000)) << Output();
  // Escape closes the window as its close box does; until it has the focus, the keys go nowhere.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (jukebox.state() == QProcess::Running && std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(client().TypeKey(XK_Escape));
    jukebox.waitForFinished(250);
  }
  ASSERT_EQ(jukebox.state(), QProcess::NotRunning) << Output();
  EXPECT_EQ(jukebox.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(jukebox.exitCode(), 2) << Output();
  EXPECT_EQ(Mode(), kXorgStartMode);  // not switched yet: the first reading stopped before it
  const QStringList log = Log();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.back(), " : Aucun dossier de musique (StartPath) dans config.ini : fin du programme") << Output();
  EXPECT_FALSE(log.contains(" : Quitter fenetre de config"));  // closed, not cancelled
}

}  // namespace
}  // namespace melodeck
