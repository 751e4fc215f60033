// The PNG decoder (GDI+ off, zlib inflating) against Qt's PNG reader (libpng) with its
// conversion to the same premultiplied pixels, and the own inflater against zlib's
// uncompress, on the same bytes in one run. Run by hand from the source folder (the default
// theme's skins are read from themes/default, or from $MELODECK_SOURCE_DIR/themes/default):
//   build/rel/bench/png_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/inflate/inflate.h"
#include "imaging/png/png_parser.h"

namespace {

using melodeck::ByteView;

// A QImage goes through an in-memory buffer, so no file is touched and both decoders later read
// the same bytes.
QByteArray EncodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A 1920x1080 skin-like picture: soft gradients, flat transparent panels, some noise.
QImage GeneratedRgba() {
  QImage image(1920, 1080, QImage::Format_ARGB32);
  // The fixed seed makes each call yield the same picture, so the RGBA file, the palette file and
  // the inflate stream all come from identical pixels.
  std::mt19937 rng(3);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Panels of 240 x 180 form an 8 x 6 checkerboard: (0, 0) gives 0 and is transparent, (240,
      // 0) gives 1 and takes the gradient.
      const bool panel = (x / 240 + y / 180) % 2 == 0;
      const int n = int(rng() % 4);
      // Alpha runs from 160 to 255 and restarts every 96 rows (row 95 gives 255, row 96 gives
      // 160), so premultiplying has real work outside the panels.
      line[x] = panel ? qRgba(0, 0, 0, 0) : qRgba((x / 8 + n) & 255, (y / 5) & 255, (x + y) / 12 & 255, 160 + (y % 96));
    }
  }
  return image;
}

QImage GeneratedPalette() {
  // Dropping alpha first turns the transparent panels black and leaves an opaque picture to reduce
  // to at most 256 colours.
  QImage image = GeneratedRgba().convertToFormat(QImage::Format_RGB32);
  return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

std::vector<QByteArray> ThemeSkins() {
  const QString root = qEnvironmentVariableIsSet("MELODECK_SOURCE_DIR") ? qEnvironmentVariable("MELODECK_SOURCE_DIR")
                                                                         : QDir::currentPath();
  QDir dir(root + "/themes/default");
  std::vector<QByteArray> files;
  // Sorting by name keeps the decoding order the same from run to run; a file that cannot be
  // opened is left out.
  for (const QString& name : dir.entryList({"*.png"}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::ReadOnly)) files.push_back(f.readAll());
  }
  return files;
}

// The first call builds all three sets, whichever is asked for, so callers fetch their set before
// the timed loop. The references stay valid until the program ends.
const std::vector<QByteArray>& Files(int set) {
  static const std::vector<QByteArray> skins = ThemeSkins();
  static const std::vector<QByteArray> rgba = {EncodePng(GeneratedRgba())};
  static const std::vector<QByteArray> palette = {EncodePng(GeneratedPalette())};
  return set == 0 ? skins : set == 1 ? rgba : palette;
}

// The order must match the one in Files, since both read the same benchmark argument.
const char* SetName(int set) { return set == 0 ? "theme skins" : set == 1 ? "1920x1080 RGBA" : "1920x1080 palette"; }

void BM_PngOwn(benchmark::State& state) {
  const auto& files = Files(int(state.range(0)));
  melodeck::ImagingCaps caps;
  caps.gdiplus = false;
  const melodeck::ScopedImagingCaps scoped(caps);
  for (auto _ : state) {
    for (const QByteArray& file : files) {
      // A new image and parser for each file put their construction and destruction inside the
      // measured time.
      melodeck::cAlphaImage host;
      melodeck::cPNGparser parser;
      melodeck::DecodeRequest request;
      parser.LoadStream(ByteView::Of(file), host, request);
      if (host.Handle() == 0) state.SkipWithError("no image");
      benchmark::DoNotOptimize(host.BitsPointer());
    }
  }
  state.SetLabel(SetName(int(state.range(0))));
}

void BM_PngQt(benchmark::State& state) {
  const auto& files = Files(int(state.range(0)));
  for (auto _ : state) {
    for (const QByteArray& file : files) {
      // The conversion is timed too, because the comparison is about reaching premultiplied
      // pixels; a failed read stays null through it, so one check covers both steps.
      const QImage image = QImage::fromData(file, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
      if (image.isNull()) state.SkipWithError("no image");
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  state.SetLabel(SetName(int(state.range(0))));
}

// The machine is shared: with --benchmark_repetitions the fastest run is the one to compare.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Arguments 0 to 2 select the three sets, and "min" adds a row with the fastest repetition.
BENCHMARK(BM_PngQt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_PngOwn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The image data of the generated RGBA picture, as the decoder gets it.
struct Stream {
  std::vector<std::uint8_t> in;
  std::size_t outSize = 0;
};

const Stream& RgbaStream() {
  static const Stream stream = [] {
    const QImage image = GeneratedRgba();
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < image.height(); ++y) {
      raw.push_back(1);  // Sub, as PNG writers often choose for such rows
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      // Sub takes the pixel before the first one as zero, so this restarts on each row.
      QRgb left = 0;
      for (int x = 0; x < image.width(); ++x) {
        // The shifts pick red, green, blue, alpha, the byte order of PNG. The cast keeps the
        // difference modulo 256: 0x10 after 0x12 is stored as 0xFE, and higher channels left by
        // the shift drop out.
        for (int shift : {16, 8, 0, 24}) raw.push_back(std::uint8_t((line[x] >> shift) - (left >> shift)));
        left = line[x];
      }
    }
    // n starts as the worst-case size and compress2 replaces it with the real length, to which the
    // second resize trims the buffer.
    uLongf n = compressBound(uLong(raw.size()));
    Stream s;
    s.in.resize(n);
    compress2(s.in.data(), &n, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    s.in.resize(n);
    s.outSize = raw.size();
    return s;
  }();
  return stream;
}

void BM_InflateZlib(benchmark::State& state) {
  const Stream& s = RgbaStream();
  std::vector<std::uint8_t> out(s.outSize);
  for (auto _ : state) {
    // uncompress overwrites n with the length it produced, so the capacity is set again before
    // each call.
    uLongf n = uLongf(out.size());
    if (uncompress(out.data(), &n, s.in.data(), uLong(s.in.size())) != Z_OK) state.SkipWithError("zlib failed");
  }
  // Throughput counts unpacked bytes, here 1080 x (1 + 1920 x 4) = 8,295,480 per iteration.
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
}

void BM_InflateOwn(benchmark::State& state) {
  const Stream& s = RgbaStream();
  // Allocated before the loop, as in the zlib run, so that this buffer's allocation stays out of
  // both timings.
  std::vector<std::uint8_t> out(s.outSize);
  for (auto _ : state) {
    if (!melodeck::InflateData(out, s.in)) state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
}

BENCHMARK(BM_InflateZlib)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_InflateOwn)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
