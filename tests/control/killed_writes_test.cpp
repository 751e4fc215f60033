// A jukebox loses power at any moment. Each kind of save runs in a child jukebox over and
// over, through the action that makes it, and the child is killed as soon as the file is seen
// to change or at a random moment after that: the file is then whole, exactly as one save
// left it, never part old and part new, and it reads back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "control/action_steps.h"
#include "control/actions.h"
#include "control/play_counts.h"
#include "control/saved_playlist.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "support/action_jukebox.h"
#include "support/saving_child.h"

namespace melodeck {
namespace {

using test::ActionJukebox;
using test::SavingChild;

constexpr int kRounds = 12;
const QString kTrack = "01 - Melodeck - Welcome.mp3";

// Puts the cursor on the cell of `name` and confirms it, as the confirm key does.
void ConfirmCell(Form_Main& f, const QString& name) {
  ZoneListState& l = f.state.list;
  const int n = f.state.theme.ZoneListNbTracksParColonne;
  for (int i = 0; i < 2 * n; ++i) {
    if (l.InfoTitre[size_t(i)] != name) continue;
    l.CursorColumn = float(i / n + 1);
    l.CursorRow = float(i % n + 1);
    l.ListCursor = i;
    Valider(f, i);
    return;
  }
}

// Two full queues of long names, saved in turn (paths need not exist to be saved).
std::vector<SavedPlaylistEntry> SavedList(const QString& music, int which) {
  std::vector<SavedPlaylistEntry> list;
  for (int i = 0; i < kPlaylistMax; ++i) {
    const QString title = QString("Track %1 of list %2 ").arg(i).arg(which) + QString(150, u'x');
    list.push_back({JoinPath(music, title + ".mp3"), title});
  }
  return list;
}

const bool kSavers = [] {
  test::AddSaver("confirm", [](SavingChild& c, int) {
    ConfirmCell(c.f, kTrack);
    ClearQueue(c.f.state.queue);  // a full queue would count nothing more
  });
  test::AddSaver("order", [](SavingChild& c, int i) {
    test::SelectCommand(c.f.state.command, "order", i % 2 ? "playcount" : "alpha");
    ValiderCommand(c.f);
  });
  test::AddSaver("managecoin", [](SavingChild& c, int i) {
    test::SelectCommand(c.f.state.command, "generalmanagecoin", i % 2 ? "true" : "false");
    ValiderCommand(c.f);
  });
  test::AddSaver("playlist", [](SavingChild& c, int i) {
    c.keyboard.typed = "Party";
    PlayQueue& q = c.f.state.queue;
    ClearQueue(q);
    for (const SavedPlaylistEntry& e : SavedList(c.f.state.config.StartPath, i % 2)) q.Append(e.Path, e.Title, 1, 0);
    c.f.state.zone.CurrentButton = "save";
    ValiderPlaylist(c.f);
  });
  return true;
}();

// Many other lines, so that a save takes a while and a kill can land inside it.
QByteArray ManySections(int n) {
  QByteArray out;
  for (int i = 0; i < n; ++i)
    out += "[/srv/music/folder " + QByteArray::number(i) + "]\nOrder=alpha\nShowCover=true\nShowTrackNum=false\n";
  return out;
}

TEST(KilledWrites, PlayCountsOfAConfirm) {
  QByteArray seed = "[PayingCount]\n";
  for (int i = 0; i < 20000; ++i) seed += "Track " + QByteArray::number(i) + ".mp3=" + QByteArray::number(i % 50) + "\n";
  ActionJukebox jb({}, [&](ActionJukebox& j) { j.Write("stats.ini", seed); }, "Spoken Word");
  const QString program = jb.s().ProgramFolder;
  // A confirm counts the track, its folder and every folder above it, added in that order.
  QStringList chain{kTrack};
  for (QString p = jb.s().folders.CurrentPath; !p.isEmpty(); p = ParentFolder(p)) chain << p;
  std::int64_t seen = 0;
  QByteArray before = seed;
  test::KillWhileSaving(
      "confirm", program, kRounds, [&] { return jb.jb.folder.read("stats.ini") != before; }, 60000,
      [&] {
        const std::int64_t c = ReadPlayCount(program, kTrack);
        EXPECT_GT(c, seen);
        seen = c;
        QByteArray expected = seed;
        for (const QString& key : chain) expected += key.toUtf8() + "=" + QByteArray::number(c) + "\n";
        before = jb.jb.folder.read("stats.ini");
        EXPECT_EQ(before, expected);
      });
}

// The current folder's order (pathconfig.ini) and coin handling (config.ini [Main]), each
// switched back and forth from the command zone.
TEST(KilledWrites, CommandZoneSettings) {
  struct Case {
    const char* saver;
    const char* file;
    const char* section;  // "" = the start folder
    const char* key;
    const char* values[2];
  } cases[] = {
      {"order", "pathconfig.ini", "", "Order", {"alpha", "playcount"}},
      {"managecoin", "config.ini", "Main", "ManageCoin", {"false", "true"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saver);
    ActionJukebox jb("ManageCoin=false\n", [](ActionJukebox& j) { j.Write("pathconfig.ini", ManySections(3000)); });
    const QString file = jb.jb.folder.file(c.file);
    const QString section = *c.section ? QString(c.section) : jb.s().folders.CurrentPath;
    // The file as each of the two saves leaves it.
    QByteArray as[2];
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(WriteIni(file, section, c.key, c.values[k]));
      as[k] = jb.jb.folder.read(c.file);
    }
    test::KillWhileSaving(
        c.saver, jb.s().ProgramFolder, kRounds, [&] { return jb.jb.folder.read(c.file) != as[1]; }, 40000,
        [&] {
          const QByteArray now = jb.jb.folder.read(c.file);
          EXPECT_TRUE(now == as[0] || now == as[1]) << now.size() << " bytes";
          EXPECT_EQ(ReadIni(file, section, c.key), c.values[now == as[0] ? 0 : 1]);
          // Each child's first save is of the first value: the next round starts from the other.
          ASSERT_TRUE(WriteIni(file, section, c.key, c.values[1]));
        });
  }
}

TEST(KilledWrites, SavedPlaylist) {
  ActionJukebox jb;
  const std::vector<SavedPlaylistEntry> lists[2] = {SavedList(jb.s().config.StartPath, 0),
                                                    SavedList(jb.s().config.StartPath, 1)};
  const QByteArray as[2] = {SavedPlaylistBytes(lists[0]), SavedPlaylistBytes(lists[1])};
  const QString folder = PlaylistsFolder(jb.s().ProgramFolder);
  // The saved playlists (their name holds the day, which may change while the test runs).
  auto saved = [&] { return QDir(folder).entryList({"*.mdkls"}, QDir::Files); };
  test::KillWhileSaving(
      "playlist", jb.s().ProgramFolder, kRounds, [&] { return !saved().isEmpty(); }, 40000, [&] {
        for (const QString& name : saved()) {
          SCOPED_TRACE(name.toStdString());
          QByteArray bytes;
          ASSERT_TRUE(ReadWholeFile(JoinPath(folder, name), 1 << 24, &bytes));
          EXPECT_TRUE(bytes == as[0] || bytes == as[1]) << bytes.size() << " bytes";
          EXPECT_EQ(ReadSavedPlaylist(bytes), lists[bytes == as[0] ? 0 : 1]);
          QFile::remove(JoinPath(folder, name));  // the next round saves it anew
        }
      });
}

}  // namespace
}  // namespace melodeck
