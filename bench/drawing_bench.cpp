// The blits every redraw is made of: Render of a full-screen skin through each way against
// QPainter::drawImage, and a full-frame BitBlt against memcpy of the same bytes.
#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "platform/surface/picture_box.h"
#include "interleaved.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace melodeck {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kScaledW = 1440, kScaledH = 810;  // scale 0.75

// A skin: mostly opaque, a transparent window and a soft shadow band.
QImage Skin() {
  // Built with straight alpha because qRgba does not premultiply; the conversion at the end scales
  // the colours by alpha.
  QImage img(kW, kH, QImage::Format_ARGB32);
  for (int y = 0; y < kH; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kW; ++x) {
      int a = 255;
      // Strict bounds: the window covers x 401 to 1499 and y 201 to 799. The band below spans the
      // full width and fades downwards, from 255 at y = 800 through 155 at y = 850 to 57 at y =
      // 899; row 900 is opaque again.
      if (x > 400 && x < 1500 && y > 200 && y < 800) a = 0;
      else if (y >= 800 && y < 900) a = 255 - (y - 800) * 2;
      row[x] = qRgba((x * 7) & 255, (y * 3) & 255, (x + y) & 255, a);
    }
  }
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Builds the same pixels as Skin() in a cAlphaImage under the given capabilities. The scoped
// object here dies on return, so callers hold one of their own around Render.
std::unique_ptr<cAlphaImage> SkinImage(bool gdiplus, bool systemBlend) {
  ImagingCaps caps;
  caps.gdiplus = gdiplus;
  caps.alphaBlend = systemBlend;
  ScopedImagingCaps scoped(caps);
  auto img = std::make_unique<cAlphaImage>();
  const QImage skin = Skin();
  img->InitializeDIB(kW, kH);
  // Copied row by row, so the two images may pad their rows differently; each row carries 1920 * 4
  // = 7680 bytes of premultiplied pixels.
  for (int y = 0; y < kH; ++y) std::memcpy(img->Pixels().row(y), skin.constScanLine(y), kW * 4);
  img->SetAlpha(true);
  return img;
}

// Uses the colour the QPainter benchmarks fill their screen with, so both sides blend over the
// same background. It runs once before the timed loop: later passes draw over the result of the
// pass before.
void FillScreen(PictureBox& box) {
  box.SetBackColor(QColor(20, 30, 40));
  box.Cls();
}

void BM_QPainterDrawImage(benchmark::State& state) {
  const QImage skin = Skin();
  QImage screen(kW, kH, QImage::Format_ARGB32_Premultiplied);
  screen.fill(QColor(20, 30, 40));
  for (auto _ : state) {
    // The painter is opened and ended inside the loop, so its setup counts in each pass.
    QPainter p(&screen);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(0, 0, kScaledW, kScaledH), skin);
    p.end();
    benchmark::DoNotOptimize(screen.constBits());
  }
}
BENCHMARK(BM_QPainterDrawImage)->Unit(benchmark::kMillisecond);

// Times Render shrinking the full skin to 1440x810. The two capability flags must be the same for
// building the image and for drawing it, so they go both into the scope here and to SkinImage.
void RenderBench(benchmark::State& state, bool gdiplus, bool systemBlend, bool smooth) {
  ImagingCaps caps;
  caps.gdiplus = gdiplus;
  caps.alphaBlend = systemBlend;
  ScopedImagingCaps scoped(caps);
  auto img = SkinImage(gdiplus, systemBlend);
  img->SetHighQualityInterpolation(smooth);
  PictureBox screen(kW, kH);
  FillScreen(screen);
  for (auto _ : state) {
    img->Render(screen.hDC(), 0, 0, kScaledW, kScaledH, 0, 0, 0, 0, 100, true, true);
    benchmark::DoNotOptimize(screen.image().constBits());
  }
}
// The last two cases differ only in smoothing, so their gap is the price of interpolation with
// both capabilities off.
void BM_RenderGdiplus(benchmark::State& s) { RenderBench(s, true, true, true); }
void BM_RenderSystemBlend(benchmark::State& s) { RenderBench(s, false, true, false); }
void BM_RenderOwnNearest(benchmark::State& s) { RenderBench(s, false, false, false); }
void BM_RenderOwnSmooth(benchmark::State& s) { RenderBench(s, false, false, true); }
BENCHMARK(BM_RenderGdiplus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSystemBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOwnNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOwnSmooth)->Unit(benchmark::kMillisecond);

// 1:1 draws of the whole skin (a redraw at scale 1).
void BM_QPainterDrawImage1to1(benchmark::State& state) {
  const QImage skin = Skin();
  QImage screen(kW, kH, QImage::Format_ARGB32_Premultiplied);
  screen.fill(QColor(20, 30, 40));
  for (auto _ : state) {
    QPainter p(&screen);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(0, 0, skin);
    p.end();
    benchmark::DoNotOptimize(screen.constBits());
  }
}
BENCHMARK(BM_QPainterDrawImage1to1)->Unit(benchmark::kMillisecond);

// Same as RenderBench with the target the size of the skin, so nothing is scaled; interpolation is
// left at the image's default.
void RenderBench1to1(benchmark::State& state, bool gdiplus, bool systemBlend) {
  ImagingCaps caps;
  caps.gdiplus = gdiplus;
  caps.alphaBlend = systemBlend;
  ScopedImagingCaps scoped(caps);
  auto img = SkinImage(gdiplus, systemBlend);
  PictureBox screen(kW, kH);
  FillScreen(screen);
  for (auto _ : state) {
    img->Render(screen.hDC(), 0, 0, kW, kH, 0, 0, 0, 0, 100, true, true);
    benchmark::DoNotOptimize(screen.image().constBits());
  }
}
void BM_RenderGdiplus1to1(benchmark::State& s) { RenderBench1to1(s, true, true); }
void BM_RenderSystemBlend1to1(benchmark::State& s) { RenderBench1to1(s, false, true); }
void BM_RenderOwn1to1(benchmark::State& s) { RenderBench1to1(s, false, false); }
BENCHMARK(BM_RenderGdiplus1to1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSystemBlend1to1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOwn1to1)->Unit(benchmark::kMillisecond);

// The 1:1 draw through the bridge against QPainter::drawImage of the same skin, one pass of each
// in turn at an opacity of the first Arg in percent; with the second Arg 1 each pass starts
// with cold caches (as a redraw meets a skin), with 0 each finds what its last pass left.
// bridge_x is the ratio of their medians. Run it under `taskset -c N` as well for the figure
// on one core.
void BM_OneToOneRatios(benchmark::State& state) {
  const int percent = static_cast<int>(state.range(0));
  // An empty function makes RunInterleaved skip the preparation. When set, it runs before each
  // pass but outside the clocks of that pass.
  const std::function<void()> prepare = state.range(1) ? std::function<void()>(bench::EvictCaches) : nullptr;
  const QImage skin = Skin();
  QImage reference(kW, kH, QImage::Format_ARGB32_Premultiplied);
  reference.fill(QColor(20, 30, 40));
  ImagingCaps caps;
  caps.gdiplus = true;
  ScopedImagingCaps scoped(caps);
  auto img = SkinImage(true, true);
  img->SetHighQualityInterpolation(true);
  PictureBox screen(kW, kH);
  FillScreen(screen);
  // The first side is the reference, so qpainter must stay first: medians of 4 ms and 6 ms would
  // give a bridge_x of 1.5. The benchmark's own time column covers both sides and the cache
  // sweeps, so read the counters instead.
  bench::RunInterleaved(state, {{"qpainter",
                                 [&] {
                                   QPainter p(&reference);
                                   // QPainter takes opacity as a fraction, Render as a percentage:
                                   // 50 becomes 0.5 here and is passed unchanged below.
                                   p.setOpacity(percent / 100.0);
                                   p.drawImage(0, 0, skin);
                                   p.end();
                                   benchmark::DoNotOptimize(reference.constBits());
                                 },
                                 prepare},
                                {"bridge",
                                 [&] {
                                   img->Render(screen.hDC(), 0, 0, kW, kH, 0, 0, 0, 0, percent, true, true);
                                   benchmark::DoNotOptimize(screen.image().constBits());
                                 },
                                 prepare}});
}
BENCHMARK(BM_OneToOneRatios)
    ->ArgNames({"percent", "cold"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  // 1920 * 1080 * 4 = 8,294,400 bytes. Both vectors are written when constructed, so the loop does
  // not pay for first-touch page faults.
  std::vector<std::uint8_t> a(std::size_t{kW} * kH * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_BitBlt(benchmark::State& state) {
  PictureBox from(kW, kH), to(kW, kH);
  FillScreen(from);
  for (auto _ : state) {
    // SRCCOPY replaces the destination without reading it, so only the source box needs filling.
    BitBlt(to.hDC(), 0, 0, kW, kH, from.hDC(), 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(to.image().constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BitBlt)->Unit(benchmark::kMillisecond);

// A cache box region copied onto the screen at a theme scale (RedrawJukebox's copies).
void BM_StretchBltHalftone(benchmark::State& state) {
  PictureBox from(kW, kH), to(kW, kH);
  FillScreen(from);
  // The stretch mode belongs to the destination's device context and stays set, so once before the
  // loop is enough.
  SetStretchBltMode(to.hDC(), HALFTONE);
  for (auto _ : state) {
    StretchBlt(to.hDC(), 0, 0, kScaledW, kScaledH, from.hDC(), 0, 0, kW, kH, SRCCOPY);
    benchmark::DoNotOptimize(to.image().constBits());
  }
}
BENCHMARK(BM_StretchBltHalftone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) {
  // Qt picks its platform while the application object is constructed, so this must come first. It
  // replaces any value already in the environment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
