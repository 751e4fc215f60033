#pragma once
// A whole jukebox for tests: Form_Main in a scratch program folder, with a fake display (or the
// system's, see `systemDisplay`), the message boxes recorded and the log's clock fixed at
// 2024-03-01 18:45:07. Header-only, so that only the tests that use it link control/.

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <memory>

#include "control/form_main.h"
#include "platform/display/display.h"
#include "platform/toolkit/message_box.h"
#include "support/temp_folder.h"

namespace melodeck::test {

class TestJukebox {
 public:
  explicit TestJukebox(DisplayMode screen = {1920, 1080, 24},
                       std::vector<DisplayMode> modes = {{1920, 1080, 24}, {1280, 1024, 24}, {1024, 768, 24},
                                                         {800, 600, 24}})
      : display(screen, std::move(modes)), installedBoxes_(&boxes) {}

  // Writes config.ini of the program folder.
  void WriteConfig(const QByteArray& ini) const { folder.write(QStringLiteral("config.ini"), ini); }

  // Copies a theme of the source tree into the program folder's themes/ (a copy: tests may
  // change it) and returns its folder.
  QString InstallTheme(const QString& name = QStringLiteral("default")) const {
    const QString to = folder.file(QStringLiteral("themes/") + name);
    CopyTree(SourcePath(QStringLiteral("themes/") + name), to);
    return to;
  }
  // The program folder's music/ (made when missing): a music folder that exists.
  QString MusicFolder() const {
    QDir().mkpath(folder.file(QStringLiteral("music")));
    return folder.file(QStringLiteral("music"));
  }
  QByteArray MusicFolderUtf8() const { return MusicFolder().toUtf8(); }
  // Copies the demo library into the program folder's music/ and returns that folder.
  QString InstallDemoLibrary() const {
    const QString to = folder.file(QStringLiteral("music"));
    CopyTree(SourcePath(QStringLiteral("demo/library")), to);
    return to;
  }

  // The jukebox, built on first use (set `settings`, `keyboard`, `videoWindow`, `media` before).
  Form_Main& form() {
    if (!form_) {
      FormMainOptions options;
      options.programFolder = folder.path();
      options.display = systemDisplay ? nullptr : &display;
      options.settings = settings;
      options.keyboard = keyboard;
      options.videoWindow = videoWindow;
      options.media = media;
      options.logClock = [this] { return clockMs; };
      form_ = std::make_unique<Form_Main>(options);
    }
    return *form_;
  }
  JukeboxState& state() { return form().state; }
  void Destroy() { form_.reset(); }

  // The log's lines without their time stamps ("2024-03-01 18:45:07" is 19 characters).
  QStringList LogMessages() const {
    QStringList out;
    for (const QString& line : QString::fromUtf8(folder.read(QStringLiteral("melodeck.log"))).split(QStringLiteral("\r\n")))
      if (!line.isEmpty()) out << line.mid(19);
    return out;
  }

  TempFolder folder;
  FakeDisplayBackend display;
  bool systemDisplay = false;  // true: the jukebox's own backend (XRandR under X11), not `display`
  RecordingMessageBoxes boxes;
  SettingsWindow* settings = nullptr;
  OnScreenKeyboard* keyboard = nullptr;
  VideoWindowHost* videoWindow = nullptr;
  MediaEngine* media = nullptr;  // nullptr: the real engine (SDL's dummy driver in tests)
  qint64 clockMs = QDateTime(QDate(2024, 3, 1), QTime(18, 45, 7)).toMSecsSinceEpoch();

 private:
  ScopedMessageBoxes installedBoxes_;
  std::unique_ptr<Form_Main> form_;
};

}  // namespace melodeck::test
