#pragma once
// A photograph-like picture for the picture benches: gradients with a
// little grain, so that it compresses as a photograph does, not as a plate.
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint32_t> benchPhotoPixels(int width, int height, int seed) {
  std::vector<uint32_t> p(static_cast<size_t>(width) * height);
  uint32_t noise = 2463534242u + static_cast<uint32_t>(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      uint32_t n = noise & 15;
      uint32_t r = (x * 255 / width + n + seed * 20) & 255, g = (y * 255 / height + n) & 255,
               b = ((x + y) * 255 / (width + height) + n) & 255;
      p[static_cast<size_t>(y) * width + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  return p;
}
