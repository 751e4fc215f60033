#pragma once
// A started jukebox for tests of the zone actions: the default theme, the demo library as the
// music folder (plus what a test writes into it before the start), a fake media engine, the
// fake windows, the no-credit sound on a fake graph and a blink clock that never waits.
// Header-only.

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

#include "control/actions.h"
#include "control/folder_list.h"
#include "control/form_main.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "render/composition.h"
#include "render/painters.h"
#include "support/fake_media_engine.h"
#include "support/fake_windows.h"
#include "support/test_jukebox.h"

namespace melodeck::test {

// Puts the command cursor on the entry of `word`, with the choice `value` current (none given:
// the current choice stays); false when no entry has that word.
inline bool SelectCommand(CommandTable& c, const QString& word, const QString& value = {}) {
  for (int g = 1; g < int(c.Entries.size()); ++g)
    for (int i = 1; i < int(c.Entries[size_t(g)].size()); ++i) {
      CommandEntry& e = c.Entries[size_t(g)][size_t(i)];
      if (e.CommandName != word) continue;
      c.CommandCurrentId = std::int16_t(g);
      c.CommandCurrentIndex = std::int16_t(i);
      for (int v = 1; v < kCommandChoices; ++v)
        if (!value.isEmpty() && e.CommandChoiceValue[size_t(v)] == value) e.CommandChoiceCurrent = std::int16_t(v);
      return true;
    }
  return false;
}

class ActionJukebox {
 public:
  // `main` adds lines to config.ini's [Main]; `files` writes into the program folder (the
  // music folder is "music/") before the start; the jukebox starts in the folder `start` of
  // the music folder (a page turn costs a test much more than a start in the right folder).
  explicit ActionJukebox(const QByteArray& main = {}, const std::function<void(ActionJukebox&)>& files = {},
                         const QString& start = {}, DisplayMode screen = {1920, 1080, 24})
      : jb(screen, {screen}) {
    jb.media = &media;
    jb.keyboard = &keyboard;
    jb.settings = &settings;
    jb.videoWindow = &video;
    jb.InstallTheme();
    music = jb.InstallDemoLibrary();
    if (files) files(*this);
    WriteConfig(main, start);
    Form_Main& f = jb.form();
    f.waitClock = [t = 0.0]() mutable { return t += 1000; };
    f.Form_Load();
    // The heartbeat ticks only when a test calls Timer1_Timer: in the jukebox the handler's
    // guard keeps it out of an action's blinks and page turns, which let events through, and a
    // tick there (one in a while, on a loaded machine) would start the "charging" transition
    // under the test's feet. The timer still starts and stops as the actions say.
    QObject::disconnect(&f.Timer1, &QTimer::timeout, &f, nullptr);
    media.Init(-1, 44100, 0, nullptr);  // streams can be made (the real start-up does this too)
    noCredit = std::static_pointer_cast<FakeMediaGraph>(media.CreateGraph());
    s().sounds.SoundNoCredit.Control = noCredit;
    s().sounds.SoundNoCredit.Position = noCredit;
  }

  // config.ini as the jukebox starts with it.
  void WriteConfig(const QByteArray& main, const QString& start = {}) const {
    jb.WriteConfig("[Main]\nStartPath=" + NormalizeFolderPath(Music(start)).toUtf8() +
                   "\nDefaultOrder=alpha\nShowMainZone=true\n" + main);
  }

  Form_Main& f() { return jb.form(); }
  JukeboxState& s() { return jb.state(); }
  int N() { return s().theme.ZoneListNbTracksParColonne; }  // cells per page

  // Writes a file of the program folder (a track needs no real sound for the fake engine).
  QString Write(const QString& name, const QByteArray& bytes = "x") const { return jb.folder.write(name, bytes); }
  QString Music(const QString& relative) const { return JoinPath(music, relative); }

  // Lists the current folder again and draws the zone list (for files written after start).
  void Relist() {
    CreateList(s(), s().ProgramFolder);
    DrawZoneList(s(), f().screen);
  }

  // Shows a folder of the music folder at once, as if entered without a page turn, `depth`
  // levels below the start folder.
  void Visit(const QString& relative, int depth = 0) {
    FolderState& folders = s().folders;
    folders.CurrentPath = NormalizeFolderPath(Music(relative));
    folders.FolderDepth = depth;
    folders.FolderStackPath[size_t(depth)] = folders.CurrentPath;
    s().list.ZoneListPage = 0;
    Relist();
  }

  // The cell of the double page that shows `name`, or -1.
  int Cell(const QString& name) {
    for (int i = 0; i < 2 * N(); ++i)
      if (s().list.InfoTitre[size_t(i)] == name) return i;
    return -1;
  }
  // Puts the cursor on cell i (as the key handler does before a confirm).
  void PointAt(int i) {
    s().list.CursorColumn = float(i / N() + 1);
    s().list.CursorRow = float(i % N() + 1);
    s().list.ListCursor = i;
  }
  // Confirms the entry named `name` of the double page shown; false when it is not there.
  bool Confirm(const QString& name) {
    const int i = Cell(name);
    if (i < 0) return false;
    PointAt(i);
    Valider(f(), i);
    return true;
  }
  // Turns to the page of the current list that holds `name` (the page turn records the page
  // in the folder stack) and puts the cursor on it.
  bool Show(const QString& name) {
    const auto& list = s().list.List_List;
    for (size_t e = 0; e < list.size(); ++e) {
      if (list[e].Name != name) continue;
      const int page = int(e) / (2 * N());
      if (page != s().list.ZoneListPage) {
        s().list.ZoneListPage = page;
        PageAnim(s(), f().screen, QStringLiteral("+"));
      }
      PointAt(int(e) % (2 * N()));
      return true;
    }
    return false;
  }

  // Times the no-credit sound was started from its beginning.
  int NoCreditSounds() const { return int(noCredit->calls.count(QStringLiteral("Run"))); }

  // The counts of stats.ini once every queued count is written.
  QString Count(const QString& key) {
    f().playCounts.Flush();
    return ReadIni(JoinPath(s().ProgramFolder, QStringLiteral("stats.ini")), QStringLiteral("PayingCount"), key);
  }

  // A queue of tracks of the music folder ("Spoken Word/01 - Melodeck - Welcome.mp3", ...),
  // each with the given paid and played counts.
  void Queue(const QStringList& relative, int paid = 1, int played = 0) {
    for (const QString& r : relative) s().queue.Append(Music(r), LastComponent(r), paid, played);
  }

  TestJukebox jb;
  FakeMediaEngine media;
  FakeKeyboard keyboard;
  FakeSettingsWindow settings;
  FakeVideoWindow video;
  QString music;
  std::shared_ptr<FakeMediaGraph> noCredit;
};

}  // namespace melodeck::test
