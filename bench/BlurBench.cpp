// Our Gaussian blur of a screen-sized picture (640 × 1136 pixels) at the
// conversation list's radius 80 and at a small radius, beside a plain
// separable Gaussian with an exact kernel over the same pixels.
#include "dazarur_common/Classes/View/QZGaussianBlur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 1136;

const std::vector<uint32_t>& picture() {
  static const std::vector<uint32_t> pixels = [] {
    std::vector<uint32_t> p(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Red and green are ramps (x = 320 gives red 127); blue flips between 0 and 255 every 40
        // pixels, so the blur meets both smooth areas and hard edges. Alpha is 255 throughout.
        uint32_t r = (x * 255) / kWidth, g = (y * 255) / kHeight, b = ((x / 40 + y / 40) % 2) * 255;
        p[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
    return p;
  }();
  return pixels;
}

// The textbook form: four float planes, an exact kernel of 3σ each side,
// rows then columns, edges clamped.
std::vector<uint32_t> bareGaussian(const std::vector<uint32_t>& px, int w, int h, double sigma) {
  // Sigma 4 gives r = 12 and 25 weights; sigma 80 gives r = 240 and 481 weights.
  int r = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> k(2 * r + 1);
  double total = 0;
  for (int i = -r; i <= r; ++i) total += k[i + r] = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
  // The weights now sum to 1, so an evenly coloured area, and the constant alpha, keep their
  // value.
  for (auto& v : k) v = static_cast<float>(v / total);
  size_t n = px.size();
  std::vector<uint32_t> out(n);
  std::vector<float> plane(n), tmp(n);
  for (int c = 0; c < 4; ++c) {
    for (size_t i = 0; i < n; ++i) plane[i] = static_cast<float>((px[i] >> (8 * c)) & 0xFF);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        // Past an edge the border pixel is repeated: at x = 0 every tap to the left reads column
        // 0.
        for (int j = -r; j <= r; ++j) s += k[j + r] * plane[static_cast<size_t>(y) * w + std::clamp(x + j, 0, w - 1)];
        tmp[static_cast<size_t>(y) * w + x] = s;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        for (int j = -r; j <= r; ++j) s += k[j + r] * tmp[static_cast<size_t>(std::clamp(y + j, 0, h - 1)) * w + x];
        // `out` starts at zero and each pass over `c` fills its own byte, so OR is enough to put
        // the pixel together. The clamp keeps a rounded sum from spilling into the next channel's
        // byte.
        out[static_cast<size_t>(y) * w + x] |= static_cast<uint32_t>(std::clamp(std::lround(s), 0L, 255L)) << (8 * c);
      }
  }
  return out;
}

void BM_OurBlur(benchmark::State& state) {
  double radius = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(QZGaussianBlur::blurPixels(picture(), kWidth, kHeight, radius));
}

void BM_BareSeparableGaussian(benchmark::State& state) {
  // The benchmark's radius is passed as sigma, so the kernel reaches three times as far as the
  // argument says.
  double radius = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(bareGaussian(picture(), kWidth, kHeight, radius));
}

}  // namespace

BENCHMARK(BM_OurBlur)->Arg(4)->Arg(80)->Unit(benchmark::kMillisecond);
// The cost grows with the kernel: at 80 one blur takes 640 × 1136 pixels × 4 channels × 2 passes ×
// 481 weights, about 2.8 billion multiply-adds. The count is therefore fixed at two instead of
// being left to the library.
BENCHMARK(BM_BareSeparableGaussian)->Arg(4)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
