// 200 distinct 640 × 480 JPEG pictures loaded at the thumbnail size through
// the image loader from the fake picture server on loopback: with a cold
// cache, again warm from disk (memory emptied), and from memory; beside
// gdk-pixbuf decoding and scaling the same bytes to the same box.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneManager.h"
#include "media/PixvaneScale.h"
#include "platform/core/Platform.h"
#include "support/FakePictureServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A World starts the platform in a temporary home and fills the picture server; the benchmarks
// skip with an error unless its ready flag is set. The loader benchmarks take a manager with a
// cache folder of its own from freshManager and, apart from the timed part of the memory one, load
// through loadAll, which blocks until the answers are in. What separates cold, disk and memory
// runs is what the cache holds when timing starts, so the order of filling, waiting for disk
// writes and clearing memory matters. The gdk-pixbuf benchmark uses the kept bytes and makes no
// request.
constexpr int kPictures = 200;

struct World {
  BenchFolder home{"image-loader-bench"};
  platform::testing::FakePictureServer pictures;
  std::vector<std::string> urls;
  std::vector<std::string> bytes;
  std::string folder;
  bool ready = false;
  int caches = 0;

  // Each early return leaves ready false, so a failed home, server start or picture generation
  // shows up as a skipped benchmark rather than a wrong time.
  World() {
    if (!home.made()) return;
    folder = home.path();
    platform::InitOptions options;
    options.appHome = folder;
    platform::init(options);
    if (!pictures.start()) return;
    for (int i = 0; i < kPictures; ++i) {
      std::string path = "/bench/p" + std::to_string(i) + ".jpg";
      auto body = platform::testing::FakePictureServer::generatedPicture("/pictures/640x480/p" + std::to_string(i) + ".jpg");
      if (!body) return;
      // urls and bytes grow in step: bytes[i] is the body served at urls[i].
      pictures.addPicture(path, *body);
      urls.push_back(pictures.baseURL() + path);
      bytes.push_back(*body);
    }
    ready = true;
  }

  std::shared_ptr<PixvaneManager> freshManager() {
    // The counter gives cache0, cache1 and so on, so a new manager finds nothing on disk from an
    // earlier one.
    auto cache = PixvaneCache::initWithDiskCachePath(folder + "/cache" + std::to_string(caches++));
    return PixvaneManager::initWithCache(cache);
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

// Loads every picture at the thumbnail size and waits for all answers.
bool loadAll(PixvaneManager& manager, const World& w) {
  int answered = 0, pictured = 0;
  for (const auto& url : w.urls)
    manager.downloadWithURLOptionsImageScaleProgressCompleted(
        url, ImageLoadRetryFailed | ImageLoadLowPriority, ImageScaleOptionThumbnail, nullptr,
        [&](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL>, ImageCacheType,
            bool finished) {
          // Unfinished answers are passed over, so a picture counts once. A finished answer
          // without an image still ends the wait but leaves pictured below 200, which makes
          // loadAll return false.
          if (!finished) return;
          ++answered;
          pictured += image != nullptr;
        });
  return platform::testing::runUntil([&] { return answered == kPictures; }, 60) && pictured == kPictures;
}

void BM_LoaderCold(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = w.freshManager();
    state.ResumeTiming();
    if (!loadAll(*manager, w)) return state.SkipWithError("pictures missing");
    state.PauseTiming();
    // Waiting with the clock stopped keeps this round's disk writes out of the measured time and
    // from running on into the next round.
    manager->imageCache()->waitForDiskWrites();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_LoaderWarmFromDisk(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  auto manager = w.freshManager();
  if (!loadAll(*manager, w)) return state.SkipWithError("pictures missing");
  // The files must be on disk before memory is cleared below, or a load would have to fetch its
  // picture again. The request count taken next is the baseline that proves none did.
  manager->imageCache()->waitForDiskWrites();
  size_t before = w.pictures.requestCount();
  for (auto _ : state) {
    state.PauseTiming();
    manager->imageCache()->clearMemory();
    state.ResumeTiming();
    if (!loadAll(*manager, w)) return state.SkipWithError("pictures missing");
  }
  if (w.pictures.requestCount() != before) state.SkipWithError("the warm loads went to the network");
  state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_LoaderFromMemory(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  auto manager = w.freshManager();
  if (!loadAll(*manager, w)) return state.SkipWithError("pictures missing");
  // The URLs are converted ahead so that the loop times the lookup and not the string parsing.
  std::vector<std::optional<platform::URL>> urls;
  for (const auto& u : w.urls) urls.push_back(platform::URL::URLWithString(u));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    manager->downloadWithURLOptionsImageScaleProgressCompleted(
        urls[i++ % urls.size()], ImageLoadRetryFailed | ImageLoadLowPriority, ImageScaleOptionThumbnail, nullptr,
        [&](ImageLoadImagePtr, std::optional<platform::Error>, std::optional<platform::URL>, ImageCacheType type,
            bool) { hits += type == ImageCacheTypeMemory; });
  }
  // Nothing drives the run loop here, so equality needs one memory answer per load to have arrived
  // by the time the loop ends.
  if (hits != static_cast<size_t>(state.iterations())) state.SkipWithError("not every load came from memory");
  state.SetItemsProcessed(state.iterations());
}

// The anchor: gdk-pixbuf decodes the downloaded bytes and scales them into the thumbnail box.
void BM_BareDecodeAndScale(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  auto box = PixvaneScale::sizeForScaleOption(ImageScaleOptionThumbnail);
  for (auto _ : state) {
    for (const auto& b : w.bytes) {
      GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(b.data()), b.size(), nullptr);
      gdk_pixbuf_loader_close(loader, nullptr);
      // The loader owns this pixbuf, so it is not released by itself and the loader must outlive
      // the scaling. The scaled pixbuf is a new reference and needs its own unref.
      GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);
      int width = gdk_pixbuf_get_width(decoded), height = gdk_pixbuf_get_height(decoded);
      // The height follows from the box width and the picture's proportions: at 640 × 480 it is
      // three quarters of the width, cut to a whole number.
      int scaledHeight = static_cast<int>(box.width / width * height);
      GdkPixbuf* scaled = gdk_pixbuf_scale_simple(decoded, static_cast<int>(box.width), scaledHeight, GDK_INTERP_BILINEAR);
      benchmark::DoNotOptimize(gdk_pixbuf_get_pixels(scaled));
      g_object_unref(scaled);
      g_object_unref(loader);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}

}  // namespace

// Real time is used because the loads wait on a server and CPU time would miss that. Three rounds
// mean 600 pictures loaded.
BENCHMARK(BM_LoaderCold)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoaderWarmFromDisk)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDecodeAndScale)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderFromMemory)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCH_WORLD_MAIN()
