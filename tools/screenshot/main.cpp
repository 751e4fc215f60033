// melodeck-screenshot: starts the jukebox of a program folder offscreen, as the installed
// jukebox starts (its config.ini, theme and music folder), puts it in the state the options
// ask for, and saves Picture_Main as a PNG: the screen exactly as the jukebox draws it.
//
//   melodeck-screenshot PROGRAM_FOLDER OUT.png [options]
//     --screen WxH       the primary screen (default 1920x1080)
//     --orientation O    horizontal or vertical (default: config.ini's)
//     --folder PATH      the folder shown, relative to the music folder
//     --page N           the double page shown (from 0)
//     --cursor C,R       the zone-list cursor: column 1 or 2, row from 1
//     --zone Z           the zone with the focus: list, main, playlist or command
//     --button B         the button under the cursor (stop, play, load, ...)
//     --queue N          queues the first N tracks of the folder shown
//     --playing K        entry K of the queue plays (K from 1), with --remain seconds left
//     --remain S         the playing entry's time left, in seconds (default 161)
//     --credits N        credits
//     --ticks T          timer ticks since the last key (the big-cover preview lasts 19)
//     --message WORD     the main zone's message (nowplaying, addtoplaylist, currentpath, ...)
//     --page-turn D:F    turns the page (D "+" or "-"), or enters --folder, and keeps frame F
//                        of the turn
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QImage>

#include <cstdio>
#include <optional>

#include "control/folder_list.h"
#include "control/form_main.h"
#include "control/load_theme.h"
#include "platform/display/display.h"
#include "platform/fs/fs.h"
#include "platform/toolkit/screen.h"
#include "render/composition.h"
#include "render/painters.h"

namespace melodeck {
namespace {

int Fail(const QString& why) {
  std::fprintf(stderr, "melodeck-screenshot: %s\n", why.toLocal8Bit().constData());
  return 2;
}

// Keeps the surface as it is shown at its n-th repaint.
class FrameGrabber : public QObject {
 public:
  FrameGrabber(ScreenPictureBox& box, int paint) : box_(box), paint_(paint) { box.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && paints_++ == paint_) frame = box_.image().copy();
    return false;
  }
  QImage frame;

 private:
  ScreenPictureBox& box_;
  int paint_;
  int paints_ = 0;
};

int Run(const QStringList& arguments) {
  QCommandLineParser p;
  p.addPositionalArgument("program", "the program folder (config.ini, themes/, the music folder)");
  p.addPositionalArgument("out", "the PNG to write");
  const QCommandLineOption screenOpt("screen", "primary screen", "WxH", "1920x1080");
  const QCommandLineOption orientationOpt("orientation", "horizontal or vertical", "O");
  const QCommandLineOption folderOpt("folder", "folder shown, relative to the music folder", "PATH");
  const QCommandLineOption pageOpt("page", "double page", "N");
  const QCommandLineOption cursorOpt("cursor", "zone-list cursor", "C,R");
  const QCommandLineOption zoneOpt("zone", "zone with the focus", "Z");
  const QCommandLineOption buttonOpt("button", "button under the cursor", "B");
  const QCommandLineOption queueOpt("queue", "tracks of the folder shown to queue", "N");
  const QCommandLineOption playingOpt("playing", "queue entry that plays", "K");
  const QCommandLineOption remainOpt("remain", "seconds left of the entry that plays", "S", "161");
  const QCommandLineOption creditsOpt("credits", "credits", "N");
  const QCommandLineOption ticksOpt("ticks", "timer ticks since the last key", "T");
  const QCommandLineOption turnOpt("page-turn", "turn the page and keep frame F", "D:F");
  const QCommandLineOption messageOpt("message", "the main zone's message", "WORD");
  p.addOptions({screenOpt, orientationOpt, folderOpt, pageOpt, cursorOpt, zoneOpt, buttonOpt, queueOpt, playingOpt,
                remainOpt, creditsOpt, ticksOpt, turnOpt, messageOpt});
  p.addHelpOption();
  p.process(arguments);
  if (p.positionalArguments().size() != 2) return Fail("usage: melodeck-screenshot PROGRAM_FOLDER OUT.png [options]");
  const QString program = p.positionalArguments()[0], out = p.positionalArguments()[1];
  const QStringList size = p.value(screenOpt).split('x');
  if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0) return Fail("--screen takes WxH");

  FakeDisplayBackend display({size[0].toInt(), size[1].toInt(), 24}, {});
  FormMainOptions options;
  options.programFolder = program;
  options.display = &display;
  Form_Main f(options);
  f.Form_Load();
  if (f.Quitting()) return Fail("the jukebox did not start (see melodeck.log in the program folder)");
  f.Timer1.stop();  // the state stays as asked
  JukeboxState& s = f.state;
  s.InputBusy = 1;

  if (p.isSet(orientationOpt)) {
    s.config.Orientation = p.value(orientationOpt);
    LoadTheme(f);
  }
  const bool turning = p.isSet(turnOpt);
  // Shows a folder below the music folder, as entering it does.
  auto showFolder = [&s](const QString& relative) {
    s.folders.CurrentPath = NormalizeFolderPath(JoinPath(s.config.StartPath, relative));
    s.folders.FolderDepth = int(relative.split('/', Qt::SkipEmptyParts).size());
    CreateList(s, s.ProgramFolder);
  };
  // A turn with a folder enters it from the music folder; without one it turns the page.
  if (p.isSet(folderOpt) && !turning) showFolder(p.value(folderOpt));
  if (p.isSet(pageOpt)) s.list.ZoneListPage = p.value(pageOpt).toInt();
  if (p.isSet(cursorOpt)) {
    const QStringList c = p.value(cursorOpt).split(',');
    if (c.size() != 2) return Fail("--cursor takes C,R");
    s.list.CursorColumn = c[0].toFloat();
    s.list.CursorRow = c[1].toFloat();
  }
  if (p.isSet(zoneOpt)) s.zone.CurrentZone = p.value(zoneOpt);
  if (p.isSet(buttonOpt)) s.zone.CurrentButton = p.value(buttonOpt);
  if (p.isSet(creditsOpt)) s.queue.Credits = p.value(creditsOpt).toInt();
  if (p.isSet(queueOpt)) {
    int n = p.value(queueOpt).toInt();
    for (const ListEntry& e : s.list.List_List)
      if (n > 0 && e.Type == QLatin1String("file") && s.queue.Append(e.Path, e.Name, 1, 0)) --n;
    s.queue.PlaylistSelected = s.queue.PlaylistCount > 0 ? 1 : 0;
  }
  if (p.isSet(playingOpt)) {
    const int k = p.value(playingOpt).toInt();
    if (k < 1 || k > s.queue.PlaylistCount) return Fail("--playing names no queue entry");
    s.queue.PlaylistPlaying = k;
    s.queue.PlaylistSelected = k;
    for (int i = 1; i < k; ++i) s.queue.PlaylistPlayed[size_t(i)] = 1;
    s.playback.NowPlayingPath = s.queue.PlaylistPath[size_t(k)];
    s.playback.NowPlayingTitle = s.queue.PlaylistTitle[size_t(k)];
    s.playback.IsPlaying = true;
    s.playback.TrackLength = p.value(remainOpt).toDouble();
    s.playback.TrackPosSeconds = 0;
    s.zone.SetMainInfosState(QStringLiteral("nowplaying"));
  }
  if (p.isSet(messageOpt)) s.zone.SetMainInfosState(p.value(messageOpt));
  s.preview.PreviewIndex = -1;
  DrawZoneList(s, f.screen);
  DrawPlaylist(s, f.screen);
  // The first redraw looks the cover under the cursor up (and starts the preview again), as
  // a key does; the ticks then stand for the time since, as the timer's redraws see it.
  RedrawJukebox(s, f.screen);
  if (p.isSet(ticksOpt)) s.preview.PreviewTicks = p.value(ticksOpt).toInt();

  QImage picture;
  if (turning) {
    const QStringList turn = p.value(turnOpt).split(':');
    if (turn.size() != 2 || (turn[0] != "+" && turn[0] != "-")) return Fail("--page-turn takes +:F or -:F");
    if (p.isSet(folderOpt)) {
      showFolder(p.value(folderOpt));
      s.list.ZoneListPage = 0;
      s.list.CursorColumn = s.list.CursorRow = 1;
    } else {
      const int pages = std::max(s.list.ZoneListPageCount, 1);
      s.list.ZoneListPage = (s.list.ZoneListPage + (turn[0] == "+" ? 1 : pages - 1)) % pages;
    }
    // The first repaint shows the wait skin; frame F is the repaint after it.
    FrameGrabber grabber(f.screen.Picture_Main, 1 + turn[1].toInt());
    PageAnim(s, f.screen, turn[0]);
    picture = grabber.frame;
    if (picture.isNull()) return Fail("the turn has fewer frames");
  } else {
    RedrawJukebox(s, f.screen);
    picture = f.screen.Picture_Main.image();
  }
  if (!picture.save(out, "PNG")) return Fail("cannot write " + out);
  return 0;
}

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  melodeck::DisableHighDpiScaling();
  QApplication app(argc, argv);
  return melodeck::Run(app.arguments());
}
