// What reaches the output device, read back from SDL's disk driver.

#include "platform/audio/bass.h"
#include "platform/media/filgraph.h"

#include "audio_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace melodeck {
namespace {

using test::WaitUntil;

// Half a second at 44100 Hz, and the length IsClampedSum assumes for each source it checks.
constexpr int kFrames = 22050;       // 0.5 s
constexpr int kDeviceFrames = 1024;  // a voice starts at the start of a device buffer

using Samples = std::vector<int16_t>;

// Interleaved stereo in which each sample is n * mul modulo (2 * amplitude + 1), shifted down into
// -amplitude..amplitude. The product needs 64 bits: 22049 * 104729 is 2309169721, beyond a 32-bit
// int. Frame 0 is -amplitude on both channels, so the sound is nonzero from its first frame.
Samples Pattern(int mulLeft, int mulRight, int amplitude, int frames = kFrames) {
  Samples s(static_cast<std::size_t>(frames) * 2);
  for (int n = 0; n < frames; ++n) {
    s[2 * n] = static_cast<int16_t>(int64_t{n} * mulLeft % (2 * amplitude + 1) - amplitude);
    s[2 * n + 1] = static_cast<int16_t>(int64_t{n} * mulRight % (2 * amplitude + 1) - amplitude);
  }
  return s;
}

// The same wave on both channels. A cosine begins at its peak, so the first frame is already
// audible.
Samples Cosine(double hz, int amplitude) {
  Samples s(kFrames * 2);
  for (int n = 0; n < kFrames; ++n)
    s[2 * n] = s[2 * n + 1] = static_cast<int16_t>(std::lrint(amplitude * std::cos(2 * std::numbers::pi * hz * n / 44100)));
  return s;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = dir_.file("out.raw");
    // Both variables must be set before BASS_Init, because SDL reads them when it opens its audio
    // driver.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.toUtf8().constData(), 1);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  }
  void TearDown() override {
    // After Output() this is a second free, which does nothing more. The driver goes back to dummy
    // for whatever runs next in this process.
    BASS_Free();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  QString Wav(const char* name, const Samples& s) {
    const QString path = dir_.file(name);
    EXPECT_TRUE(test::WriteWav(path, s));
    return path;
  }
  static HSTREAM Stream(const QString& path) { return BASS_StreamCreateFile(0, path.utf16(), 0, 0, BASS_UNICODE); }
  // Needs a valid handle: for a bad one both calls return the same error value and would compare
  // equal.
  static bool AtEnd(HSTREAM h) {
    return BASS_ChannelGetPosition(h, BASS_POS_BYTE) == BASS_ChannelGetLength(h, BASS_POS_BYTE);
  }
  // Everything the device played, once it is closed.
  Samples Output() {
    // Closing the device first completes the file; stream handles are dead from here on.
    BASS_Free();
    QFile f(out_);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    Samples s(static_cast<size_t>(b.size()) / 2);
    std::memcpy(s.data(), b.constData(), s.size() * 2);
    return s;
  }

  test::TempFolder dir_;
  QString out_;
};

// Finds where each source started (a multiple of the device buffer, from the first sound on)
// such that the output is exactly their clamped sum; false when no such start exists.
bool IsClampedSum(const Samples& out, const std::vector<const Samples*>& sources) {
  const size_t frames = out.size() / 2;
  size_t first = 0;
  while (first < frames && out[2 * first] == 0 && out[2 * first + 1] == 0) ++first;
  if (first == frames) return false;
  // Rounds down to a buffer boundary: first sound at frame 1030 gives base 1024.
  const int64_t base = static_cast<int64_t>(first / kDeviceFrames) * kDeviceFrames;
  // Each source may start 0 to 5 buffers after base, so three sources give at most 216
  // combinations.
  const int tries = 6;
  std::vector<int> k(sources.size(), 0);
  while (true) {
    bool ok = true;
    // The latest possible source ends 5 * 1024 + 22050 frames after base. The range runs 2048
    // frames past that, so leftover sound after the end fails the match too.
    const size_t last = std::min<size_t>(frames, base + tries * kDeviceFrames + kFrames + kDeviceFrames);
    for (size_t n = static_cast<size_t>(base); n < last && ok; ++n) {
      for (int c = 0; c < 2 && ok; ++c) {
        int sum = 0;
        for (size_t i = 0; i < sources.size(); ++i) {
          // Frame within source i; outside 0..kFrames - 1 the source adds nothing.
          const int64_t at = static_cast<int64_t>(n) - (base + static_cast<int64_t>(k[i]) * kDeviceFrames);
          if (at >= 0 && at < kFrames) sum += (*sources[i])[2 * at + c];
        }
        // Clamped once, after the whole sum: 12000 + 14000 + 9000 = 35000 must come out as 32767.
        ok = out[2 * n + c] == std::clamp(sum, -32768, 32767);
      }
    }
    if (ok) return true;
    // Steps k like an odometer: {5, 0} becomes {0, 1}. When every digit rolls over, all
    // combinations have failed.
    size_t i = 0;
    while (i < k.size() && ++k[i] == tries) k[i++] = 0;
    if (i == k.size()) return false;
  }
}

TEST_F(AudioMixerTest, WavStreamReachesTheDeviceSampleForSample) {
  const Samples tone = Cosine(441, 20000);
  const HSTREAM h = Stream(Wav("tone.wav", tone));
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  // Output() closes the device, so the stream has to reach its end first or its tail would be
  // missing.
  ASSERT_TRUE(WaitUntil([&] { return AtEnd(h); }));
  EXPECT_TRUE(IsClampedSum(Output(), {&tone}));
}

TEST_F(AudioMixerTest, TwoStreamsAndAnEffectMixWithClamping) {
  const Samples a = Pattern(7919, 104729, 12000);
  const Samples b = Cosine(1000, 14000);
  const Samples c = Pattern(31, 17, 9000);
  const HSTREAM sa = Stream(Wav("a.wav", a));
  const HSTREAM sb = Stream(Wav("b.wav", b));
  FilgraphManager effect;
  ASSERT_TRUE(effect.RenderFile(Wav("c.wav", c)));
  ASSERT_NE(sa, 0u);
  ASSERT_NE(sb, 0u);
  BASS_ChannelPlay(sa, 0);
  BASS_ChannelPlay(sb, 0);
  effect.SetCurrentPosition(0);
  effect.Run();
  ASSERT_TRUE(WaitUntil([&] { return AtEnd(sa) && AtEnd(sb) && effect.CurrentPosition() == effect.Duration(); }));
  const Samples out = Output();
  // The three together exceed 16 bits in places: the mix clamps there.
  int clamped = 0;
  for (int16_t v : out) clamped += v == 32767 || v == -32768;
  EXPECT_GT(clamped, 0);
  EXPECT_TRUE(IsClampedSum(out, {&a, &b, &c}));
}

TEST_F(AudioMixerTest, StoppingOneSourceLeavesTheOthers) {
  const Samples a = Cosine(300, 8000);
  // The temporary path lives until the end of this statement, which keeps the utf16() pointer
  // valid during the call.
  const HSTREAM loop = BASS_StreamCreateFile(0, Wav("a.wav", a).utf16(), 0, 0, BASS_UNICODE | BASS_SAMPLE_LOOP);
  ASSERT_NE(loop, 0u);
  FilgraphManager effect;
  // Two seconds: still playing when it is stopped, even when the test is held up for most of
  // that after the effect passed 0.1 s.
  ASSERT_TRUE(effect.RenderFile(Wav("c.wav", Pattern(31, 17, 9000, 88200))));
  BASS_ChannelPlay(loop, 0);
  effect.Run();
  ASSERT_TRUE(WaitUntil([&] { return effect.CurrentPosition() > 0.1; }));
  effect.Stop();
  const QWORD at = BASS_ChannelGetPosition(loop, BASS_POS_BYTE);
  // Compares with != because the half-second loop may wrap to a lower position.
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(loop, BASS_POS_BYTE) != at; }));
  const double held = effect.CurrentPosition();
  // Below the duration means the effect was stopped rather than played out.
  EXPECT_LT(held, effect.Duration());
  EXPECT_EQ(effect.CurrentPosition(), held);
}

}  // namespace
}  // namespace melodeck
