#include "control/led_controller.h"

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimer>
#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <thread>

#include "control/form_main.h"
#include "control/load_config.h"
#include "control/playback.h"
#include "support/fake_media_engine.h"
#include "support/pseudo_terminal.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::FakeMediaEngine;
using test::PseudoTerminal;
using test::TestJukebox;

QByteArrayList Lines(const QByteArray& transcript) {
  QByteArrayList out = transcript.split('\n');
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  for (QByteArray& l : out) l += '\n';
  return out;
}

struct Fft {
  float bins[kSpectrumBins] = {};
};
Fft Full() {
  Fft f;
  for (int k = 1; k < 1024; ++k) f.bins[k] = 1000;
  return f;
}

// The worked frames of four LEDs: every FFT bin at `level`, then bin 1 (band 0 alone) at
// `first`.
struct WorkedFrame {
  const char* name;
  bool stereo;
  float level;
  float first;
  QByteArray bytes;
};
const WorkedFrame kWorkedFrames[] = {
    {"silence", false, 0, 0, "AT+B-00000000FF\r\nAT+B-01000000FF\r\nAT+B-02000000FF\r\nAT+B-0300000000\r\n"},
    {"full level", false, 1000, 1000, "AT+B-0000FE00FF\r\nAT+B-01986500FF\r\nAT+B-02CB0032FF\r\nAT+B-032F00CE00\r\n"},
    // band 0: y 131, level 130
    {"one band", false, 0, 0.1f, "AT+B-00008100FF\r\nAT+B-01000000FF\r\nAT+B-02000000FF\r\nAT+B-0300000000\r\n"},
    {"stereo", true, 1000, 1000, "AT+B-0000FE00FF\r\nAT+B-0200FE00FF\r\nAT+B-01FE0000FF\r\nAT+B-03FE000000\r\n"},
};

TEST(LedSpectrum, WorkedFramesOfFourLeds) {
  for (const WorkedFrame& w : kWorkedFrames) {
    Fft fft;
    std::fill(std::begin(fft.bins), std::begin(fft.bins) + 1024, w.level);
    fft.bins[1] = w.first;
    EXPECT_EQ(SpectrumFrame(fft.bins, LedStrip{4, w.stereo}, 256), w.bytes) << w.name;
  }
}

TEST(LedSpectrum, LedOrderAndEndFlags) {
  struct Case {
    int leds;
    bool stereo;
    std::vector<int> order;
  };
  std::vector<int> mono60, stereo60;
  for (int i = 0; i < 60; ++i) mono60.push_back(i);
  for (int i = 0; i < 30; ++i) stereo60.insert(stereo60.end(), {i, 30 + i});
  for (const Case& c : {Case{60, false, mono60}, Case{60, true, stereo60}, Case{61, true, stereo60}}) {
    const QByteArrayList frame = Lines(SpectrumFrame(Full().bins, LedStrip{c.leds, c.stereo}, 256));
    ASSERT_EQ(size_t(frame.size()), c.order.size()) << c.leds << c.stereo;
    for (qsizetype i = 0; i < frame.size(); ++i) {
      EXPECT_EQ(frame[i].size(), 17);
      EXPECT_EQ(frame[i].mid(5, 2).toInt(nullptr, 16), c.order[size_t(i)]) << c.leds << c.stereo << i;
      EXPECT_EQ(frame[i].mid(13, 2), i + 1 == frame.size() ? "00" : "FF") << c.leds << c.stereo << i;
      for (int field = 7; field < 13; field += 2) EXPECT_NE(frame[i].mid(field, 2), "FF");  // never a full byte
    }
  }
}

TEST(LedSpectrum, BandEdgesAndHuesRoundHalvesToEven) {
  EXPECT_EQ(SpectrumBandEdges(5), std::vector<int>({1, 6, 32, 181, 1023}));
  // Band 0 is bin 1 alone and the last band ends at bin 1023, for every band count.
  for (int n : {2, 31, 61, 257}) {
    const std::vector<int> e = SpectrumBandEdges(n);
    EXPECT_EQ(e.front(), 1) << n;
    EXPECT_EQ(e.back(), 1023) << n;
  }
  // 512 bands: hues 0.5 and 1.5 become 0 and 2 (green 255, then 249, dimmed by one).
  const QByteArrayList frame = Lines(SpectrumFrame(Full().bins, LedStrip{511, false}, 256));
  ASSERT_GE(frame.size(), 4);
  EXPECT_EQ(frame[1], "AT+B-0100FE00FF\r\n");
  EXPECT_EQ(frame[3], "AT+B-0305F800FF\r\n");
  EXPECT_EQ(LedColourMessage(256 + 0x1E, 1, 2, 3, true), "AT+B-1E01020300\r\n");  // two hex digits of the index
}

TEST(LedSpectrum, StripSettingsAreWholeNumbersOfOneTo256LedsASide) {
  struct Case {
    const char* leds;
    const char* stereo;
    bool ok;
  } cases[] = {
      {"60", "false", true}, {" 60 ", "", true},      {"1", "false", true},    {"256", "false", true},
      {"2", "true", true},   {"513", "true", true},   {"0", "false", false},   {"1", "true", false},
      {"257", "false", false}, {"514", "true", false}, {"abc", "false", false}, {"2000", "false", false},
      {"-4", "false", false}, {"60.5", "false", false}, {"", "true", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLedStrip(c.leds, c.stereo).has_value(), c.ok) << c.leds << " " << c.stereo;
  EXPECT_EQ(ParseLedStrip("60", "True"), (LedStrip{60, false}));  // "true" exactly
}

// A band's level is the square root taken as x^0.5, rounded halves to even: one LED shows
// band 0 (bin 1 alone, w = 11), at levels all over the range and at sums whose level lies
// within a few float steps of a half, for several heights. A sum far past the top is the
// top; one that is no number (a broken stream) is silence.
TEST(LedSpectrum, LevelsAreTheSquareRootAsAPowerOfAHalf) {
  const double log10w = std::log(11.0) / std::log(10.0);
  auto expected = [&](float sum, int height) {
    const double v = std::isnan(sum) ? -4 : std::pow(double(sum) / log10w, 0.5) * 1.7 * height - 4;
    const long y = v > height ? height : std::lrint(v);
    const long level = std::max<long>(y - 1, 1);
    return LedColourMessage(0, 0, int(std::max<long>(0, 255 - (256 - level))), 0, true);
  };
  std::vector<float> sums = {0, 1e-30f, 1e-6f, 0.01f, 0.25f, 1, 1000, 3.4e38f, INFINITY, NAN};
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    sums.push_back(float(seed >> 8) / float(1 << 24) * 0.5f);
  }
  for (const int height : {256, 170, 37}) {
    std::vector<float> edges = sums;
    for (int k = -4; k <= height; ++k) {  // sums whose level is about k + 0.5
      const double s = (k + 4.5) / (1.7 * height);
      float f = float(s * s * log10w);
      for (int d = 0; d < 8; ++d) f = std::nextafter(f, 0.0f);
      for (int d = 0; d < 16; ++d, f = std::nextafter(f, 1.0f)) edges.push_back(f);
    }
    for (const float sum : edges) {
      Fft fft;
      fft.bins[1] = sum;
      ASSERT_EQ(SpectrumFrame(fft.bins, LedStrip{1, false}, height), expected(sum, height)) << sum << " " << height;
    }
  }
}

// A controller on a fake line, on a clock that only moves while the handshake waits.
class FakeController final : public SerialLine {
 public:
  explicit FakeController(double& clock) : clock_(clock) {}
  std::deque<std::pair<double, QByteArray>> replies;  // bytes that arrive at a time
  QByteArrayList sent;
  bool Output(const QByteArray& bytes) override {
    sent << bytes;
    return true;
  }
  QByteArray Input() override {
    QByteArray out;
    while (!replies.empty() && replies.front().first <= clock_) {
      out += replies.front().second;
      replies.pop_front();
    }
    return out;
  }
  bool WaitForInput(int ms) override {
    const double until = clock_ + ms;
    if (!replies.empty() && replies.front().first <= until) {
      clock_ = std::max(clock_, replies.front().first);
      return true;
    }
    clock_ = until;
    return false;
  }
  qint64 OutBufferCount() override { return 0; }
  bool Failed() const override { return false; }

 private:
  double& clock_;
};

TEST(LedHandshake, PacedAndBoundedUntilTheReplyHoldsTheWholePattern) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, QByteArray>> replies;
    bool answered;
    int maxSends;
  } cases[] = {
      {"at once", {{0, "Mode Normal\nOK\r\n"}}, true, 1},
      {"split across reads", {{100, "AT+R-0\r\nMode Nor"}, {420, "mal"}, {600, "\nOK"}}, true, 4},
      {"after a flood", {{100, QByteArray(100000, 'x')}, {900, "Mode Normal\nOK"}}, true, 6},
      {"CR LF between", {{100, "Mode Normal\r\nOK\r\n"}}, false, 12},
      {"silent", {}, false, 12},
  };
  for (const Case& c : cases) {
    double clock = 0;
    FakeController line(clock);
    line.replies.assign(c.replies.begin(), c.replies.end());
    int pumps = 0;
    const bool answered = LedHandshake(line, [&clock] { return clock; }, [&pumps] { ++pumps; });
    EXPECT_EQ(answered, c.answered) << c.name;
    EXPECT_GE(line.sent.size(), 1) << c.name;
    EXPECT_LE(line.sent.size(), c.maxSends) << c.name;
    for (const QByteArray& s : line.sent) EXPECT_EQ(s, "AT+R-0\r\n") << c.name;
    EXPECT_GE(pumps, 3) << c.name;
    if (!c.answered) {
      EXPECT_GE(clock, kLedHandshakeMs) << c.name;
      EXPECT_LT(clock, kLedHandshakeMs + kLedHandshakePaceMs) << c.name;
    }
  }
}

// A jukebox whose LED controller is a pseudo-terminal.
class LedJukeboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    jb.media = &media;
  }
  Form_Main& Load(const QString& leds = "4", const QString& active = "true", QString port = {},
                  const QString& stereo = "false") {
    if (port.isNull()) port = pty.SlavePath();
    jb.WriteConfig(("[Main]\nStartPath=" + jb.folder.path() + "\n[RGBLeds]\nActive=" + active + "\nCommport=" + port +
                    "\nNbLeds=" + leds + "\nStereo=" + stereo + "\n")
                       .toUtf8());
    Form_Main& f = jb.form();
    EXPECT_TRUE(LoadConfig(f));
    f.state.playback.SpecHeight = 256;
    OpenLedController(f);
    return f;
  }
  // Four LEDs on the line and a stream on the fake engine, for the spectrum timer to read.
  Form_Main& LoadWithAStream() {
    Form_Main& f = Load("4");
    media.Init(-1, 44100, 0, nullptr);
    f.state.playback.BassChannel = media.StreamCreateFile(0, Track("a.mp3"), 0, 0, 0);
    return f;
  }
  QStringList LedLog() const { return jb.LogMessages().filter("LED"); }
  QString Track(const QString& name) { return jb.folder.write(name, "x"); }
  // Plays the file while a controller answers the handshake; what the line carried.
  QByteArray PlayAnswered(Form_Main& f, const QString& file) {
    QByteArray heard;
    std::thread controller([&] {
      heard = pty.Read(5000, [](const QByteArray& b) { return b.contains("AT+R-0\r\n"); });
      pty.Write("Mode Normal\nOK\r\n");
    });
    EXPECT_TRUE(BassPlayFile(f, file));
    controller.join();
    return heard + pty.Read(100);
  }

  PseudoTerminal pty;
  FakeMediaEngine media;
  TestJukebox jb;
};

TEST_F(LedJukeboxTest, AudioStartWaitsForTheControllersReply) {
  Form_Main& f = Load();
  media.Init(-1, 44100, 0, nullptr);
  const QByteArray heard = PlayAnswered(f, Track("a.mp3"));
  EXPECT_TRUE(heard.startsWith("AT+R-0\r\n")) << heard.toStdString();
  EXPECT_EQ(heard.count("AT+R-0\r\n") * 8, heard.size());  // nothing else, and whole lines
  EXPECT_TRUE(f.state.playback.IsPlaying);
  EXPECT_TRUE(f.tmrSpectrum.isActive());
  EXPECT_EQ(f.tmrSpectrum.interval(), 99);
  EXPECT_TRUE(LedLog().isEmpty());
  // The handshake ran before the music started.
  EXPECT_EQ(media.calls.filter(QRegularExpression("^(StreamCreateFile|ChannelPlay)")),
            QStringList({"StreamCreateFile " + jb.folder.file("a.mp3"), "ChannelPlay 1"}));
  tmrSpectrum_Timer(f);  // silence
  EXPECT_EQ(Lines(pty.Read(2000, [](const QByteArray& b) { return b.count('\n') >= 4; })),
            QByteArrayList({"AT+B-00000000FF\r\n", "AT+B-01000000FF\r\n", "AT+B-02000000FF\r\n", "AT+B-0300000000\r\n"}));
  BassStopFile(f);
  EXPECT_FALSE(f.tmrSpectrum.isActive());

  ASSERT_TRUE(BassPlayFile(f, Track("v.mp4")));
  EXPECT_EQ(pty.Read(2000, [](const QByteArray& b) { return b.endsWith('\n'); }), "AT+R-1\r\n");
  EXPECT_FALSE(f.tmrSpectrum.isActive());
}

TEST_F(LedJukeboxTest, SilentControllerHoldsTheStartForAboutTwoSecondsAtMost) {
  Form_Main& f = Load();
  media.Init(-1, 44100, 0, nullptr);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(BassPlayFile(f, Track("a.mp3")));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, kLedHandshakeMs);
  EXPECT_LT(ms, 2500);
  EXPECT_TRUE(f.state.playback.IsPlaying);
  EXPECT_TRUE(media.streams.begin()->second.playing);
  const QByteArray heard = pty.Read(200);
  EXPECT_GE(heard.count("AT+R-0\r\n"), 2);
  EXPECT_LE(heard.count("AT+R-0\r\n"), kLedHandshakeMs / kLedHandshakePaceMs + 1);  // paced, not flooded
  EXPECT_EQ(heard.count("AT+R-0\r\n") * 8, heard.size());
  EXPECT_EQ(LedLog(), QStringList({" : Controleur LED sans reponse a AT+R-0 apres 2000 ms, lecture lancee"}));
}

TEST_F(LedJukeboxTest, PortThatDisappearsMidTrackIsLoggedOnceAndTheMusicGoesOn) {
  Form_Main& f = Load();
  media.Init(-1, 44100, 0, nullptr);
  PlayAnswered(f, Track("a.mp3"));
  ASSERT_TRUE(f.tmrSpectrum.isActive());
  pty.CloseMaster();  // the USB adapter is pulled out
  for (int i = 0; i < 5; ++i) tmrSpectrum_Timer(f);
  const QStringList log = LedLog();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(" : Port du controleur LED perdu, LED eteintes : " + pty.SlavePath()));
  EXPECT_FALSE(f.leds.InUse);
  EXPECT_FALSE(f.tmrSpectrum.isActive());
  EXPECT_TRUE(f.state.playback.IsPlaying);
  EXPECT_TRUE(media.streams.begin()->second.playing);
  // The next tracks start without the controller, and nothing more is logged.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(BassPlayFile(f, Track("b.mp3")));
  ASSERT_TRUE(BassPlayFile(f, Track("v.mp4")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kLedHandshakeMs));
  CloseLedController(f);
  EXPECT_EQ(LedLog().size(), 1);
}

TEST_F(LedJukeboxTest, QuitSendsVideoModeAndFlushesBeforeClosing) {
  Form_Main& f = Load();
  ASSERT_TRUE(f.leds.InUse);
  EXPECT_TRUE(f.leds.MSComm1.PortOpen());
  CloseLedController(f);
  EXPECT_EQ(pty.Read(2000, [](const QByteArray& b) { return b.endsWith('\n'); }), "AT+R-1\r\n");
  EXPECT_FALSE(f.leds.MSComm1.PortOpen());
  EXPECT_FALSE(f.leds.InUse);
  CloseLedController(f);  // twice: nothing more
  EXPECT_EQ(pty.Read(100), QByteArray());
  EXPECT_TRUE(LedLog().isEmpty());
}

TEST_F(LedJukeboxTest, ControllerIsUsedOnlyWhenActiveIsExactlyTrue) {
  Form_Main& f = Load("4", "True");
  EXPECT_FALSE(f.leds.InUse);
  EXPECT_FALSE(f.leds.MSComm1.PortOpen());
  CloseLedController(f);
  EXPECT_EQ(pty.Read(200), QByteArray());
  EXPECT_TRUE(LedLog().isEmpty());
}

TEST_F(LedJukeboxTest, BadPortsAreLoggedAndLeaveTheControllerOff) {
  for (const QString& port : {QString("COM3"), QString("/nonexistent/ttyUSB7")}) {
    TestJukebox other;
    other.media = &media;
    other.WriteConfig(("[Main]\nStartPath=" + other.MusicFolder() + "\n[RGBLeds]\nActive=true\nNbLeds=4\nCommport=" + port +
                       "\n")
                          .toUtf8());
    Form_Main& f = other.form();
    ASSERT_TRUE(LoadConfig(f));
    OpenLedController(f);
    EXPECT_FALSE(f.leds.InUse) << port.toStdString();
    EXPECT_EQ(other.LogMessages().filter("LED").size(), 1) << port.toStdString();
    LedVideoMode(f);
    tmrSpectrum_Timer(f);
    CloseLedController(f);
    EXPECT_EQ(other.LogMessages().filter("LED").size(), 1) << port.toStdString();
  }
}

TEST_F(LedJukeboxTest, BadLedCountIsLoggedOncePerLoadAndSendsNoFrames) {
  Form_Main& f = Load("abc");
  ASSERT_TRUE(f.leds.InUse);
  EXPECT_FALSE(f.leds.strip);
  const QStringList log = LedLog();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].endsWith(": abc"));
  for (int i = 0; i < 5; ++i) tmrSpectrum_Timer(f);
  EXPECT_EQ(pty.Read(200), QByteArray());
  EXPECT_EQ(LedLog().size(), 1);  // once, not every frame
  ASSERT_TRUE(LoadConfig(f));     // each load reads it again
  EXPECT_EQ(LedLog().size(), 2);
}

TEST_F(LedJukeboxTest, WorkedFramesReachTheLineByteForByte) {
  for (const WorkedFrame& w : kWorkedFrames) {
    Form_Main& f = Load("4", "true", {}, w.stereo ? "true" : "false");
    ASSERT_TRUE(f.leds.InUse) << w.name;
    media.Init(-1, 44100, 0, nullptr);
    f.state.playback.BassChannel = media.StreamCreateFile(0, Track("a.mp3"), 0, 0, 0);
    std::fill(media.spectrum.begin(), media.spectrum.end(), w.level);
    media.spectrum[1] = w.first;
    tmrSpectrum_Timer(f);
    // Exactly the frame: nothing before it, nothing after it.
    EXPECT_EQ(pty.Read(2000, [&](const QByteArray& b) { return b.size() >= w.bytes.size(); }), w.bytes) << w.name;
    EXPECT_EQ(pty.Read(150), QByteArray()) << w.name;
    media.StreamFree(f.state.playback.BassChannel);
  }
  EXPECT_TRUE(LedLog().isEmpty());
}

// The strip can change at each configuration load while the jukebox runs: every frame on the
// line is the one its strip's settings give, whatever strip the frames before it had.
TEST_F(LedJukeboxTest, FramesFollowTheStripAcrossConfigurationLoads) {
  const struct {
    const char* leds;
    bool stereo;
  } kStrips[] = {{"4", false}, {"4", true},   {"1", false},  {"2", true},  {"256", true},
                 {"256", false}, {"7", true}, {"2", false}, {"4", false}};
  media.Init(-1, 44100, 0, nullptr);
  const QString track = Track("a.mp3");
  for (std::size_t i = 0; i < media.spectrum.size(); ++i) media.spectrum[i] = float((i * 37) % 101) / 400.0f;
  float bins[kSpectrumBins] = {};
  std::copy(media.spectrum.begin(), media.spectrum.end(), bins);
  for (const auto& c : kStrips) {
    const std::string name = std::string(c.leds) + (c.stereo ? " stereo" : " mono");
    Form_Main& f = Load(c.leds, "true", {}, c.stereo ? "true" : "false");
    ASSERT_TRUE(f.leds.InUse) << name;
    ASSERT_TRUE(f.leds.strip) << name;
    f.state.playback.BassChannel = media.StreamCreateFile(0, track, 0, 0, 0);
    for (int frame = 0; frame < 2; ++frame) {
      const QByteArray expected = SpectrumFrame(bins, *f.leds.strip, 256);
      tmrSpectrum_Timer(f);
      if (!expected.isEmpty())
        EXPECT_EQ(pty.Read(2000, [&](const QByteArray& b) { return b.size() >= expected.size(); }), expected) << name;
      EXPECT_EQ(pty.Read(100), QByteArray()) << name;
    }
    media.StreamFree(f.state.playback.BassChannel);
  }
  EXPECT_TRUE(LedLog().isEmpty());
}

TEST_F(LedJukeboxTest, SpectrumFramesGoOutAndABacklogSkipsFrames) {
  Form_Main& f = Load("4");
  media.Init(-1, 44100, 0, nullptr);
  f.state.playback.BassChannel = media.StreamCreateFile(0, jb.folder.write("a.mp3", "x"), 0, 0, 0);
  ASSERT_NE(f.state.playback.BassChannel, 0u);
  std::fill(media.spectrum.begin(), media.spectrum.end(), 1000.0f);
  tmrSpectrum_Timer(f);
  EXPECT_EQ(Lines(pty.Read(2000, [](const QByteArray& b) { return b.count('\n') >= 4; })),
            QByteArrayList({"AT+B-0000FE00FF\r\n", "AT+B-01986500FF\r\n", "AT+B-02CB0032FF\r\n", "AT+B-032F00CE00\r\n"}));

  // Nobody reads the line: it fills, then frames are skipped, so at most about one frame waits.
  f.leds.strip = LedStrip{256, false};
  const qint64 frameBytes = 256 * 17;
  for (int i = 0; i < 100; ++i) tmrSpectrum_Timer(f);
  EXPECT_GT(f.leds.MSComm1.OutBufferCount(), 0);
  EXPECT_LE(f.leds.MSComm1.OutBufferCount(), 2 * frameBytes);
  EXPECT_TRUE(f.leds.InUse);
  EXPECT_TRUE(LedLog().isEmpty());
}

// A heartbeat tick due before the next spectrum frame comes with this frame, in the same
// wake-up, and the heartbeat's next tick is a whole interval on; one due later waits.
TEST_F(LedJukeboxTest, HeartbeatDueWithAFrameTicksInTheFramesWakeUp) {
  Form_Main& f = LoadWithAStream();
  const int& ticks = f.state.preview.PreviewTicks;  // one more at every tick
  auto frames = [&] { return pty.Read(500, [](const QByteArray& b) { return b.count('\n') >= 4; }).count('\n'); };

  f.Timer1.start();
  const int before = ticks;
  SpectrumWake(f);
  EXPECT_EQ(frames(), 4);
  EXPECT_EQ(ticks, before);  // due in 399 ms
  EXPECT_GT(f.Timer1.remainingTime(), 300);

  f.Timer1.setInterval(140);
  f.Timer1.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // due in 90 ms (or sooner)
  SpectrumWake(f);
  EXPECT_EQ(frames(), 4);
  EXPECT_EQ(ticks, before + 1);
  EXPECT_TRUE(f.Timer1.isActive());
  EXPECT_GT(f.Timer1.remainingTime(), 99);  // started again

  f.Timer1.stop();
  SpectrumWake(f);
  EXPECT_EQ(frames(), 4);
  EXPECT_EQ(ticks, before + 1);
  EXPECT_FALSE(f.Timer1.isActive());
  f.Timer1.setInterval(399);
}

// While a track plays with the LEDs, the heartbeat keeps its pace and its ticks come with
// frames, from the first tick after the frames start, whatever the two timers' phases: the
// two timers wake the window as one (four frames take 396 ms).
TEST_F(LedJukeboxTest, HeartbeatTicksShareTheFramesWakeUps) {
  Form_Main& f = LoadWithAStream();
  int own = 0;  // ticks on a wake-up of the heartbeat's own
  QObject::connect(&f.Timer1, &QTimer::timeout, [&] { ++own; });
  std::atomic<bool> quit{false};
  std::thread reader([&] {
    while (!quit) pty.Read(50);
  });
  auto run = [&](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  for (const int offset : {0, 50}) {  // the frames start this long after the heartbeat
    own = 0;
    const int before = f.state.preview.PreviewTicks;
    f.Timer1.start();
    run(offset);
    f.tmrSpectrum.start();
    run(2500);
    f.tmrSpectrum.stop();
    f.Timer1.stop();
    const int ticks = f.state.preview.PreviewTicks - before;
    EXPECT_GE(ticks, 3) << offset;  // 2.5 s at 399 ms: 6 (a loaded machine may take fewer)
    EXPECT_LE(ticks, 7) << offset;  // never faster than the frames
    // Most ticks come with frames: a frame a loaded machine delivers late may leave a tick
    // its own. (Ticks that wait until the phases drift together would all be their own.)
    EXPECT_LE(2 * own, ticks) << offset << " " << own << " of " << ticks;
  }
  quit = true;
  reader.join();
}

// A tick is not taken with a frame while input is held (an action whose blinks or page turn
// let the frames through): it would be lost there; the heartbeat's own comes at its time.
TEST_F(LedJukeboxTest, HeartbeatDueWithAFrameWaitsWhileInputIsHeld) {
  Form_Main& f = LoadWithAStream();
  const int& ticks = f.state.preview.PreviewTicks;  // one more at every tick
  f.Timer1.setInterval(98);
  f.Timer1.start();
  const QDeadlineTimer spin(2000);
  while (f.Timer1.remainingTime() >= 90 && !spin.hasExpired()) {
  }
  ASSERT_LT(f.Timer1.remainingTime(), 90);
  const int before = ticks;
  f.state.InputBusy = 1;
  SpectrumWake(f);
  EXPECT_EQ(ticks, before);
  EXPECT_LT(f.Timer1.remainingTime(), 90);  // not started again: its tick is still to come
  f.state.InputBusy = 0;
  const QDeadlineTimer deadline(5000);
  while (ticks == before && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(ticks, before + 1);
  f.Timer1.stop();
  f.Timer1.setInterval(399);
}

// The charging transition of a tick that came with a frame does not stop the frames: they go
// on through its slide and blinks, as they do through those of a tick of the heartbeat's own.
TEST_F(LedJukeboxTest, FramesGoOnThroughATransitionThatCameWithAFrame) {
  Form_Main& f = Load("4");
  media.Init(-1, 44100, 0, nullptr);
  JukeboxState& s = f.state;
  s.config.ShowPlaylistZone = "true";
  s.zone.CurrentZone = "list";
  s.skins.PngPlaylistPlaylistHilight.InitializeDIB(100, 20);
  s.theme.BlockPlaylistPlaylist.Box = {0, 0, 100, 140};
  s.theme.ScaleX = s.theme.ScaleY = 1;
  const QString a = Track("a.mp3");
  media.lengths[a] = 10;
  ASSERT_TRUE(s.queue.Append(a, "a.mp3", 1, 0));
  ASSERT_TRUE(s.queue.Append(Track("b.mp3"), "b.mp3", 1, 0));
  PlayAnswered(f, a);
  s.queue.PlaylistPlaying = 1;
  s.playback.NowPlayingPath = a;
  s.playback.NowPlayingTitle = "a.mp3";
  media.Advance(s.playback.BassChannel, 6.5);  // 3.5 s left: the next tick starts the transition
  ASSERT_TRUE(f.tmrSpectrum.isActive());
  std::atomic<bool> quit{false};
  std::thread reader([&] {
    while (!quit) pty.Read(50);
  });
  int inside = 0;  // frames during the tick's transition
  QObject::connect(&f.tmrSpectrum, &QTimer::timeout, [&] {
    if (s.playback.Charging == 1 && s.InputBusy != 0) ++inside;
  });
  // The frame due first finds the tick due before the next frame, and takes it.
  f.tmrSpectrum.start();
  f.Timer1.setInterval(150);
  f.Timer1.start();
  const QDeadlineTimer deadline(10000);
  while (!(s.playback.Charging == 1 && s.InputBusy == 0) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  f.tmrSpectrum.stop();
  f.Timer1.stop();
  f.Timer1.setInterval(399);
  quit = true;
  reader.join();
  ASSERT_EQ(s.playback.Charging, 1);
  // 20 slide steps of 6 ms and ten half blinks of 120 ms: some 13 frames.
  EXPECT_GE(inside, 5);
}

}  // namespace
}  // namespace melodeck
