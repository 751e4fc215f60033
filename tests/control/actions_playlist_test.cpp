// The playlist zone's buttons and the saved playlists they write and show.
#include "control/actions.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLocale>

#include "control/action_steps.h"
#include "control/playback.h"
#include "control/saved_playlist.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;

void Press(ActionJukebox& jb, const char* button) {
  jb.s().zone.CurrentButton = QString::fromLatin1(button);
  ValiderPlaylist(jb.f());
}

// The queue as the titles of its entries, "A B C".
QString Titles(const PlayQueue& q) {
  QStringList t;
  for (int k = 1; k <= q.PlaylistCount; ++k) t << q.PlaylistTitle[size_t(k)];
  return t.join(u' ');
}

// What the playback timer would start from here on: the entries after the playing one.
QString StillToPlay(const PlayQueue& q) {
  QStringList t;
  for (int k = q.PlaylistPlaying + 1; k <= q.PlaylistCount; ++k) t << q.PlaylistTitle[size_t(k)];
  return t.join(u' ');
}

// Queue A B C D, A played, B playing (paid and not yet played: C and D).
TEST(ValiderPlaylist, MovesAndRemovalsKeepThePlayingEntry) {
  struct Case {
    const char* button;
    int selected;
    bool coin;
    const char* order;
    int selectedAfter;
    const char* still;  // still to play after the playing B
    int creditsAfter;
  } cases[] = {
      {"down", 1, false, "B A C D", 2, "A C D", 0},  // the entry before B: moved after it
      {"down", 2, false, "A C B D", 3, "D", 0},     // B itself, past C
      {"down", 4, false, "A B C D", 4, "C D", 0},   // the last entry
      {"down", 0, false, "A B C D", 0, "C D", 0},   // no highlight: no empty entry moved in
      {"up", 4, false, "A B D C", 3, "D C", 0},     // two entries still to play
      {"up", 3, false, "A C B D", 2, "D", 0},       // past B
      {"up", 1, false, "A B C D", 1, "C D", 0},     // the first entry
      {"up", 0, false, "A B C D", 0, "C D", 0},
      {"remove", 1, true, "B C D", 1, "C D", 0},    // played: no credit back
      {"remove", 2, true, "A C D", 2, "C D", 0},    // the playing entry: it plays on, C is next
      {"remove", 3, true, "A B D", 3, "D", 1},      // paid, never played: one credit back
      {"remove", 4, false, "A B C", 3, "C", 0},     // the last: the highlight follows; free play
      {"remove", 0, true, "A B C D", 0, "C D", 0},  // no highlight: nothing dropped
  };
  ActionJukebox jb;
  PlayQueue& q = jb.s().queue;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " " << c.selected);
    ClearQueue(q);
    q.Credits = 0;
    jb.s().config.ManageCoin = c.coin ? "true" : "false";
    for (const char* t : {"A", "B", "C", "D"}) q.Append(jb.Music("Spoken Word/") + t, t, 1, 0);
    q.PlaylistPlayed[1] = q.PlaylistPlayed[2] = 1;
    q.PlaylistPlaying = 2;
    jb.s().playback.NowPlayingPath = q.PlaylistPath[2];
    q.PlaylistSelected = c.selected;
    Press(jb, c.button);
    EXPECT_EQ(Titles(q), c.order);
    EXPECT_EQ(q.PlaylistSelected, c.selectedAfter);
    EXPECT_EQ(StillToPlay(q), c.still);
    EXPECT_EQ(q.Credits, c.creditsAfter);
    if (QByteArray(c.button) != "remove" || c.selected != 2)  // the playing index names B
      EXPECT_EQ(q.PlaylistPath[size_t(q.PlaylistPlaying)], jb.s().playback.NowPlayingPath);
  }
}

TEST(ValiderPlaylist, SingleEntryIsNotRemoved) {
  ActionJukebox jb("ManageCoin=true\n");
  PlayQueue& q = jb.s().queue;
  q.Append("/m/a.mp3", "a.mp3", 1, 0);
  q.PlaylistSelected = 1;
  Press(jb, "remove");
  EXPECT_EQ(q.PlaylistCount, 1);
  EXPECT_EQ(q.Credits, 0);
}

QString TodaysFile(const QString& name) {
  return SavedPlaylistFileName(QDate::currentDate(), name, QLocale());
}

TEST(ValiderPlaylist, LoadShowsThePlaylistsAndNeverTrapsThere) {
  ActionJukebox jb({}, [](ActionJukebox& j) {
    for (int i = 1; i <= 45; ++i) j.Write(QStringLiteral("music/Spoken Word/%1 filler.mp3").arg(i + 10));
    j.Write("playlists/Party.mdkls", " 0\r\n");
  });
  JukeboxState& s = jb.s();
  jb.Visit("Spoken Word", 1);
  ASSERT_TRUE(jb.Show("50 filler.mp3"));
  s.zone.CurrentZone = "playlist";
  s.preview.CoverSource = 2;
  Press(jb, "load");
  const QString playlists = PlaylistsFolder(s.ProgramFolder);
  EXPECT_EQ(s.folders.CurrentPath, playlists);
  EXPECT_EQ(s.list.ZoneListPage, 0);
  EXPECT_EQ(s.zone.CurrentZone, "list");
  EXPECT_EQ(s.zone.CurrentButton, "");
  EXPECT_EQ(s.preview.CoverSource, 0);
  EXPECT_EQ(s.list.InfoTitre[0], "Party.mdkls");
  EXPECT_EQ(s.folders.FolderDepth, 1);
  EXPECT_EQ(s.folders.SavedPath, jb.Music("Spoken Word"));
  EXPECT_EQ(s.folders.SavedPage, 2);
  EXPECT_EQ(s.folders.SavedPageCount, 3);
  s.zone.CurrentButton = "load";
  Press(jb, "load");  // again, from the playlists folder itself
  EXPECT_EQ(s.folders.SavedPath, jb.Music("Spoken Word"));
  EXPECT_EQ(s.folders.SavedPage, 2);
  jb.PointAt(0);
  Retour(jb.f());
  EXPECT_EQ(s.folders.CurrentPath, jb.Music("Spoken Word"));
  EXPECT_EQ(s.list.ZoneListPage, 2);
  EXPECT_EQ(s.list.ZoneListPageCount, 3);
  EXPECT_EQ(s.folders.FolderDepth, 1);
}

TEST(ValiderPlaylist, LoadWithoutAPlaylistsFolder) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  Press(jb, "load");
  EXPECT_EQ(s.folders.CurrentPath, PlaylistsFolder(s.ProgramFolder));
  EXPECT_TRUE(s.list.List_List.empty());
  EXPECT_EQ(s.list.InfoType[0], "");
  Retour(jb.f());
  EXPECT_EQ(s.folders.CurrentPath, jb.music);
}

// The queue saved under a typed name, then confirmed: the same queue again, and the file as
// the format has it.
TEST(ValiderPlaylist, SaveThenLoadRoundTrip) {
  ActionJukebox jb({}, {}, "Videos");
  JukeboxState& s = jb.s();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  const QString a = jb.Music("Spoken Word/01 - Melodeck - Welcome.mp3"), b = jb.Music("Videos/Ocean Loop.mp4");
  s.queue.Append(a, "01 - Melodeck - Welcome.mp3", 1, 1);
  s.queue.Append(b, "Ocean Loop.mp4", 1, 0);
  s.zone.CurrentZone = "playlist";
  jb.keyboard.typed = "PARTY";
  jb.f().Timer1.start();
  Press(jb, "save");

  EXPECT_EQ(jb.keyboard.shown, 1);
  EXPECT_EQ(jb.keyboard.handedOver.KeyboardTitle, "Save playlist as...");
  EXPECT_EQ(jb.keyboard.handedOver.KeyboardText, "");
  EXPECT_EQ(jb.keyboard.handedOver.KeyboardButtonText, "save");
  EXPECT_TRUE(jb.keyboard.timerActiveWhileShown);
  EXPECT_TRUE(jb.f().Timer1.isActive());
  EXPECT_EQ(s.InputBusy, 1);  // the handler that pressed save still holds the guard

  const QString name = TodaysFile("PARTY");
  EXPECT_TRUE(name.endsWith(" - PARTY.mdkls"));
  const QByteArray bytes = jb.jb.folder.read("playlists/" + name);
  EXPECT_EQ(bytes, (" 2\r\n" + a + "\r\n01 - Melodeck - Welcome.mp3\r\n" + b + "\r\nOcean Loop.mp4\r\n").toUtf8());
  // The playlists folder is shown with the new file; the focus stays on save.
  EXPECT_EQ(s.folders.CurrentPath, PlaylistsFolder(s.ProgramFolder));
  EXPECT_GE(jb.Cell(name), 0);
  EXPECT_EQ(s.zone.CurrentZone, "playlist");
  EXPECT_EQ(s.zone.CurrentButton, "save");
  EXPECT_EQ(s.folders.SavedPath, jb.Music("Videos"));

  // Saving again from the playlists folder keeps the way out.
  jb.keyboard.typed = "Second";
  Press(jb, "save");
  EXPECT_EQ(s.folders.SavedPath, jb.Music("Videos"));
  EXPECT_GE(jb.Cell(TodaysFile("Second")), 0);

  ClearQueue(s.queue);
  s.InputBusy = 0;
  ASSERT_TRUE(jb.Confirm(name));
  ASSERT_EQ(s.queue.PlaylistCount, 2);
  EXPECT_EQ(s.queue.PlaylistPath[1], a);
  EXPECT_EQ(s.queue.PlaylistTitle[1], "01 - Melodeck - Welcome.mp3");
  EXPECT_EQ(s.queue.PlaylistPath[2], b);
  EXPECT_EQ(s.queue.PlaylistPaid[2], 0);
  EXPECT_EQ(s.folders.CurrentPath, jb.Music("Videos"));
  QLocale::setDefault(QLocale::system());
}

// The queue plays on while a name is typed: the track that ends under the keyboard gives way
// to the next one (its looping stream does not start over), saved or cancelled alike.
TEST(ValiderPlaylist, TheQueuePlaysOnUnderTheKeyboard) {
  for (const int result : {0, 1}) {
    SCOPED_TRACE(result);
    ActionJukebox jb;
    JukeboxState& s = jb.s();
    const QStringList tracks = {"Spoken Word/01 - Melodeck - Welcome.mp3", "Spoken Word/02 - Melodeck - How to Choose.flac"};
    const QString first = jb.Music(tracks[0]), second = jb.Music(tracks[1]);
    jb.Queue(tracks);
    ASSERT_TRUE(StartEntry(jb.f(), 1));
    s.zone.CurrentZone = "playlist";
    jb.keyboard.typed = "PARTY";
    jb.keyboard.result = result;
    int ticks = 0;
    jb.keyboard.whileShown = [&](Form_Main& f) {
      jb.media.Advance(s.playback.BassChannel, 181);  // past its end: the stream has wrapped
      // The ticks the event loop under the keyboard delivers while the timer runs.
      for (int i = 0; i < 3 && f.Timer1.isActive(); ++i, ++ticks) Timer1_Timer(f);
    };
    Press(jb, "save");
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(s.queue.PlaylistPlaying, 2);
    EXPECT_EQ(s.playback.NowPlayingTitle, "02 - Melodeck - How to Choose.flac");
    EXPECT_EQ(jb.media.StreamOf(first), nullptr);  // not playing again from its start
    ASSERT_NE(jb.media.StreamOf(second), nullptr);
    EXPECT_TRUE(jb.media.StreamOf(second)->playing);
    EXPECT_EQ(s.playback.Charging, 0);
    EXPECT_TRUE(jb.f().Timer1.isActive());
    EXPECT_EQ(s.InputBusy, 1);  // the handler that pressed save still holds the guard
    EXPECT_EQ(QDir(PlaylistsFolder(s.ProgramFolder)).entryList(QDir::Files).size(), result == 1 ? 1 : 0);
  }
}

TEST(ValiderPlaylist, NothingSavedWithoutAGoodName) {
  struct Case {
    const char* name;
    const char* typed;
    int result;
    bool saved;
  } cases[] = {
      {"cancelled", "PARTY", 0, false},
      {"empty", "", 1, false},
      {"a slash", "a/b", 1, false},
      {"a colon", "a:b", 1, false},
      {"a control character", "a\tb", 1, false},
      {"a name of 150 characters is cut", nullptr, 1, true},
  };
  ActionJukebox jb({}, {}, "Videos");
  JukeboxState& s = jb.s();
  s.queue.Append(jb.Music("Videos/Ocean Loop.mp4"), "Ocean Loop.mp4", 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(PlaylistsFolder(s.ProgramFolder)).removeRecursively();
    s.folders.SavedPath.clear();
    jb.Visit("Videos");
    jb.keyboard.shown = 0;
    jb.keyboard.typed = c.typed ? QString::fromUtf8(c.typed) : QString(150, u'x');
    jb.keyboard.result = c.result;
    Press(jb, "save");
    EXPECT_EQ(jb.keyboard.shown, 1);
    const QStringList files = QDir(PlaylistsFolder(s.ProgramFolder)).entryList(QDir::Files);
    EXPECT_EQ(files.size(), c.saved ? 1 : 0);
    EXPECT_EQ(s.folders.CurrentPath, c.saved ? PlaylistsFolder(s.ProgramFolder) : jb.Music("Videos"));
    EXPECT_EQ(s.folders.SavedPath, c.saved ? jb.Music("Videos") : QString());
    EXPECT_TRUE(jb.f().Timer1.isActive());
    if (c.saved) {
      EXPECT_TRUE(files[0].endsWith(" - " + QString(kPlaylistNameMaxChars, u'x') + ".mdkls")) << files[0];
    } else if (c.result == 1) {
      EXPECT_TRUE(jb.jb.LogMessages().contains(" : Nom de playlist refuse : " + QString::fromUtf8(c.typed)));
    }
  }
}

TEST(ValiderPlaylist, FailedWriteChangesNothing) {
  ActionJukebox jb({}, [](ActionJukebox& j) { j.Write("playlists", "not a folder"); }, "Videos");
  JukeboxState& s = jb.s();
  s.queue.Append(jb.Music("Videos/Ocean Loop.mp4"), "Ocean Loop.mp4", 1, 0);
  jb.keyboard.typed = "PARTY";
  Press(jb, "save");
  EXPECT_EQ(s.folders.CurrentPath, jb.Music("Videos"));
  EXPECT_EQ(s.folders.SavedPath, "");
  EXPECT_EQ(jb.jb.folder.read("playlists"), "not a folder");
  const QString file = JoinPath(PlaylistsFolder(s.ProgramFolder), TodaysFile("PARTY"));
  EXPECT_TRUE(jb.jb.LogMessages().contains(" : Ecriture de la playlist impossible : " + file));
  // An empty queue is not saved at all.
  ClearQueue(s.queue);
  Press(jb, "save");
  EXPECT_EQ(jb.keyboard.shown, 1);
}

}  // namespace
}  // namespace melodeck
