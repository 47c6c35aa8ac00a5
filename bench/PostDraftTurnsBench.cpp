// The main loop's longest turn while nine 3000 × 4000 photographs come in
// and go out through the post editor: a stored draft's nine pictures
// reopened (looked up in the photo library, decoded, written as the editor's
// files, the preview's nine thumbnails made) and the send's picture caching
// (each editor file decoded and stored in the picture cache under the
// addresses the post will have, its other sizes linked). Beside them, in
// the same run, gdk-pixbuf decoding one of the photographs alone. The CPU
// column is the main thread's own time per iteration. Every
// iteration works on copies it has not seen (new library files, new cache
// addresses) and removes what it made.
#include "PhotoPixels.h"
#include "BenchFolder.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "feed/screens/PostViewController.h"
#include "foundation/QZUtility.h"
#include "media/QZImagePostPreviewView.h"
#include "platform/core/FileManager.h"
#include "platform/core/Platform.h"
#include "platform/core/Testing.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "support/MainLoopWatch.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 3000, kHeight = 4000, kPictures = 9;

std::shared_ptr<platform::ui::Image> photograph(int seed) {
  return platform::ui::Image::imageWithPixels(kWidth, kHeight, benchPhotoPixels(kWidth, kHeight, seed));
}

struct DraftWorld {
  BenchFolder folder{"post-draft-turns-bench"};
  std::vector<std::string> sources;      // the nine photographs as JPEG files
  std::vector<std::string> editorFiles;  // the editor's files of them
  std::string album;
  int round = 0;
  bool ready = false;
  DraftWorld() {
    if (!folder.made()) return;
    platform::InitOptions options;
    options.appHome = folder.path() + "/home";
    options.resourcesPath = folder.path();
    platform::init(options);
    album = folder.path() + "/library/Saved Photos";
    fs::create_directories(album);
    fs::create_directories(folder.path() + "/sources");
    platform::testing::seedPhotoLibrary(folder.path() + "/library");
    for (int i = 0; i < kPictures; ++i) {
      auto image = photograph(i);
      sources.push_back(folder.path() + "/sources/" + std::to_string(i) + ".jpg");
      auto data = platform::ui::JPEGRepresentation(image, 0.9);
      if (!data || !data->writeToFileAtomically(sources.back())) return;
      editorFiles.push_back(folder.path() + "/sources/editor-" + std::to_string(i) + ".jpg");
      auto shown = platform::media::Asset("", sources.back()).fullScreenImage();
      if (!PostViewController::writePictureFile(shown, editorFiles.back())) return;
    }
    ready = true;
  }
};

DraftWorld& world() {
  static auto* w = new DraftWorld;
  return *w;
}

// One draft of nine pictures reopened, to its nine files written and its
// nine thumbnails shown; false when it did not get there.
bool reopenOnce(DraftWorld& w, double& seconds, double& longestTurn) {
  const int round = ++w.round;
  std::vector<std::string> copies, ids;
  for (int i = 0; i < kPictures; ++i) {
    copies.push_back(w.album + "/IMG_" + std::to_string(round) + "_" + std::to_string(i) + ".JPG");
    fs::copy_file(w.sources[static_cast<size_t>(i)], copies.back());
    auto id = platform::media::PhotoLibrary::shared()->assetURLForPath(copies.back());
    if (!id) return false;
    ids.push_back(*id);
  }
  module_entry::MainLoopWatch watch;
  const auto start = std::chrono::steady_clock::now();
  auto editor = PostViewController::init();
  editor->setPickedImage(ids);
  auto preview = QZImagePostPreviewView::initWithFrame({0, 0, 320, 160});
  preview->setAssetURLs(ids);
  const bool done = platform::testing::runUntil(
      [&] {
        for (int i = 0; i < kPictures; ++i) {
          auto tile = std::dynamic_pointer_cast<platform::ui::ImageView>(
              preview->viewWithTag(QZImagePostPreviewView::kImageTagBase + i));
          if (!tile || !tile->image()) return false;
        }
        for (const auto& p : editor->pickedImageCachePath())
          if (!platform::FileManager::fileExistsAtPath(p)) return false;
        return editor->pickedImageCachePath().size() == static_cast<size_t>(kPictures);
      },
      60);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  watch.stop();
  longestTurn = std::max(longestTurn, watch.longestTurn());
  editor->waitForPictureWrites();
  editor->removeLocalCachedPickImage();
  editor->waitForPictureWrites();
  for (const auto& c : copies) fs::remove(c);
  return done;
}

constexpr QZCacheImageType kCachedTypes[] = {QZCacheImageTypeOriginal, QZCacheImageTypePreview,
                                             QZCacheImageTypeBlurredPreview, QZCacheImageTypeMiddle,
                                             QZCacheImageTypeThumbnail};

// The send's nine editor files cached under new addresses, to every size
// linked; false when they were not.
bool cacheOnce(DraftWorld& w, double& seconds, double& longestTurn) {
  auto cache = QZCache::sharedCache();
  module_entry::MainLoopWatch watch;
  const auto start = std::chrono::steady_clock::now();
  auto composite = QZUtility::defaultUtility()->compositeImageSourceByLocalImageSources(w.editorFiles);
  if (!composite || !composite->imageSources()) return false;
  const auto sources = *composite->imageSources();
  const bool done = platform::testing::runUntil(
      [&] {
        for (const auto& s : sources)
          if (!cache->hasImageForURLImageType(s->thumbnail, QZCacheImageTypeThumbnail)) return false;
        return true;
      },
      60);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  watch.stop();
  longestTurn = std::max(longestTurn, watch.longestTurn());
  for (const auto& s : sources)
    for (const auto& url : {s->original, s->middle, s->thumbnail})
      for (auto type : kCachedTypes)
        if (auto path = QZCacheUtlities::imageFullPathForCacheKeyImageType(QZCache::cacheKeyForURL(url), type);
            path && platform::FileManager::fileExistsAtPath(*path))
          platform::FileManager::removeItemAtPath(*path);
  return done;
}

// Each iteration's time and the longest turn of all of them, from `once`.
template <typename Once>
void timedRuns(benchmark::State& state, Once once, const char* failure) {
  auto& w = world();
  if (!w.ready) {
    state.SkipWithError("the bench's world could not be set up");
    return;
  }
  double longestTurn = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!once(w, seconds, longestTurn)) {
      state.SkipWithError(failure);
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["longest_turn_ms"] = longestTurn * 1000;
}

void BM_ReopenNinePictureDraft(benchmark::State& state) {
  timedRuns(state, reopenOnce, "the draft's pictures did not all come");
}
BENCHMARK(BM_ReopenNinePictureDraft)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_SendNinePicturesCaching(benchmark::State& state) {
  timedRuns(state, cacheOnce, "the pictures were not all cached");
}
BENCHMARK(BM_SendNinePicturesCaching)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The anchor: gdk-pixbuf decoding one of the photographs.
void BM_BareDecodeOnePhotograph(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) {
    state.SkipWithError("the bench's world could not be set up");
    return;
  }
  for (auto _ : state) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(w.sources[0].c_str(), nullptr);
    benchmark::DoNotOptimize(pixbuf);
    if (pixbuf) g_object_unref(pixbuf);
  }
}
BENCHMARK(BM_BareDecodeOnePhotograph)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
