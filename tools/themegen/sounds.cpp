// The five sound effects, synthesised here (bells, a soft double knock, a filtered-noise
// swoosh), levelled to one loudness and encoded as MP3 by ffmpeg.

#include "tools/themegen/themegen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace melodeck::themegen {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<double>;

Wave Silence(double seconds) { return Wave(size_t(seconds * kRate), 0.0); }

// A struck bell: a few inharmonic partials, each decaying on its own.
void Bell(Wave& w, double at, double freq, double decay, double gain) {
  const double partials[4][3] = {{1.0, 1.0, 1.0}, {2.0, 0.45, 0.6}, {2.76, 0.25, 0.45}, {4.07, 0.12, 0.3}};
  const size_t start = size_t(at * kRate);
  for (size_t i = start; i < w.size(); ++i) {
    const double t = double(i - start) / kRate;
    const double attack = std::min(1.0, t / 0.003);
    double v = 0;
    for (const auto& p : partials) v += p[1] * std::sin(2 * kPi * freq * p[0] * t) * std::exp(-t / (decay * p[2]));
    w[i] += gain * attack * v;
  }
}

// A soft, rounded knock: a low sine with a quick pitch drop.
void Knock(Wave& w, double at, double freq, double gain) {
  const size_t start = size_t(at * kRate);
  double phase = 0;
  for (size_t i = start; i < w.size(); ++i) {
    const double t = double(i - start) / kRate;
    const double f = freq * (1.0 + 0.35 * std::exp(-t / 0.015));
    phase += 2 * kPi * f / kRate;
    const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.09);
    w[i] += gain * env * (std::sin(phase) + 0.2 * std::sin(2 * phase));
  }
}

// Noise through a band-pass whose centre sweeps up and back, like a turned page.
void Swoosh(Wave& w, double length) {
  QRandomGenerator rng(2024);
  double low = 0, band = 0;
  const size_t n = size_t(length * kRate);
  for (size_t i = 0; i < n && i < w.size(); ++i) {
    const double t = double(i) / n;
    const double centre = 700 + 2600 * std::sin(kPi * t);
    const double f = 2 * std::sin(kPi * centre / kRate);
    const double q = 0.45;
    const double in = rng.generateDouble() * 2 - 1;
    low += f * band;
    const double high = in - low - q * band;
    band += f * high;
    const double env = std::pow(std::sin(kPi * std::min(1.0, t * 1.15)), 1.6);
    w[i] += band * env;
  }
}

// Levels a sound to a common loudness (RMS over its audible part) with a peak ceiling,
// fading the last milliseconds so it never ends on a click.
void Level(Wave& w) {
  double peak = 0, sum = 0;
  size_t counted = 0;
  for (double v : w) {
    peak = std::max(peak, std::abs(v));
    if (std::abs(v) > 1e-4) { sum += v * v; ++counted; }
  }
  if (peak <= 0 || counted == 0) return;
  const double rms = std::sqrt(sum / counted);
  const double target = std::pow(10.0, -18.0 / 20);  // -18 dBFS RMS
  const double ceiling = std::pow(10.0, -2.0 / 20);  // -2 dBFS peak
  const double gain = std::min(target / rms, ceiling / peak);
  const size_t tail = std::min<size_t>(w.size(), kRate / 100);
  for (size_t i = 0; i < w.size(); ++i) {
    double v = w[i] * gain;
    if (i >= w.size() - tail) v *= double(w.size() - i) / tail;
    w[i] = v;
  }
}

// A little room: two short echoes, slightly different per channel.
void WriteWav(const Wave& mono, const QString& path) {
  const size_t n = mono.size();
  std::vector<qint16> pcm(n * 2);
  for (size_t i = 0; i < n; ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      const size_t d1 = size_t((ch ? 0.031 : 0.027) * kRate), d2 = size_t((ch ? 0.067 : 0.059) * kRate);
      double v = mono[i];
      if (i >= d1) v += 0.22 * mono[i - d1];
      if (i >= d2) v += 0.12 * mono[i - d2];
      pcm[i * 2 + ch] = qint16(std::lround(std::clamp(v, -1.0, 1.0) * 32767 * 0.9));
    }
  }
  QByteArray b;
  auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](quint16 v) { b.append(char(v & 0xff)); b.append(char(v >> 8)); };
  const quint32 data = quint32(pcm.size() * 2);
  b.append("RIFF"); u32(36 + data); b.append("WAVEfmt "); u32(16); u16(1); u16(2);
  u32(kRate); u32(kRate * 4); u16(4); u16(16); b.append("data"); u32(data);
  b.append(reinterpret_cast<const char*>(pcm.data()), int(data));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(b);
}

bool EncodeMp3(const QString& wav, const QString& mp3) {
  QProcess ff;
  ff.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                      QStringLiteral("-y"), QStringLiteral("-i"), wav,
                                      QStringLiteral("-codec:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                                      QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-id3v2_version"), QStringLiteral("0"),
                                      QStringLiteral("-fflags"), QStringLiteral("+bitexact"), mp3});
  if (!ff.waitForFinished(60000) || ff.exitStatus() != QProcess::NormalExit || ff.exitCode() != 0) {
    std::fprintf(stderr, "themegen: ffmpeg could not encode %s: %s\n", qPrintable(mp3), ff.readAllStandardError().constData());
    return false;
  }
  return true;
}

}  // namespace

bool WriteSounds(const QString& dir) {
  struct Sound { const char* file; Wave wave; };
  std::vector<Sound> sounds;

  Wave coin = Silence(0.75);  // two rising bell notes, B5 then E6
  Bell(coin, 0.0, 987.77, 0.10, 0.8);
  Bell(coin, 0.09, 1318.51, 0.28, 1.0);
  sounds.push_back({"insertcoin.mp3", coin});

  Wave none = Silence(0.55);  // a soft low double knock, falling: "not now"
  Knock(none, 0.0, 196.0, 1.0);
  Knock(none, 0.16, 146.83, 1.0);
  sounds.push_back({"NoCredit.mp3", none});

  Wave page = Silence(0.38);
  Swoosh(page, 0.36);
  sounds.push_back({"PageTurn.mp3", page});

  Wave move = Silence(0.09);  // a short, quiet tick
  Bell(move, 0.0, 1760.0, 0.012, 1.0);
  sounds.push_back({"move.mp3", move});

  Wave charge = Silence(1.25);  // C5 E5 G5 C6: the next track is on its way
  const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
  for (int i = 0; i < 4; ++i) Bell(charge, i * 0.12, notes[i], 0.18 + i * 0.06, 0.8 + i * 0.07);
  sounds.push_back({"charge.mp3", charge});

  QTemporaryDir tmp;
  if (!tmp.isValid()) return false;
  bool ok = true;
  for (Sound& s : sounds) {
    Level(s.wave);
    const QString wav = tmp.filePath(QStringLiteral("s.wav"));
    WriteWav(s.wave, wav);
    ok &= EncodeMp3(wav, QDir(dir).filePath(QString::fromLatin1(s.file)));
  }
  return ok;
}

}  // namespace melodeck::themegen
