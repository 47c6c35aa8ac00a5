/*
 * Loads pictures by URL, asking the cache first and the downloader second. The public download
 * calls end in load, which files a handle in the running list and queries the cache; cacheAnswered
 * then answers from it or goes on to startDownload, and downloadAnswered scales, stores and
 * reports what came. One Load record, shared by the callbacks, carries the request through these
 * steps. Answers run on the main thread, and a worker that delivers one waits until it has run.
 * The failed URLs and the running list each have their own mutex.
 */
#include "media/PixvaneManager.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "media/PixvaneDownloader.h"
#include "media/PixvaneRawTask.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/net/NetErrors.h"
#include "platform/ui/Image.h"

#include <algorithm>

using platform::Data;
using platform::Error;
using platform::URL;

namespace {

constexpr const char* kSuffixes[] = {"", "_a", "_t", "_m", "_p"};
// The element count, here 5, is the bound in cacheKeySuffixForScale, so a suffix added to the
// table is covered without another change.
constexpr ImageScaleOption kSuffixCount = sizeof kSuffixes / sizeof kSuffixes[0];

// On the main thread: directly there, else the calling thread waits for it.
void onMain(const std::function<void()>& fn) {
  // Waiting lets callers capture locals by reference. It also means that main must never block on
  // a thread that is about to call this, or both would wait forever.
  if (platform::isMainThread())
    fn();
  else
    platform::dispatch::mainQueue().sync(fn);
}

std::optional<URL> urlFromValue(const platform::Value& value) {
  // A value that is no string counts as a missing URL, which load answers with an error.
  if (!value.is_string()) return std::nullopt;
  return URL::URLWithString(value.get<std::string>());
}

}  // namespace

// What one load needs from its start to its last answer. The cache, download and scaling callbacks
// share it, so it lives until the last of them lets go.
struct PixvaneManager::Load {
  std::shared_ptr<ImageLoadOperation> operation;
  URL url;
  // The key of the asked scale: looked up first, and the scaled picture is stored under it.
  std::string key;
  // The key of the full-size option, under which the downloaded bytes are stored. It equals key
  // when the full size was asked for.
  std::string dataKey;
  ImageLoadOptions options = 0;
  ImageScaleOption scale = 0;
  // True for loads that report file bytes; it decides which cache query runs and whether the
  // answer carries data.
  bool wantsData = false;
  ImageLoadProgress progress;
  Answer answer;
};

// ---- making ---------------------------------------------------------------

std::shared_ptr<PixvaneManager> PixvaneManager::sharedManager() {
  static ResettableShared<PixvaneManager> shared("PixvaneManager.shared");
  return shared.get([] { return init(); });
}

std::shared_ptr<PixvaneManager> PixvaneManager::init() { return initWithCache(createCache()); }

std::shared_ptr<PixvaneManager> PixvaneManager::initWithCache(std::shared_ptr<PixvaneCache> cache) {
  // Each manager has its own downloader, so requests for one URL are shared within a manager but
  // not between two, even if they use the same cache.
  return std::make_shared<PixvaneManager>(std::move(cache), PixvaneDownloader::init());
}

std::shared_ptr<PixvaneCache> PixvaneManager::createCache() { return PixvaneCache::sharedImageCache(); }

PixvaneManager::PixvaneManager(std::shared_ptr<PixvaneCache> cache, std::shared_ptr<PixvaneDownloader> downloader)
    : imageCache_(std::move(cache)), imageDownloader_(std::move(downloader)) {
  // The default key is the URL text plus the scale's suffix, so option 2 gives the URL followed by
  // "_t" and each suffix gets its own cache file.
  cacheKeyFilter_ = [](const URL& url, ImageScaleOption option) {
    return url.absoluteString() + cacheKeySuffixForScale(option);
  };
}

const char* PixvaneManager::cacheKeySuffixForScale(ImageScaleOption option) {
  // An option past the table, such as 5, falls back to the first entry instead of reading beyond
  // the end.
  return option < kSuffixCount ? kSuffixes[option] : kSuffixes[0];
}

// ---- keys and synchronous disk access --------------------------------------

std::optional<std::string> PixvaneManager::cacheKeyForURLImageScale(const std::optional<URL>& url,
                                                                    ImageScaleOption option) const {
  if (!url) return std::nullopt;
  // The filter may be empty; the bare URL is then the key for every scale, and the scales share
  // one cache entry.
  if (cacheKeyFilter_) return cacheKeyFilter_(*url, option);
  return url->absoluteString();
}

// Works on the calling thread, file read and decode included, so it can hold up a caller on main.
ImageLoadImagePtr PixvaneManager::diskImageForURLOptions(const std::optional<URL>& url, ImageScaleOption option) {
  auto key = cacheKeyForURLImageScale(url, option);
  return key ? imageCache_->imageFromDiskCacheForKey(*key) : nullptr;
}

bool PixvaneManager::diskImageExistsForURLImageScale(const std::optional<URL>& url, ImageScaleOption option) {
  auto key = cacheKeyForURLImageScale(url, option);
  // The check waits its turn on the cache's I/O queue, so a slow write queued earlier delays the
  // caller.
  return key && imageCache_->diskImageExistsWithKey(*key);
}

std::optional<std::string> PixvaneManager::diskImagePathForURLImageScale(const std::optional<URL>& url,
                                                                         ImageScaleOption option) {
  auto key = cacheKeyForURLImageScale(url, option);
  if (!key) return std::nullopt;
  // This is where the file would lie; a path comes back whether or not the file exists.
  return imageCache_->defaultCachePathForKey(*key);
}

// ---- the loads --------------------------------------------------------------

PixvaneManager::OperationPtr PixvaneManager::downloadWithURLOptionsImageScaleProgressCompleted(
    const std::optional<URL>& url, ImageLoadOptions options, ImageScaleOption scale, ImageLoadProgress progress,
    ImageLoadCompletion completed) {
  // Checked here because the wrapper passed to load is never empty, so load could not notice a
  // missing completion.
  if (!completed) platform::log::fatal("PixvaneManager", "Invalid parameter not satisfying: completedBlock");
  return load(url, options, scale, std::move(progress), false,
              [completed](ImageLoadImagePtr image, std::optional<Data>, std::optional<Error> error,
                          std::optional<URL> u, ImageCacheType type, bool finished) {
                completed(std::move(image), std::move(error), std::move(u), type, finished);
              });
}

PixvaneManager::OperationPtr PixvaneManager::downloadWithURLOptionsImageScaleProgressCompleted(
    const std::string& url, ImageLoadOptions options, ImageScaleOption scale, ImageLoadProgress progress,
    ImageLoadCompletion completed) {
  // Text that does not parse becomes a missing URL, so the completion still gets an error.
  return downloadWithURLOptionsImageScaleProgressCompleted(URL::URLWithString(url), options, scale,
                                                           std::move(progress), std::move(completed));
}

PixvaneManager::OperationPtr PixvaneManager::downloadWithURLOptionsImageScaleProgressCompleted(
    const platform::Value& url, ImageLoadOptions options, ImageScaleOption scale, ImageLoadProgress progress,
    ImageLoadCompletion completed) {
  return downloadWithURLOptionsImageScaleProgressCompleted(urlFromValue(url), options, scale, std::move(progress),
                                                           std::move(completed));
}

PixvaneManager::OperationPtr PixvaneManager::downloadWithURLOptionsProgressCompleted(const std::optional<URL>& url,
                                                                                     ImageLoadOptions options,
                                                                                     ImageLoadProgress progress,
                                                                                     ImageLoadCompletion completed) {
  return downloadWithURLOptionsImageScaleProgressCompleted(url, options, ImageScaleOptionFull, std::move(progress),
                                                           std::move(completed));
}

PixvaneManager::OperationPtr PixvaneManager::downloadWithURLOptionsProgressCompleted(const std::string& url,
                                                                                     ImageLoadOptions options,
                                                                                     ImageLoadProgress progress,
                                                                                     ImageLoadCompletion completed) {
  return downloadWithURLOptionsImageScaleProgressCompleted(URL::URLWithString(url), options, ImageScaleOptionFull,
                                                           std::move(progress), std::move(completed));
}

PixvaneManager::OperationPtr PixvaneManager::downloadWithURLOptionsImageScaleProgressCompletedWithNSData(
    const std::optional<URL>& url, ImageLoadOptions options, ImageScaleOption scale, ImageLoadProgress progress,
    ImageDataLoadCompletion completed) {
  if (!completed) platform::log::fatal("PixvaneManager", "Invalid parameter not satisfying: completedBlock");
  return load(url, options, scale, std::move(progress), true, completed);
}

PixvaneManager::OperationPtr PixvaneManager::downloadWithURLOptionsImageScaleProgressCompletedWithNSData(
    const std::string& url, ImageLoadOptions options, ImageScaleOption scale, ImageLoadProgress progress,
    ImageDataLoadCompletion completed) {
  return downloadWithURLOptionsImageScaleProgressCompletedWithNSData(URL::URLWithString(url), options, scale,
                                                                     std::move(progress), std::move(completed));
}

PixvaneManager::OperationPtr PixvaneManager::load(const std::optional<URL>& url, ImageLoadOptions options,
                                                  ImageScaleOption scale, ImageLoadProgress progress, bool wantsData,
                                                  Answer answer) {
  auto operation = std::make_shared<ImageLoadOperation>();
  bool failedBefore = false;
  if (url) {
    std::lock_guard lock(failedMutex_);
    // Looked up by URL without the scale, so a failure at one scale also stops loads of the
    // others.
    failedBefore = failedURLs_.count(url->absoluteString()) > 0;
  }
  // The retry option only skips this check; it does not take the URL out of the failed set.
  if (!url || (failedBefore && !(options & ImageLoadRetryFailed))) {
    auto error = Error::make(platform::net::kURLErrorDomain, platform::net::kURLErrorFileDoesNotExist,
                             "the picture has no usable URL or failed before");
    // The completion runs before this method returns, so the caller does not have the handle yet.
    onMain([&] { answer(nullptr, std::nullopt, error, url, ImageCacheTypeNone, true); });
    return operation;
  }
  {
    std::lock_guard lock(runningMutex_);
    // Filed before the cache is asked, because a memory hit answers inside the query call and
    // removes the handle again.
    runningOperations_.push_back(operation);
  }
  // The keys can be dereferenced because the URL was checked above and cacheKeyForURLImageScale
  // returns nothing only without a URL.
  auto l = std::make_shared<Load>(Load{operation, *url, *cacheKeyForURLImageScale(url, scale),
                                       *cacheKeyForURLImageScale(url, ImageScaleOptionFull), options, scale, wantsData,
                                       std::move(progress), std::move(answer)});
  // Cancelled before the cache answers: the handle leaves the list at once.
  std::weak_ptr<PixvaneManager> weak = weak_from_this();
  // The operation keeps this block, so a strong reference back to it would never be released.
  std::weak_ptr<ImageLoadOperation> weakOperation = operation;
  operation->setCancelBlock([weak, weakOperation] {
    auto self = weak.lock();
    auto op = weakOperation.lock();
    if (self && op) self->removeRunning(op);
  });
  auto self = shared_from_this();
  std::shared_ptr<PixvaneCacheQuery> query;
  if (wantsData) {
    // This query reads the file bytes and does not ask the memory store, so a picture held only in
    // memory counts as not found for a data load.
    query = imageCache_->queryDiskDataCacheForKeyDone(l->key, [self, l](std::optional<Data> data, ImageCacheType type) {
      self->cacheAnswered(l, nullptr, std::move(data), type);
    });
  } else {
    query = imageCache_->queryDiskCacheForKeyDone(
        l->key, [self, l](ImageLoadImagePtr image, ImageCacheType type) { self->cacheAnswered(l, image, {}, type); });
  }
  // After a memory hit the query is null, and by now the load may be answered or its download
  // started.
  operation->setCacheOperation(std::move(query));
  return operation;
}

void PixvaneManager::cacheAnswered(const std::shared_ptr<Load>& l, ImageLoadImagePtr image, std::optional<Data> data,
                                   ImageCacheType type) {
  // A cancel can come between the cache's lookup and this call; the load then ends without an
  // answer.
  if (l->operation->isCancelled()) {
    removeRunning(l->operation);
    return;
  }
  // "Found" depends on the kind of load, as a data load gets no picture from the cache.
  bool found = l->wantsData ? data.has_value() : image != nullptr;
  bool refresh = (l->options & ImageLoadRefreshCached) != 0;
  bool allowed = true;
  if (!found || refresh) {
    // The delegate is asked only when a download is in question, and having no opinion counts as
    // yes.
    if (auto d = delegate()) allowed = d->imageManagerShouldDownloadImageForURL(*this, l->url).value_or(true);
  }
  if ((!found || refresh) && allowed) {
    // A refresh reports twice: the cached picture now, with finished true, and the downloaded one
    // later. Completions must not treat the first finished answer as the last when that option is
    // set.
    if (found) {
      onMain([&] {
        l->answer(l->wantsData ? nullptr : image, data, std::nullopt, l->url, type, true);
      });
    }
    startDownload(l, found);
    return;
  }
  if (found) {
    onMain([&] { l->answer(l->wantsData ? nullptr : image, data, std::nullopt, l->url, type, true); });
  } else {
    // The delegate refused the download: the completion gets neither picture nor error.
    onMain([&] { l->answer(nullptr, std::nullopt, std::nullopt, l->url, ImageCacheTypeNone, true); });
  }
  // Reached only when no download follows; otherwise the handle stays listed until the download
  // ends or is cancelled.
  removeRunning(l->operation);
}

void PixvaneManager::startDownload(const std::shared_ptr<Load>& l, bool hadCached) {
  unsigned flags = 0;
  if (l->options & ImageLoadLowPriority) flags |= PixvaneDownloaderLowPriority;
  if (l->options & ImageLoadProgressiveDownload) flags |= PixvaneDownloaderProgressiveDownload;
  if (l->options & ImageLoadRefreshCached) flags |= PixvaneDownloaderUseNSURLCache;
  if (l->options & ImageLoadContinueInBackground) flags |= PixvaneDownloaderContinueInBackground;
  if (l->options & ImageLoadHandleCookies) flags |= PixvaneDownloaderHandleCookies;
  if (l->options & ImageLoadHighPriority) flags |= PixvaneDownloaderHighPriority;
  // A refresh over a cached picture drops progressive loading and asks to ignore cached responses.
  // With the progressive and refresh options the flags are 2 + 4 = 6; clearing 2 and adding 8
  // leaves 12.
  if (hadCached && (l->options & ImageLoadRefreshCached)) {
    flags &= ~static_cast<unsigned>(PixvaneDownloaderProgressiveDownload);
    flags |= PixvaneDownloaderIgnoreCachedResponse;
  }
  // The downloader keeps the callback and this manager keeps the downloader, so the callback must
  // not hold the manager strongly.
  std::weak_ptr<PixvaneManager> weak = weak_from_this();
  auto token = imageDownloader_->downloadImageWithURLOptionsProgressCompleted(
      l->url.absoluteString(), flags, l->progress,
      [weak, l, hadCached](ImageLoadImagePtr image, std::optional<Data> data, std::optional<Error> error,
                           bool finished) {
        if (auto self = weak.lock()) self->downloadAnswered(l, hadCached, image, std::move(data), std::move(error), finished);
      });
  std::weak_ptr<PixvaneDownloader> downloader = imageDownloader_;
  std::weak_ptr<ImageLoadOperation> operation = l->operation;
  // Replaces the block set in load: from now on a cancel must also withdraw this asker from the
  // downloader. The token names only this load, so others waiting for the same URL go on.
  l->operation->setCancelBlock([weak, downloader, token, operation] {
    if (auto d = downloader.lock()) d->cancel(token);
    // A cancelled download never reports, so the handle leaves the list here.
    auto self = weak.lock();
    auto op = operation.lock();
    if (self && op) self->removeRunning(op);
  });
}

void PixvaneManager::downloadAnswered(const std::shared_ptr<Load>& l, bool hadCached, ImageLoadImagePtr image,
                                      std::optional<Data> data, std::optional<Error> error, bool finished) {
  const std::optional<Data> bytes = l->wantsData ? data : std::nullopt;
  // Comes up when the cancel arrives after the downloader has already taken its askers. Unlike a
  // cancel before that, this one is answered, with no picture and no error.
  if (l->operation->isCancelled()) {
    onMain([&] { l->answer(nullptr, bytes, std::nullopt, l->url, ImageCacheTypeNone, finished); });
  } else if (error) {
    // Marked before the answer, so a load the answer starts already sees it.
    if (error->code != platform::net::kURLErrorNotConnectedToInternet) {
      // The lock covers only the insert and is released before the answer, which may start a load
      // that takes it again.
      std::lock_guard lock(failedMutex_);
      failedURLs_.insert(l->url.absoluteString());
    }
    onMain([&] { l->answer(nullptr, bytes, error, l->url, ImageCacheTypeNone, finished); });
  } else if ((l->options & ImageLoadRefreshCached) && hadCached && !image) {
    // The cached picture was reported already and nothing new came.
  } else if (image && !image->isAnimatedGif()) {
    auto self = shared_from_this();
    platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([self, l, image, data, bytes, finished] {
      if (!finished) {
        onMain([&] { l->answer(image, bytes, std::nullopt, l->url, ImageCacheTypeNone, false); });
        return;
      }
      PixvaneRawTask::shareRawTask()->rawImageScaleDone(image, l->scale, [self, l, image, data,
                                                                          bytes](ImageLoadImagePtr scaled) {
        onMain([&] {
          // A result that is a different object from the download tells the cache that the bytes
          // no longer match the picture. Storing comes before the answer, so a completion that
          // asks the memory store can find it.
          if (scaled) self->store(l, scaled, scaled != image, data);
          // The data load hands back what now lies under the option's key.
          l->answer(scaled, bytes, std::nullopt, l->url, ImageCacheTypeNone, true);
        });
      });
    });
  } else {
    if (image && finished) store(l, image, false, data);
    onMain([&] { l->answer(image, bytes, std::nullopt, l->url, ImageCacheTypeNone, finished); });
  }
  // An unfinished answer leaves the handle in the list, since more will follow.
  if (finished) removeRunning(l->operation);
}

// Passes the picture under the scale's key and the original bytes under the full-size key, so a
// small version and its source can both be kept. The memory-only option holds back both disk
// writes.
void PixvaneManager::store(const std::shared_ptr<Load>& l, const ImageLoadImagePtr& image, bool replaced,
                           const std::optional<Data>& data) {
  bool toDisk = !(l->options & ImageLoadCacheMemoryOnly);
  imageCache_->storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(image, l->key, replaced, data, l->dataKey,
                                                                         toDisk);
}

// ---- running list -------------------------------------------------------------

void PixvaneManager::removeRunning(const OperationPtr& operation) {
  // Erasing a handle that is no longer listed does nothing, so the cancel and answer paths may
  // both call this.
  std::lock_guard lock(runningMutex_);
  std::erase(runningOperations_, operation);
}

void PixvaneManager::cancelAll() {
  std::vector<OperationPtr> running;
  {
    std::lock_guard lock(runningMutex_);
    // Cancelling runs blocks that take this mutex and erase from this list, so the loop works on a
    // copy with the lock released.
    running = runningOperations_;
  }
  for (auto& op : running) op->cancel();
  std::lock_guard lock(runningMutex_);
  // Drops what is still listed, including a load added by another thread since the copy, which is
  // not cancelled by this call.
  runningOperations_.clear();
}

bool PixvaneManager::isRunning() const { return runningOperationsCount() > 0; }

std::size_t PixvaneManager::runningOperationsCount() const {
  std::lock_guard lock(runningMutex_);
  return runningOperations_.size();
}

bool PixvaneManager::isRunningOperation(const OperationPtr& operation) const {
  std::lock_guard lock(runningMutex_);
  // Compares the handles themselves, so only the very object that load returned matches.
  return std::find(runningOperations_.begin(), runningOperations_.end(), operation) != runningOperations_.end();
}

std::size_t PixvaneManager::failedCountForURL(const URL& url) const {
  std::lock_guard lock(failedMutex_);
  // Uses the same absolute text that load checks and downloadAnswered inserts.
  return failedURLs_.count(url.absoluteString());
}
