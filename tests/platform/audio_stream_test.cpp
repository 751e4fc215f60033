#include "platform/audio/audio_stream.h"
#include "platform/audio/bass.h"
#include "platform/audio/open_waiting.h"
#include "platform/audio/spectrum.h"

#include "audio_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace melodeck {
namespace {

using test::WaitUntil;

constexpr QWORD kFrame = 4;
constexpr int64_t kTone = 66150;  // 1.5 s at 44100 Hz

std::vector<int16_t> Sine(double hz, double amplitude, int frames) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i)
    s[2 * i] = s[2 * i + 1] =
        static_cast<int16_t>(std::lrint(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / 44100)));
  return s;
}

class AudioStreamTest : public ::testing::Test {
 protected:
  static bool Make(const QString& dir) {
    auto at = [&dir](const char* name) { return dir + "/" + name; };
    const QString wav = at("tone.wav");
    if (!test::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=1.5", "-ac", "2", wav}) ||
        !test::RunFfmpeg({"-i", wav, at("tone.flac")}) || !test::RunFfmpeg({"-i", wav, "-b:a", "128k", at("tone.mp3")}) ||
        !test::RunFfmpeg({"-i", wav, "-c:a", "wmav2", "-b:a", "64k", at("tone.wma")}))
      return false;
    // VBR without a Xing header: the container can only guess the length from the bit rate.
    if (!test::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=300:duration=1.5,volume=0.8", "-f", "lavfi", "-i",
                          "anoisesrc=d=1.5:a=0.05", "-filter_complex", "[0][1]amix=inputs=2", "-ac", "2", "-q:a", "6",
                          "-write_xing", "0", at("vbr.mp3")}))
      return false;
    return test::WriteWav(at("short.wav"), Sine(440, 0.3, 17640)) &&  // 0.4 s
           test::WriteWav(at("fft.wav"), Sine(1000, 0.5, 88200)) &&
           test::WriteWav(at("silence.wav"), std::vector<int16_t>(88200, 0));
  }
  static void SetUpTestSuite() {
    fixtures_ = test::FixtureFolder("audio-stream-1", &Make);
    dir_ = new test::TempFolder;
    dir_->write("empty.mp3", {});
    dir_->write("text.mp3", "this is not a sound file\n");
    std::mt19937 rng(7);
    QByteArray noise(8192, 0);
    for (char& c : noise) c = static_cast<char>(rng());
    dir_->write("random.wav", noise);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(fixtures_.isEmpty());
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  }
  void TearDown() override { BASS_Free(); }

  static HSTREAM Open(const QString& name, DWORD flags = 0) {
    const QString path = name.startsWith('/') ? name : Fixture(name);
    return BASS_StreamCreateFile(0, path.utf16(), 0, 0, flags | BASS_UNICODE);
  }
  static int64_t Pos(HSTREAM h) { return static_cast<int64_t>(BASS_ChannelGetPosition(h, BASS_POS_BYTE) / kFrame); }
  // Whether `step` succeeded, the position right after it, and the frames that can have
  // played meanwhile: the room a check of a playing stream's position must leave for a
  // machine that held the test up between the step and the reading.
  struct Reading {
    bool done;
    int64_t pos;
    int64_t mayHavePlayed;
  };
  template <typename Step>
  static Reading PosAfter(HSTREAM h, Step step) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = step();
    const int64_t pos = Pos(h);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {done, pos, static_cast<int64_t>(took.count() * 44100)};
  }

  static QString Fixture(const QString& name) { return fixtures_ + "/" + name; }

  static QString fixtures_;        // shared, generated once
  static test::TempFolder* dir_;  // this test's own files
};
QString AudioStreamTest::fixtures_;
test::TempFolder* AudioStreamTest::dir_ = nullptr;

TEST(AudioLibrary, VersionAndLifecycle) {
  EXPECT_EQ(BASS_GetVersion() >> 16, 0x204u);
  // Free before Init, twice, and a stream before Init: all harmless.
  BASS_Free();
  BASS_Free();
  EXPECT_EQ(BASS_StreamCreateFile(0, "/nonexistent.mp3", 0, 0, 0), 0u);
  EXPECT_FALSE(BASS_Init(3, 44100, 0, nullptr, nullptr));  // only the default device
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));  // already started
  EXPECT_TRUE(BASS_Free());
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));  // and again
  EXPECT_TRUE(BASS_Free());
}

TEST_F(AudioStreamTest, LengthIsExactForEveryFormat) {
  const int64_t vbr = test::FfmpegDecodedFrames(Fixture("vbr.mp3"));
  ASSERT_GT(vbr, 0);
  // WMA keeps no exact sample count: its packets give the length to within one codec frame,
  // and the stream then plays exactly that (EachPassDeliversExactlyTheLength).
  const struct {
    const char* file;
    int64_t frames;
    int64_t tolerance;
  } cases[] = {{"tone.wav", kTone, 0},
               {"tone.flac", kTone, 0},
               {"tone.mp3", kTone, 0},
               {"vbr.mp3", vbr, 0},
               {"tone.wma", kTone, 2048}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const HSTREAM h = Open(c.file);
    ASSERT_NE(h, 0u);
    const QWORD bytes = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    EXPECT_EQ(bytes % kFrame, 0u);
    EXPECT_NEAR(static_cast<double>(bytes / kFrame), static_cast<double>(c.frames), static_cast<double>(c.tolerance));
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 0u);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, bytes), static_cast<double>(bytes / kFrame) / 44100.0);
    BASS_StreamFree(h);
  }
}

TEST_F(AudioStreamTest, EachPassDeliversExactlyTheLength) {
  // Played to its end without loop, the position stops exactly at the length.
  for (const char* file : {"tone.mp3", "tone.wma", "vbr.mp3"}) {
    SCOPED_TRACE(file);
    const HSTREAM h = Open(file);
    ASSERT_NE(h, 0u);
    const QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    BASS_ChannelSetPosition(h, length - 44100 * kFrame / 4, BASS_POS_BYTE);  // the last 0.25 s
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(h, BASS_POS_BYTE) == length; }));
    QThread::msleep(60);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), length);
    // Play after the end starts again from the beginning.
    const Reading again = PosAfter(h, [&] { return BASS_ChannelPlay(h, 0); });
    ASSERT_TRUE(again.done);
    EXPECT_LT(again.pos, static_cast<int64_t>(length / kFrame / 2) + again.mayHavePlayed);
    BASS_StreamFree(h);
  }
}

TEST_F(AudioStreamTest, TruncatedFileFixesItsLengthAtTheFirstEnd) {
  // The FLAC header announces 1.5 s, and the cut keeps the header, but only about half of the
  // file is left. (The length is not read back from the cut file before it plays: the worker
  // decodes further ahead than what is left, so it may meet the cut at any moment.)
  const HSTREAM intact = Open("tone.flac");
  ASSERT_NE(intact, 0u);
  ASSERT_EQ(BASS_ChannelGetLength(intact, BASS_POS_BYTE), kTone * kFrame);
  BASS_StreamFree(intact);
  QFile flac(Fixture("tone.flac"));
  ASSERT_TRUE(flac.open(QIODevice::ReadOnly));
  const QByteArray whole = flac.readAll();
  const QString cut = dir_->write("cut.flac", whole.left(whole.size() / 2));
  const HSTREAM h = Open(cut, BASS_SAMPLE_LOOP);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  // It does not play 0.75 s of silence: it wraps where the sound ends, and says so.
  ASSERT_TRUE(WaitUntil([&] { return ChannelWrapCount(h) >= 1; }));
  const int64_t fixed = static_cast<int64_t>(BASS_ChannelGetLength(h, BASS_POS_BYTE) / kFrame);
  EXPECT_LT(fixed, kTone * 2 / 3);
  EXPECT_GT(fixed, kTone / 4);
  EXPECT_LT(Pos(h), fixed);
  BASS_StreamFree(h);
}

TEST_F(AudioStreamTest, BytesAndSeconds) {
  const HSTREAM h = Open("tone.wav");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.0), 44100 * kFrame);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.00001), 44100 * kFrame);  // whole frames, rounded down
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, -10.0), 0u);                 // the seek key on a short track
  EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, 44100 * kFrame + 3), 1.0);
  // Beyond 32 bits: 7 hours of audio.
  const QWORD seven = BASS_ChannelSeconds2Bytes(h, 7 * 3600.0);
  EXPECT_EQ(seven, QWORD{7} * 3600 * 44100 * kFrame);
  EXPECT_GT(seven, QWORD{0xFFFFFFFF});
  EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, seven), 7 * 3600.0);
  BASS_StreamFree(h);
}

TEST_F(AudioStreamTest, PlayPauseStopResumeAndSeek) {
  const HSTREAM h = Open("tone.wav", BASS_SAMPLE_LOOP);
  ASSERT_NE(h, 0u);
  const int64_t length = static_cast<int64_t>(BASS_ChannelGetLength(h, BASS_POS_BYTE) / kFrame);
  ASSERT_EQ(length, kTone);

  // Seeking works while stopped, before anything played.
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 22050 * kFrame, BASS_POS_BYTE));
  EXPECT_EQ(Pos(h), 22050);
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 0, BASS_POS_BYTE));
  EXPECT_EQ(Pos(h), 0);

  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  ASSERT_TRUE(WaitUntil([&] { return Pos(h) > 8820; }));

  ASSERT_TRUE(BASS_ChannelPause(h));
  const int64_t paused = Pos(h);
  QThread::msleep(120);
  EXPECT_EQ(Pos(h), paused);
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));  // resumes where it paused
  EXPECT_GE(Pos(h), paused);
  ASSERT_TRUE(WaitUntil([&] { return Pos(h) > paused + 4410; }));

  ASSERT_TRUE(BASS_ChannelStop(h));  // keeps the position
  const int64_t stopped = Pos(h);
  EXPECT_GT(stopped, paused);
  QThread::msleep(120);
  EXPECT_EQ(Pos(h), stopped);
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  EXPECT_GE(Pos(h), stopped);
  ASSERT_TRUE(WaitUntil([&] { return Pos(h) > stopped + 4410; }));

  // Seek while playing: the position jumps there and goes on (around the loop, when the test
  // was held up long enough).
  const Reading after = PosAfter(h, [&] { return BASS_ChannelSetPosition(h, 44100 * kFrame, BASS_POS_BYTE); });
  ASSERT_TRUE(after.done);
  EXPECT_LT(after.pos, length);
  EXPECT_LE((after.pos - 44100 + length) % length, 4410 + after.mayHavePlayed);
  ASSERT_TRUE(WaitUntil([&] { return Pos(h) > 44100 + 2205 || Pos(h) < 44100; }));

  // Beyond the end is kept inside the stream; restart goes back to 0.
  ASSERT_TRUE(BASS_ChannelStop(h));
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 10 * length * kFrame, BASS_POS_BYTE));
  EXPECT_EQ(Pos(h), length - 1);
  const Reading restarted = PosAfter(h, [&] { return BASS_ChannelPlay(h, 1); });
  ASSERT_TRUE(restarted.done);
  EXPECT_LT(restarted.pos, 4410 + restarted.mayHavePlayed);
  BASS_StreamFree(h);
}

TEST_F(AudioStreamTest, SeekToTheStartWhilePlayingRewindsEveryTime) {
  // The seek key on a short track asks for 0 again and again while it plays.
  const HSTREAM h = Open("tone.wav", BASS_SAMPLE_LOOP);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(WaitUntil([&] { return Pos(h) > 22050; }));
    const Reading rewound = PosAfter(h, [&] { return BASS_ChannelSetPosition(h, 0, BASS_POS_BYTE); });
    ASSERT_TRUE(rewound.done);
    EXPECT_LT(rewound.pos, 11025 + rewound.mayHavePlayed);
  }
  BASS_StreamFree(h);
}

TEST_F(AudioStreamTest, LoopingStreamWraps) {
  const HSTREAM h = Open("short.wav", BASS_SAMPLE_LOOP);
  ASSERT_NE(h, 0u);
  const int64_t length = static_cast<int64_t>(BASS_ChannelGetLength(h, BASS_POS_BYTE) / kFrame);
  ASSERT_EQ(length, 17640);
  EXPECT_EQ(ChannelWrapCount(h), 0);
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  int64_t highest = 0;
  bool wrapped = false;
  ASSERT_TRUE(WaitUntil([&] {
    const int64_t p = Pos(h);
    EXPECT_LT(p, length);
    if (p < highest) wrapped = true;
    highest = std::max(highest, p);
    return wrapped && ChannelWrapCount(h) >= 2;
  }));
  EXPECT_GT(highest, length / 2);
  BASS_StreamFree(h);
}

TEST_F(AudioStreamTest, BadFilesAndHandlesFailHarmlessly) {
  for (const QString& f : {Fixture("missing.mp3"), dir_->file("empty.mp3"), dir_->file("text.mp3"),
                           dir_->file("random.wav"), dir_->path()}) {
    SCOPED_TRACE(f.toStdString());
    EXPECT_EQ(Open(f), 0u);
  }
  EXPECT_EQ(BASS_StreamCreateFile(0, nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(1, "x", 0, 0, 0), 0u);  // from memory: not offered

  const HSTREAM old = Open("tone.wav");
  ASSERT_NE(old, 0u);
  ASSERT_TRUE(BASS_StreamFree(old));
  const HSTREAM fresh = Open("tone.wav");
  ASSERT_NE(fresh, 0u);
  EXPECT_NE(fresh, old);  // handles are never reused
  float fft[1025] = {};
  for (DWORD bad : {DWORD{0}, old, fresh + 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(BASS_StreamFree(bad));
    EXPECT_FALSE(BASS_MusicFree(bad));
    EXPECT_FALSE(BASS_ChannelPlay(bad, 0));
    EXPECT_FALSE(BASS_ChannelStop(bad));
    EXPECT_FALSE(BASS_ChannelPause(bad));
    EXPECT_EQ(BASS_ChannelGetLength(bad, BASS_POS_BYTE), BASS_ERROR_QWORD);
    EXPECT_EQ(BASS_ChannelGetPosition(bad, BASS_POS_BYTE), BASS_ERROR_QWORD);
    EXPECT_FALSE(BASS_ChannelSetPosition(bad, 0, BASS_POS_BYTE));
    EXPECT_LT(BASS_ChannelBytes2Seconds(bad, 4), 0);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(bad, 1), BASS_ERROR_QWORD);
    EXPECT_EQ(BASS_ChannelGetData(bad, fft, BASS_DATA_FFT2048), ~DWORD{0});
    EXPECT_EQ(ChannelWrapCount(bad), -1);
  }
  // The fresh stream is untouched by all of that.
  EXPECT_EQ(BASS_ChannelGetLength(fresh, BASS_POS_BYTE), kTone * kFrame);
  BASS_StreamFree(fresh);
}

TEST_F(AudioStreamTest, Utf8AndUtf16Paths) {
  const QString name = dir_->file(QString::fromUtf8("Café ♪ – été.wav"));
  ASSERT_TRUE(QFile::copy(Fixture("short.wav"), name));
  const HSTREAM wide = BASS_StreamCreateFile(0, name.utf16(), 0, 0, BASS_UNICODE);
  EXPECT_NE(wide, 0u);
  const QByteArray utf8 = name.toUtf8();
  const HSTREAM narrow = BASS_StreamCreateFile(0, utf8.constData(), 0, 0, 0);
  EXPECT_NE(narrow, 0u);
  // A name that looks like a URL is still a file name.
  EXPECT_EQ(BASS_StreamCreateFile(0, "http://127.0.0.1:9/x.mp3", 0, 0, 0), 0u);
  BASS_StreamFree(wide);
  BASS_StreamFree(narrow);
}

TEST(AudioSpectrum, ScaleOfTheTransform) {
  audio::Fft2048 fft;
  std::vector<float> in(2048);
  float out[1024];
  for (int n = 0; n < 2048; ++n) in[n] = static_cast<float>(std::sin(2 * std::numbers::pi * 46 * n / 2048 + 0.3));
  ASSERT_TRUE(fft.Magnitudes(in.data(), out));
  EXPECT_NEAR(out[46], 1.0f, 1e-3);
  EXPECT_NEAR(out[45], 0.5f, 1e-3);  // the Hann window's neighbours
  EXPECT_NEAR(out[100], 0.0f, 1e-4);
  std::fill(in.begin(), in.end(), 0.0f);
  ASSERT_TRUE(fft.Magnitudes(in.data(), out));
  for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioStreamTest, SpectrumOfWhatPlays) {
  const HSTREAM tone = Open("fft.wav", BASS_SAMPLE_LOOP);
  ASSERT_NE(tone, 0u);
  float fft[1025];
  std::fill(std::begin(fft), std::end(fft), 7.0f);
  // Not playing: silence.
  EXPECT_NE(BASS_ChannelGetData(tone, fft, BASS_DATA_FFT2048), ~DWORD{0});
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(fft[k], 0.0f) << k;
  EXPECT_EQ(fft[1024], 7.0f);  // only 1024 values are written

  ASSERT_TRUE(BASS_ChannelPlay(tone, 0));
  ASSERT_TRUE(WaitUntil([&] { return Pos(tone) > 8192; }));
  BASS_ChannelGetData(tone, fft, BASS_DATA_FFT2048);
  const int peak = static_cast<int>(std::max_element(fft, fft + 1024) - fft);
  EXPECT_EQ(peak, 46);  // 1000 Hz / (44100 / 2048 Hz)
  EXPECT_GT(fft[peak], 0.35f);  // amplitude 0.5, 0.44 bin off centre
  EXPECT_LT(fft[peak], 0.52f);
  EXPECT_LT(fft[200], 0.01f);
  BASS_StreamFree(tone);

  const HSTREAM quiet = Open("silence.wav", BASS_SAMPLE_LOOP);
  ASSERT_NE(quiet, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(quiet, 0));
  ASSERT_TRUE(WaitUntil([&] { return Pos(quiet) > 8192; }));
  BASS_ChannelGetData(quiet, fft, BASS_DATA_FFT2048);
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(fft[k], 0.0f) << k;
  BASS_StreamFree(quiet);
}

TEST_F(AudioStreamTest, FreeingEverythingLeavesNoThread) {
  BASS_Free();
  const int before = test::ThreadCount();
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  const HSTREAM a = Open("tone.mp3", BASS_SAMPLE_LOOP);
  const HSTREAM b = Open("tone.flac");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  BASS_ChannelPlay(a, 0);
  BASS_ChannelPlay(b, 0);
  EXPECT_GT(test::ThreadCount(), before);
  BASS_StreamFree(a);  // b is left to BASS_Free
  BASS_Free();
  EXPECT_TRUE(WaitUntil([&] { return test::ThreadCount() <= before; }, 5000)) << test::ThreadCount() << " vs " << before;
}

// The start of a FLAC whose header announces a minute of sound: its first two seconds (what
// the probe reads, and a little more); empty when ffmpeg fails.
QByteArray FlacHead(const test::TempFolder& t) {
  const QString flac = t.file("minute.flac");
  if (!test::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60", "-ac", "2", flac}))
    return {};
  const QByteArray all = t.read("minute.flac");
  return all.left(all.size() * 2 / 60);
}

TEST_F(AudioStreamTest, FileThatStopsAnsweringNeverHoldsTheCaller) {
  const int before = test::ThreadCount();
  {
    const QByteArray head = FlacHead(*dir_);
    ASSERT_FALSE(head.isEmpty());
    test::StalledFile stalled(dir_->file("stalled.flac"), head);
    const HSTREAM h = Open(dir_->file("stalled.flac"), BASS_SAMPLE_LOOP);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, 0));
    bool exact = false;
    EXPECT_EQ(ChannelGetLengthNow(h, &exact), QWORD(44100) * 60 * kFrame);  // as the header says
    // The decoding runs ahead of what plays as far as the bytes go, then waits for bytes that
    // do not come (the file holds less sound than the decoding keeps ahead). The free goes on
    // regardless.
    ASSERT_TRUE(WaitUntil([&] { return Pos(h) > 44100 / 5; }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(BASS_StreamFree(h));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    stalled.Release();
  }
  // An open that does not finish: the waiting thread lets its events through, then gives up.
  {
    test::StalledFile silent(dir_->file("silent.wav"), {});
    int idles = 0;
    audio::SetOpenIdle([&idles] { ++idles; });
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<audio::AudioStream> none = audio::OpenOffThread<audio::AudioStream>(
        [path = dir_->file("silent.wav")] { return audio::AudioStream::Prepare(path, false, false); }, 300);
    EXPECT_FALSE(none);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_GT(idles, 0);
    audio::SetOpenIdle({});
    silent.Release();
  }
  // What was let go ends once its reads return.
  EXPECT_TRUE(WaitUntil([&] { return test::ThreadCount() <= before; }, 10000)) << test::ThreadCount() << " vs " << before;
}

}  // namespace
}  // namespace melodeck
