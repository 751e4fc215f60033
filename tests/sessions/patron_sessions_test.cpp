// Whole sessions of a patron at the started jukebox: Qt key, mouse and touch events on the real
// Form_Main, the media engine on FFmpeg and SDL's dummy driver, the default theme, the demo
// library (its tracks made two seconds long, so that a queue plays out in seconds), the real
// on-screen keyboard and settings window. After each step the state, the log, the screen and
// the files. With MELODECK_INPUT_SHOTS naming a folder, screens are saved there as PNG files.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <set>

#include "control/play_counts.h"
#include "control/saved_playlist.h"
#include "keyboard/form_keyboard.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "settings/config_settings.h"
#include "settings/form_config.h"
#include "settings/form_key_assign.h"
#include "support/keyboard_touch.h"
#include "support/modal_dialog.h"
#include "support/patron.h"
#include "support/run_ffmpeg.h"

namespace melodeck {
namespace {

using test::Patron;
using test::PatronOptions;

constexpr double kTrackSeconds = 2.0;
const QString kAlbum = QStringLiteral("Aurora Lanes/Aurora Lanes - Night Drive");
const QStringList kAlbumTracks = {"01 - Aurora Lanes - Neon Highway.mp3", "02 - Aurora Lanes - City Lights.mp3",
                                  "03 - Aurora Lanes - Last Exit.flac"};

// The audio tracks of a folder of the music copy made kTrackSeconds long, in their own formats.
void ShortenTracks(const QString& folder) {
  for (const QString& name : QDir(folder).entryList({"*.mp3", "*.flac", "*.wav"}, QDir::Files))
    ASSERT_TRUE(test::WriteTone(folder + "/" + name, kTrackSeconds)) << name.toStdString();
}

// What a session sees while the jukebox plays on: each queue entry that starts, with its
// title, and the main zone's messages.
struct Watch {
  std::vector<int> started;
  QStringList titles;
  std::set<QString> messages;
  void Look(const JukeboxState& s) {
    const int k = s.playback.IsPlaying ? s.queue.PlaylistPlaying : 0;
    if (k != last_ && k > 0) {
      started.push_back(k);
      titles << s.playback.NowPlayingTitle;
    }
    last_ = k;
    messages.insert(s.zone.MainInfosState);
  }

 private:
  int last_ = 0;
};

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The log lines that say something went wrong.
QStringList Complaints(const QStringList& log) {
  static const QRegularExpression words(
      "impossible|illisible|Echec|invalide|inconnu|refuse|inutilisable|Probl|incorrect|pleine|limitee|maximal");
  return log.filter(words);
}

bool QueuePlayedOut(const JukeboxState& s, int count) {
  return s.queue.PlaylistCount == count && s.queue.PlaylistPlaying == count && !s.playback.IsPlaying &&
         s.playback.NowPlayingTitle.isEmpty();
}

TEST(PatronByKeys, TwoCoinsAnAlbumThreeTracksPlayedOutBackAndQuit) {
  PatronOptions o;
  o.realMedia = true;
  o.prepare = [](const QString& music) { ShortenTracks(music + "/" + kAlbum); };
  Patron p("tactilemode=false", o);
  JukeboxState& s = p.s();
  ASSERT_FALSE(p.f().Quitting());
  EXPECT_EQ(s.zone.MainInfosState, "insertcoin");
  EXPECT_EQ(s.list.InfoTitre[0], "Aurora Lanes");
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), p.Twin(1, 1));
  p.Shot("session-keys-1-started");

  // Two coins.
  const QImage noCredit = p.Shown(p.CoinBox());
  p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Insert);
  EXPECT_EQ(s.queue.Credits, 2);
  EXPECT_EQ(s.zone.MainInfosState, "selecttrack");
  EXPECT_NE(p.Shown(p.CoinBox()), noCredit);

  // Into the artist, then its album: a page turn each, and the main zone says where.
  int lines = p.LogSize();
  const QImage message = p.Shown(p.MessageBox());
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.list.InfoTitre[0], "Aurora Lanes - Night Drive");
  p.Key(Qt::Key_Return);
  EXPECT_EQ(s.folders.FolderDepth, 2);
  EXPECT_EQ(s.folders.CurrentPath, p.Music(kAlbum));
  EXPECT_EQ(p.LogSince(lines).count(" : PageAnim"), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.list.InfoTitre[size_t(i)], kAlbumTracks[i]);
  EXPECT_EQ(s.zone.MainInfosState, "currentpath");
  EXPECT_NE(p.Shown(p.MessageBox()), message);
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), p.Twin(1, 1));
  p.Shot("session-keys-2-album");

  // Two tracks by the cursor: the first plays at once, the second waits; the credits are spent.
  const QImage emptyQueue = p.Shown(QueueBoxRect(s));
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_TRUE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.NowPlayingTitle, kAlbumTracks[0]);
  EXPECT_EQ(s.zone.MainInfosState, "nowplaying");
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.queue.PlaylistCount, 2);
  EXPECT_EQ(s.queue.PlaylistTitle[2], kAlbumTracks[1]);
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_NE(p.Shown(QueueBoxRect(s)), emptyQueue);
  // The queue's marks over the zone list: the playing track's cell and the next one's.
  EXPECT_NE(p.Shown(p.Cell(1, 1)), p.Plain(1, 1));
  EXPECT_NE(p.Shown(p.Cell(1, 2)), p.Plain(1, 2));
  EXPECT_NE(p.Shown(p.Cell(1, 2)), p.Twin(1, 2));
  EXPECT_EQ(p.Shown(p.Cell(1, 3)), p.Plain(1, 3));
  p.Shot("session-keys-3-two-queued");

  // The third by its code, A3: refused without a credit, taken after a third coin.
  p.Key(Qt::Key_A);
  p.Key(Qt::Key_3);
  EXPECT_EQ(s.queue.PlaylistCount, 2);
  EXPECT_EQ(s.list.KeySequence, "");
  p.Key(Qt::Key_Insert);
  EXPECT_EQ(s.queue.Credits, 1);
  p.Key(Qt::Key_A);
  p.Key(Qt::Key_3);
  ASSERT_EQ(s.queue.PlaylistCount, 3);
  EXPECT_EQ(s.queue.PlaylistTitle[3], kAlbumTracks[2]);
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_EQ(s.list.CursorRow, 3);

  // stats.ini: each track once, its album, its artist and the music folder three times.
  p.f().playCounts.Flush();
  const QString program = s.ProgramFolder;
  for (const QString& t : kAlbumTracks) EXPECT_EQ(ReadPlayCount(program, t), 1) << t.toStdString();
  EXPECT_EQ(ReadPlayCount(program, p.Music(kAlbum)), 3);
  EXPECT_EQ(ReadPlayCount(program, p.Music("Aurora Lanes")), 3);
  EXPECT_EQ(ReadPlayCount(program, p.music), 3);

  // The queue plays to its end, each track once, in order, with the transition between them.
  Watch w;
  w.Look(s);
  lines = p.LogSize();
  ASSERT_TRUE(p.WaitFor([&] {
    w.Look(s);
    return QueuePlayedOut(s, 3);
  }));
  EXPECT_EQ(w.started, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w.titles, kAlbumTracks);
  EXPECT_TRUE(w.messages.count("charging"));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.queue.PlaylistPlayed[size_t(k)], 1) << k;
  EXPECT_FALSE(p.LogSince(lines).join('\n').contains("Lecture impossible"));
  // No marks once nothing plays; the cursor stays where the code put it.
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), p.Plain(1, 1));
  EXPECT_EQ(p.Shown(p.Cell(1, 2)), p.Plain(1, 2));
  EXPECT_EQ(p.Shown(p.Cell(1, 3)), p.Twin(1, 3));
  p.Shot("session-keys-4-played-out");

  // Back twice: the start folder, the cursor on the artist it left.
  lines = p.LogSize();
  p.Key(Qt::Key_Backspace);
  p.Key(Qt::Key_Backspace);
  EXPECT_EQ(s.folders.FolderDepth, 0);
  EXPECT_EQ(s.folders.CurrentPath, p.music);
  EXPECT_EQ(s.list.CursorRow, 1);
  EXPECT_EQ(p.LogSince(lines).count(" : Retour"), 2);
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), p.Twin(1, 1));
  p.Shot("session-keys-5-back");

  p.Key(Qt::Key_Escape);
  EXPECT_TRUE(p.f().Quitting());
  EXPECT_EQ(p.jb.LogMessages().last(), " Fin ");
  EXPECT_EQ(Complaints(p.jb.LogMessages()), QStringList{});
}

// A folder of 25 tracks, two pages of the zone list, long enough that none ends by itself
// while a session runs.
void AddHitsFolder(const QString& music) {
  const QString folder = music + "/Jukebox Hits";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString first = folder + "/01 - Jukebox - Hit 01.mp3";
  ASSERT_TRUE(test::WriteTone(first, 60));
  for (int i = 2; i <= 25; ++i)
    ASSERT_TRUE(QFile::copy(first, folder + QStringLiteral("/%1 - Jukebox - Hit %1.mp3").arg(i, 2, 10, QLatin1Char('0'))));
}

QString HitTitle(int i) { return QStringLiteral("%1 - Jukebox - Hit %1.mp3").arg(i, 2, 10, QLatin1Char('0')); }

TEST(PatronByTouch, CoinsPagesNineTracksDoubleClickDragNextBackAndQuit) {
  PatronOptions o({1280, 1024, 24});
  o.realMedia = true;
  o.prepare = AddHitsFolder;
  Patron p("tactilemode=true", o);
  JukeboxState& s = p.s();
  const ThemeModel& t = s.theme;
  ASSERT_FALSE(p.f().Quitting());
  ASSERT_LT(t.ScaleX, 1.0);
  ASSERT_EQ(s.list.InfoTitre[1], "Jukebox Hits");

  // Nine coins, each a tap on the credit box.
  const QImage noCredit = p.Shown(p.CoinBox());
  for (int i = 0; i < 9; ++i) p.Tap(p.CoinBox());
  EXPECT_EQ(s.queue.Credits, 9);
  EXPECT_EQ(s.zone.MainInfosState, "selecttrack");
  EXPECT_NE(p.Shown(p.CoinBox()), noCredit);

  // Into the folder of hits: two pages, the back button drawn.
  const PixelRect back = PlaceInZoneList(t, t.ZoneListNavigationBack);
  const PixelRect next = PlaceInZoneList(t, t.ZoneListNavigationNextPage);
  const PixelRect previous = PlaceInZoneList(t, t.ZoneListNavigationPreviewPage);
  const QImage noBack = p.Shown(back);
  p.Tap(p.Cell(1, 2));
  ASSERT_EQ(s.folders.CurrentPath, p.Music("Jukebox Hits"));
  EXPECT_EQ(s.list.ZoneListPageCount, 2);
  EXPECT_NE(p.Shown(back), noBack);
  const QImage firstPage = p.Shown(p.Cell(1, 1));
  p.Shot("session-touch-1-folder");

  // The page buttons: the second page and back to the first, a page turn each.
  int lines = p.LogSize();
  p.Tap(next);
  EXPECT_EQ(s.list.ZoneListPage, 1);
  EXPECT_EQ(s.list.InfoTitre[0], HitTitle(21));
  EXPECT_NE(p.Shown(p.Cell(1, 1)), firstPage);
  p.Shot("session-touch-2-second-page");
  p.Tap(previous);
  EXPECT_EQ(s.list.ZoneListPage, 0);
  EXPECT_EQ(s.list.InfoTitre[0], HitTitle(1));
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), firstPage);
  EXPECT_EQ(p.LogSince(lines).count(" : PageAnim"), 2);

  // Nine tracks by taps on their cells: the first plays, the credits are spent.
  for (int row = 1; row <= 9; ++row) p.Tap(p.Cell(1, row));
  ASSERT_EQ(s.queue.PlaylistCount, 9);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(s.queue.PlaylistTitle[size_t(k)], HitTitle(k)) << k;
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_TRUE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.NowPlayingTitle, HitTitle(1));
  p.Shot("session-touch-3-nine-queued");

  // A tap on the queue's third row selects it; a double click there plays it.
  const PixelRect box = QueueBoxRect(s);
  const int rowH = ToPixel(PlaylistRowHeight(s.skins) * t.ScaleY);
  const QPoint row3(box.x + box.w / 2, box.y + 2 * rowH + rowH / 2);
  p.Tap(row3);
  EXPECT_EQ(s.queue.PlaylistSelected, 3);
  const QPoint inWindow = p.surface()->mapTo(&p.f(), row3);
  QTest::mouseDClick(p.f().windowHandle(), Qt::LeftButton, {}, inWindow);
  QTest::mouseRelease(p.f().windowHandle(), Qt::LeftButton, {}, inWindow);
  EXPECT_EQ(s.queue.PlaylistPlaying, 3);
  EXPECT_EQ(s.playback.NowPlayingTitle, HitTitle(3));
  EXPECT_EQ(s.queue.PlaylistPlayed[1], 1);
  EXPECT_EQ(s.queue.PlaylistPlayed[3], 1);

  // A drag of the queue upwards scrolls it, and it stays scrolled.
  const QImage still = p.Shown(box);
  p.Drag({box.x + box.w / 2, box.y + box.h - 10}, {box.x + box.w / 2, box.y + 10});
  EXPECT_GT(s.touch.PlaylistScrollY, 0);
  EXPECT_EQ(s.queue.PlaylistPlaying, 3);  // a drag plays nothing
  EXPECT_NE(p.Shown(box), still);
  p.Shot("session-touch-4-queue-dragged");

  // The main zone's next button: the entry after the one playing.
  const PixelRect nextButton = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainBtnNext);
  p.Tap(nextButton);
  EXPECT_EQ(s.queue.PlaylistPlaying, 4);
  EXPECT_EQ(s.playback.NowPlayingTitle, HitTitle(4));

  // The back button: the start folder, no back button any more.
  p.Tap(back);
  EXPECT_EQ(s.folders.FolderDepth, 0);
  EXPECT_EQ(s.folders.CurrentPath, p.music);
  EXPECT_EQ(p.Shown(back), noBack);
  EXPECT_EQ(s.queue.PlaylistCount, 9);
  p.Shot("session-touch-5-back");

  const int quit = p.CommandRow("quit");
  ASSERT_GT(quit, 0);
  p.Tap(CommandRowOnScreen(s, p.f().screen, quit).to);
  EXPECT_TRUE(p.f().Quitting());
  EXPECT_EQ(Complaints(p.jb.LogMessages()), QStringList{});
}

// The queue saved under a name typed on the on-screen keyboard, then loaded back.
TEST(PatronSavedPlaylist, SavedByTheKeyboardLoadedBackByteForByte) {
  FormKeyBoardWindow keyboard([] { return QSize(1920, 1080); });
  PatronOptions o;
  o.realMedia = true;
  o.keyboard = &keyboard;
  Patron p("tactilemode=true", o);
  JukeboxState& s = p.s();
  const ThemeModel& t = s.theme;
  for (int i = 0; i < 3; ++i) p.Tap(p.CoinBox());
  p.Tap(p.Cell(1, 2));
  ASSERT_EQ(s.folders.CurrentPath, p.Music("Spoken Word"));
  p.Tap(p.Cell(1, 1));
  p.Tap(p.Cell(1, 2));
  ASSERT_EQ(s.queue.PlaylistCount, 2);
  const QString path1 = s.queue.PlaylistPath[1], path2 = s.queue.PlaylistPath[2];
  const QString title1 = s.queue.PlaylistTitle[1], title2 = s.queue.PlaylistTitle[2];
  EXPECT_EQ(path2, p.Music("Spoken Word/02 - Melodeck - How to Choose.flac"));

  // The save button opens the keyboard; J, A, Z, Z and its confirm key name the playlist.
  QString typed;
  bool opened = false;
  test::WhenModal<Form_KeyBoard>([&](Form_KeyBoard& d) {
    opened = true;
    // Taps a quarter of a key's width apart in turn, so that the two Z make two presses.
    const auto tap = [&d](int code, int shift) {
      QPoint at;
      ASSERT_TRUE(test::KeyboardKeyCentre(d, code, &at)) << code;
      Patron::TapOn(d.Picture_Keyboard, at + QPoint(shift, 0));
    };
    int shift = 0;
    for (char c : {'J', 'A', 'Z', 'Z'}) tap(c, shift ^= 8);
    typed = s.keyboard.KeyboardText;
    Patron::Shot("session-playlist-1-keyboard", d.grab().toImage());
    tap(13, 0);
  });
  const int lines = p.LogSize();
  p.Tap(p.PlaylistButton(t.BlockPlaylistBtnSave));
  ASSERT_TRUE(opened) << p.LogSince(lines).join('\n');
  EXPECT_EQ(typed, "JAZZ");
  const QString folder = PlaylistsFolder(s.ProgramFolder);
  const QString file = JoinPath(folder, SavedPlaylistFileName(QDate::currentDate(), "JAZZ", QLocale()));
  const QByteArray expected = " 2\r\n" + path1.toUtf8() + "\r\n" + title1.toUtf8() + "\r\n" + path2.toUtf8() + "\r\n" +
                              title2.toUtf8() + "\r\n";
  EXPECT_EQ(FileBytes(file), expected);
  // The zone list shows the playlists folder with the new file.
  EXPECT_EQ(s.folders.CurrentPath, folder);
  EXPECT_EQ(s.list.InfoType[0], "playlist");
  EXPECT_EQ(s.list.InfoPath[0], file);
  p.Shot("session-playlist-2-saved");

  // Back to the folder left; the second entry removed from the queue.
  p.Tap(PlaceInZoneList(t, t.ZoneListNavigationBack));
  EXPECT_EQ(s.folders.CurrentPath, p.Music("Spoken Word"));
  const PixelRect box = QueueBoxRect(s);
  const int rowH = ToPixel(PlaylistRowHeight(s.skins) * t.ScaleY);
  p.Tap(QPoint(box.x + box.w / 2, box.y + rowH + rowH / 2));
  ASSERT_EQ(s.queue.PlaylistSelected, 2);
  p.Tap(p.PlaylistButton(t.BlockPlaylistBtnRemove));
  ASSERT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_EQ(s.queue.Credits, 2);  // the removed entry's credit comes back

  // The load button, then the playlist's cell: the queue as saved, playing from its start
  // for one credit; the zone list back on the folder left.
  p.Tap(p.PlaylistButton(t.BlockPlaylistBtnLoad));
  EXPECT_EQ(s.folders.CurrentPath, folder);
  p.Tap(p.Cell(1, 1));
  ASSERT_EQ(s.queue.PlaylistCount, 2);
  EXPECT_EQ(s.queue.PlaylistPath[1], path1);
  EXPECT_EQ(s.queue.PlaylistTitle[1], title1);
  EXPECT_EQ(s.queue.PlaylistPath[2], path2);
  EXPECT_EQ(s.queue.PlaylistTitle[2], title2);
  EXPECT_EQ(s.queue.PlaylistPlaying, 1);
  EXPECT_EQ(s.playback.NowPlayingTitle, title1);
  EXPECT_EQ(s.queue.Credits, 1);
  EXPECT_EQ(s.folders.CurrentPath, p.Music("Spoken Word"));
  EXPECT_EQ(FileBytes(file), expected);  // loading writes nothing
  p.Shot("session-playlist-3-loaded");
  EXPECT_EQ(Complaints(p.jb.LogMessages()), QStringList{});
}

// The on-screen keyboard by keys: its selection moved onto a key with the arrow keys.
bool SelectKeyboardKey(Form_KeyBoard& d, int code) {
  for (int down = 0; down < 8; ++down) {
    for (int right = 0; right < 16; ++right) {
      if (d.layout.IsKey(d.KeyLine, d.KeyCol) && d.layout.Key(d.KeyLine, d.KeyCol).KeyKey == code) return true;
      QTest::keyClick(&d, Qt::Key_Right);
    }
    QTest::keyClick(&d, Qt::Key_Down);
  }
  return false;
}

// A name typed on the keyboard by keys; a coin dropped meanwhile is credited, not lost.
TEST(PatronSavedPlaylist, NamedByKeysWhileACoinDrops) {
  FormKeyBoardWindow keyboard([] { return QSize(1920, 1080); });
  PatronOptions o;
  o.realMedia = true;
  o.keyboard = &keyboard;
  Patron p("tactilemode=false", o);
  JukeboxState& s = p.s();
  p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.folders.CurrentPath, p.Music("Spoken Word"));
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.queue.PlaylistCount, 1);
  ASSERT_EQ(s.queue.Credits, 1);
  for (int i = 0; i < 4 && s.zone.CurrentZone != "playlist"; ++i) p.Key(Qt::Key_Tab);
  ASSERT_EQ(s.zone.CurrentZone, "playlist");
  for (int i = 0; i < 6 && s.zone.CurrentButton != "save"; ++i) p.Key(Qt::Key_Right);
  ASSERT_EQ(s.zone.CurrentButton, "save");

  bool opened = false;
  test::WhenModal<Form_KeyBoard>([&](Form_KeyBoard& d) {
    opened = true;
    QTest::keyClick(&d, Qt::Key_Insert);  // the coin key
    ASSERT_TRUE(SelectKeyboardKey(d, 'B'));
    QTest::keyClick(&d, Qt::Key_Return);
    ASSERT_TRUE(SelectKeyboardKey(d, 13));
    QTest::keyClick(&d, Qt::Key_Return);
  });
  p.Key(Qt::Key_Return);
  ASSERT_TRUE(opened);
  EXPECT_EQ(s.keyboard.KeyboardText, "B");
  const QString file =
      JoinPath(PlaylistsFolder(s.ProgramFolder), SavedPlaylistFileName(QDate::currentDate(), "B", QLocale()));
  EXPECT_EQ(FileBytes(file), " 1\r\n" + p.Music("Spoken Word/01 - Melodeck - Welcome.mp3").toUtf8() +
                                 "\r\n01 - Melodeck - Welcome.mp3\r\n");
  EXPECT_EQ(s.queue.Credits, 2);
  EXPECT_EQ(s.queue.PendingCoins, 0);
  // The jukebox hears its keys again.
  p.Key(Qt::Key_Insert);
  EXPECT_EQ(s.queue.Credits, 3);
  EXPECT_EQ(Complaints(p.jb.LogMessages()), QStringList{});
}

// The settings window from the command zone: the orientation and the coin key changed, OK.
TEST(PatronSettings, OrientationAndCoinKeyChangedFromTheCommandZone) {
  FormConfigWindow settings;
  PatronOptions o;
  o.realMedia = true;
  o.settings = &settings;
  o.prepare = [](const QString& music) { ShortenTracks(music + "/" + kAlbum); };
  Patron p("Theme=default\ntactilemode=false", o);
  JukeboxState& s = p.s();
  ASSERT_EQ(s.theme.BlockPlaylistY, 360);
  const QString themeIni = p.jb.folder.file("themes/default/theme.ini");
  const QByteArray themeBytes = FileBytes(themeIni);
  // Two tracks of the album queued, the first playing.
  p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.queue.PlaylistCount, 2);
  ASSERT_TRUE(s.playback.IsPlaying);
  const PixelRect queueBefore = QueueBoxRect(s);
  const QImage queueShown = p.Shown(queueBefore);

  // The command zone by the zone key, its "config" row by the cursor keys.
  for (int i = 0; i < 4 && s.zone.CurrentZone != "command"; ++i) p.Key(Qt::Key_Tab);
  ASSERT_EQ(s.zone.CurrentZone, "command");
  const int config = p.CommandRow("config");
  ASSERT_GT(config, 0);
  for (int i = 0; i < 20 && s.command.CommandCurrentIndex != config; ++i) p.Key(Qt::Key_Down);
  ASSERT_EQ(s.command.CommandCurrentIndex, config);

  int coinRow = -1;
  for (int i = 0; i < kKeyRows; ++i)
    if (QLatin1String(KeyRows()[size_t(i)].key) == QLatin1String("insertcoin")) coinRow = i;
  ASSERT_GE(coinRow, 0);
  bool opened = false;
  QString coinKeyShown;
  test::WhenModal<Form_Config>([&](Form_Config& d) {
    opened = true;
    QTest::mouseClick(d.findChild<QRadioButton*>("Option_Orientation(1)"), Qt::LeftButton);
    test::WhenModal<Form_KeyAssign>([](Form_KeyAssign& k) { QTest::keyClick(&k, Qt::Key_Home); });
    QTest::mouseClick(d.Command_KeyAssign[size_t(coinRow)], Qt::LeftButton);
    coinKeyShown = d.Label_KeyValue[size_t(coinRow)]->text();
    // A coin dropped meanwhile, by the coin key the jukebox still has.
    QTest::keyClick(d.findChild<QLineEdit*>("Text_PositionLeft"), Qt::Key_Insert);
    Patron::Shot("session-settings-1-window", d.grab().toImage());
    QTest::mouseClick(d.Command_OK, Qt::LeftButton);
  });
  const int lines = p.LogSize();
  p.Key(Qt::Key_Return);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(coinKeyShown.isEmpty());
  EXPECT_TRUE(p.LogSince(lines).contains(" : Modification config"));
  EXPECT_EQ(s.queue.Credits, 1);  // the coin dropped in the window

  // The files: config.ini holds both changes.
  EXPECT_EQ(ReadIni(p.f().ConfigIni(), "Main", "Orientation"), "vertical");
  EXPECT_EQ(ReadIni(p.f().ConfigIni(), "Key", "insertcoin"), "36");
  EXPECT_EQ(FileBytes(themeIni), themeBytes) << "no cell was edited";
  // The screen read again: the queue above the main block, drawn the same at its new place.
  EXPECT_EQ(s.config.Orientation, "vertical");
  EXPECT_EQ(s.theme.BlockPlaylistY, 0);
  EXPECT_EQ(s.theme.BlockMainY, 360);
  const PixelRect queueAfter = QueueBoxRect(s);
  EXPECT_LT(queueAfter.y, queueBefore.y);
  EXPECT_EQ(p.Shown(queueAfter), queueShown);
  EXPECT_NE(p.Shown(queueBefore), queueShown);
  EXPECT_EQ(s.folders.CurrentPath, p.music);
  p.Shot("session-settings-2-vertical");
  // The queue went on through the reload, and goes on to its next entry.
  EXPECT_EQ(s.queue.PlaylistCount, 2);
  EXPECT_TRUE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.NowPlayingTitle, kAlbumTracks[0]);
  EXPECT_TRUE(p.WaitFor([&] { return s.queue.PlaylistPlaying == 2 && s.playback.IsPlaying; }));

  // The new coin key credits; the old one no longer does.
  p.Key(Qt::Key_Home);
  EXPECT_EQ(s.queue.Credits, 2);
  p.Key(Qt::Key_Insert);
  EXPECT_EQ(s.queue.Credits, 2);
  EXPECT_EQ(Complaints(p.jb.LogMessages()), QStringList{});
}

// A missing and a corrupt track in the middle of the queue: both are skipped with a log line,
// and the queue goes on to the entry after them.
TEST(PatronFailingTracks, AMissingAndACorruptTrackMidQueueAreSkipped) {
  PatronOptions o;
  o.realMedia = true;
  o.prepare = [](const QString& music) {
    ShortenTracks(music + "/" + kAlbum);
    QFile corrupt(music + "/" + kAlbum + "/" + kAlbumTracks[2]);
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    corrupt.write(QByteArray("fLaC") + QByteArray(4096, '\x5a'));
  };
  Patron p("tactilemode=false", o);
  JukeboxState& s = p.s();
  for (int i = 0; i < 4; ++i) p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.folders.CurrentPath, p.Music(kAlbum));
  // 1, 2 (gone once queued), 3 (corrupt), then 1 again.
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  ASSERT_TRUE(QFile::remove(p.Music(kAlbum + "/" + kAlbumTracks[1])));
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Up);
  p.Key(Qt::Key_Up);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.queue.PlaylistCount, 4);
  EXPECT_EQ(s.queue.PlaylistTitle[4], kAlbumTracks[0]);

  Watch w;
  w.Look(s);
  const int lines = p.LogSize();
  ASSERT_TRUE(p.WaitFor([&] {
    w.Look(s);
    return QueuePlayedOut(s, 4);
  }));
  EXPECT_EQ(w.started, (std::vector<int>{1, 4}));
  // Those two lines, written while the queue played, are the log's only complaints.
  EXPECT_EQ(Complaints(p.LogSince(lines)),
            (QStringList{" : Lecture impossible : " + p.Music(kAlbum + "/" + kAlbumTracks[1]),
                         " : Lecture impossible : " + p.Music(kAlbum + "/" + kAlbumTracks[2])}));
  EXPECT_EQ(s.queue.PlaylistPlayed[1], 1);
  EXPECT_EQ(s.queue.PlaylistPlayed[2], 0);
  EXPECT_EQ(s.queue.PlaylistPlayed[3], 0);
  EXPECT_EQ(s.queue.PlaylistPlayed[4], 1);
  p.Shot("session-failing-1-played-out");

  // The jukebox goes on taking coins and tracks.
  p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Return);
  EXPECT_EQ(s.queue.PlaylistCount, 5);
  EXPECT_TRUE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.NowPlayingTitle, kAlbumTracks[0]);
  EXPECT_EQ(Complaints(p.jb.LogMessages()).size(), 2);

  // The window closed while the track plays: the program ends as by a quit, and the count of
  // the track chosen just before is in stats.ini (the missing and the corrupt one counted too:
  // they were chosen).
  p.f().close();
  EXPECT_TRUE(p.f().Quitting());
  EXPECT_EQ(p.f().ExitStatus(), kExitQuit);
  EXPECT_EQ(p.jb.LogMessages().last(), " : Fenetre fermee, fin du programme");
  EXPECT_EQ(ReadPlayCount(s.ProgramFolder, kAlbumTracks[0]), 3);
  EXPECT_EQ(ReadPlayCount(s.ProgramFolder, kAlbumTracks[1]), 1);
  EXPECT_EQ(ReadPlayCount(s.ProgramFolder, kAlbumTracks[2]), 1);
  EXPECT_EQ(ReadPlayCount(s.ProgramFolder, p.Music(kAlbum)), 5);
}

// Two videos, then a track cut to a third of its bytes and a whole one: each plays in turn,
// the video view shows while a video plays, and the queue plays out.
TEST(PatronMixedQueue, TwoVideosATruncatedTrackAndAWholeOnePlayThrough) {
  PatronOptions o;
  o.realMedia = true;
  o.prepare = [](const QString& music) {
    ShortenTracks(music + "/" + kAlbum);
    const QString file = music + "/" + kAlbum + "/" + kAlbumTracks[1];
    const QByteArray whole = FileBytes(file);
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(whole.left(whole.size() / 3));
  };
  Patron p("tactilemode=false", o);
  JukeboxState& s = p.s();
  for (int i = 0; i < 4; ++i) p.Key(Qt::Key_Insert);
  for (int i = 0; i < 3; ++i) p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.folders.CurrentPath, p.Music("Videos"));
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  EXPECT_TRUE(s.playback.Video.VideoControl != nullptr);
  p.Key(Qt::Key_Backspace);
  for (int i = 0; i < 3; ++i) p.Key(Qt::Key_Up);
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.folders.CurrentPath, p.Music(kAlbum));
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  p.Key(Qt::Key_Down);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.queue.PlaylistCount, 4);
  EXPECT_EQ(s.queue.PlaylistTitle[1], "Colour Bars.mpg");
  EXPECT_EQ(s.queue.PlaylistTitle[2], "Ocean Loop.mp4");
  EXPECT_EQ(s.queue.PlaylistTitle[3], kAlbumTracks[1]);

  Watch w;
  w.Look(s);
  bool videoShown = false;
  const int lines = p.LogSize();
  ASSERT_TRUE(p.WaitFor([&] {
    w.Look(s);
    if (s.playback.IsPlaying && s.queue.PlaylistPlaying == 2 && s.playback.Video.VideoPosition &&
        s.playback.Video.VideoPosition->CurrentPosition() > 0.5 && !videoShown) {
      videoShown = true;
      Patron::Shot("session-mixed-1-video", p.f().grab().toImage());
    }
    return QueuePlayedOut(s, 4);
  }));
  EXPECT_EQ(w.started, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(videoShown);
  EXPECT_FALSE(p.LogSince(lines).join('\n').contains("Lecture impossible"));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.queue.PlaylistPlayed[size_t(k)], 1) << k;
  // Nothing is left playing: no video graph, no video view.
  EXPECT_TRUE(s.playback.Video.VideoControl == nullptr);
  EXPECT_FALSE(p.f().screen.Picture_MainVideo.isVisible());

  // The album's order by the command zone: play counts first (the two tracks chosen, then the
  // one never chosen), kept in pathconfig.ini for the album, and read back on the next visit.
  for (int i = 0; i < 4 && s.zone.CurrentZone != "command"; ++i) p.Key(Qt::Key_Tab);
  ASSERT_EQ(s.zone.CurrentZone, "command");
  const int order = p.CommandRow("order");
  ASSERT_GT(order, 0);
  for (int i = 0; i < 20 && s.command.CommandCurrentIndex != order; ++i) p.Key(Qt::Key_Down);
  ASSERT_EQ(s.command.CommandCurrentIndex, order);
  p.Key(Qt::Key_Right);
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  EXPECT_EQ(ReadIni(p.jb.folder.file("pathconfig.ini"), p.Music(kAlbum), "Order"), "playcount");
  const QStringList byCount = {kAlbumTracks[1], kAlbumTracks[2], kAlbumTracks[0]};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.list.InfoTitre[size_t(i)], byCount[i]) << i;
  p.Shot("session-mixed-2-by-count");
  for (int i = 0; i < 4 && s.zone.CurrentZone != "list"; ++i) p.Key(Qt::Key_Tab);
  p.Key(Qt::Key_Backspace);
  p.Key(Qt::Key_Return);
  ASSERT_EQ(s.folders.CurrentPath, p.Music(kAlbum));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.list.InfoTitre[size_t(i)], byCount[i]) << i;
  EXPECT_EQ(Complaints(p.jb.LogMessages()), QStringList{});
}

}  // namespace
}  // namespace melodeck
