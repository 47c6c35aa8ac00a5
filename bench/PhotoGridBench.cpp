// A 300-photo album opened to its first drawn grid: the module's picker
// made and shown, the albums listed, the saved photos opened in the grid,
// the visible tiles' thumbnails decoded and the window drawn. Beside it, in
// the same run and on the same files, bare gdk-pixbuf decoding and scaling
// the same number of thumbnails (the newest ones, as the grid shows them),
// whole and then scaled, and decoded at their size by the loader.
// The files are touched between rounds so no thumbnail is reused.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "media/QZImagePickerController.h"
#include "platform/core/FileManager.h"
#include "platform/core/Platform.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPhotoGridPhotos = 300;

struct PhotoGridWorld {
  BenchFolder folder{"photo-grid-bench"};
  std::string album;
  std::vector<std::string> newestFirst;
  double stamp = 1600000000;
  bool ready = false;

  PhotoGridWorld() {
    if (!folder.made()) return;
    platform::InitOptions options;
    options.appHome = folder.path() + "/home";
    platform::init(options);
    album = folder.path() + "/library/Saved Photos";
    platform::FileManager::createDirectoryAtPath(album, true);
    // Camera-sized JPEG photos with some texture, so decoding does real work.
    for (int i = 0; i < kPhotoGridPhotos; ++i) {
      std::vector<uint32_t> pixels(800 * 600);
      for (size_t p = 0; p < pixels.size(); ++p)
        pixels[p] = 0xFF000000u | static_cast<uint32_t>((p * 7 + i * 13) % 256) << 16 |
                    static_cast<uint32_t>((p / 800 + i) % 256) << 8 | static_cast<uint32_t>(i % 256);
      auto jpeg = platform::ui::JPEGRepresentation(platform::ui::Image::imageWithPixels(800, 600, pixels), 0.8);
      char name[32];
      std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
      std::string path = album + "/" + name;
      if (!jpeg || !jpeg->writeToFileAtomically(path)) return;
      newestFirst.insert(newestFirst.begin(), path);
    }
    touch();
    platform::testing::seedPhotoLibrary(folder.path() + "/library");
    ready = true;
  }
  // New modification times in the same order: every thumbnail is made afresh.
  void touch() {
    stamp += 10000;
    for (size_t i = 0; i < newestFirst.size(); ++i)
      platform::FileManager::setModificationDate(newestFirst[i], platform::Date(stamp - static_cast<double>(i)));
  }
};

PhotoGridWorld& photoGridWorld() {
  return bench_world::held<PhotoGridWorld>();
}

// The tiles the first screen of the grid shows, all with their pictures.
int photoGridDrawnTiles(QZAssetCollectionViewController& grid, bool& complete) {
  int tiles = 0;
  complete = true;
  for (auto& cell : grid.tableView()->visibleCells()) {
    auto row = std::dynamic_pointer_cast<QZImagePickerAssetCell>(cell);
    if (!row) continue;
    for (unsigned c = 0; c < grid.numberOfColumns(); ++c) {
      auto tile = row->assetAtIndex(c);
      if (!tile || tile->isHidden() || tile->bIsCameraView) continue;
      ++tiles;
      if (!tile->imageView()->image()) complete = false;
    }
  }
  return tiles;
}

void BM_PhotoGridOpenToFirstDrawnGrid(benchmark::State& state) {
  auto& world = photoGridWorld();
  if (!world.ready) {
    state.SkipWithError("the photos could not be written");
    return;
  }
  int tiles = 0;
  for (auto _ : state) {
    auto picker = QZImagePickerController::init();
    picker->setMaximumNumberOfSelection(9);
    picker->setLimitsMaximumNumberOfSelection(true);
    auto nav = platform::ui::NavigationController::initWithRootViewController(picker);
    auto window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto grid = picker->assetCollectionViewController();
    bool complete = false;
    bool done = platform::testing::runUntil([&] {
      window->layoutIfNeeded();
      if (nav->topViewController() != grid) return false;
      tiles = photoGridDrawnTiles(*grid, complete);
      return tiles > 0 && complete;
    }, 30);
    if (!done) {
      state.SkipWithError("the grid did not fill");
      return;
    }
    benchmark::DoNotOptimize(platform::ui::snapshotView(window, 1));
    state.PauseTiming();
    window->setHidden(true);
    world.touch();
    state.ResumeTiming();
  }
  state.counters["tiles"] = tiles;
}

// Bare gdk-pixbuf over the same files: each picture decoded whole and
// scaled (`atSize` 0), or decoded at its size by the loader, as the library
// makes them now (1: the floor of the grid's decoding); then the middle cut.
void BM_BarePixbufThumbnails(benchmark::State& state) {
  auto& world = photoGridWorld();
  if (!world.ready) {
    state.SkipWithError("the photos could not be written");
    return;
  }
  const bool atSize = state.range(0) != 0;
  // As many as the grid draws on a 4-inch screen: 7 rows of 4, less the camera.
  const size_t count = 27;
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      const char* path = world.newestFirst[i].c_str();
      int w = 0, h = 0;
      GdkPixbuf* full = atSize ? nullptr : gdk_pixbuf_new_from_file(path, nullptr);
      if (full) {
        w = gdk_pixbuf_get_width(full);
        h = gdk_pixbuf_get_height(full);
      } else if (atSize && !gdk_pixbuf_get_file_info(path, &w, &h)) {
        w = 0;
      }
      if (w <= 0 || h <= 0) {
        state.SkipWithError("a photo did not decode");
        return;
      }
      double ratio = std::max(150.0 / w, 150.0 / h);
      int sw = std::max(150, static_cast<int>(w * ratio + 0.5)), sh = std::max(150, static_cast<int>(h * ratio + 0.5));
      GdkPixbuf* scaled = full ? gdk_pixbuf_scale_simple(full, sw, sh, GDK_INTERP_BILINEAR)
                               : gdk_pixbuf_new_from_file_at_scale(path, sw, sh, FALSE, nullptr);
      if (!scaled) {
        state.SkipWithError("a photo did not decode");
        return;
      }
      GdkPixbuf* cut = gdk_pixbuf_new_subpixbuf(scaled, (sw - 150) / 2, (sh - 150) / 2, 150, 150);
      benchmark::DoNotOptimize(gdk_pixbuf_get_pixels(cut));
      g_object_unref(cut);
      g_object_unref(scaled);
      if (full) g_object_unref(full);
    }
  }
  state.counters["tiles"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_PhotoGridOpenToFirstDrawnGrid)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_BarePixbufThumbnails)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCH_WORLD_MAIN()
