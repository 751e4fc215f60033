// The demo music library (demo/library, written by tools/demolib) that the run command
// starts the jukebox with: every kind of file the jukebox lists, shows and plays.

#include "platform/fs/fs.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

namespace melodeck {
namespace {

QString Library() { return JoinPath(qEnvironmentVariable("MELODECK_SOURCE_DIR"), QStringLiteral("demo/library")); }

QStringList Files() {
  QStringList files;
  QDirIterator it(Library(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

QByteArray Bytes(const QString& path) {
  QByteArray b;
  EXPECT_TRUE(ReadWholeFile(path, 8 << 20, &b)) << qPrintable(path);
  return b;
}

TEST(DemoLibrary, HoldsEveryKindOfFileTheJukeboxPlaysAndShows) {
  const QStringList files = Files();
  ASSERT_FALSE(files.isEmpty()) << qPrintable(Library());
  QSet<QString> extensions, names;
  for (const QString& f : files) {
    extensions.insert(FileExtension(f).toLower());
    names.insert(LastComponent(f));
  }
  for (const char* ext : {"mp3", "flac", "wav", "wma", "avi", "mpg", "mp4"}) EXPECT_TRUE(extensions.contains(ext)) << ext;
  for (const char* cover : {"folder.jpg", "folder.png", "bigcover.jpg", "bigcover.png"}) EXPECT_TRUE(names.contains(cover)) << cover;

  // A picture named after a track: the track's name with its last three letters replaced.
  int beside = 0;
  for (const QString& f : files)
    if (f.endsWith(QLatin1String(".mp3")) && IsNormalFile(f.left(f.size() - 3) + QStringLiteral("jpg"))) ++beside;
  EXPECT_GE(beside, 1);

  // Every image decodes.
  for (const QString& f : files) {
    if (f.endsWith(QLatin1String(".jpg")) || f.endsWith(QLatin1String(".png"))) {
      EXPECT_FALSE(QImage(f).isNull()) << qPrintable(f);
    }
  }
}

TEST(DemoLibrary, NamesCarryTrackNumberArtistAndTitleAsTheFolderListReadsThem) {
  // Artists hold "Artist - Album" folders; tracks inside albums are "NN - [Artist - ]Title".
  const QRegularExpression track(QStringLiteral("^\\d\\d - [^-]+( - [^-]+)?\\.(mp3|flac|wav|wma)$"));
  int albums = 0, tracks = 0;
  QDirIterator artists(Library(), QDir::Dirs | QDir::NoDotAndDotDot);
  while (artists.hasNext()) {
    const QString artist = artists.next();
    QDirIterator inner(artist, QDir::Dirs | QDir::NoDotAndDotDot);
    while (inner.hasNext()) {
      const QString album = inner.next();
      EXPECT_TRUE(LastComponent(album).startsWith(LastComponent(artist) + QStringLiteral(" - "))) << qPrintable(album);
      ++albums;
    }
  }
  for (const QString& f : Files()) {
    const QString ext = FileExtension(f);
    if (ext != QLatin1String("mp3") && ext != QLatin1String("flac") && ext != QLatin1String("wav") && ext != QLatin1String("wma")) continue;
    EXPECT_TRUE(track.match(LastComponent(f)).hasMatch()) << qPrintable(f);
    ++tracks;
  }
  EXPECT_GE(albums, 3);
  EXPECT_GE(tracks, 8);
}

// The tag region of an MP3: the ID3v2 header's version and the tag bytes.
QByteArray Id3Tag(const QByteArray& file, int* version) {
  if (file.size() < 10 || !file.startsWith("ID3")) return {};
  *version = file[3];
  quint32 size = 0;
  for (int i = 6; i < 10; ++i) size = (size << 7) | (quint8(file[i]) & 0x7f);
  return file.mid(0, 10 + int(size));
}

TEST(DemoLibrary, EmbedsFrontCoversInId3v22v23v24AndWmaHeaders) {
  QSet<int> versions;
  bool wmaPicture = false;
  for (const QString& f : Files()) {
    const QByteArray b = Bytes(f);
    if (f.endsWith(QLatin1String(".mp3"))) {
      int version = 0;
      const QByteArray tag = Id3Tag(b, &version);
      // A picture frame whose image (JPEG or PNG) lies inside the tag.
      const QByteArray frame = version == 2 ? QByteArray("PIC") : QByteArray("APIC");
      const int at = tag.indexOf(frame);
      if (at < 0) continue;
      const bool image = tag.indexOf("\xFF\xD8\xFF", at) > at || tag.indexOf("\x89PNG\r\n\x1a\n", at) > at;
      EXPECT_TRUE(image) << qPrintable(f);
      if (image) versions.insert(version);
    } else if (f.endsWith(QLatin1String(".wma"))) {
      // Walk the header's objects: a WM/Picture must come before any Header Extension Object,
      // which ends the part of the header the tag reader looks at.
      ASSERT_GT(b.size(), 30);
      const quint32 count = qFromLittleEndian<quint32>(b.constData() + 24);
      const QByteArray extension = QByteArray::fromHex("b503bf5f2ea9cf118ee300c00c205365");
      const QByteArray name = QByteArray::fromRawData(reinterpret_cast<const char*>(u"WM/Picture"), 20);
      qint64 p = 30;
      for (quint32 i = 0; i < count && p + 24 <= b.size(); ++i) {
        const quint64 size = qFromLittleEndian<quint64>(b.constData() + p + 16);
        if (b.mid(p, 16) == extension || size < 24) break;
        if (b.mid(p, qint64(size)).contains(name)) wmaPicture = true;
        p += qint64(size);
      }
    }
  }
  EXPECT_TRUE(versions.contains(2));
  EXPECT_TRUE(versions.contains(3));
  EXPECT_TRUE(versions.contains(4));
  EXPECT_TRUE(wmaPicture);
}

}  // namespace
}  // namespace melodeck
