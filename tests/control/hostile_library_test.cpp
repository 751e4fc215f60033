// A library as venues fill them: names holding the separators of the jukebox's files, line
// breaks and leading dots, bytes that are not UTF-8, a folder of 10,000 tracks, a tree 100
// levels deep, links that loop, and covers and tag pictures that are huge, cut short or
// garbage. Every page shows, every playable track can be queued, nothing hangs or crashes,
// and what the jukebox writes (stats.ini, pathconfig.ini, a saved playlist, the log) reads
// back.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <ostream>

#include "control/action_steps.h"
#include "control/actions.h"
#include "control/play_counts.h"
#include "control/saved_playlist.h"
#include "model/folder_options.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "render/composition.h"
#include "render/painters.h"
#include "imaging/tag_writer.h"
#include "support/action_jukebox.h"

namespace melodeck {

inline void PrintTo(const SavedPlaylistEntry& e, std::ostream* os) { *os << e.Path << " | " << e.Title; }

namespace {

using test::ActionJukebox;

constexpr int kBigFolder = 10000;
constexpr int kLevels = 101;  // one more than the folder stack holds below the start folder

QByteArray RawPath(const QString& folder, const QByteArray& name) { return QFile::encodeName(folder) + '/' + name; }

// A file under a raw (not necessarily UTF-8) name.
void WriteRaw(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
  const QByteArray path = RawPath(folder, name);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path.constData();
  ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
  ::close(fd);
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return out;
}

QByteArray SmallJpeg() {
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  return Encoded(image, "JPG");
}

// A PNG whose header claims a picture far past every cap, with no pixels after it.
QByteArray HugePngHeader() {
  QByteArray png = Encoded(QImage(8, 8, QImage::Format_RGB32), "PNG");
  // IHDR's width and height follow the signature (8), the length (4) and the type (4).
  const QByteArray side = test::Be32(1u << 30);
  png.replace(16, 4, side);
  png.replace(20, 4, side);
  return png.left(33);
}

QByteArray Mp3WithTag(const QByteArray& picture, const QByteArray& mime = "image/jpeg") {
  test::Id3Tag tag(3, {test::PictureFrame(3, 0, mime, 3, "cover", picture)});
  return tag.Build() + QByteArray(256, '\xFF');
}


// Shows double pages of the current folder (all of them, or the first two, every `stride`-th
// and the last two) and checks that the cells hold the list's entries of each in its order.
void ShowPages(ActionJukebox& jb, int stride = 1) {
  JukeboxState& s = jb.s();
  const int cells = 2 * jb.N();
  const int pages = std::max((int(s.list.List_List.size()) + cells - 1) / cells, 1);
  for (int page = 0; page < pages; ++page) {
    if (page > 1 && page < pages - 2 && page % stride != 0) continue;
    SCOPED_TRACE(testing::Message() << "page " << page);
    s.list.ZoneListPage = page;
    DrawZoneList(s, jb.f().screen);
    RedrawJukebox(s, jb.f().screen);
    ASSERT_EQ(s.list.ZoneListPageCount, pages);
    for (int i = 0; i < cells; ++i) {
      const size_t e = size_t(page * cells + i);
      const QString expected = e < s.list.List_List.size() ? s.list.List_List[e].Name : QString();
      ASSERT_EQ(s.list.InfoTitre[size_t(i)], expected) << "cell " << i;
    }
  }
}

QStringList ListedNames(const JukeboxState& s) {
  QStringList out;
  for (const ListEntry& e : s.list.List_List) out << e.Name;
  return out;
}

// Confirms every track of the double page shown and answers their names.
QStringList QueueEveryTrack(ActionJukebox& jb) {
  QStringList queued;
  for (int i = 0; i < 2 * jb.N(); ++i) {
    if (jb.s().list.InfoType[size_t(i)] != "file") continue;
    const QString name = jb.s().list.InfoTitre[size_t(i)];
    const int before = jb.s().queue.PlaylistCount;
    jb.PointAt(i);
    Valider(jb.f(), i);
    EXPECT_EQ(jb.s().queue.PlaylistCount, before + 1) << name.toStdString();
    queued << name;
  }
  return queued;
}

// Every queued track is counted in stats.ini under its own name.
void ExpectCounted(ActionJukebox& jb, const QStringList& names) {
  jb.f().playCounts.Flush();
  ClearIniCache();
  for (const QString& name : names) EXPECT_GE(ReadPlayCount(jb.s().ProgramFolder, name), 1) << name.toStdString();
}

// The log reads back line by line: every line begins with its time stamp.
void ExpectLogLines(ActionJukebox& jb) {
  const QStringList lines = QString::fromUtf8(jb.jb.folder.read("melodeck.log")).split("\r\n");
  const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");
  ASSERT_GT(lines.size(), 1);
  for (const QString& line : lines.first(lines.size() - 1))
    EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
  EXPECT_TRUE(lines.back().isEmpty());
}

// Removes a file that no text names (a scratch folder cannot remove it by name).
struct RawFile {
  QByteArray path;
  ~RawFile() { ::unlink(path.constData()); }
};

const QStringList kHostileNames = {"a|b.mp3", "c=d.mp3", "[e].mp3", ";f.mp3", "g\nh.mp3", "cr\rin.mp3",
                                   " spaced .mp3", "tab\tbed.mp3"};
const QStringList kHostileFolders = {"x|y=z", "[sec]", ";semi", "line\nfolder"};
const QByteArray kForeignName = "caf\xE9 latin.mp3";  // cp1252 bytes: no text names them

void WriteHostileNames(const QString& names) {
  QDir().mkpath(names);
  for (const QString& n : kHostileNames) WriteRaw(names, QFile::encodeName(n), "x");
  WriteRaw(names, "..dots.mp3", "x");
  WriteRaw(names, ".hidden.mp3", "x");
  WriteRaw(names, kForeignName, "x");
  for (const QString& n : kHostileFolders) {
    QDir().mkpath(JoinPath(names, n));
    WriteRaw(JoinPath(names, n), "inside.mp3", "x");
  }
  QDir().mkpath(JoinPath(names, ".hidden folder"));
}

// Separators of the jukebox's files, line breaks and blanks in names: listed, shown, queued,
// counted, stored as a folder's options and in a saved playlist, logged; hidden names and a
// name no text can hold are not listed (the latter logged).
TEST(HostileLibrary, NamesOfEveryKind) {
  ActionJukebox jb({}, [](ActionJukebox& j) { WriteHostileNames(j.Music("names")); });
  const RawFile foreign{RawPath(jb.Music("names"), kForeignName)};
  JukeboxState& s = jb.s();
  const QString program = s.ProgramFolder;

  jb.Visit("names");
  const QStringList expected = kHostileFolders + kHostileNames;
  EXPECT_EQ(ListedNames(s).size(), expected.size()) << ListedNames(s).join(" / ").toStdString();
  for (const QString& n : expected) EXPECT_TRUE(ListedNames(s).contains(n)) << n.toStdString();
  EXPECT_TRUE(jb.jb.LogMessages().contains(" : Nom de fichier illisible ignore dans " + jb.Music("names")));
  ShowPages(jb);
  s.list.ZoneListPage = 0;
  DrawZoneList(s, jb.f().screen);
  QStringList queued = QueueEveryTrack(jb);
  EXPECT_EQ(queued.size(), kHostileNames.size());
  for (const QString& folder : kHostileFolders) {
    SCOPED_TRACE(folder.toStdString());
    jb.Visit("names/" + folder, 1);
    ASSERT_EQ(ListedNames(s), QStringList{"inside.mp3"});
    queued << QueueEveryTrack(jb);
    // The folder's options are stored under its name and read back.
    ASSERT_TRUE(WriteFolderOption(program, s.folders.CurrentPath, "Order", "playcount"));
    ClearIniCache();
    EXPECT_EQ(ReadFolderOrder(program, s.folders.CurrentPath, "alpha"), "playcount");
  }
  ExpectCounted(jb, queued);
  EXPECT_EQ(ReadPlayCount(program, "c=d.mp3"), 1);
  EXPECT_EQ(ReadPlayCount(program, "g\nh.mp3"), 1);
  EXPECT_EQ(ReadPlayCount(program, jb.Music("names/x|y=z")), 1);
  // In play-count order the counts are found under those names: a track chosen twice comes
  // first, every other entry was chosen once.
  jb.Visit("names");
  ASSERT_TRUE(jb.Confirm("c=d.mp3"));
  jb.f().playCounts.Flush();
  ASSERT_TRUE(WriteFolderOption(program, s.folders.CurrentPath, "Order", "playcount"));
  ClearIniCache();
  jb.Relist();
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  ASSERT_EQ(ListedNames(s).size(), expected.size());
  EXPECT_EQ(ListedNames(s).front(), "c=d.mp3");
  EXPECT_EQ(s.list.List_List.front().SortKey, "0999998");
  for (size_t e = 1; e < s.list.List_List.size(); ++e)
    EXPECT_EQ(s.list.List_List[e].SortKey, "0999999") << s.list.List_List[e].Name.toStdString();

  // The queue saved and loaded again: every entry a playlist line can hold (not the two
  // tracks and the folder's track whose paths hold a line break), each path exactly; a title
  // line is read trimmed of blanks, as a hand-edited file needs.
  const PlayQueue& q = s.queue;
  std::vector<SavedPlaylistEntry> storable;
  for (int k = 1; k <= q.PlaylistCount; ++k) {
    const QString& path = q.PlaylistPath[size_t(k)];
    if (path.contains('\n') || path.contains('\r')) continue;
    storable.push_back({path, q.PlaylistTitle[size_t(k)].trimmed()});
  }
  ASSERT_EQ(int(storable.size()), q.PlaylistCount - 3);
  jb.keyboard.typed = "Hostile";
  s.zone.CurrentButton = "save";
  ValiderPlaylist(jb.f());
  const QStringList files = QDir(PlaylistsFolder(program)).entryList({"*.mdkls"}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  QByteArray bytes;
  ASSERT_TRUE(ReadWholeFile(JoinPath(PlaylistsFolder(program), files[0]), 1 << 24, &bytes));
  EXPECT_EQ(ReadSavedPlaylist(bytes), storable);
  ASSERT_TRUE(jb.Confirm(files[0]));
  ASSERT_EQ(q.PlaylistCount, int(storable.size()));
  for (int k = 1; k <= q.PlaylistCount; ++k) {
    EXPECT_EQ(q.PlaylistPath[size_t(k)], storable[size_t(k - 1)].Path);
    EXPECT_EQ(q.PlaylistTitle[size_t(k)], storable[size_t(k - 1)].Title);
  }

  // A name with a line break does not split its log line.
  ExpectLogLines(jb);
  EXPECT_TRUE(jb.jb.LogMessages().contains(" : g\\nh.mp3"));
}

// 10,000 tracks: the pages in order up to the last, whose tracks queue.
TEST(HostileLibrary, TenThousandTracksInOneFolder) {
  ActionJukebox jb({}, [](ActionJukebox& j) {
    const QString big = j.Music("big");
    QDir().mkpath(big);
    for (int i = 0; i < kBigFolder; ++i) WriteRaw(big, QString("Track %1.mp3").arg(i, 5, 10, QChar('0')).toUtf8(), "x");
  });
  jb.Visit("big");
  ASSERT_EQ(int(jb.s().list.List_List.size()), kBigFolder);
  ShowPages(jb, 25);
  EXPECT_EQ(jb.s().list.InfoTitre[size_t((kBigFolder - 1) % (2 * jb.N()))], "Track 09999.mp3");
  ExpectCounted(jb, QueueEveryTrack(jb));
  ExpectLogLines(jb);
}

// 100 levels below the start folder, entered one by one from the 98th, the 101st refused;
// a link to its own folder is a folder like any other, down to the stack's end; a link to
// itself and a broken link are left out.
TEST(HostileLibrary, HundredLevelsAndLinksThatLoop) {
  ActionJukebox jb({}, [](ActionJukebox& j) {
    QString level = j.Music("deep");
    for (int i = 1; i <= kLevels; ++i) {
      if (i > 1) level = JoinPath(level, QString("level %1").arg(i, 3, 10, QChar('0')));
      QDir().mkpath(level);
      WriteRaw(level, QString("track %1.mp3").arg(i, 3, 10, QChar('0')).toUtf8(), "x");
    }
    const QString loop = j.Music("loop");
    QDir().mkpath(loop);
    WriteRaw(loop, "t.mp3", "x");
    QFile::link(".", JoinPath(loop, "again"));
    QFile::link("self", JoinPath(loop, "self"));
    QFile::link("nowhere", JoinPath(loop, "gone.mp3"));
  });
  JukeboxState& s = jb.s();
  QString deep = "deep";
  for (int i = 2; i < 98; ++i) deep += QString("/level %1").arg(i, 3, 10, QChar('0'));
  jb.Visit(deep, 97);
  for (int i = 98; i <= kLevels; ++i) {
    const QString next = QString("level %1").arg(i, 3, 10, QChar('0'));
    ASSERT_TRUE(jb.Confirm(next)) << next.toStdString();
  }
  EXPECT_EQ(s.folders.FolderDepth, 100);
  EXPECT_TRUE(s.folders.CurrentPath.endsWith("/level 100"));
  EXPECT_TRUE(jb.jb.LogMessages().last().startsWith(" : Profondeur maximale atteinte (100 dossiers)"));
  QStringList queued = QueueEveryTrack(jb);
  EXPECT_EQ(queued, QStringList{"track 100.mp3"});
  Retour(jb.f());
  EXPECT_EQ(s.folders.FolderDepth, 99);
  EXPECT_TRUE(s.folders.CurrentPath.endsWith("/level 099"));

  jb.Visit("loop", 95);
  EXPECT_EQ(ListedNames(s), (QStringList{"again", "t.mp3"}));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(jb.Confirm("again"));
  EXPECT_EQ(s.folders.FolderDepth, 100);
  queued << QueueEveryTrack(jb);
  ExpectCounted(jb, queued);
  ExpectLogLines(jb);
}

// Covers beside the tracks and pictures in their tags that are huge, empty, cut short or
// garbage: the cells are drawn without them, every track queues.
TEST(HostileLibrary, BrokenCoversAndTags) {
  QStringList tracks;
  const QByteArray shown = "ShowCover=true\nShowFolderCover=true\nShowFileCover=true\nShowMp3CoverTag=true\nShowBigCover=true\n";
  ActionJukebox jb(shown, [&](ActionJukebox& j) {
    const QString covers = j.Music("covers");
    QDir().mkpath(covers);
    const QByteArray jpeg = SmallJpeg();
    WriteRaw(covers, "folder.jpg", jpeg.left(jpeg.size() / 2));
    WriteRaw(covers, "bigcover.png", HugePngHeader());
    QImage large(4096, 4096, QImage::Format_RGB32);
    large.fill(QColor(20, 90, 200));
    const struct {
      const char* track;
      QByteArray bytes;
      const char* cover;  // the picture named after the track, or none
      QByteArray coverBytes;
    } files[] = {
        {"01 huge.mp3", "x", "01 huge.png", HugePngHeader()},
        {"02 empty.mp3", "x", "02 empty.jpg", ""},
        {"03 garbage.mp3", "x", "03 garbage.jpg", QByteArray(5000, '\x5A')},
        {"04 cut jpeg.mp3", "x", "04 cut jpeg.jpg", jpeg.left(40)},
        {"05 tag past the end.mp3",
         "ID3\x03\x00\x00" + test::Syncsafe(0x0FFFFFFF) + "APIC" + test::Be32(0x7FFFFFF0) + QByteArray(2, 0) +
             QByteArray("\x00image/jpeg\x00\x03\x00", 14) + jpeg.left(100),
         nullptr, {}},
        {"06 tag cut picture.mp3", Mp3WithTag(jpeg.left(jpeg.size() / 3)), nullptr, {}},
        {"07 tag garbage.mp3", Mp3WithTag(QByteArray(3000, '\x33'), "image/png"), nullptr, {}},
        {"08 tag large picture.mp3", Mp3WithTag(Encoded(large, "PNG"), "image/png"), nullptr, {}},
        {"09 tag huge header.mp3", Mp3WithTag(HugePngHeader(), "image/png"), nullptr, {}},
    };
    for (const auto& t : files) {
      WriteRaw(covers, t.track, t.bytes);
      tracks << t.track;
      if (t.cover) WriteRaw(covers, t.cover, t.coverBytes);
    }
    // A sub-folder whose cover names are folders.
    QDir().mkpath(JoinPath(covers, "odd/folder.jpg"));
    QDir().mkpath(JoinPath(covers, "odd/bigcover.png"));
    WriteRaw(JoinPath(covers, "odd"), "t.mp3", "x");
  });
  jb.Visit("covers");
  ShowPages(jb);
  jb.f().screen.Picture_Main.image().save(QDir::tempPath() + "/melodeck-hostile-covers.png");
  const QStringList queued = QueueEveryTrack(jb);
  EXPECT_EQ(queued, tracks);
  jb.Visit("covers/odd", 1);
  ShowPages(jb);
  EXPECT_EQ(QueueEveryTrack(jb), QStringList{"t.mp3"});
  ExpectCounted(jb, queued);
  ExpectLogLines(jb);
}

}  // namespace
}  // namespace melodeck
