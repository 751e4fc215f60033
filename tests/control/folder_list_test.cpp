/*
 * Checks how a music folder on disk becomes the sorted list that the jukebox shows. The tests
 * create real files, folders and links under a temporary program folder, in some cases raise play
 * counts or write the folder's own order, and then build the list. Counts and options have to be
 * stored before the build, which takes them from the program folder. Results are mostly compared
 * as text, entry by entry, while long lists go straight to the sort and are checked against a
 * comparison written out in the test. The last tests follow the list into the jukebox's state and
 * its log.
 */
#include "control/folder_list.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "control/play_counts.h"
#include "model/folder_options.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <vector>

namespace melodeck {
namespace {

using test::TempFolder;

// The temporary folder plays the program folder, where counts and options are kept, and the music
// folder lies inside it. Both are new for each test, so no count carries over from one to the
// next.
class FolderListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default locale steers how a default collator orders names, so it is fixed here to keep
    // the expected orders the same on machines with other settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    music = program.path() + "/music";
    QDir().mkpath(music);
  }
  // The default locale belongs to the whole process, so it is put back for the tests that follow.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  void Touch(const QString& relative) {
    const QString p = music + "/" + relative;
    // The path begins with the music folder and so holds a slash, which means lastIndexOf can't
    // return -1 here.
    QDir().mkpath(p.left(p.lastIndexOf('/')));
    QFile f(p);
    // A failed assertion leaves Touch but not the calling test, which runs on with the failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void Folder(const QString& relative) { QDir().mkpath(music + "/" + relative); }
  // Writes entries as sort key, type, path and name, with the changing temporary path shortened to
  // M. A folder's key in alpha order is its path, so Rock reads "M/Rock|dir|M/Rock|Rock".
  QStringList Texts(const FolderList& list) const {
    QStringList out;
    for (const ListEntry& e : list.Entries) out << QString(e.Text()).replace(music, "M");
    return out;
  }
  // Without a folder argument the list is built for the music folder itself.
  FolderList Build(const QString& defaultOrder, const QString& folder = {}) {
    return BuildFolderList(program.path(), folder.isEmpty() ? music : folder, defaultOrder);
  }

  TempFolder program;
  QString music;
};

TEST_F(FolderListTest, EntryKindsAndWhatIsLeftOut) {
  // An .mp3 gives way to a video of the same base name, whatever the case: Song.avi replaces
  // Song.mp3 and two.mpg replaces Two.MP3. The .wav, .wma and .flac files named Tune stay beside
  // Tune.avi. Hidden files, texts and pictures are left out.
  for (const char* f : {"Song.mp3", "Song.avi", "Two.MP3", "two.mpg", "Three.mp3", "THREE.Mp4", "Tune.wav",
                        "Tune.avi", "Tune.wma", "Tune.flac", ".hidden.mp3", "notes.txt", "cover.jpg",
                        "Party.MDKLS", "x.mdkls", "clip.MP4", "Alone.mp3"})
    Touch(f);
  Folder("Rock");
  Folder(".git");
  // Links to an existing file or folder are listed under the link's own name, while the one whose
  // target doesn't exist is left out.
  QFile::link(music + "/Alone.mp3", music + "/Link.mp3");
  QFile::link(music + "/nowhere.mp3", music + "/Broken.mp3");
  QFile::link(music + "/Rock", music + "/RockLink");

  const FolderList list = Build("alpha");
  EXPECT_EQ(list.Order, "alpha");
  EXPECT_EQ(Texts(list), (QStringList{
                             "M/Rock|dir|M/Rock|Rock",
                             "M/RockLink|dir|M/RockLink|RockLink",
                             "Alone.mp3|file|M/Alone.mp3|Alone.mp3",
                             "clip.MP4|file|M/clip.MP4|clip.MP4",
                             "Link.mp3|file|M/Link.mp3|Link.mp3",
                             "Party.MDKLS|file|M/Party.MDKLS|Party.MDKLS",  // only ".mdkls" exactly is a playlist
                             "Song.avi|file|M/Song.avi|Song.avi",
                             "THREE.Mp4|file|M/THREE.Mp4|THREE.Mp4",
                             "Tune.avi|file|M/Tune.avi|Tune.avi",
                             "Tune.flac|file|M/Tune.flac|Tune.flac",
                             "Tune.wav|file|M/Tune.wav|Tune.wav",
                             "Tune.wma|file|M/Tune.wma|Tune.wma",
                             "two.mpg|file|M/two.mpg|two.mpg",
                             "x.mdkls|playlist|M/x.mdkls|x.mdkls",
                         }));
}

TEST_F(FolderListTest, AlphaOrderPutsFoldersFirstAndIgnoresCase) {
  for (const char* f : {"Doors.mp3", "abba.mp3", "Zappa.mp3", "Beatles.mp3", "Party.mdkls"}) Touch(f);
  Folder("Rock");
  Folder("jazz");
  EXPECT_EQ(Texts(Build("alpha")), (QStringList{"M/jazz|dir|M/jazz|jazz", "M/Rock|dir|M/Rock|Rock",
                                                "abba.mp3|file|M/abba.mp3|abba.mp3",
                                                "Beatles.mp3|file|M/Beatles.mp3|Beatles.mp3",
                                                "Doors.mp3|file|M/Doors.mp3|Doors.mp3",
                                                "Party.mdkls|playlist|M/Party.mdkls|Party.mdkls",
                                                "Zappa.mp3|file|M/Zappa.mp3|Zappa.mp3"}));
}

TEST_F(FolderListTest, PlayCountOrderMostChosenFirstWithTies) {
  for (const char* f : {"Abba.mp3", "Doors.mp3", "Party.mdkls", "Rock/Song.mp3"}) Touch(f);
  Folder("Jazz");
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(CountChosenTrack(program.path(), "Doors.mp3", music));
  // A track chosen inside Rock counts for the folder as well, which is why Rock appears below with
  // a count of one.
  ASSERT_TRUE(CountChosenTrack(program.path(), "Song.mp3", music + "/Rock"));
  ASSERT_TRUE(CountChosenTrack(program.path(), "Abba.mp3", music));
  // The stored order overrides the "alpha" passed to Build. Its blanks are trimmed and its case is
  // kept, yet it is recognised.
  ASSERT_TRUE(WriteIni(PathConfigIniFile(program.path()), music, "Order", " PLAYCOUNT "));

  const FolderList list = Build("alpha");
  EXPECT_EQ(list.Order, "PLAYCOUNT");
  // The key is 1000000 less the count, in seven digits: two picks give 0999998 and none gives
  // 1000000. Sorting the keys upwards therefore puts the most chosen first.
  EXPECT_EQ(Texts(list), (QStringList{"0999998|file|M/Doors.mp3|Doors.mp3",
                                      "0999999|dir|M/Rock|Rock",  // a folder before a file of equal count
                                      "0999999|file|M/Abba.mp3|Abba.mp3",
                                      "1000000|dir|M/Jazz|Jazz",
                                      "1000000|playlist|M/Party.mdkls|Party.mdkls"}));
}

// Lists far longer than the small cases above, with names that differ only in case, folders,
// playlists and many equal counts, come out in the order of their keys, type, name and path.
TEST_F(FolderListTest, LongListsSortByKeyTypeNameAndPath) {
  const QCollator collator = ListCollator();
  const QString types[] = {"dir", "file", "playlist"};
  for (bool byCount : {false, true}) {
    std::vector<ListEntry> entries;
    for (int i = 0; i < 600; ++i) {
      // 337 and 600 share no factor, so k takes each value from 0 to 599 once: 0, 337, 74 and so
      // on.
      const int k = i * 337 % 600;  // a scrambled start
      const QString type = types[k % 5 == 0 ? 0 : (k % 7 == 0 ? 2 : 1)];
      // Names repeat on purpose: k = 0 and k = 300 both give the folder "Track 0", and k = 1 gives
      // "TRACK 0". In alpha order the first two are equal entries, which the sort must keep.
      QString name = QStringLiteral("Track %1").arg(k / 2 % 150);
      if (k % 2) name = name.toUpper();  // the same name in other letters
      if (type != u"dir") name += type == u"file" ? ".mp3" : ".mdkls";
      const QString path = music + "/" + name;
      // Nine different counts are spread over 600 entries, so most comparisons by count end in a
      // tie and fall through to type, name and path.
      const QString key = byCount ? CountSortKey(k % 9) : (type == u"dir" ? path : name);
      entries.push_back({key, type, path, name});
    }
    std::vector<ListEntry> sorted = entries;
    SortListEntries(sorted);
    auto rank = [](const QString& t) { return t == u"dir" ? 0 : (t == u"file" ? 1 : 2); };
    auto less = [&](const ListEntry& x, const ListEntry& y) {
      // Count keys are digits of equal length and compare as plain text, while names and paths
      // need the collator.
      const int k = byCount ? QString::compare(x.SortKey, y.SortKey) : collator.compare(x.SortKey, y.SortKey);
      if (k) return k < 0;
      if (rank(x.Type) != rank(y.Type)) return rank(x.Type) < rank(y.Type);
      if (const int n = collator.compare(x.Name, y.Name)) return n < 0;
      if (const int p = collator.compare(x.Path, y.Path)) return p < 0;
      // Paths that the collator finds equal are told apart by their exact characters, so the order
      // of differing paths is fixed.
      return QString::compare(x.Path, y.Path) < 0;
    };
    ASSERT_EQ(sorted.size(), entries.size());
    // Neighbours are enough to prove the whole order. The test asks that no entry is less than the
    // one before it, which lets equal entries stand side by side.
    for (std::size_t i = 1; i < sorted.size(); ++i)
      ASSERT_FALSE(less(sorted[i], sorted[i - 1])) << byCount << " at " << i << ": " << sorted[i].Text();
    auto byText = [](const ListEntry& x, const ListEntry& y) { return x.Text() < y.Text(); };
    std::sort(entries.begin(), entries.end(), byText);
    std::sort(sorted.begin(), sorted.end(), byText);
    EXPECT_EQ(sorted, entries) << byCount;  // the same entries, none lost or doubled
  }
}

TEST_F(FolderListTest, OrderFallsBackToAlphaWhenEmptyOrUnknown) {
  Touch("b.mp3");
  Touch("a.mp3");
  for (const char* order : {"", "shuffle"}) {
    const FolderList list = Build(order);
    EXPECT_EQ(list.Order, "alpha") << order;
    EXPECT_EQ(list.Entries.size(), 2u) << order;
    EXPECT_EQ(list.Entries.front().Name, "a.mp3");
  }
  ASSERT_TRUE(WriteIni(PathConfigIniFile(program.path()), music, "Order", "playcount"));
  EXPECT_EQ(Build("alpha").Order, "playcount");  // the folder's own order beats the default
}

TEST_F(FolderListTest, NamesThatTextFormatsCannotHold) {
  // The names hold characters with a meaning in an INI file or in the text form of an entry, such
  // as the bar, the equals sign, brackets and the semicolon.
  const QStringList names = {"a|dir|x.mp3", "b=c.mp3", "[Live] d.mp3", ";e.mp3", QString::fromUtf8("Éléphant.mp3")};
  for (const QString& n : names) Touch(n);
  Folder("[2001]");
  ASSERT_TRUE(CountChosenTrack(program.path(), "a|dir|x.mp3", music));
  // A track's count is kept by its bare name, so this pick in [2001] also raises the file of the
  // same name in the music folder. The folder's own count is kept by its path.
  ASSERT_TRUE(CountChosenTrack(program.path(), "[Live] d.mp3", music + "/[2001]"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(CountChosenTrack(program.path(), "b=c.mp3", music));
  EXPECT_EQ(ReadPlayCount(program.path(), "b=c.mp3"), 3);
  EXPECT_EQ(ReadPlayCount(program.path(), music + "/[2001]"), 1);

  const FolderList list = Build("playcount");
  ASSERT_EQ(list.Entries.size(), 6u);
  // Three picks come first. Then follow three entries with one pick each: the folder before the
  // files, and the files by name. The two without a pick come last.
  EXPECT_EQ(list.Entries[0].Name, "b=c.mp3");
  EXPECT_EQ(list.Entries[1].Path, music + "/[2001]");
  EXPECT_EQ(list.Entries[2].Name, "[Live] d.mp3");
  EXPECT_EQ(list.Entries[3].Name, "a|dir|x.mp3");
  EXPECT_EQ(list.Entries[3].Type, "file");
  EXPECT_EQ(list.Entries[3].Path, music + "/a|dir|x.mp3");
  EXPECT_EQ(list.Entries[3].SortKey, "0999999");
}

TEST_F(FolderListTest, MissingOrUnreadableFolderGivesAnEmptyList) {
  TempFolder logDir;
  LogWriter log(logDir.file("melodeck.log"));
  // Declared after the writer, so it is destroyed first and the writer isn't left installed once
  // it is gone.
  ScopedLogWriter installed(&log);
  EXPECT_TRUE(Build("alpha", music + "/none").Entries.empty());
  Touch("plain.mp3");
  EXPECT_TRUE(Build("alpha", music + "/plain.mp3").Entries.empty());
  EXPECT_TRUE(QString::fromUtf8(logDir.read("melodeck.log")).contains(" : Dossier illisible : " + music + "/none"));
}

TEST_F(FolderListTest, CreateListFillsTheStateFromTheCurrentFolder) {
  Touch("b.mp3");
  Folder("Rock");
  JukeboxState state;
  state.config.DefaultOrder = "alpha";
  state.folders.CurrentPath = music;
  // CreateList works out the order anew from the folder's options and the default, so a value left
  // here by a caller is overwritten.
  state.folders.CurrentOrder = "set by a caller";
  CreateList(state, program.path());
  EXPECT_EQ(state.folders.CurrentOrder, "alpha");
  ASSERT_EQ(state.list.List_List.size(), 2u);
  EXPECT_EQ(state.list.List_List[0].Name, "Rock");
  EXPECT_EQ(state.list.List_List[1].Path, music + "/b.mp3");
}

TEST_F(FolderListTest, LogsEveryListedEntryAfterItsHeader) {
  TempFolder logDir;
  LogWriter log(logDir.file("melodeck.log"));
  ScopedLogWriter installed(&log);
  Touch("Song.mp3");
  Touch("Song.avi");
  Touch("notes.txt");
  Folder("Rock");
  Build("alpha");
  QStringList lines = QString::fromUtf8(logDir.read("melodeck.log")).split("\r\n", Qt::SkipEmptyParts);
  // A stamp such as "2024-03-01 18:45:07" has 19 characters, and the message starts right behind
  // it.
  for (QString& l : lines) l = l.mid(19);  // drop the time stamp
  // Song.mp3 and notes.txt leave no line, as the log names what is listed and not what was found.
  EXPECT_EQ(lines, (QStringList{" : Creation de la liste des fichiers (CreateList)", " : " + music + "/Rock",
                                " : Song.avi"}));
}

}  // namespace
}  // namespace melodeck
