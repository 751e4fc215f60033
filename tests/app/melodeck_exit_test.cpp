// The installed program's exit status and its one line when there is no display: what a
// service manager sees.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace melodeck {
namespace {

using test::WaitUntil;

// The program in a program folder of the test's own, with the shipped theme and an empty
// music folder.
class ProgramExit : public ::testing::Test {
 protected:
  void SetUp() override {
    executable = program.file("melodeck");
    // link() fails when the two paths are on different file systems; the copy is for that case.
    ASSERT_TRUE(::link(MELODECK_EXECUTABLE, executable.toLocal8Bit().constData()) == 0 ||
                QFile::copy(MELODECK_EXECUTABLE, executable));
    ASSERT_TRUE(test::CopyTree(test::SourcePath("themes/default"), program.file("themes/default")));
    ASSERT_TRUE(QDir().mkpath(program.file("music")));
    env = QProcessEnvironment::systemEnvironment();
    // Defaults for a machine without display or sound; a test changes env before the start to take
    // one of them away. The data folder keeps what the program stores there inside the test's own
    // folder.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_DATA_HOME", program.file("data"));
    // Kept apart so that Stderr() holds nothing from standard output.
    jukebox.setProcessChannelMode(QProcess::SeparateChannels);
  }
  void TearDown() override {
    // A failed ASSERT leaves a test early with the program still running; it must end before its
    // folder is removed.
    if (jukebox.state() != QProcess::NotRunning) {
      jukebox.kill();
      jukebox.waitForFinished(10000);
    }
  }
  // `extra` follows the [Main] keys, so plain keys in it belong to that section.
  void WriteConfig(const QByteArray& extra = "") {
    program.write("config.ini", "[Main]\nStartPath=" + program.file("music").toUtf8() + "\nTheme=default\n" + extra);
  }
  // Runs the program to its end; its exit code, or -1 when it crashed or did not end.
  int Run() {
    jukebox.setProcessEnvironment(env);
    jukebox.start(executable, {});
    // A program that could not be started also ends up here as -1, a value no normal exit status
    // has.
    if (!jukebox.waitForFinished(60000) || jukebox.exitStatus() != QProcess::NormalExit) return -1;
    return jukebox.exitCode();
  }
  QStringList Log() const {
    QStringList out;
    // Cuts the 19 characters of the time stamp, so the texts compared in the tests begin with the
    // blank that follows it.
    for (const QString& line : QString::fromUtf8(program.read("melodeck.log")).split("\r\n", Qt::SkipEmptyParts))
      out << line.mid(19);
    return out;
  }
  // Reading empties the buffer: a second call returns only what has arrived since the first.
  QString Stderr() { return QString::fromLocal8Bit(jukebox.readAllStandardError()); }

  test::TempFolder program;
  QString executable;
  QProcessEnvironment env;
  QProcess jukebox;
};

TEST_F(ProgramExit, NoDisplayIsSaidInOneLine) {
  WriteConfig();
  // Two ways to have no display: the empty string stands for DISPLAY not being set at all, ":987"
  // for a server that does not answer.
  for (const char* display : {"", ":987"}) {
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Removed so that a Wayland session on the machine running the test plays no part.
    env.remove("WAYLAND_DISPLAY");
    if (*display)
      env.insert("DISPLAY", display);
    else
      env.remove("DISPLAY");
    EXPECT_EQ(Run(), 4) << display;
    // Kept in a variable because it is checked twice and can be read only once.
    const QString err = Stderr();
    EXPECT_TRUE(err.startsWith("melodeck: no display to show the jukebox on (")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_FALSE(QFile::exists(program.file("melodeck.log")));  // it never started
  }
}

// Closing the window still without a folder ends with status 2: the Xorg tests type into it.
TEST_F(ProgramExit, NoMusicFolderWaitsInTheSettingsWindowAndASignalStillEndsIt) {
  // No StartPath here, which is what sends the program to its settings window.
  program.write("config.ini", "[Main]\nTheme=default\n");
  jukebox.setProcessEnvironment(env);
  jukebox.start(executable, {});
  ASSERT_TRUE(jukebox.waitForStarted(10000));
  // The log line shows that the window has been reached; a signal sent earlier would test start-up
  // instead.
  ASSERT_TRUE(WaitUntil([&] { return Log().contains(" : Fenetre de Config"); }, 60000)) << Log().join("\n").toStdString();
  EXPECT_EQ(jukebox.state(), QProcess::Running);
  ASSERT_EQ(::kill(pid_t(jukebox.processId()), SIGTERM), 0);
  ASSERT_TRUE(jukebox.waitForFinished(30000));
  // A SIGTERM the program did not handle would show as a crash exit, so this proves that it ended
  // by its own code.
  EXPECT_EQ(jukebox.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(jukebox.exitCode(), 0) << Stderr().toStdString();
  EXPECT_TRUE(Log().contains(" : Signal SIGTERM recu, fin du programme")) << Log().join("\n").toStdString();
}

TEST_F(ProgramExit, NoAudioOutputEndsWithAFailureStatus) {
  WriteConfig();
  // Replaces the dummy driver set in SetUp. Status 3 sets this failure apart from the 4 of a
  // missing display.
  env.insert("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_EQ(Run(), 3) << Stderr().toStdString();
  EXPECT_TRUE(Log().contains(" : Impossible de demarrer la sortie audio, fin du programme")) << Log().join("\n").toStdString();
}

TEST_F(ProgramExit, ATerminationSignalIsLoggedAndEndsNormally) {
  WriteConfig();
  jukebox.setProcessEnvironment(env);
  jukebox.start(executable, {});
  ASSERT_TRUE(jukebox.waitForStarted(10000));
  // Waits for the theme to be loading, so that the signal meets a program with a valid
  // configuration well into its start.
  ASSERT_TRUE(WaitUntil([&] { return Log().contains(" : Chargement du theme default (LoadTheme)"); }, 60000))
      << Log().join("\n").toStdString();
  ASSERT_EQ(::kill(pid_t(jukebox.processId()), SIGTERM), 0);
  ASSERT_TRUE(jukebox.waitForFinished(30000));
  EXPECT_EQ(jukebox.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(jukebox.exitCode(), 0) << Stderr().toStdString();
  EXPECT_TRUE(Log().contains(" : Signal SIGTERM recu, fin du programme")) << Log().join("\n").toStdString();
}

}  // namespace
}  // namespace melodeck
