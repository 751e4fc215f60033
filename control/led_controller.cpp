#include "control/led_controller.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "control/form_main.h"
#include "platform/audio/bass.h"
#include "platform/log/log.h"
#include "platform/media/media_engine.h"

namespace melodeck {

namespace {

constexpr int kMaxLedsASide = 256;
constexpr int kReplyKeep = 256;  // received bytes kept for the reply search
constexpr char kReply[] = "Mode Normal\nOK";
constexpr int kCloseFlushMs = 500;

bool IsTrue(const QString& s) { return s == QLatin1String("true"); }

// Halves to even, as every value that becomes a whole number.
long Nearest(double v) { return std::lrint(v); }

double Sqrt(double x) { return std::pow(x, 0.5); }
double Log10(double x) { return std::log(x) / std::log(10.0); }

// Sqrt(q) x 1.7 x SpecHeight - 4, before rounding. sqrt is within an ulp of x^0.5 and many
// times faster; where that ulp could change the rounding, x^0.5 decides.
double BandLevel(double q, int SpecHeight) {
  const double v = std::sqrt(q) * 1.7 * SpecHeight - 4;
  if (std::abs(v - std::floor(v) - 0.5) < 1e-6) return Sqrt(q) * 1.7 * SpecHeight - 4;
  return v;
}

// Two upper-case hexadecimal digits of the low byte.
void PutHex2(char* out, long v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out[0] = kDigits[(v >> 4) & 0xF];
  out[1] = kDigits[v & 0xF];
}

constexpr int kColourMessageBytes = 17;

// The message into its 17 bytes at m.
void PutColourMessage(char* m, int led, int red, int green, int blue, bool last) {
  std::memcpy(m, "AT+B-", 5);
  PutHex2(m + 5, led);
  PutHex2(m + 7, red);
  PutHex2(m + 9, green);
  PutHex2(m + 11, blue);
  m[13] = m[14] = last ? '0' : 'F';
  m[15] = '\r';
  m[16] = '\n';
}

// Bands of a frame: stereo, NbLeds / 2 + 1; otherwise NbLeds + 1.
int BandCount(const LedStrip& strip) {
  return strip.Stereo ? strip.NbLeds / 2 + 1 : int(Nearest(double(strip.NbLeds) + 1));
}

void ProcessEvents(int times) {
  for (int i = 0; i < times; ++i) ProcessEventsOnce();
}

// A failed port is logged once; the LEDs go off and everything else goes on.
bool LineSound(Form_Main& f) {
  LedController& c = f.leds;
  if (!c.InUse) return false;
  if (!c.line->Failed()) return true;
  LogLine(QStringLiteral(" : Port du controleur LED perdu, LED eteintes : ") + c.MSComm1.Device() +
          (c.MSComm1.ErrorString().isEmpty() ? QString() : QStringLiteral(" (") + c.MSComm1.ErrorString() + u')'));
  c.InUse = false;
  f.tmrSpectrum.stop();
  c.MSComm1.Close(0);
  return false;
}

bool Send(Form_Main& f, const QByteArray& bytes) {
  if (!LineSound(f)) return false;
  f.leds.line->Output(bytes);
  return LineSound(f);
}

}  // namespace

std::optional<LedStrip> ParseLedStrip(const QString& NbLeds, const QString& Stereo) {
  bool ok = false;
  const int n = NbLeds.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  LedStrip strip{n, IsTrue(Stereo)};
  const int side = strip.Stereo ? n / 2 : n;
  if (side < 1 || side > kMaxLedsASide) return std::nullopt;
  return strip;
}

QByteArray LedCommand(const QString& text) { return text.toLatin1() + "\r\n"; }

QByteArray LedColourMessage(int led, int red, int green, int blue, bool last) {
  QByteArray out(kColourMessageBytes, Qt::Uninitialized);
  PutColourMessage(out.data(), led, red, green, blue, last);
  return out;
}

std::vector<int> SpectrumBandEdges(int n) {
  std::vector<int> edges;
  int b0 = 0;
  for (int x = 0; x < n; ++x) {
    long b1 = n > 1 ? Nearest(std::pow(2.0, double(x) * 10 / (n - 1))) : 1;
    if (b1 > 1023) b1 = 1023;
    if (b1 <= b0) b1 = b0 + 1;
    b0 = int(std::min<long>(b1, kSpectrumBins - 1));  // never past the buffer
    edges.push_back(b0);
  }
  return edges;
}

SpectrumBands SpectrumBandsOf(const LedStrip& strip) {
  SpectrumBands out{strip, {}};
  const int n = BandCount(strip);
  if (n < 2) return out;
  const std::vector<int> edges = SpectrumBandEdges(n);
  int b0 = 0;
  // The last band (n - 1) is computed, not shown: it changes nothing that goes out.
  for (int x = 0; x < n - 1; ++x) {
    const int b1 = edges[size_t(x)];
    const int w = b1 - b0 + 10;
    b0 = b1;
    const long h = Nearest(double(x) * 256 / n);
    long r, g, b;
    if (h < 85) {
      r = 3 * h, g = 255 - 3 * h, b = 0;
    } else if (h < 170) {
      const long k = h - 85;
      r = 255 - 3 * k, g = 0, b = 3 * k;
    } else {
      const long k = h - 170;
      r = 0, g = 3 * k, b = 255 - 3 * k;
    }
    out.bands.push_back({b1, Log10(w), r, g, b});
  }
  return out;
}

QByteArray SpectrumFrame(const float (&fft)[kSpectrumBins], const SpectrumBands& bands, int SpecHeight) {
  const LedStrip& strip = bands.strip;
  const int n = int(bands.bands.size()) + 1;
  if (n < 2) return {};
  QByteArray out((n - 1) * (strip.Stereo ? 2 : 1) * kColourMessageBytes, Qt::Uninitialized);
  char* m = out.data();
  int b0 = 0;
  for (int x = 0; x < n - 1; ++x) {
    const SpectrumBands::Band& band = bands.bands[size_t(x)];
    float sum = 0;  // single precision, as the levels were tuned with
    for (int k = b0 + 1; k <= band.lastBin; ++k) sum += fft[k];
    b0 = band.lastBin;
    double v = BandLevel(sum / band.log10Width, SpecHeight);
    if (std::isnan(v)) v = -4;  // no number (samples of a broken stream): a silent band
    // Past the top is the top, before the level becomes a whole number (which would overflow).
    const long y = v > SpecHeight ? SpecHeight : Nearest(v);
    const long level = std::max<long>(y - 1, 1);
    const long dim = 256 - level;
    const long r = std::max<long>(0, band.red - dim), g = std::max<long>(0, band.green - dim),
               b = std::max<long>(0, band.blue - dim);
    const bool lastBand = x == n - 2;
    PutColourMessage(m, x, int(r), int(g), int(b), lastBand && !strip.Stereo);
    m += kColourMessageBytes;
    if (strip.Stereo) {
      PutColourMessage(m, n - 1 + x, int(r), int(g), int(b), lastBand);
      m += kColourMessageBytes;
    }
  }
  return out;
}

QByteArray SpectrumFrame(const float (&fft)[kSpectrumBins], const LedStrip& strip, int SpecHeight) {
  return SpectrumFrame(fft, SpectrumBandsOf(strip), SpecHeight);
}

bool LedHandshake(SerialLine& port, const MillisClock& now, const std::function<void()>& pump) {
  const double start = now();
  QByteArray reply;
  auto take = [&] {
    reply = (reply + port.Input()).right(kReplyKeep);
    return reply.contains(kReply);
  };
  while (true) {
    const double sent = now();
    if (!port.Output(LedCommand(QStringLiteral("AT+R-0")))) return false;
    for (int i = 0; i < 3; ++i) pump();
    if (take()) return true;
    // Until the next send: what arrives is read as it comes, the window kept alive.
    while (now() - sent < kLedHandshakePaceMs) {
      if (now() - start >= kLedHandshakeMs) return false;
      const int wait = int(std::clamp(kLedHandshakePaceMs - (now() - sent), 1.0, 25.0));
      if (port.WaitForInput(wait) && take()) return true;
      if (port.Failed()) return false;
      pump();
    }
    if (now() - start >= kLedHandshakeMs) return false;
  }
}

void ReadLedStrip(Form_Main& f) {
  const Configuration& c = f.state.config;
  f.leds.strip.reset();
  if (!IsTrue(c.RGBLedsActive)) return;
  f.leds.strip = ParseLedStrip(c.NbLeds, c.Stereo);
  if (!f.leds.strip)
    LogLine(QStringLiteral(" : NbLeds invalide (1 a 256 LED par cote), spectre eteint : ") + c.NbLeds);
}

void OpenLedController(Form_Main& f) {
  LedController& c = f.leds;
  const Configuration& config = f.state.config;
  c.InUse = false;
  if (!IsTrue(config.RGBLedsActive)) return;
  const QString device = CommPortDevice(config.Commport);
  if (device.isEmpty()) {
    LogLine(QStringLiteral(" : Port du controleur LED invalide (Commport), LED eteintes : ") + config.Commport);
    return;
  }
  CommPort& port = c.MSComm1;
  port.SetDevice(device);
  port.SetHandshaking(0);
  port.SetRTSEnable(true);
  port.SetSettings(QStringLiteral("115200,n,8,1"));
  port.SetDTREnable(false);
  if (!port.Open()) {
    LogLine(QStringLiteral(" : Ouverture du port du controleur LED impossible, LED eteintes : ") + device + u' ' + u'(' +
            port.ErrorString() + u')');
    return;
  }
  c.InUse = true;
}

void CloseLedController(Form_Main& f) {
  LedController& c = f.leds;
  f.tmrSpectrum.stop();
  if (Send(f, LedCommand(QStringLiteral("AT+R-1")))) ProcessEvents(3);
  c.InUse = false;
  c.MSComm1.Close(kCloseFlushMs);
}

void LedAudioMode(Form_Main& f) {
  if (!LineSound(f)) return;
  QElapsedTimer timer;
  timer.start();
  const bool answered = LedHandshake(
      *f.leds.line, [&timer] { return double(timer.nsecsElapsed()) / 1e6; }, [] { ProcessEventsOnce(); });
  if (!LineSound(f)) return;
  if (!answered)
    LogLine(QStringLiteral(" : Controleur LED sans reponse a AT+R-0 apres %1 ms, lecture lancee").arg(kLedHandshakeMs));
}

void LedVideoMode(Form_Main& f) {
  if (!LineSound(f)) return;
  ProcessEvents(3);
  if (Send(f, LedCommand(QStringLiteral("AT+R-1")))) ProcessEvents(3);
}

void tmrSpectrum_Timer(Form_Main& f) {
  LedController& c = f.leds;
  if (c.inFrame || !c.strip || !LineSound(f)) return;
  c.inFrame = true;
  float fft[kSpectrumBins] = {};
  f.media.ChannelGetData(f.state.playback.BassChannel, fft, BASS_DATA_FFT2048);
  if (!c.bands || c.bands->strip != *c.strip) c.bands = SpectrumBandsOf(*c.strip);
  const QByteArray frame = SpectrumFrame(fft, *c.bands, f.state.playback.SpecHeight);
  // A line that has not taken the last frame yet gets no new one: the backlog stays bounded.
  // The frame's lines go out in one write: a write never waits for the line, so nothing
  // needs the window's events between them, and each line still arrives whole. The window's
  // events are served as the handler returns.
  if (c.line->OutBufferCount() <= frame.size()) Send(f, frame);
  c.inFrame = false;
}

}  // namespace melodeck
