#pragma once
// Saves killed at random, as a power cut kills them: the test binary starts itself again as a
// child process that starts the jukebox of a program folder and saves over and over, through
// the action that saves, until the test kills it. A fresh process rather than a fork, since a
// fork of a process whose thread pool has started keeps the pool's books and not its threads.
// Header-only: the child builds a Form_Main.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <map>
#include <random>
#include <thread>

#include <csignal>

#include "control/form_main.h"
#include "platform/display/display.h"
#include "platform/ini/ini.h"
#include "platform/toolkit/message_box.h"
#include "support/fake_media_engine.h"
#include "support/fake_windows.h"
#include "support/process_hooks.h"
#include "support/wait_until.h"

namespace melodeck::test {

// The started jukebox a saver works on.
struct SavingChild {
  Form_Main& f;
  FakeMediaEngine& media;
  FakeKeyboard& keyboard;
  FakeSettingsWindow& settings;
};

// One save; i = 0, 1, 2, ... in the child's loop.
using Saver = std::function<void(SavingChild& child, int i)>;

inline std::map<QString, Saver>& Savers() {
  static std::map<QString, Saver> savers;
  return savers;
}

// Makes a saver known to the children of this binary; call from a static initialiser (true).
inline bool AddSaver(const QString& name, Saver saver) {
  Savers()[name] = std::move(saver);
  return true;
}

namespace saving_child {

constexpr const char* kNameVariable = "MELODECK_SAVING_CHILD";
constexpr const char* kFolderVariable = "MELODECK_SAVING_CHILD_FOLDER";

// In a child, before the test binary makes its application: the jukebox and the saver's loop,
// which ends only when the child is killed.
inline void RunIfAsked() {
  const QString name = qEnvironmentVariable(kNameVariable);
  if (name.isEmpty()) return;
  const auto saver = Savers().find(name);
  if (saver == Savers().end()) {
    std::fprintf(stderr, "saving child: no saver %s\n", qPrintable(name));
    std::_Exit(2);
  }
  int argc = 1;
  char arg0[] = "saving-child";
  char* argv[] = {arg0, nullptr};
  QApplication app(argc, argv);
  RecordingMessageBoxes boxes;
  ScopedMessageBoxes installed(&boxes);
  FakeDisplayBackend display({1920, 1080, 24}, {{1920, 1080, 24}});
  FakeMediaEngine media;
  FakeKeyboard keyboard;
  FakeSettingsWindow settings;
  FormMainOptions options;
  options.programFolder = qEnvironmentVariable(kFolderVariable);
  options.display = &display;
  options.media = &media;
  options.keyboard = &keyboard;
  options.settings = &settings;
  Form_Main f(options);
  f.waitClock = [t = 0.0]() mutable { return t += 1000; };  // blinks that never wait
  f.Form_Load();
  media.Init(-1, 44100, 0, nullptr);
  SavingChild child{f, media, keyboard, settings};
  for (int i = 0;; ++i) saver->second(child, i);
}

inline const bool kHooked = AddProcessHooks(&RunIfAsked, nullptr);

}  // namespace saving_child

// `rounds` times: starts a child that runs the saver `name` on the jukebox of `programFolder`
// and waits until `changed` says the files differ from how the round found them (a save has
// begun or landed); then kills the child, in odd rounds at once (a writer that is not atomic
// is caught half-way), in even rounds after a random time of up to `spanUs` microseconds;
// then calls `check` (the INI cache emptied first). A child that ends by itself fails the test.
inline void KillWhileSaving(const QString& name, const QString& programFolder, int rounds,
                            const std::function<bool()>& changed, int spanUs, const std::function<void()>& check) {
  std::mt19937 random(11);
  for (int round = 0; round < rounds && !testing::Test::HasFailure(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(saving_child::kNameVariable), name);
    env.insert(QString::fromLatin1(saving_child::kFolderVariable), programFolder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForStarted(60000));
    const bool landed = WaitUntil(
        [&] {
          ClearIniCache();
          return changed() || child.state() != QProcess::Running;
        },
        60000);
    const unsigned delay = unsigned(random()) % unsigned(spanUs);
    if (round % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(delay));
    const bool running = child.state() == QProcess::Running;
    if (running) ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(60000);
    ASSERT_TRUE(running) << "the saving child ended by itself, status " << child.exitCode();
    ASSERT_TRUE(landed) << "no save landed";
    ClearIniCache();
    check();
  }
}

}  // namespace melodeck::test
