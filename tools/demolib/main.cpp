// demolib: writes the demo music library and its saved playlist.
//   demolib library <folder>            the tree of artists, albums, tracks, covers, videos
//   demolib playlist <library> <file>   a saved playlist of a few of its tracks, with the
//                                       full paths the jukebox lists them by
// Tracks are a few seconds of plucked melodies of our own or words spoken by espeak-ng,
// encoded by ffmpeg; covers are painted here; tag pictures go into ID3v2.2 (our own writer),
// ID3v2.3 and ID3v2.4 tags (ffmpeg) and a WMA header (our own writer).

#include "tools/common/cover_art.h"
#include "tools/demolib/tags.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace melodeck::demolib {
namespace {

// Selects the branch of WriteTrack, and with it the codec and who embeds the picture: our own
// writers for Mp3Id3v22 and WmaPicture, ffmpeg for Mp3Id3v23 and Mp3Id3v24. The other formats
// embed none.
enum class Format { Mp3Id3v22, Mp3Id3v23, Mp3Id3v24, Mp3, Flac, Wav, Wma, WmaPicture };

// Filled by position in Tracks(), so the order of the fields matters.
struct Track {
  const char* folder;  // relative to the library
  const char* file;    // the name the folder list reads track number, artist and title from
  Format format;
  TagText text;
  quint32 seed;          // melody and cover
  // When set, the seed has no influence on the sound.
  const char* speech;    // spoken by espeak-ng instead of a melody, when set
  // Read only in the MP3 branch that Mp3Id3v22 and Mp3 share.
  bool imageBeside = false;  // a JPEG of the same name next to the track
};

struct Album {
  const char* folder;
  const char* artist;
  const char* title;
  quint32 seed;
  // Serves as the file extension and also selects the encoder. With nullptr the folder is still
  // created, just without pictures.
  const char* coverType;  // "jpg", "png" or nullptr for none
};

// Tracks() picks folders by index, so reordering these rows moves tracks to another album.
const Album kAlbums[] = {
    {"Aurora Lanes/Aurora Lanes - Night Drive", "Aurora Lanes", "Night Drive", 11, "jpg"},
    {"The Copper Tones/The Copper Tones - Brass Tacks", "The Copper Tones", "Brass Tacks", 23, "png"},
    {"The Copper Tones/The Copper Tones - Live at the Pier", "The Copper Tones", "Live at the Pier", 29, nullptr},
};

// Artist folders carry their own picture.
struct ArtistCover { const char* folder; quint32 seed; const char* type; };
// Each folder must be the parent of an album above: the album loop creates it, and WriteFile makes
// no folders.
const ArtistCover kArtists[] = {{"Aurora Lanes", 101, "jpg"}, {"The Copper Tones", 103, "png"}};

// Tag texts are spelled out here and not taken from kAlbums, so a renamed album has to be changed
// in both places. "Spoken Word" is in neither cover table and therefore gets no folder picture.
std::vector<Track> Tracks() {
  const char* night = kAlbums[0].folder;
  const char* brass = kAlbums[1].folder;
  const char* pier = kAlbums[2].folder;
  return {
      {night, "01 - Aurora Lanes - Neon Highway.mp3", Format::Mp3Id3v23, {"Neon Highway", "Aurora Lanes", "Night Drive", 1}, 11, nullptr},
      {night, "02 - Aurora Lanes - City Lights.mp3", Format::Mp3Id3v24, {"City Lights", "Aurora Lanes", "Night Drive", 2}, 12, nullptr},
      {night, "03 - Aurora Lanes - Last Exit.flac", Format::Flac, {"Last Exit", "Aurora Lanes", "Night Drive", 3}, 13, nullptr},
      {brass, "01 - Morning Brass.wav", Format::Wav, {"Morning Brass", "The Copper Tones", "Brass Tacks", 1}, 21, nullptr},
      {brass, "02 - Copper Sunrise.mp3", Format::Mp3Id3v22, {"Copper Sunrise", "The Copper Tones", "Brass Tacks", 2}, 22, nullptr},
      {brass, "03 - Tin Roof Rain.mp3", Format::Mp3, {"Tin Roof Rain", "The Copper Tones", "Brass Tacks", 3}, 24, nullptr, true},
      {pier, "01 - The Copper Tones - Harbour Lights.wma", Format::WmaPicture, {"Harbour Lights", "The Copper Tones", "Live at the Pier", 1}, 29, nullptr},
      {pier, "02 - The Copper Tones - Last Call.wma", Format::Wma, {"Last Call", "The Copper Tones", "Live at the Pier", 2}, 31, nullptr},
      {"Spoken Word", "01 - Melodeck - Welcome.mp3", Format::Mp3, {"Welcome", "Melodeck", "Spoken Word", 1}, 41,
       "Welcome to Melodeck. Insert a coin, choose a track, and enjoy the music."},
      {"Spoken Word", "02 - Melodeck - How to Choose.flac", Format::Flac, {"How to Choose", "Melodeck", "Spoken Word", 2}, 42,
       "Type the letter and the number shown beside a track, or move the cursor and press enter."},
  };
}

// `source` is an ffmpeg lavfi graph that generates the picture, and `codec` holds the output
// options for that one container.
struct Video { const char* file; const char* source; QStringList codec; };

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A few seconds of plucked notes (Karplus-Strong) over a soft bass, from a pentatonic
// scale picked by the seed.
QByteArray Melody(quint32 seed, double seconds) {
  // One generator supplies key, tempo, notes and plucks in turn, so an extra draw anywhere changes
  // all that follows it.
  QRandomGenerator rng(seed);
  const int steps[5] = {0, 2, 4, 7, 9};
  // 196 Hz raised by 0 to 6 semitones, so at most about 277 Hz.
  const double root = 196.0 * std::pow(2.0, rng.bounded(7) / 12.0);
  const size_t n = size_t(seconds * kRate);
  std::vector<double> out(n, 0.0);
  const double beat = 0.25 + rng.bounded(3) * 0.05;
  // No note starts in the last 0.3 seconds, where the fade-out would swallow it.
  for (double at = 0; at < seconds - 0.3; at += beat) {
    const int degree = int(rng.bounded(8));
    // Degrees 5 to 7 wrap into the next octave: degree 6 is steps[1] + 12 = 14 semitones. The
    // final doubling puts the tune an octave above the root.
    const double freq = root * std::pow(2.0, (steps[degree % 5] + 12 * (degree / 5)) / 12.0) * 2;
    // The ring length sets the pitch: 392 Hz gives 112 samples. The highest possible note, near
    // 1397 Hz, still leaves 31, so the ring is never empty.
    const size_t period = size_t(kRate / freq);
    std::vector<double> ring(period);
    // The burst of noise is the pluck; the loop below smooths it into a tone.
    for (double& v : ring) v = rng.generateDouble() * 2 - 1;
    size_t idx = 0;
    // A note rings for up to 1.2 seconds, longer than a beat, so several overlap and are summed in
    // `out`.
    for (size_t i = size_t(at * kRate); i < n && i < size_t((at + 1.2) * kRate); ++i) {
      // Averaging two neighbours damps high frequencies first, as on a string. Twice 0.497 is
      // 0.994, a small loss per pass that makes the note die away; a factor above 0.5 would let it
      // grow.
      const double next = 0.497 * (ring[idx] + ring[(idx + 1) % period]);
      out[i] += 0.35 * ring[idx];
      ring[idx] = next;
      idx = (idx + 1) % period;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    // The bass sits an octave below the root, and its loudness swings between 0.2 and 1.0 once
    // every four beats.
    out[i] += 0.12 * std::sin(2 * kPi * root / 2 * t) * (0.6 + 0.4 * std::sin(2 * kPi * t / beat / 4));
    // Ramps of 50 ms at the start and 400 ms at the end avoid clicks. The smallest of the three
    // values wins, so the middle stays at full level.
    const double fade = std::min({1.0, t / 0.05, (seconds - t) / 0.4});
    out[i] *= fade;
  }
  QByteArray pcm(int(n * 2), '\0');
  for (size_t i = 0; i < n; ++i) {
    // Overlapping notes can add up to more than 1, and without the clamp the conversion to 16 bits
    // could wrap.
    const qint16 s = qint16(std::lround(std::clamp(out[i], -1.0, 1.0) * 30000));
    pcm[int(i * 2)] = char(s & 0xff);
    pcm[int(i * 2 + 1)] = char((s >> 8) & 0xff);
  }
  QByteArray wav("RIFF");
  auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk header make 36. Four seconds give 352800 bytes of samples and a size of
  // 352836.
  u32(36 + quint32(pcm.size()));
  wav.append("WAVEfmt ");
  // Chunk length, PCM, one channel, sample rate, bytes per second, bytes per frame, bits per
  // sample. The later ones follow from mono 16-bit and must change along with the sample loop.
  u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  wav.append("data");
  u32(quint32(pcm.size()));
  return wav + pcm;
}

// Runs a program to its end and reports its error output on failure. Arguments go to the process
// as a list without a shell, so blanks in file names need no quoting.
bool Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // waitForFinished is also false when the program could not be started, so a missing ffmpeg or
  // espeak-ng ends up here, as does a run of over two minutes.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "demolib: %s failed: %s\n", qPrintable(program + QLatin1Char(' ') + args.join(QLatin1Char(' '))),
                 p.readAllStandardError().constData());
    return false;
  }
  return true;
}

// Prepending builds the options back to front; the result starts with -hide_banner -loglevel error
// -y. The -y matters because the temporary files are overwritten from track to track.
bool Ffmpeg(QStringList args) {
  args.prepend(QStringLiteral("-y"));
  args.prepend(QStringLiteral("error"));
  args.prepend(QStringLiteral("-loglevel"));
  args.prepend(QStringLiteral("-hide_banner"));
  return Run(QStringLiteral("ffmpeg"), args);
}

// The folder must exist already. A short write counts as a failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()) return true;
  std::fprintf(stderr, "demolib: cannot write %s\n", qPrintable(path));
  return false;
}

// For PNG the quality only sets the compression, and 0 is the strongest, which is why callers pass
// 0 with "png".
QByteArray Encode(const QImage& img, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, format);
  w.setQuality(quality);
  w.write(img);
  return bytes;
}

// The album is the large line and the artist the small one; the track title is not painted.
QImage Cover(quint32 seed, const TagText& t, int size) {
  return melodeck::tools::PaintCoverArt(size, seed, t.album, t.artist);
}

QStringList TextTags(const TagText& t) {
  return {QStringLiteral("-metadata"), QStringLiteral("title=") + t.title,
          QStringLiteral("-metadata"), QStringLiteral("artist=") + t.artist,
          QStringLiteral("-metadata"), QStringLiteral("album=") + t.album,
          QStringLiteral("-metadata"), QStringLiteral("track=%1").arg(t.track)};
}

// Drops metadata copied from the input, keeps version-dependent data out of the container and
// encodes on one thread, all to keep output repeatable. These are output options, so they must
// follow the inputs.
const QStringList kExact = {QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-fflags"),
                            QStringLiteral("+bitexact"), QStringLiteral("-threads"), QStringLiteral("1")};

// Makes source.wav by speech or melody, then encodes it as the format asks. The temporary names
// are the same for all tracks, so calls sharing a `tmp` must not overlap. The track's folder must
// exist.
bool WriteTrack(const QString& lib, const Track& t, const QTemporaryDir& tmp) {
  const QString folder = QDir(lib).filePath(QString::fromUtf8(t.folder));
  const QString out = QDir(folder).filePath(QString::fromUtf8(t.file));
  const QString wav = tmp.filePath(QStringLiteral("source.wav"));
  if (t.speech) {
    if (!Run(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-s"), QStringLiteral("150"),
                                           QStringLiteral("-w"), wav, QString::fromUtf8(t.speech)}))
      return false;
  } else if (!WriteFile(wav, Melody(t.seed, 4.0))) {
    return false;
  }
  const QStringList in = {QStringLiteral("-i"), wav};
  const QStringList mono = {QStringLiteral("-ac"), QStringLiteral("1")};
  const QStringList mp3 = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("64k"),
                           QStringLiteral("-ar"), QStringLiteral("44100")};
  switch (t.format) {
    case Format::Mp3Id3v23:
    case Format::Mp3Id3v24: {
      // A JPEG front cover in the v2.3 file, a PNG one in the v2.4 file.
      const bool png = t.format == Format::Mp3Id3v24;
      const QString pic = tmp.filePath(png ? QStringLiteral("cover.png") : QStringLiteral("cover.jpg"));
      if (!WriteFile(pic, Encode(Cover(t.seed, t.text, png ? 200 : 300), png ? "png" : "jpeg", png ? 0 : 80))) return false;
      // Audio is taken from the first input and the picture from the second. The picture is copied
      // as encoded, attached_pic marks it as a cover instead of a video stream, and the comment
      // "Cover (front)" is what ffmpeg turns into the ID3 picture type.
      return Ffmpeg(in + QStringList{QStringLiteral("-i"), pic, QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1:v")} +
                    kExact + mono + mp3 + TextTags(t.text) +
                    QStringList{QStringLiteral("-c:v"), QStringLiteral("copy"), QStringLiteral("-disposition:v:0"), QStringLiteral("attached_pic"),
                                QStringLiteral("-metadata:s:v"), QStringLiteral("title=Cover"),
                                QStringLiteral("-metadata:s:v"), QStringLiteral("comment=Cover (front)"),
                                QStringLiteral("-id3v2_version"), png ? QStringLiteral("4") : QStringLiteral("3"), out});
    }
    case Format::Mp3Id3v22:
    case Format::Mp3: {
      const QString bare = tmp.filePath(QStringLiteral("bare.mp3"));
      const bool ours = t.format == Format::Mp3Id3v22;
      // Version 0 stops ffmpeg from writing an ID3v2 tag, so that ours, put in front below, is the
      // only one at the start of the file.
      if (!Ffmpeg(in + kExact + mono + mp3 +
                  (ours ? QStringList{QStringLiteral("-id3v2_version"), QStringLiteral("0")}
                        : TextTags(t.text) + QStringList{QStringLiteral("-id3v2_version"), QStringLiteral("3")}) +
                  QStringList{bare}))
        return false;
      QFile f(bare);
      if (!f.open(QIODevice::ReadOnly)) return false;
      const QByteArray audio = f.readAll();
      // Empty for plain Mp3, whose file is then exactly what ffmpeg wrote.
      const QByteArray tag = ours ? Id3v22Tag(t.text, Encode(Cover(t.seed, t.text, 300), "jpeg", 80), "JPG") : QByteArray();
      if (!WriteFile(out, tag + audio)) return false;
      if (t.imageBeside) {
        // Named like the track with only its last three letters replaced, as the covers are looked up.
        const QString jpg = out.left(out.size() - 3) + QStringLiteral("jpg");
        return WriteFile(jpg, Encode(Cover(t.seed, t.text, 300), "jpeg", 82));
      }
      return true;
    }
    case Format::Flac:
      return Ffmpeg(in + kExact + mono + TextTags(t.text) +
                    QStringList{QStringLiteral("-ar"), QStringLiteral("22050"), QStringLiteral("-c:a"), QStringLiteral("flac"),
                                QStringLiteral("-compression_level"), QStringLiteral("8"), out});
    case Format::Wav:
      // No text tags are passed, so this track is known by its file name alone. Three of the
      // melody's four seconds are kept.
      return Ffmpeg(QStringList{QStringLiteral("-i"), tmp.filePath(QStringLiteral("source.wav"))} + kExact + mono +
                    QStringList{QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-ar"), QStringLiteral("22050"),
                                QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), out});
    case Format::Wma:
    case Format::WmaPicture: {
      const QString bare = tmp.filePath(QStringLiteral("bare.wma"));
      // Encoded to a temporary file first, since the picture is added to the header in memory
      // afterwards.
      if (!Ffmpeg(in + kExact + mono + TextTags(t.text) +
                  QStringList{QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("48k"), bare}))
        return false;
      QFile f(bare);
      if (!f.open(QIODevice::ReadOnly)) return false;
      QByteArray asf = f.readAll();
      if (t.format == Format::WmaPicture) {
        asf = AddAsfPicture(asf, Encode(Cover(t.seed, t.text, 240), "jpeg", 80), QStringLiteral("image/jpeg"));
        // Empty means that AddAsfPicture could not place the picture; nothing is written to the
        // library then.
        if (asf.isEmpty()) {
          std::fprintf(stderr, "demolib: unexpected ASF header from ffmpeg in %s\n", qPrintable(out));
          return false;
        }
      }
      return WriteFile(out, asf);
    }
  }
  return false;
}

// All clips share one three-second melody, as long as the generated pictures.
bool WriteVideos(const QString& lib, const QTemporaryDir& tmp) {
  const QString folder = QDir(lib).filePath(QStringLiteral("Videos"));
  if (!QDir().mkpath(folder)) return false;
  const QString wav = tmp.filePath(QStringLiteral("video.wav"));
  if (!WriteFile(wav, Melody(77, 3.0))) return false;
  const std::vector<Video> videos = {
      {"Test Pattern.avi", "testsrc2=s=320x180:r=25:d=3",
       {"-c:v", "mpeg4", "-q:v", "12", "-c:a", "libmp3lame", "-b:a", "64k"}},
      {"Colour Bars.mpg", "smptebars=s=320x180:r=25:d=3",
       {"-c:v", "mpeg1video", "-b:v", "400k", "-c:a", "mp2", "-b:a", "64k", "-f", "mpeg"}},
      {"Ocean Loop.mp4", "gradients=s=320x180:r=25:d=3:speed=0.03:c0=0x0a2a66:c1=0x1fb6d6:c2=0x07101f:nb_colors=3:seed=7",
       {"-c:v", "libx264", "-preset", "medium", "-crf", "30", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k",
        "-movflags", "+faststart"}},
  };
  for (const Video& v : videos) {
    // The lavfi format applies only to the input right after it; the WAV is recognised by itself.
    // The codec options come after both inputs so that they apply to the output.
    if (!Ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QString::fromLatin1(v.source),
                            QStringLiteral("-i"), wav, QStringLiteral("-shortest")} +
                kExact + QStringList{QStringLiteral("-ac"), QStringLiteral("1")} + v.codec +
                QStringList{QDir(folder).filePath(QString::fromUtf8(v.file))}))
      return false;
  }
  return true;
}

// Creates album folders and covers, then artist covers, tracks and videos. The first failure stops
// the run and leaves what was already written. The temporary folder is shared by tracks and videos
// and removed on return.
bool WriteLibrary(const QString& lib) {
  QTemporaryDir tmp;
  if (!tmp.isValid()) return false;
  for (const Album& a : kAlbums) {
    const QString folder = QDir(lib).filePath(QString::fromUtf8(a.folder));
    if (!QDir().mkpath(folder)) return false;
    if (!a.coverType) continue;
    // Cover reads only album and artist, so title and track number can stay empty.
    const TagText t{QString(), QString::fromUtf8(a.artist), QString::fromUtf8(a.title), 0};
    const bool png = qstrcmp(a.coverType, "png") == 0;
    const char* fmt = png ? "png" : "jpeg";
    // The same seed is painted at two sizes, so both files show the same design. The extension is
    // "jpg" while the encoder is asked for "jpeg".
    if (!WriteFile(QDir(folder).filePath(QStringLiteral("folder.") + QLatin1String(a.coverType)), Encode(Cover(a.seed, t, png ? 240 : 320), fmt, png ? 0 : 84)) ||
        !WriteFile(QDir(folder).filePath(QStringLiteral("bigcover.") + QLatin1String(a.coverType)), Encode(Cover(a.seed, t, png ? 360 : 600), fmt, png ? 0 : 84)))
      return false;
  }
  for (const ArtistCover& a : kArtists) {
    // The artist's name goes into the album field to become the large line, with the word "Artist"
    // beneath it.
    const TagText t{QString(), QStringLiteral("Artist"), QString::fromUtf8(a.folder), 0};
    const bool png = qstrcmp(a.type, "png") == 0;
    if (!WriteFile(QDir(lib).filePath(QString::fromUtf8(a.folder) + QStringLiteral("/folder.") + QLatin1String(a.type)),
                   Encode(Cover(a.seed, t, png ? 240 : 320), png ? "png" : "jpeg", png ? 0 : 84)))
      return false;
  }
  for (const Track& t : Tracks()) {
    // For album folders mkpath finds them in place; "Spoken Word" is created here.
    if (!QDir().mkpath(QDir(lib).filePath(QString::fromUtf8(t.folder))) || !WriteTrack(lib, t, tmp)) return false;
  }
  return WriteVideos(lib, tmp);
}

// A saved playlist: the count after a blank, then a path line and a title line per track,
// every line ended by CR LF. Paths are joined as the folder list joins them.
bool WritePlaylist(const QString& lib, const QString& file) {
  // These repeat names from Tracks() and WriteVideos, and must be changed with them or the check
  // below stops the command.
  const QStringList entries = {
      QStringLiteral("Aurora Lanes/Aurora Lanes - Night Drive/01 - Aurora Lanes - Neon Highway.mp3"),
      QStringLiteral("The Copper Tones/The Copper Tones - Brass Tacks/02 - Copper Sunrise.mp3"),
      QStringLiteral("The Copper Tones/The Copper Tones - Live at the Pier/01 - The Copper Tones - Harbour Lights.wma"),
      QStringLiteral("Videos/Ocean Loop.mp4"),
  };
  // Absolute and without a trailing slash, so that joining with '/' gives one separator.
  const QString root = QDir::cleanPath(QDir(lib).absolutePath());
  // With four entries the file begins with a blank, "4" and CR LF.
  QByteArray text = " " + QByteArray::number(entries.size()) + "\r\n";
  for (const QString& e : entries) {
    const QString path = root + QLatin1Char('/') + e;
    if (!QFile::exists(path)) {
      std::fprintf(stderr, "demolib: %s is missing; write the library first\n", qPrintable(path));
      return false;
    }
    text += path.toUtf8() + "\r\n" + e.section(QLatin1Char('/'), -1).toUtf8() + "\r\n";
  }
  // If this fails, WriteFile cannot open the file and reports it.
  QDir().mkpath(QFileInfo(file).absolutePath());
  return WriteFile(file, text);
}

}  // namespace
}  // namespace melodeck::demolib

int main(int argc, char** argv) {
  // Must be set before the application object, which chooses its platform on construction. The
  // object is needed because the covers draw text with fonts; offscreen lets that work without a
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == QLatin1String("library"))
    return melodeck::demolib::WriteLibrary(args[1]) ? 0 : 1;
  if (args.size() == 3 && args[0] == QLatin1String("playlist"))
    return melodeck::demolib::WritePlaylist(args[1], args[2]) ? 0 : 1;
  // Exit code 2 means wrong arguments, 1 a failed command.
  std::fprintf(stderr, "usage: demolib library <folder>\n       demolib playlist <library folder> <playlist file>\n");
  return 2;
}
