// The key handler: the prologue and its guard, the chain of tests, and the branches of the
// seek, playback, settings, confirm, back and coin keys.
#include "control/key_dispatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "control/playback.h"
#include "control/timer1.h"
#include "model/video_window.h"
#include "platform/toolkit/pointer.h"
#include "support/action_jukebox.h"
#include "support/fake_video_host.h"

namespace melodeck {
namespace {

using test::ActionJukebox;
using test::FakeMediaGraph;

// The keys of the shipped config.ini.
const QByteArray kKeys =
    "[Key]\nhaut=38\nbas=40\ngauche=37\ndroite=39\nValider=13\nretour=8\nConfig=123\nQuitter=27\ngotonextzone=9\n"
    "insertcoin=45\nPreview=116\nStop=117\nPlay=118\nPause=119\nNext=120\n";
// These lines carry no section header, so they have to come before kKeys, whose [Key] line would
// otherwise take them into its section. Extra settings such as ManageCoin go between the two for
// the same reason.
const QByteArray kZones =
    "tactilemode=false\nActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\nShowCommandZone=true\n"
    "ActiveCommandZone=true\n";
// The coin, down and settings codes repeat insertcoin, bas and Config of kKeys and must change
// with them. 16 is set for no key there, so it falls through the whole chain.
constexpr int kCoin = 45, kDown = 40, kShift = 16, kConfig = 123;

// Calls the handler directly, without the event delivery and key translation that SendKey goes
// through.
void Key(Form_Main& f, int code) { Form_KeyDown(f, code, 0); }

// A key event as the window gets it (Qt's key, the X key code for the digit row).
void SendKey(QWidget& w, int qtKey) {
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, 0, 0, 0);
  // sendEvent delivers before it returns, so the event can live on the stack and the caller can
  // check the state straight afterwards.
  QCoreApplication::sendEvent(&w, &press);
}

int Runs(const std::shared_ptr<FakeMediaGraph>& g) { return int(g->calls.count(QStringLiteral("Run"))); }

// The result depends on the order of the tests in KeyActionOf, so two settings that share a code
// show which one is tried first: 81 for both stop and quit gives Stop. The malformed settings are
// paired with the code a careless parse would produce: an empty text read as 0 would match code 0,
// and "13abc" read up to its first letter would match 13.
TEST(KeyChain, FirstTestThatHoldsTheCodeWins) {
  struct {
    const char* name;
    void (*set)(Configuration&);
    int code;
    KeyAction action;
  } cases[] = {
      {"70 seeks, even when a key is set to it", [](Configuration& c) { c.KeyValider = "70"; }, 70, KeyAction::Seek},
      {"the earlier of two settings", [](Configuration& c) { c.KeyStop = c.KeyQuitter = "81"; }, 81, KeyAction::Stop},
      {"config before quit", [](Configuration& c) { c.KeyConfig = c.KeyQuitter = "27"; }, 27, KeyAction::Config},
      {"blanks around the number", [](Configuration& c) { c.KeyHaut = " 38 "; }, 38, KeyAction::Up},
      {"an empty setting matches nothing", [](Configuration& c) { c.KeyBas = ""; }, 0, KeyAction::Typed},
      {"a number with junk matches nothing", [](Configuration& c) { c.KeyValider = "13abc"; }, 13, KeyAction::Typed},
      {"past 16 bits matches nothing", [](Configuration& c) { c.KeyValider = "70013"; }, 70013, KeyAction::Typed},
      {"the last test", [](Configuration& c) { c.KeyInsertCoin = "45"; }, 45, KeyAction::InsertCoin},
      {"the zone switch", [](Configuration& c) { c.KeyGotoNextZone = "9"; }, 9, KeyAction::NextZone},
      {"no test holds it", [](Configuration&) {}, 65, KeyAction::Typed},
  };
  for (const auto& c : cases) {
    // A new configuration for each case, so that a code set by one case cannot match in the next.
    Configuration config;
    c.set(config);
    EXPECT_EQ(KeyActionOf(config, c.code), c.action) << c.name;
  }
}

TEST(KeyDispatch, PrologueStoresTheCursorEvenForAKeyTheGuardDrops) {
  ActionJukebox jb(kZones + kKeys, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  // The depth picks the slot of the folder stack that the prologue writes, hence index 2 in the
  // checks below.
  s.folders.FolderDepth = 2;
  s.list.CursorColumn = 1;
  s.list.CursorRow = 2;
  s.preview.PreviewTicks = 7;
  const int lines = jb.jb.LogMessages().size();

  // PreviewTicks staying at 7 and the unchanged log show that the handler returned at the guard,
  // after storing the cursor and before the rest of the prologue.
  s.InputBusy = 1;  // a handler runs: the key is lost, but the cursor is stored
  Key(jb.f(), kDown);
  EXPECT_EQ(s.folders.FolderStackColumn[2], 1);
  EXPECT_EQ(s.folders.FolderStackRow[2], 2);
  EXPECT_EQ(s.list.CursorRow, 2);
  EXPECT_EQ(s.preview.PreviewTicks, 7);
  EXPECT_EQ(jb.jb.LogMessages().size(), lines);

  s.InputBusy = 0;
  // A wrong value on purpose, to see the index worked out again from the cursor: column 1, row 2
  // is the second cell, index 1 counted from zero.
  s.list.ListCursor = 0;
  Key(jb.f(), kShift);  // a key no test takes
  EXPECT_EQ(s.preview.PreviewTicks, 1);
  EXPECT_EQ(s.list.ListCursor, 1);
  EXPECT_EQ(s.InputBusy, 0);
  EXPECT_EQ(ApplicationPointer(), AppPointer::Arrow);
  const QString path = jb.Music("Spoken Word/02 - Melodeck - How to Choose.flac");
  EXPECT_EQ(jb.jb.LogMessages().mid(lines, 4),
            QStringList({" NumTrack : 1", " InfoPath : " + path, " InfoType : file",
                         " InfoTitre : 02 - Melodeck - How to Choose.flac"}));
}

// Entry 2 of three is started, so that previous (116) and next (120) both have an entry to go to.
// Stop and pause keep entry 2 as the playing one and silence its stream.
TEST(KeyDispatch, PlaybackKeysActInEveryZoneWithoutMovingTheFocus) {
  struct {
    int code;
    int playing;      // the entry playing afterwards
    bool sounding;    // its stream plays
  } cases[] = {{116, 1, true}, {120, 3, true}, {117, 2, false}, {119, 2, false}, {118, 2, true}};
  for (const auto& c : cases) {
    ActionJukebox jb(kZones + kKeys, {}, "Spoken Word");
    JukeboxState& s = jb.s();
    jb.Queue({"Spoken Word/01 - Melodeck - Welcome.mp3", "Spoken Word/02 - Melodeck - How to Choose.flac",
              "Aurora Lanes/Aurora Lanes - Night Drive/03 - Aurora Lanes - Last Exit.flac"},
             2);
    ASSERT_TRUE(StartEntry(jb.f(), 2));
    // Without this pause the stream would already be playing, and the check for 118 would hold
    // even if the key did nothing.
    if (c.code == 118) jb.media.ChannelPause(s.playback.BassChannel);  // play resumes a pause
    // Zone, button and typed code are given recognisable values, so that a key which moved the
    // focus or cleared the code would show.
    s.zone.CurrentZone = "command";
    s.zone.CurrentButton = "config";
    s.list.KeySequence = "65";
    Key(jb.f(), c.code);
    EXPECT_EQ(s.queue.PlaylistPlaying, c.playing) << c.code;
    EXPECT_EQ(jb.media.streams[s.playback.BassChannel].playing, c.sounding) << c.code;
    EXPECT_EQ(s.zone.CurrentZone, "command") << c.code;
    EXPECT_EQ(s.zone.CurrentButton, "config") << c.code;
    EXPECT_EQ(s.list.KeySequence, "65") << c.code;
  }
}

TEST(KeyDispatch, SeekKeyGoesTenSecondsBeforeTheEndAndNoFurther) {
  struct {
    const char* name;
    const char* file;
    double length;
    double expected;  // seconds
  } cases[] = {
      {"audio", "Spoken Word/01 - Melodeck - Welcome.mp3", 180, 170},
      {"audio shorter than 10 s", "Spoken Word/01 - Melodeck - Welcome.mp3", 4, 0},
      {"video", "Videos/Ocean Loop.mp4", 60, 50},
      {"video shorter than 10 s", "Videos/Ocean Loop.mp4", 6.5, 0},
  };
  for (const auto& c : cases) {
    ActionJukebox jb(kZones + kKeys, {}, "Spoken Word");
    JukeboxState& s = jb.s();
    jb.media.lengths[jb.Music(c.file)] = c.length;
    jb.media.videos.insert(jb.Music("Videos/Ocean Loop.mp4"));
    jb.Queue({c.file});
    ASSERT_TRUE(StartEntry(jb.f(), 1)) << c.name;
    s.list.KeySequence = "65";
    Key(jb.f(), 70);
    // A video reports its position in seconds. An audio stream counts bytes, 44100 sample frames a
    // second of 4 bytes each, so 170 s is 7497000 frames or 29988000 bytes.
    if (const auto& video = s.playback.Video.VideoPosition)
      EXPECT_DOUBLE_EQ(video->CurrentPosition(), c.expected) << c.name;
    else
      EXPECT_EQ(jb.media.streams[s.playback.BassChannel].position, QWORD(c.expected * 44100) * 4) << c.name;
    EXPECT_EQ(s.list.KeySequence, "65") << c.name;  // the seek key keeps a typed code
  }
  // Nothing plays: nothing moves.
  ActionJukebox jb(kZones + kKeys, {}, "Spoken Word");
  // Drops the calls recorded so far, so that a ChannelSetPosition found below can come from the
  // key alone.
  jb.media.calls.clear();
  Key(jb.f(), 70);
  EXPECT_FALSE(jb.media.calls.join(' ').contains("ChannelSetPosition"));
}

// With coin handling off the key leaves credits, message and typed code alone. With it on, the
// message and sound depend on the queue: an empty one asks for a track and plays the coin sound, a
// filled one shows what plays, silently. At 32767 credits the coin is not added, but message and
// sound still come.
TEST(KeyDispatch, CoinKeyCreditsOnlyWithCoinHandling) {
  struct {
    const char* name;
    const char* manageCoin;
    int queued;
    int creditsBefore;
    int credits;
    const char* message;
    int sounds;
    const char* code;  // KeySequence afterwards
  } cases[] = {
      {"coin handling off", "false", 0, 0, 0, "currentpath", 0, "65"},
      {"empty queue", "true", 0, 0, 1, "selecttrack", 1, ""},
      {"a queue", "true", 1, 2, 3, "nowplaying", 0, ""},
      {"the most credits", "true", 0, 32767, 32767, "selecttrack", 1, ""},
  };
  for (const auto& c : cases) {
    ActionJukebox jb(kZones + "ManageCoin=" + c.manageCoin + "\n" + kKeys, {}, "Spoken Word");
    JukeboxState& s = jb.s();
    auto coinSound = std::static_pointer_cast<FakeMediaGraph>(jb.media.CreateGraph());
    // One fake graph fills both members of the sound, so its recorded calls tell how often the
    // sound was run.
    s.sounds.SoundInsertCoin = {coinSound, coinSound};
    if (c.queued) jb.Queue({"Spoken Word/01 - Melodeck - Welcome.mp3"});
    s.queue.Credits = c.creditsBefore;
    s.zone.MainInfosState = "currentpath";
    // Neither value is what a fresh message would start from: the ticks must go back to 1, while
    // the blink phase must stay at 2.
    s.zone.MainInfosBlink = 2;
    s.zone.MainInfosTicks = 9;
    s.list.KeySequence = "65";
    const int lines = jb.jb.LogMessages().size();
    Key(jb.f(), kCoin);
    EXPECT_EQ(s.queue.Credits, c.credits) << c.name;
    EXPECT_EQ(s.zone.MainInfosState, c.message) << c.name;
    EXPECT_EQ(Runs(coinSound), c.sounds) << c.name;
    EXPECT_EQ(s.list.KeySequence, c.code) << c.name;
    EXPECT_EQ(s.zone.MainInfosBlink, 2) << c.name;  // a coin keeps the blink phase
    if (QByteArray(c.manageCoin) == "true") {
      EXPECT_EQ(s.zone.MainInfosTicks, 1) << c.name;
    }
    // Checked in both directions: the line must appear at the credit limit and must be absent in
    // the other cases.
    EXPECT_EQ(jb.jb.LogMessages().mid(lines).contains(" : Nombre maximal de credits atteint (32767), piece non comptee"),
              c.creditsBefore == 32767)
        << c.name;
  }
}

// Keys that arrive while InputBusy is set are dropped, except coins, which are counted in
// PendingCoins and turned into credits once the handler or a heartbeat tick has finished. SendKey
// is used so that they arrive as window events, nested inside the running handler.
TEST(KeyDispatch, CoinsThatComeWhileAHandlerRunsAreCreditedWhenItEnds) {
  ActionJukebox jb(kZones + "ManageCoin=true\n" + kKeys, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  Form_Main& f = jb.f();
  // While the settings window is open (the settings key's handler runs), a coin and a move.
  jb.settings.onShow = [&](Form_Main& owner) {
    SendKey(owner, Qt::Key_Insert);
    SendKey(owner, Qt::Key_Down);
    EXPECT_EQ(owner.state.queue.Credits, 0);
    EXPECT_EQ(owner.state.queue.PendingCoins, 1);
  };
  const float row = s.list.CursorRow;
  Key(f, kConfig);
  EXPECT_EQ(jb.settings.shown, 1);
  EXPECT_EQ(s.queue.Credits, 1);
  EXPECT_EQ(s.queue.PendingCoins, 0);
  EXPECT_EQ(s.zone.MainInfosState, "selecttrack");
  EXPECT_EQ(s.list.CursorRow, row);  // the move was lost
  EXPECT_EQ(s.InputBusy, 0);

  // The heartbeat credits them too, once it has run.
  s.InputBusy = 1;
  SendKey(f, Qt::Key_Insert);
  SendKey(f, Qt::Key_Insert);
  // Both coins are still pending here. The tick below adds them to the one credit, giving 3.
  EXPECT_EQ(s.queue.Credits, 1);
  // The hold must be released first, because a tick that comes while input is held is lost.
  s.InputBusy = 0;
  Timer1_Timer(f);
  EXPECT_EQ(s.queue.Credits, 3);
  EXPECT_EQ(s.InputBusy, 0);

  // Without coin handling a coin is no money.
  s.config.ManageCoin = "false";
  // Input is held again because this is the path that would store a coin as pending. With coin
  // handling off it must not, or the coin would be credited later.
  s.InputBusy = 1;
  SendKey(f, Qt::Key_Insert);
  EXPECT_EQ(s.queue.PendingCoins, 0);
  s.InputBusy = 0;
}

TEST(KeyDispatch, SettingsKeyReloadsAndGivesAPlayingVideoItsWindowBack) {
  ActionJukebox jb(kZones + "VideoPositionLeft=2000\nVideoPositionWidth=640\nVideoPositionHeight=480\n" + kKeys, {},
                   "Spoken Word");
  JukeboxState& s = jb.s();
  Form_Main& f = jb.f();
  test::FakeVideoHost video;  // the settings window closes it when it opens
  f.screen.Form_Video = &video;
  jb.media.videos.insert(jb.Music("Videos/Ocean Loop.mp4"));
  jb.Queue({"Videos/Ocean Loop.mp4"});
  ASSERT_TRUE(StartEntry(f, 1));
  RedrawJukebox(s, f.screen);
  // The playback state owns the graph and this is a plain pointer into it. It is read again after
  // the key, so the test relies on the reload keeping the same graph.
  auto* graph = dynamic_cast<FakeMediaGraph*>(s.playback.Video.VideoWindow.get());
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->owner, video.box.hWnd());

  const QString folder = s.folders.CurrentPath;
  s.list.CursorRow = 2;
  // Stands in for the settings window: it unloads the video window and clears the graph's owner,
  // so the owner check after the key can pass only if the handler loads the window and attaches
  // the video again.
  jb.settings.onShow = [&](Form_Main& owner) {
    EXPECT_EQ(owner.state.InputBusy, 1);
    owner.screen.Form_Video->Unload();  // the settings window closes the video window
    graph->owner = nullptr;
  };
  const int lines = jb.jb.LogMessages().size();
  Key(f, kConfig);
  EXPECT_EQ(jb.settings.shown, 1);
  EXPECT_FALSE(jb.settings.timerActiveWhileShown);
  EXPECT_TRUE(f.Timer1.isActive());
  EXPECT_TRUE(video.loaded);
  EXPECT_EQ(graph->owner, video.box.hWnd());  // the video plays in the window again
  EXPECT_TRUE(s.playback.IsPlaying);
  // The configuration and theme read again; the folder, the cursor and the queue stay.
  const QStringList after = jb.jb.LogMessages().mid(lines);
  EXPECT_TRUE(after.contains(QString::fromUtf8(" : Récupération des parametres de config dans le fichier config.ini (LoadConfig)")));
  EXPECT_TRUE(after.contains(" : Chargement du theme default (LoadTheme)"));
  EXPECT_EQ(s.folders.CurrentPath, folder);
  EXPECT_EQ(s.list.CursorRow, 2);
  EXPECT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_EQ(s.InputBusy, 0);
}

// The steps share one jukebox and build on each other: the track confirmed in the list is the
// stream that the main zone then pauses, and it stays in the queue for the playlist step.
TEST(KeyDispatch, ConfirmAndBackActByZone) {
  ActionJukebox jb(kZones + kKeys, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  Form_Main& f = jb.f();
  // The zone list: the entry under the cursor.
  jb.PointAt(0);
  s.list.KeySequence = "65";
  Key(f, 13);
  EXPECT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_EQ(s.list.KeySequence, "");

  // The main zone: its focused button; a button the action changes stays focused.
  s.zone.CurrentZone = "main";
  s.zone.CurrentButton = "pause";
  Key(f, 13);
  EXPECT_FALSE(jb.media.streams[s.playback.BassChannel].playing);
  EXPECT_EQ(s.zone.CurrentButton, "play");

  // The playlist zone: its focused button.
  jb.Queue({"Spoken Word/02 - Melodeck - How to Choose.flac"});
  // Confirm looks at the current zone first, so each step sets the zone together with the button
  // or cursor that zone uses.
  s.zone.CurrentZone = "playlist";
  s.zone.CurrentButton = "down";
  s.queue.PlaylistSelected = 1;
  Key(f, 13);
  EXPECT_EQ(s.queue.PlaylistSelected, 2);
  EXPECT_EQ(s.queue.PlaylistTitle[1], "02 - Melodeck - How to Choose.flac");

  // The command zone: the entry under its cursor (the folder's big titles, written).
  s.zone.CurrentZone = "command";
  s.command.CommandCurrentId = 1;
  s.command.CommandCurrentIndex = 2;
  // Stops the test if the command entries are ever rearranged, since the indices above would then
  // confirm a different command.
  ASSERT_EQ(s.command.Entry(1, 2).CommandName, "bigtitle");
  Key(f, 13);
  EXPECT_TRUE(jb.jb.folder.read("pathconfig.ini").contains("ShowBigtitle="));

  // Back only in the zone list.
  const int lines = jb.jb.LogMessages().size();
  // The current zone is still the command zone here, so back must log nothing. The same key is
  // sent again from the list below, where it must act.
  Key(f, 8);
  EXPECT_FALSE(jb.jb.LogMessages().mid(lines).contains(" : Retour"));
  s.zone.CurrentZone = "list";
  Key(f, 8);
  EXPECT_TRUE(jb.jb.LogMessages().mid(lines).contains(" : Retour"));
}

}  // namespace
}  // namespace melodeck
