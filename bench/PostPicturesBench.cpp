// The post editor's picture files: nine 4000 × 3000 pictures each redrawn
// for 800 × 600 and written as JPEG (quality 1, again at 0.75 when over
// 200 KB), beside gdk-pixbuf scaling and saving the same pixels alike.
#include "PhotoPixels.h"
#include "feed/screens/PostViewController.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A picture is 12,000,000 pixels, so its packed RGB copy takes 36,000,000 bytes, and the nine
// copies 324 MB for the whole run.
constexpr int kWidth = 4000, kHeight = 3000, kPictures = 9;

std::vector<uint32_t> photoPixels(int seed) { return benchPhotoPixels(kWidth, kHeight, seed); }

// The same index in `images` and `rgb` holds the same pixels, so both benchmarks work on equal
// input.
struct Pictures {
  std::vector<std::shared_ptr<platform::ui::Image>> images;
  std::vector<std::vector<uint8_t>> rgb;
  std::string folder;
  Pictures() {
    folder = (std::filesystem::temp_directory_path() / "post-pictures-bench").string();
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kPictures; ++i) {
      auto px = photoPixels(i);
      std::vector<uint8_t> bytes(px.size() * 3);
      // Red comes from bits 16 to 23 and the top byte is dropped: 0xFF102030 becomes 0x10, 0x20,
      // 0x30.
      for (size_t k = 0; k < px.size(); ++k) {
        bytes[3 * k] = (px[k] >> 16) & 255;
        bytes[3 * k + 1] = (px[k] >> 8) & 255;
        bytes[3 * k + 2] = px[k] & 255;
      }
      rgb.push_back(std::move(bytes));
      images.push_back(platform::ui::Image::imageWithPixels(kWidth, kHeight, std::move(px)));
    }
  }
  ~Pictures() {
    // With an error code a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Built on the first call, which both benchmarks make before their timed loop.
Pictures& pictures() {
  static Pictures p;
  return p;
}

void BM_EditorPictureFiles(benchmark::State& state) {
  auto& p = pictures();
  for (auto _ : state)
    for (int i = 0; i < kPictures; ++i)
      benchmark::DoNotOptimize(PostViewController::writePictureFile(p.images[i], p.folder + "/ours-" + std::to_string(i)));
}

bool bareSave(const uint8_t* rgb, const std::string& path) {
  // The pixbuf borrows `rgb` without copying or freeing it, so the caller's bytes must outlive
  // `full`.
  GdkPixbuf* full = gdk_pixbuf_new_from_data(rgb, GDK_COLORSPACE_RGB, FALSE, 8, kWidth, kHeight, kWidth * 3, nullptr,
                                             nullptr);
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(full, 800, 600, GDK_INTERP_BILINEAR);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(scaled, &buffer, &size, "jpeg", nullptr, "quality", "100", nullptr);
  // The division drops the remainder: 205,823 bytes give 200 and stay, 205,824 give 201 and are
  // encoded again.
  if (size / 1024 > 200) {
    // The second save overwrites the pointer, so the first buffer is freed here.
    g_free(buffer);
    gdk_pixbuf_save_to_buffer(scaled, &buffer, &size, "jpeg", nullptr, "quality", "75", nullptr);
  }
  bool ok = g_file_set_contents(path.c_str(), buffer, static_cast<gssize>(size), nullptr);
  g_free(buffer);
  g_object_unref(scaled);
  g_object_unref(full);
  return ok;
}

void BM_BareGdkPixbufFiles(benchmark::State& state) {
  auto& p = pictures();
  for (auto _ : state)
    for (int i = 0; i < kPictures; ++i)
      benchmark::DoNotOptimize(bareSave(p.rgb[i].data(), p.folder + "/bare-" + std::to_string(i)));
}

}  // namespace

// Three iterations of nine pictures make 27 writes.
BENCHMARK(BM_EditorPictureFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareGdkPixbufFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
