#pragma once
// The serial LED controller: its port, the mode commands of playback and quit, and the
// spectrum frames. Used only when [RGBLeds] Active is exactly "true".

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/serial/comm_port.h"
#include "platform/toolkit/wait.h"

namespace melodeck {

class Form_Main;
struct Configuration;

// The strip as the spectrum draws it: 1..256 LEDs a side (Stereo: two halves showing the
// same bands, NbLeds 2..513).
struct LedStrip {
  int NbLeds = 0;
  bool Stereo = false;
  bool operator==(const LedStrip&) const = default;
};

// The strip of the [RGBLeds] settings; nullopt when NbLeds is not a whole number giving
// 1..256 LEDs a side.
std::optional<LedStrip> ParseLedStrip(const QString& NbLeds, const QString& Stereo);

// A command line: the text and CR LF.
QByteArray LedCommand(const QString& text);
// "AT+B-" + LED index (its last two hexadecimal digits) + red + green + blue + end flag
// ("00" on the frame's last message, else "FF"), each two upper-case hexadecimal digits.
QByteArray LedColourMessage(int led, int red, int green, int blue, bool last);

// The FFT bins the spectrum reads: 1024 magnitudes (BASS_DATA_FFT2048) and one spare.
constexpr int kSpectrumBins = 1025;
// One spectrum frame of the 1024 FFT magnitudes: the colour messages back to back, in the
// order they go out (in stereo, each LED of the first half followed by its twin of the
// second).
QByteArray SpectrumFrame(const float (&fft)[kSpectrumBins], const LedStrip& strip, int SpecHeight);
// What every frame of a strip computes alike: each shown band's last bin, the Log10 of its
// width and the colour of its hue at full level. The timer keeps them from frame to frame.
struct SpectrumBands {
  struct Band {
    int lastBin = 0;
    double log10Width = 0;
    long red = 0, green = 0, blue = 0;
  };
  LedStrip strip;
  std::vector<Band> bands;  // the shown bands, 0 .. n - 2
};
SpectrumBands SpectrumBandsOf(const LedStrip& strip);
QByteArray SpectrumFrame(const float (&fft)[kSpectrumBins], const SpectrumBands& bands, int SpecHeight);
// The last FFT bin of each band of a frame of n bands (band x covers the bins after the
// previous band's last, up to its own).
std::vector<int> SpectrumBandEdges(int n);

// The audio-mode handshake: "AT+R-0" sent, and sent again at most every kLedHandshakePaceMs,
// until the bytes received (the last 256 kept) hold "Mode Normal\nOK", or kLedHandshakeMs
// have gone by. pump processes window events between the steps. True when the reply came.
constexpr int kLedHandshakePaceMs = 175;
constexpr int kLedHandshakeMs = 2000;
bool LedHandshake(SerialLine& port, const MillisClock& now, const std::function<void()>& pump);

// The controller as the main window keeps it.
struct LedController {
  CommPort MSComm1;
  SerialLine* line = &MSComm1;  // where commands go (tests may put a fake in its place)
  bool InUse = false;           // Active "true" and the port open and sound: commands go out
  std::optional<LedStrip> strip;  // the spectrum's strip, nullopt: no frames (read per configuration load)
  std::optional<SpectrumBands> bands;  // of strip, made at its first frame
  bool inFrame = false;
};

// Reads the strip of the settings just loaded (LoadConfig calls it); a bad NbLeds is logged
// once and leaves the spectrum off.
void ReadLedStrip(Form_Main& f);
// The serial LED controller, when [RGBLeds] Active is "true": start-up opens its port
// ("115200,n,8,1"); a port that cannot be opened is logged and the controller stays off for
// the run.
void OpenLedController(Form_Main& f);
// At the end: "AT+R-1" sent and the port closed (its output flushed first), when the
// controller is on.
void CloseLedController(Form_Main& f);
// Before an audio track plays: the handshake (bounded; a controller that does not answer is
// logged and playback goes on).
void LedAudioMode(Form_Main& f);
// After a video starts: "AT+R-1".
void LedVideoMode(Form_Main& f);
// The spectrum timer (99 ms): one colour frame of the playing audio to the controller. A
// frame is skipped while the port still holds more than a frame's bytes.
void tmrSpectrum_Timer(Form_Main& f);

}  // namespace melodeck
