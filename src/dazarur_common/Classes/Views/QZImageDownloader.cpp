/*
 * Hands out one process-wide downloader and offers a second kind that answers from files only. The
 * shared object is created on first request and lives behind a mutex, so getting, replacing and
 * resetting it may happen on different threads. The file-only kind turns a URL into a path on the
 * caller's thread, decodes on a background queue and answers on the main queue.
 */
#include "dazarur_common/Classes/Views/QZImageDownloader.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "media/PixvaneImageSource.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/ui/Image.h"

#include <mutex>

namespace {

struct Shared {
  std::mutex mutex;
  std::shared_ptr<QZImageDownloader> manager;
  Shared() {
    // Capturing this is sound because the sole Shared is a function static, which never moves.
    platform::testing::registerSingletonReset("QZImageDownloader.sharedManager", [this] {
      std::lock_guard lock(mutex);
      manager.reset();
    });
  }
};

Shared& shared() {
  static Shared s;
  return s;
}

}  // namespace

std::shared_ptr<QZImageDownloader> QZImageDownloader::sharedManager() {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  // After a reset or a set to nullptr, the next request builds a new loader here.
  if (!s.manager) s.manager = std::make_shared<PixvaneImageSource>();
  return s.manager;
}

void QZImageDownloader::setSharedManager(std::shared_ptr<QZImageDownloader> manager) {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  s.manager = std::move(manager);
}

std::string QZLocalImageDownloader::localPathForURL(const std::string& url) {
  if (!url.empty() && url[0] == '/') return url;
  auto u = platform::URL::URLWithString(url);
  if (!u || !u->scheme()) return "";
  std::string scheme = platform::text::lowercase(*u->scheme());
  if (scheme == "file") return u->path();
  if (scheme == "http" || scheme == "https") {
    auto path = QZCacheUtlities::imageFullPathForCacheKeyImageType(QZCache::cacheKeyForURL(url),
                                                                   QZCacheImageTypeOriginal);
    return path.value_or("");
  }
  return "";
}

void QZLocalImageDownloader::downloadWithURLOptionsCompletion(const std::string& url, unsigned, Completion completion) {
  std::string path = localPathForURL(url);
  platform::dispatch::globalQueue(platform::dispatch::Priority::Low).async([path, url, completion] {
    // An empty path skips the read, yet the completion still runs with nullptr, so callers get an
    // answer either way.
    auto image = path.empty() ? nullptr : platform::ui::Image::imageWithContentsOfFile(path);
    platform::dispatch::mainQueue().async([image, url, completion] {
      if (completion) completion(image, url);
    });
  });
}
