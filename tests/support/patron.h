#pragma once
// A started jukebox driven as a patron drives it: the default theme, the demo library as the
// music folder, Qt key events on Form_Main and mouse or touch events on its surface, with
// helpers to look at the cells, boxes and log lines a step changes. With
// MELODECK_INPUT_SHOTS naming a folder, Shot() saves the screen there as a PNG file.
// Header-only.

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPointingDevice>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "control/form_main.h"
#include "render/composition_steps.h"
#include "render/placement.h"
#include "render/playback_view.h"
#include "support/fake_media_engine.h"
#include "support/fake_windows.h"
#include "support/test_jukebox.h"
#include "support/wait_until.h"

namespace melodeck::test {

// config.ini after the [Main] line with the start path and the mode line: every zone shown
// and active, coins handled, and the keys of a cabinet.
inline const QByteArray kPatronConfig =
    "\nOrientation=horizontal\nDefaultOrder=alpha\nShowCover=true\nShowFolderCover=true\nShowFileCover=true\n"
    "ShowTrackNum=true\nShowMainZone=true\nActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\n"
    "ShowCommandZone=true\nActiveCommandZone=true\nManageCoin=true\n"
    "[Key]\nhaut=38\nbas=40\ngauche=37\ndroite=39\nValider=13\nretour=8\nConfig=123\nQuitter=27\ngotonextzone=9\n"
    "insertcoin=45\nPreview=116\nStop=117\nPlay=118\nPause=119\nNext=120\n";

struct PatronOptions {
  explicit PatronOptions(DisplayMode size = {1920, 1080, 24}) : screen(size) {}
  DisplayMode screen;
  bool realMedia = false;              // the engine on FFmpeg and SDL (SDL's dummy driver), not the fake
  SettingsWindow* settings = nullptr;  // nullptr: a FakeSettingsWindow
  OnScreenKeyboard* keyboard = nullptr;
  std::function<void(const QString& music)> prepare;  // changes the music folder before the start
};

// Blinks do not wait (their clock jumps a second a read); the heartbeat runs while a test
// waits for a state (WaitFor).
class Patron {
 public:
  explicit Patron(const QByteArray& mode, DisplayMode screen = {1920, 1080, 24})
      : Patron(mode, PatronOptions(screen)) {}
  Patron(const QByteArray& mode, PatronOptions options) : jb(options.screen, {options.screen}) {
    if (!options.realMedia) jb.media = &media;
    jb.settings = options.settings ? options.settings : &settings;
    jb.keyboard = options.keyboard;
    jb.InstallTheme();
    music = jb.InstallDemoLibrary();
    if (options.prepare) options.prepare(music);
    jb.WriteConfig("[Main]\nStartPath=" + music.toUtf8() + "\n" + mode + kPatronConfig);
    f().waitClock = [t = 0.0]() mutable { return t += 1000; };
    f().Form_Load();
    if (!options.realMedia) media.Init(-1, 44100, 0, nullptr);
  }

  Form_Main& f() { return jb.form(); }
  JukeboxState& s() { return jb.state(); }
  const QImage& screen() { return f().screen.Picture_Main.image(); }
  QString Music(const QString& relative) const { return music + "/" + relative; }

  static QImage Region(const QImage& image, const PixelRect& r) {
    return image.copy(r.x, r.y, r.w, r.h).convertToFormat(QImage::Format_ARGB32);
  }
  PixelRect Cell(int side, int row) { return PlaceInZoneList(s().theme, CellHilightRect(s().theme, side, row)); }
  // The cell as the zone list shows it highlighted, and plain (the screen is at scale 1).
  QImage Twin(int side, int row) {
    return Region(f().screen.Picture_CacheHilight.image(), InZoneListCache(s().theme, CellHilightRect(s().theme, side, row)));
  }
  QImage Plain(int side, int row) {
    return Region(f().screen.Picture_Cache.image(), InZoneListCache(s().theme, CellHilightRect(s().theme, side, row)));
  }
  QImage Shown(const PixelRect& r) { return Region(screen(), r); }
  PixelRect CoinBox() {
    const ThemeModel& t = s().theme;
    return PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainInsertCoin.Box);
  }
  // The main zone's two message lines.
  PixelRect MessageBox() {
    const ThemeModel& t = s().theme;
    const PixelRect a = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainInfosZoneLigne1.Box);
    const PixelRect b = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainInfosZoneLigne2.Box);
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
  }
  PixelRect PlaylistButton(const ButtonRect& r) {
    const ThemeModel& t = s().theme;
    return PlaceInBlock(t, t.BlockPlaylistX, t.BlockPlaylistY, r);
  }
  // Row i of the command zone's current group whose entry is `name`; 0 when none.
  int CommandRow(const QString& name) {
    const CommandTable& c = s().command;
    const int g = c.CommandCurrentId;
    for (int i = 1; g >= 0 && g < kCommandGroups && i <= c.CommandNb[size_t(g)]; ++i)
      if (c.Entry(g, i).CommandName == name) return i;
    return 0;
  }

  QStringList LogSince(int lines) { return jb.LogMessages().mid(lines); }
  int LogSize() { return int(jb.LogMessages().size()); }
  void Shot(const QString& name) { Shot(name, screen()); }
  static void Shot(const QString& name, const QImage& image) {
    const QString folder = qEnvironmentVariable("MELODECK_INPUT_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    image.save(folder + "/" + name + ".png");
  }

  void Key(Qt::Key key) { QTest::keyClick(&f(), key); }
  // A mouse click at the middle of r.
  void Touch(const PixelRect& r) { QTest::mouseClick(surface(), Qt::LeftButton, {}, Centre(r)); }
  // A finger's tap in r, as a touch screen sends it (the toolkit makes the mouse events of it).
  // Taps in a row land a quarter of r's width apart in turn: two taps at one place in quick
  // succession make a double click, which presses once.
  void Tap(const PixelRect& r) {
    shifted_ = !shifted_;
    Tap(Centre(r) + QPoint(shifted_ ? r.w / 4 : 0, 0));
  }
  void Tap(QPoint at) {
    const QPoint inWindow = surface()->mapTo(&f(), at);
    QTest::touchEvent(f().windowHandle(), touchScreen()).press(0, inWindow);
    QTest::touchEvent(f().windowHandle(), touchScreen()).release(0, inWindow);
  }
  // A finger's tap at `at` of `widget`, in the window that shows it.
  static void TapOn(QWidget& widget, QPoint at) {
    QWidget* top = widget.window();
    const QPoint inWindow = widget.mapTo(top, at);
    QTest::touchEvent(top->windowHandle(), touchScreen()).press(0, inWindow);
    QTest::touchEvent(top->windowHandle(), touchScreen()).release(0, inWindow);
  }
  // A finger pressed at `from`, moved to `to` and lifted there.
  void Drag(QPoint from, QPoint to) {
    QWindow* w = f().windowHandle();
    const QPoint a = surface()->mapTo(&f(), from), b = surface()->mapTo(&f(), to);
    QTest::touchEvent(w, touchScreen()).press(0, a);
    QTest::touchEvent(w, touchScreen()).move(0, (a + b) / 2);
    QTest::touchEvent(w, touchScreen()).move(0, b);
    QTest::touchEvent(w, touchScreen()).release(0, b);
  }
  QWidget* surface() { return &f().screen.Picture_Main; }
  static QPoint Centre(const PixelRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

  // Runs the event loop (the heartbeat with it) until cond holds; false after timeoutMs.
  bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 30000) { return WaitUntil(cond, timeoutMs); }

  FakeMediaEngine media;
  FakeSettingsWindow settings;
  TestJukebox jb;
  QString music;

 private:
  static QPointingDevice* touchScreen() {
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
  }
  bool shifted_ = false;
};

}  // namespace melodeck::test
