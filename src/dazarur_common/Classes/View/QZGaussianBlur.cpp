#include "dazarur_common/Classes/View/QZGaussianBlur.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace QZGaussianBlur {

namespace {

// Exact kernels up to this half width; wider blurs use three box passes,
// whose result is within a few levels of the Gaussian at a fraction of the
// cost.
constexpr int kMaxExactHalfWidth = 24;

using Plane = std::vector<float>;

// One line of `n` samples at `stride` apart, blurred into `out` with the
// kernel `k` (half width r), edges clamped.
void convolveLine(const float* in, float* out, int n, int stride, const std::vector<float>& k) {
  int r = static_cast<int>(k.size() / 2);
  for (int i = 0; i < n; ++i) {
    float sum = 0;
    for (int j = -r; j <= r; ++j) {
      int at = std::clamp(i + j, 0, n - 1);
      sum += k[j + r] * in[static_cast<size_t>(at) * stride];
    }
    out[static_cast<size_t>(i) * stride] = sum;
  }
}

// A running box of half width r over `n` samples of `in` into `out`; the
// caller gives `in` r samples of margin on each side.
void boxRun(const float* in, float* out, int n, int r) {
  double sum = 0;
  for (int j = -r; j <= r; ++j) sum += in[j];
  double scale = 1.0 / (2 * r + 1);
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>(sum * scale);
    if (i + 1 < n) sum += in[i + r + 1] - in[i - r];
  }
}

// Three boxes over one line of `n` samples at `stride` apart. The line is
// extended by the clamped edge once, far enough that every pass sees the
// edge of the picture itself, as a single Gaussian over the clamped picture
// would.
void boxesLine(float* line, int n, int stride, const std::array<int, 3>& radii, std::vector<float>& a,
               std::vector<float>& b) {
  int pad = radii[0] + radii[1] + radii[2];
  int total = n + 2 * pad;
  a.resize(static_cast<size_t>(total));
  b.resize(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) a[i] = line[static_cast<size_t>(std::clamp(i - pad, 0, n - 1)) * stride];
  // Each pass narrows the span it fills by its own radius on each side.
  int margin = 0;
  float* src = a.data();
  float* dst = b.data();
  for (int r : radii) {
    margin += r;
    boxRun(src + margin, dst + margin, total - 2 * margin, r);
    std::swap(src, dst);
  }
  for (int i = 0; i < n; ++i) line[static_cast<size_t>(i) * stride] = src[i + pad];
}

std::vector<float> gaussianKernel(double sigma) {
  int r = platform::saturatingCast<int>(std::ceil(3 * sigma));
  std::vector<float> k(static_cast<size_t>(2 * r + 1));
  double total = 0;
  for (int i = -r; i <= r; ++i) {
    double v = std::exp(-(i * i) / (2 * sigma * sigma));
    k[i + r] = static_cast<float>(v);
    total += v;
  }
  for (auto& v : k) v = static_cast<float>(v / total);
  return k;
}

// Half widths of three boxes whose sequence approximates the Gaussian.
std::array<int, 3> boxRadii(double sigma) {
  constexpr int n = 3;
  double ideal = std::sqrt(12 * sigma * sigma / n + 1);
  int wl = platform::saturatingCast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  int wu = wl + 2;
  double mIdeal = (12 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4);
  int m = platform::saturatingCast<int>(std::round(mIdeal));
  std::array<int, 3> radii{};
  for (int i = 0; i < n; ++i) radii[i] = ((i < m ? wl : wu) - 1) / 2;
  return radii;
}

// The same three boxes down the columns, a whole row at a time so that
// the memory is read in order.
void boxesColumns(Plane& p, int w, int h, const std::array<int, 3>& radii, Plane& a, Plane& b) {
  int pad = radii[0] + radii[1] + radii[2];
  int total = h + 2 * pad;
  size_t row = static_cast<size_t>(w);
  a.resize(row * total);
  b.resize(row * total);
  for (int i = 0; i < total; ++i)
    std::copy_n(&p[static_cast<size_t>(std::clamp(i - pad, 0, h - 1)) * row], row, &a[i * row]);
  std::vector<double> sum(row);
  int margin = 0;
  Plane* src = &a;
  Plane* dst = &b;
  for (int r : radii) {
    margin += r;
    double scale = 1.0 / (2 * r + 1);
    std::fill(sum.begin(), sum.end(), 0.0);
    for (int j = margin - r; j <= margin + r; ++j)
      for (size_t x = 0; x < row; ++x) sum[x] += (*src)[j * row + x];
    for (int i = margin; i < total - margin; ++i) {
      float* out = &(*dst)[i * row];
      for (size_t x = 0; x < row; ++x) out[x] = static_cast<float>(sum[x] * scale);
      if (i + 1 < total - margin) {
        const float* in = &(*src)[(i + r + 1) * row];
        const float* gone = &(*src)[(i - r) * row];
        for (size_t x = 0; x < row; ++x) sum[x] += in[x] - gone[x];
      }
    }
    std::swap(src, dst);
  }
  for (int y = 0; y < h; ++y) std::copy_n(&(*src)[(y + pad) * row], row, &p[static_cast<size_t>(y) * row]);
}

void blurPlane(Plane& p, Plane& scratch, int w, int h, double sigma) {
  if (sigma <= kMaxExactHalfWidth / 3.0) {
    auto k = gaussianKernel(sigma);
    int r = static_cast<int>(k.size() / 2);
    for (int y = 0; y < h; ++y) convolveLine(&p[static_cast<size_t>(y) * w], &scratch[static_cast<size_t>(y) * w], w, 1, k);
    // Down the columns a row at a time.
    size_t row = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y) {
      float* out = &p[y * row];
      std::fill_n(out, row, 0.0f);
      for (int j = -r; j <= r; ++j) {
        const float* in = &scratch[static_cast<size_t>(std::clamp(y + j, 0, h - 1)) * row];
        float kj = k[j + r];
        for (size_t x = 0; x < row; ++x) out[x] += kj * in[x];
      }
    }
    return;
  }
  auto radii = boxRadii(sigma);
  std::vector<float> a, b;
  for (int y = 0; y < h; ++y) boxesLine(&p[static_cast<size_t>(y) * w], w, 1, radii, a, b);
  boxesColumns(p, w, h, radii, a, b);
}

}  // namespace

std::vector<uint32_t> blurPixels(const std::vector<uint32_t>& pixels, int width, int height, double radius) {
  size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  if (!(radius > 0) || count == 0 || pixels.size() < count) return pixels;
  std::array<Plane, 4> planes;
  for (auto& p : planes) p.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = pixels[i];
    for (int c = 0; c < 4; ++c) planes[c][i] = static_cast<float>((v >> (8 * c)) & 0xFF);
  }
  Plane scratch(count);
  for (auto& p : planes) blurPlane(p, scratch, width, height, radius);
  std::vector<uint32_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    // Premultiplied: no colour may exceed its alpha after rounding.
    auto level = [&](int c) { return static_cast<uint32_t>(std::clamp(platform::saturatingCast<long>(std::round(planes[c][i])), 0L, 255L)); };
    uint32_t a = level(3);
    uint32_t r = std::min(level(2), a), g = std::min(level(1), a), b = std::min(level(0), a);
    out[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  return out;
}

std::shared_ptr<platform::ui::Image> blurredImage(const std::shared_ptr<platform::ui::Image>& image, double radius) {
  if (!image) return nullptr;
  int w = image->pixelWidth(), h = image->pixelHeight();
  return platform::ui::Image::imageWithPixels(w, h, blurPixels(image->pixels(), w, h, radius), 1);
}

}  // namespace QZGaussianBlur
