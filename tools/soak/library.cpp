// The soak's program folder: config.ini, the default theme and a generated music library.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

#include <cmath>

#include "tools/common/cover_art.h"
#include "tools/soak/soak.h"

namespace melodeck::soak {
namespace {

constexpr int kTracksPerAlbum = 10;
constexpr int kAlbumsPerArtist = 5;

bool CopyTree(const QString& from, const QString& to) {
  if (!QFileInfo(from).isDir()) return QFile::copy(from, to);
  if (!QDir().mkpath(to)) return false;
  bool ok = true;
  for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
    ok = CopyTree(e.filePath(), to + "/" + e.fileName()) && ok;
  return ok;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void PutLe(QByteArray& b, quint32 v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xff));
}

// A PCM WAV file: `seconds` of a tone, 16-bit.
QByteArray Wav(int rate, int channels, double seconds, double hz) {
  const int frames = int(rate * seconds);
  const quint32 data = quint32(frames * channels * 2);
  QByteArray b("RIFF");
  PutLe(b, 36 + data, 4);
  b.append("WAVEfmt ");
  PutLe(b, 16, 4);
  PutLe(b, 1, 2);
  PutLe(b, quint32(channels), 2);
  PutLe(b, quint32(rate), 4);
  PutLe(b, quint32(rate * channels * 2), 4);
  PutLe(b, quint32(channels * 2), 2);
  PutLe(b, 16, 2);
  b.append("data");
  PutLe(b, data, 4);
  for (int i = 0; i < frames; ++i) {
    // A short fade at both ends, so that the track does not click.
    const double edge = std::min(1.0, std::min(i, frames - i) / (rate * 0.01));
    const auto v = qint16(std::lround(8000 * edge * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) PutLe(b, quint16(v), 2);
  }
  return b;
}

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QByteArray Config(const QString& music) {
  return "[Main]\nStartPath=" + music.toUtf8() +
         "\nTheme=default\nOrientation=horizontal\nFullscreen=false\ntactilemode=true\nDefaultOrder=alpha\n"
         "PlayTransitionSound=true\nShowFolderCover=true\nShowFileCover=true\nShowCover=true\nShowBigCover=true\n"
         "ShowMp3CoverTag=true\nShowTrackNum=true\nShowMainZone=true\nActiveMainZone=true\nShowPlaylistZone=true\n"
         "ActivePlaylistZone=true\nShowCommandZone=true\nActiveCommandZone=true\nManageCoin=true\n"
         "[Key]\nhaut=38\nbas=40\ngauche=37\ndroite=39\nValider=13\nretour=8\nConfig=123\nQuitter=27\n"
         "gotonextzone=9\ninsertcoin=45\nPreview=116\nStop=117\nPlay=118\nPause=119\nNext=120\n"
         "[RGBLeds]\nActive=false\n";
}

// Album folders of one-second tracks under artist folders, with covers beside most albums,
// and a few files that cannot play. Returns the number of those files.
int WriteAlbums(const Options& o, const QString& music, QString* why) {
  QRandomGenerator rng(o.seed);
  const int albums = (o.tracks + kTracksPerAlbum - 1) / kTracksPerAlbum;
  int corrupt = 0;
  for (int a = 0; a < albums; ++a) {
    const QString artist = QStringLiteral("Artist ") + Two(a / kAlbumsPerArtist + 1);
    const QString album = artist + QStringLiteral(" - Album ") + Two(a + 1);
    const QString dir = music + "/" + artist + "/" + album;
    if (!QDir().mkpath(dir)) {
      *why = "cannot make " + dir;
      return -1;
    }
    const QImage cover = tools::PaintCoverArt(300, o.seed * 1000 + quint32(a), album, artist);
    if (a % 3 == 0) cover.save(dir + "/folder.jpg", "JPG", 85);
    if (a % 3 == 1) cover.save(dir + "/folder.png", "PNG");
    if (a == 2) {  // a cover that is no picture
      WriteFile(dir + "/folder.jpg", QByteArray(5000, '\x5a'));
      ++corrupt;
    }
    const int n = std::min(kTracksPerAlbum, o.tracks - a * kTracksPerAlbum);
    for (int t = 1; t <= n; ++t) {
      static const int kRates[] = {22050, 44100, 48000};
      const int rate = kRates[rng.bounded(3)];
      const QString name = Two(t) + " - " + artist + " - Song " + Two(a + 1) + "." + Two(t) + ".wav";
      if (!WriteFile(dir + "/" + name, Wav(rate, 1 + int(rng.bounded(2)), 1.0, 220 + 40 * t + 3 * a))) {
        *why = "cannot write " + name;
        return -1;
      }
    }
    // Every fifth album holds one file that does not play, each of another kind, first in its
    // folder: where the cursor stands when the patron comes in.
    if (a % 5 == 3) {
      const QString stem = dir + "/00 - " + artist + " - Broken";
      switch ((a / 5) % 4) {
        case 0: {
          QByteArray noise(20000, 0);
          for (char& c : noise) c = char(rng.bounded(256));
          WriteFile(stem + ".mp3", noise);
          break;
        }
        case 1:
          WriteFile(stem + ".wav", {});
          break;
        case 2:
          WriteFile(stem + ".wav", Wav(44100, 2, 1.0, 440).left(44));  // a header and no sound
          break;
        default:
          WriteFile(stem + ".flac", QByteArray("fLaC") + QByteArray(60, '\0'));
          break;
      }
      ++corrupt;
    }
  }
  return corrupt;
}

// The start folder holding `n` tracks with a picture in their tags (links to one demo track).
bool WriteBigFolder(const Options& o, const QString& music, QString* why) {
  const QString track = o.sourceDir + "/demo/library/Aurora Lanes/Aurora Lanes - Night Drive/"
                        "01 - Aurora Lanes - Neon Highway.mp3";
  if (!QFileInfo::exists(track)) {
    *why = "no demo track " + track;
    return false;
  }
  const QString first = music + "/big-source.mp3.orig";
  if (!QFile::copy(track, first)) {
    *why = "cannot copy " + track;
    return false;
  }
  for (int i = 1; i <= o.bigFolder; ++i) {
    const QString name = QStringLiteral("%1 - Big Band - Track %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
    const QByteArray to = (music + "/" + name).toLocal8Bit();
    if (::link(first.toLocal8Bit().constData(), to.constData()) != 0 && !QFile::copy(first, music + "/" + name)) {
      *why = "cannot write " + name;
      return false;
    }
  }
  return true;
}

}  // namespace

int WriteProgramFolder(const Options& o, QString* why) {
  const QString music = o.folder + "/music";
  if (!QDir().mkpath(music) || !QDir().mkpath(o.folder + "/playlists") || !QDir().mkpath(o.folder + "/themes")) {
    *why = "cannot make " + music;
    return -1;
  }
  if (!CopyTree(o.sourceDir + "/themes/default", o.folder + "/themes/default")) {
    *why = "cannot copy the default theme from " + o.sourceDir;
    return -1;
  }
  if (!WriteFile(o.folder + "/config.ini", Config(music))) {
    *why = "cannot write config.ini";
    return -1;
  }
  if (o.bigFolder > 0) return WriteBigFolder(o, music, why) ? 0 : -1;
  const int corrupt = WriteAlbums(o, music, why);
  if (corrupt < 0) return -1;
  // The demo library too: tag covers, other formats and videos.
  if (!CopyTree(o.sourceDir + "/demo/library", music + "/Demo")) {
    *why = "cannot copy the demo library";
    return -1;
  }
  return corrupt;
}

}  // namespace melodeck::soak
