// The pictures of a 10 MB MP3 with a 500 KB cover (and of a WMA of the same build) against
// reading the whole file: the reader reads only the tag, so it should cost what the tag
// costs, not what the file does. Run by hand:
//   build/rel/bench/tags_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <random>

#include "imaging/tagged/tagged_images.h"
#include "platform/fs/fs.h"
#include "tests/imaging/tag_writer.h"

namespace {

using namespace melodeck;

constexpr qsizetype kFileBytes = 10 * 1024 * 1024;
constexpr qsizetype kCoverBytes = 500 * 1024;

// Cover-like bytes: a JPEG start and random data, in which FF 00 comes up as often as in a
// JPEG's entropy-coded segments.
QByteArray Cover() {
  QByteArray cover(kCoverBytes, 0);
  std::mt19937 rng(7);
  for (char& c : cover) c = char(rng());
  cover.replace(0, 4, QByteArray("\xFF\xD8\xFF\xE0", 4));
  return cover;
}

struct Fixture {
  QTemporaryDir dir;
  QString mp3, mp3Unsync, wma;
  Fixture() {
    const QByteArray cover = Cover();
    const QByteArray audio(kFileBytes, '\x55');
    auto write = [this](const char* name, const QByteArray& head, const QByteArray& rest) {
      const QString path = dir.path() + "/" + name;
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(head);
      f.write(rest.left(kFileBytes - head.size()));
      return path;
    };
    using namespace melodeck::test;
    mp3 = write("song.mp3",
                Id3Tag{3, {TextFrame(3, "Title"), PictureFrame(3, 0, "image/jpeg", 3, "", cover)}}.Build(), audio);
    Id3Frame frame = PictureFrame(4, 0, "image/jpeg", 3, "", cover);
    frame.unsynchronise = true;
    mp3Unsync = write("unsync.mp3", Id3Tag{4, {TextFrame(4, "Title"), frame}}.Build(), audio);
    wma = write("song.wma",
                AsfHeader({AsfHeaderExtension({AsfMetadataLibrary({{"WM/Picture", 1, WMPictureValue(3, "image/jpeg", "", cover)}})})}),
                audio);
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void Pictures(benchmark::State& state, const QString& path) {
  cTaggedImages tags;
  QByteArray picture;
  for (auto _ : state) {
    if (tags.LoadTagged_Images(path) != 1 || !tags.ExtractImageData(1, picture)) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetBytesProcessed(state.iterations() * tags.ExtractTag());
}

void BM_Mp3Pictures(benchmark::State& state) { Pictures(state, Get().mp3); }
void BM_Mp3UnsynchronisedPictures(benchmark::State& state) { Pictures(state, Get().mp3Unsync); }
void BM_WmaPictures(benchmark::State& state) { Pictures(state, Get().wma); }

// The reference: the whole file read into memory.
void BM_ReadWholeFile(benchmark::State& state) {
  QByteArray bytes;
  for (auto _ : state) {
    if (!ReadWholeFile(Get().mp3, 2 * kFileBytes, &bytes)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mp3Pictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mp3UnsynchronisedPictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WmaPictures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
