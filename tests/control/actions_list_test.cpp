// Confirming zone-list cells (tracks, folders, saved playlists) and Back.
#include "control/actions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "control/action_steps.h"
#include "control/saved_playlist.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;

const QString kWelcome = QStringLiteral("01 - Melodeck - Welcome.mp3");
const QString kChoose = QStringLiteral("02 - Melodeck - How to Choose.flac");

enum class Before { Empty, Idle, Playing };  // the queue: none; one entry that has ended; one playing

TEST(Valider, ConfirmingATrack) {
  struct Case {
    const char* name;
    bool coin;
    int credits;
    Before before;
    const char* zone;
    bool missing;
    bool unplayable;  // there, but no stream opens it
    // expected
    bool queued;
    int creditsAfter;
    int selected, playing;  // PlaylistSelected, PlaylistPlaying
  } cases[] = {
      {"coin, no credit: refused", true, 0, Before::Empty, "list", false, false, false, 0, 0, 0},
      {"coin, one credit", true, 1, Before::Empty, "list", false, false, true, 0, 1, 1},
      {"free play, no credit", false, 0, Before::Empty, "list", false, false, true, 0, 1, 1},
      {"free play keeps the credits", false, 3, Before::Empty, "list", false, false, true, 3, 1, 1},
      {"while playing: only queued", true, 2, Before::Playing, "list", false, false, true, 1, 1, 1},
      {"after the end: starts, highlight follows", false, 0, Before::Idle, "list", false, false, true, 0, 2, 2},
      {"after the end, playlist focus: highlight stays", false, 0, Before::Idle, "playlist", false, false, true, 0, 1, 2},
      {"missing file: nothing charged", true, 1, Before::Empty, "list", true, false, false, 1, 0, 0},
      {"cannot play: paid, the credit stays with it", true, 1, Before::Empty, "list", false, true, true, 0, 1, 1},
      {"missing file while playing", false, 0, Before::Playing, "list", true, false, false, 0, 1, 1},
  };
  ActionJukebox jb({}, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  const QString folder = jb.Music("Spoken Word");
  const QString track = JoinPath(folder, kWelcome);
  const QByteArray trackBytes = jb.jb.folder.read("music/Spoken Word/" + kWelcome);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row from an idle jukebox without counts, the track in its place.
    jb.f().playCounts.Flush();
    QFile::remove(jb.jb.folder.file("stats.ini"));
    ClearIniCache();
    jb.Write("music/Spoken Word/" + kWelcome, trackBytes);
    ClearQueue(s.queue);
    s.queue.PlaylistSelected = s.queue.PlaylistPlaying = 0;
    s.playback = {};
    s.zone.SetMainInfosState("insertcoin");
    jb.noCredit->calls.clear();
    s.config.ManageCoin = c.coin ? "true" : "false";
    if (c.before != Before::Empty) {
      jb.Queue({"Spoken Word/" + kChoose});
      s.queue.PlaylistSelected = s.queue.PlaylistPlaying = 1;
      s.playback.IsPlaying = c.before == Before::Playing;
    }
    s.queue.Credits = c.credits;
    s.zone.CurrentZone = QString::fromLatin1(c.zone);
    if (c.missing) QFile::remove(track);
    jb.media.unplayable.clear();
    if (c.unplayable) jb.media.unplayable.insert(track);
    const QStringList logBefore = jb.jb.LogMessages();
    const int before = s.queue.PlaylistCount;

    ASSERT_TRUE(jb.Confirm(kWelcome));

    EXPECT_EQ(s.queue.PlaylistCount, before + (c.queued ? 1 : 0));
    EXPECT_EQ(s.queue.Credits, c.creditsAfter);
    EXPECT_EQ(s.queue.PlaylistSelected, c.selected);
    EXPECT_EQ(s.queue.PlaylistPlaying, c.playing);
    // The no-credit sound also tells of a track that cannot play.
    EXPECT_EQ(jb.NoCreditSounds(), (!c.queued && !c.missing) || c.unplayable ? 1 : 0);
    EXPECT_EQ(jb.Count(kWelcome), c.queued ? "1" : "");
    EXPECT_EQ(jb.Count(folder), c.queued ? "1" : "");
    if (!c.queued) continue;
    const int k = s.queue.PlaylistCount;
    EXPECT_EQ(s.queue.PlaylistPath[size_t(k)], track);
    EXPECT_EQ(s.queue.PlaylistTitle[size_t(k)], kWelcome);
    EXPECT_EQ(s.queue.PlaylistPaid[size_t(k)], 1);  // in free play too
    // Every folder above the track's is counted, up to the root.
    EXPECT_EQ(jb.Count(jb.music), "1");
    EXPECT_EQ(jb.Count("/"), "1");
    EXPECT_FALSE(jb.jb.folder.read("stats.ini").contains("\n="));  // never an empty key
    const bool starts = c.before != Before::Playing;
    const bool started = starts && !c.unplayable;
    EXPECT_EQ(s.playback.IsPlaying, c.before == Before::Playing || started);
    EXPECT_EQ(s.queue.PlaylistPlayed[size_t(k)], started ? 1 : 0);
    EXPECT_EQ(s.playback.NowPlayingPath, started ? track : QString());
    EXPECT_EQ(s.zone.MainInfosState, started ? "nowplaying" : "addtoplaylist");
    EXPECT_EQ(jb.jb.LogMessages().mid(logBefore.size()).contains(" : InfoPath(NumTrack)=" + track + "  NumTrack=0"),
              starts);
  }
}

TEST(Valider, CountsAddUpAndAreWrittenBeforeTheEnd) {
  ActionJukebox jb({}, {}, "Spoken Word");
  const QString folder = jb.Music("Spoken Word");
  jb.Write("stats.ini", ("[PayingCount]\n01 - MELODECK - WELCOME.MP3=7\n" + folder + "=abc\n").toUtf8());
  ASSERT_TRUE(jb.Confirm(kWelcome));
  ASSERT_TRUE(jb.Confirm(kWelcome));
  ASSERT_TRUE(jb.Confirm(kChoose));
  jb.f().QuitApplication();  // the end waits for the counts
  ClearIniCache();
  const QString stats = JoinPath(jb.s().ProgramFolder, "stats.ini");
  EXPECT_EQ(ReadIni(stats, "PayingCount", kWelcome), "9");  // keys ignore case
  EXPECT_EQ(ReadIni(stats, "PayingCount", kChoose), "1");
  EXPECT_EQ(ReadIni(stats, "PayingCount", folder), "3");  // not a number counted 0
  EXPECT_EQ(ReadIni(stats, "PayingCount", jb.music), "3");
  EXPECT_TRUE(jb.jb.folder.read("stats.ini").startsWith("[PayingCount]\n01 - MELODECK - WELCOME.MP3=9\n"));
}

TEST(Valider, FullQueueRefusesBeforeAnyCredit) {
  ActionJukebox jb("ManageCoin=true\n", {}, "Spoken Word");
  JukeboxState& s = jb.s();
  for (int i = 0; i < kPlaylistMax; ++i) jb.Queue({"Spoken Word/" + kChoose});
  s.playback.IsPlaying = true;
  s.queue.Credits = 1;
  ASSERT_TRUE(jb.Confirm(kWelcome));
  EXPECT_EQ(s.queue.PlaylistCount, kPlaylistMax);
  EXPECT_EQ(s.queue.Credits, 1);
  EXPECT_EQ(jb.NoCreditSounds(), 1);
  EXPECT_EQ(jb.Count(kWelcome), "");
  EXPECT_TRUE(jb.jb.LogMessages().contains(" : File d'attente pleine (1000 titres), titre refuse : " +
                                           jb.Music("Spoken Word/" + kWelcome)));
}

TEST(Valider, EmptyCellOnlyLogs) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  const QString path = s.folders.CurrentPath;
  const QStringList before = jb.jb.LogMessages();
  Valider(jb.f(), 2 * jb.N() - 1);  // past the four folders of the demo library
  EXPECT_EQ(jb.jb.LogMessages(), before + QStringList{" : Valider"});
  EXPECT_EQ(s.folders.CurrentPath, path);
  EXPECT_EQ(s.folders.FolderDepth, 0);
  EXPECT_EQ(s.queue.PlaylistCount, 0);
}

// Three levels down and back: each level comes back at its page and cursor cell.
TEST(Valider, FoldersInAndBackOutThroughThreeLevels) {
  ActionJukebox jb({}, [](ActionJukebox& j) {
    QByteArray counts = "[PayingCount]\n";
    for (int i = 1; i <= 30; ++i) {
      const QString name = QStringLiteral("Root %1.mp3").arg(i, 2, 10, QChar(u'0'));
      j.Write("music/" + name);
      counts += name.toUtf8() + "=1\n";
    }
    for (int i = 1; i <= 25; ++i) j.Write(QStringLiteral("music/Deep/Deep %1.mp3").arg(i, 2, 10, QChar(u'0')));
    j.Write("music/Deep/Level 2/Level 3/bottom.mp3");
    j.Write("music/Deep/Level 2/middle.mp3");
    j.Write("stats.ini", counts);
    j.Write("pathconfig.ini", "[" + j.music.toUtf8() + "]\nOrder=playcount\n");
  });
  JukeboxState& s = jb.s();
  FolderState& folders = s.folders;
  // The 30 counted tracks come first: "Deep" stands on the right page of the second double page.
  ASSERT_TRUE(jb.Show("Deep"));
  ASSERT_EQ(s.list.ZoneListPage, 1);
  ASSERT_EQ(s.list.CursorColumn, 2);
  const float rootRow = s.list.CursorRow;

  ASSERT_TRUE(jb.Confirm("Deep"));
  EXPECT_EQ(folders.FolderDepth, 1);
  EXPECT_EQ(folders.CurrentPath, jb.Music("Deep"));
  EXPECT_EQ(folders.FolderStackPath[1], jb.Music("Deep"));
  EXPECT_EQ(s.list.ZoneListPage, 0);
  EXPECT_EQ(s.list.CursorColumn, 1);
  EXPECT_EQ(s.list.CursorRow, 1);
  EXPECT_EQ(s.zone.MainInfosState, "currentpath");
  ASSERT_TRUE(jb.Show("Level 2"));
  ASSERT_TRUE(jb.Confirm("Level 2"));
  const int level3Cell = jb.Cell("Level 3");
  ASSERT_TRUE(jb.Confirm("Level 3"));
  EXPECT_EQ(folders.FolderDepth, 3);
  EXPECT_EQ(s.list.InfoTitre[0], "bottom.mp3");

  Retour(jb.f());
  EXPECT_EQ(folders.FolderDepth, 2);
  EXPECT_EQ(folders.CurrentPath, jb.Music("Deep/Level 2"));
  EXPECT_EQ(s.list.InfoTitre[size_t(level3Cell)], "Level 3");
  EXPECT_EQ(s.list.CursorRow, float(level3Cell + 1));
  Retour(jb.f());
  EXPECT_EQ(folders.CurrentPath, jb.Music("Deep"));
  ASSERT_TRUE(jb.Show("Deep 22.mp3"));  // the second double page of Deep
  ASSERT_EQ(s.list.ZoneListPage, 1);
  Retour(jb.f());
  EXPECT_EQ(folders.FolderDepth, 0);
  EXPECT_EQ(folders.CurrentPath, jb.music);
  EXPECT_EQ(s.list.ZoneListPage, 1);
  EXPECT_EQ(s.list.CursorColumn, 2);
  EXPECT_EQ(s.list.CursorRow, rootRow);
  EXPECT_EQ(s.list.InfoTitre[size_t(jb.N() + int(rootRow) - 1)], "Deep");

  // At the start folder Back does nothing.
  const QStringList log = jb.jb.LogMessages();
  Retour(jb.f());
  EXPECT_EQ(folders.CurrentPath, jb.music);
  EXPECT_EQ(s.list.ZoneListPage, 1);
  EXPECT_EQ(jb.jb.LogMessages(), log + QStringList{" : Retour"});
}

TEST(Valider, FolderDepthHasALimit) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  s.folders.FolderDepth = kFolderDepthMax;
  ASSERT_TRUE(jb.Confirm("Videos"));
  EXPECT_EQ(s.folders.FolderDepth, kFolderDepthMax);
  EXPECT_EQ(s.folders.CurrentPath, jb.music);
  EXPECT_TRUE(jb.jb.LogMessages().contains(" : Profondeur maximale atteinte (100 dossiers), dossier non ouvert : " +
                                           jb.Music("Videos")));
}

// A saved playlist of three pairs whose second file is missing, confirmed in the playlists
// folder that load showed from page 2 of a folder one level down.
TEST(Valider, SavedPlaylistReplacesTheQueue) {
  struct Case {
    const char* name;
    bool coin;
    int credits;
    bool starts;
    int creditsAfter;
    int paid1;
  } cases[] = {
      {"free play", false, 0, true, 0, 0},
      {"coin, one credit for the whole list", true, 1, true, 0, 1},
      {"coin, no credit: queued, not started", true, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionJukebox jb(c.coin ? "ManageCoin=true\n" : "ManageCoin=false\n", [](ActionJukebox& j) {
      for (int i = 1; i <= 45; ++i) j.Write(QStringLiteral("music/Spoken Word/%1 filler.mp3").arg(i + 10));
      const QString a = j.Music("Spoken Word/" + kWelcome), b = j.Music("Spoken Word/gone.mp3"),
                    c2 = j.Music("Videos/Ocean Loop.mp4");
      j.Write("playlists/Party.mdkls", (" 3\r\n" + a + "\r\n" + kWelcome + "\r\n" + b + "\r\ngone.mp3\r\n  " + c2 +
                                        "  \r\nOcean Loop.mp4\r\n").toUtf8());
    }, "Spoken Word");
    JukeboxState& s = jb.s();
    s.list.ZoneListPage = 2;
    DrawZoneList(s, jb.f().screen);
    jb.Queue({"Spoken Word/" + kChoose, "Spoken Word/11 filler.mp3"});  // the old queue, one playing
    s.queue.PlaylistPlaying = s.queue.PlaylistSelected = 1;
    s.playback.IsPlaying = true;
    s.playback.NowPlayingPath = jb.Music("Spoken Word/" + kChoose);
    s.queue.Credits = c.credits;
    s.zone.CurrentZone = "playlist";
    s.zone.CurrentButton = "load";
    ValiderPlaylist(jb.f());
    ASSERT_EQ(s.folders.CurrentPath, PlaylistsFolder(s.ProgramFolder));
    ASSERT_TRUE(jb.Confirm("Party.mdkls"));

    ASSERT_EQ(s.queue.PlaylistCount, 2);
    EXPECT_EQ(s.queue.PlaylistPath[1], jb.Music("Spoken Word/" + kWelcome));
    EXPECT_EQ(s.queue.PlaylistPath[2], jb.Music("Videos/Ocean Loop.mp4"));  // trimmed
    EXPECT_EQ(s.queue.PlaylistTitle[2], "Ocean Loop.mp4");
    EXPECT_EQ(s.queue.PlaylistPath[3], "");  // nothing of the old queue is left
    EXPECT_EQ(s.queue.PlaylistPaid[1], c.paid1);
    EXPECT_EQ(s.queue.PlaylistPaid[2], 0);
    EXPECT_EQ(s.queue.Credits, c.creditsAfter);
    EXPECT_EQ(s.queue.PlaylistPlaying, c.starts ? 1 : 0);
    EXPECT_EQ(s.queue.PlaylistSelected, c.starts ? 1 : 0);
    EXPECT_EQ(jb.NoCreditSounds(), c.starts ? 0 : 1);
    EXPECT_EQ(s.queue.SavedListPaid, c.starts);  // the later entries play without a credit
    if (c.starts) {  // started at once, in place of the track that played
      EXPECT_EQ(s.playback.NowPlayingPath, jb.Music("Spoken Word/" + kWelcome));
      EXPECT_TRUE(jb.media.StreamOf(jb.Music("Spoken Word/" + kWelcome))->playing);
      EXPECT_EQ(s.queue.PlaylistPlayed[1], 1);
    } else {  // what plays goes on
      EXPECT_EQ(s.playback.NowPlayingPath, jb.Music("Spoken Word/" + kChoose));
      EXPECT_EQ(s.queue.PlaylistPlayed[1], 0);
    }
    // Back where load was pressed, at the same page; a playlist counts nothing.
    EXPECT_EQ(s.folders.CurrentPath, jb.Music("Spoken Word"));
    EXPECT_EQ(s.list.ZoneListPage, 2);
    EXPECT_EQ(s.preview.PreviewIndex, -1);
    EXPECT_EQ(jb.Count(kWelcome), "");
  }
}

TEST(Valider, SavedPlaylistOutsideThePlaylistsFolder) {
  ActionJukebox jb({}, [](ActionJukebox& j) {
    QByteArray big = " 1200\r\n";
    for (int i = 0; i < 1200; ++i) big += j.Music("Spoken Word/" + kWelcome).toUtf8() + "\r\n\r\n";
    j.Write("music/Spoken Word/Big.mdkls", big);
  }, "Spoken Word");
  JukeboxState& s = jb.s();
  s.folders.FolderDepth = 1;  // as if entered from the music folder
  ASSERT_TRUE(jb.Confirm("Big.mdkls"));
  EXPECT_EQ(s.queue.PlaylistCount, kPlaylistMax);
  EXPECT_EQ(s.queue.PlaylistTitle[kPlaylistMax], kWelcome);  // an empty title line takes the file name
  EXPECT_TRUE(jb.jb.LogMessages().contains(" : Playlist limitee a 1000 titres : " + jb.Music("Spoken Word/Big.mdkls")));
  // No folder was saved by load or save: the list is built again where it is.
  EXPECT_EQ(s.folders.CurrentPath, jb.Music("Spoken Word"));
  EXPECT_EQ(s.folders.FolderDepth, 1);
  EXPECT_GE(jb.Cell("Big.mdkls"), 0);
}

struct BackCase {
  const char* name;
  bool savedFolder;      // load was pressed in "Spoken Word", one level down
  const char* under;     // the entry under the cursor in the playlists folder ("" none)
  const char* expected;  // folder shown afterwards, relative to the program folder
};

// Out of the playlists folder Back leads to the folder load left, whatever the cursor is on.
TEST(Retour, LeavesThePlaylistsFolder) {
  const BackCase cases[] = {
      {"saved playlist", true, "Party.mdkls", "music/Spoken Word"},
      {"subfolder of the playlists", true, "Old", "music/Spoken Word"},
      {"empty playlists folder", true, "", "music/Spoken Word"},
      {"no saved folder: the folder stack", false, "Party.mdkls", "music"},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.name);
    ActionJukebox jb({}, [&c](ActionJukebox& j) {
      if (QByteArray(c.under) == "Party.mdkls") j.Write("playlists/Party.mdkls", " 0\r\n");
      if (QByteArray(c.under) == "Old") j.Write("playlists/Old/x.mdkls", " 0\r\n");
      QDir().mkpath(j.jb.folder.file("playlists"));
    });
    JukeboxState& s = jb.s();
    jb.Visit("Spoken Word", 1);
    if (c.savedFolder) {
      s.zone.CurrentButton = "load";
      ValiderPlaylist(jb.f());
    } else {  // the playlists folder entered some other way, as a folder of the music tree
      s.folders.CurrentPath = PlaylistsFolder(s.ProgramFolder);
      jb.Relist();
    }
    ASSERT_EQ(s.folders.CurrentPath, PlaylistsFolder(s.ProgramFolder));
    jb.PointAt(std::max(0, jb.Cell(QString::fromLatin1(c.under))));
    Retour(jb.f());
    EXPECT_EQ(s.folders.CurrentPath, jb.jb.folder.file(QString::fromLatin1(c.expected)));
    EXPECT_EQ(s.folders.FolderDepth, c.savedFolder ? 1 : 0);
  }
}

TEST(Retour, PlaylistInAMusicFolderGoesToTheSavedFolder) {
  ActionJukebox jb({}, [](ActionJukebox& j) { j.Write("music/Videos/Mix.mdkls", " 0\r\n"); });
  JukeboxState& s = jb.s();
  jb.Visit("Spoken Word", 1);
  s.zone.CurrentButton = "load";
  ValiderPlaylist(jb.f());  // saves "Spoken Word"
  Retour(jb.f());
  ASSERT_EQ(s.folders.CurrentPath, jb.Music("Spoken Word"));
  jb.Visit("Videos", 1);
  jb.PointAt(jb.Cell("Mix.mdkls"));
  Retour(jb.f());
  EXPECT_EQ(s.folders.CurrentPath, jb.Music("Spoken Word"));
  EXPECT_EQ(s.folders.FolderDepth, 1);
}

TEST(Retour, ToAFolderThatIsGone) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  jb.Visit("The Copper Tones", 1);
  jb.Visit("The Copper Tones/The Copper Tones - Brass Tacks", 2);
  QDir(jb.Music("The Copper Tones")).removeRecursively();
  Retour(jb.f());
  EXPECT_EQ(s.folders.CurrentPath, jb.Music("The Copper Tones"));
  EXPECT_TRUE(s.list.List_List.empty());
  EXPECT_TRUE(jb.jb.LogMessages().contains(" : Dossier illisible : " + jb.Music("The Copper Tones")));
  Retour(jb.f());
  EXPECT_EQ(s.folders.CurrentPath, jb.music);
  EXPECT_EQ(jb.Cell("The Copper Tones"), -1);
}

}  // namespace
}  // namespace melodeck
