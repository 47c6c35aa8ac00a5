#pragma once
// The process-wide image loader. A load names a URL and a size option and
// is answered from the memory store, then the disk cache, then the network;
// a downloaded still picture is shrunk to its option's box before it is
// cached under the URL's text followed by the option's suffix, and the
// downloaded bytes are kept under the full-size key. Animated pictures keep
// their frames and are never scaled. Every answer runs on the main thread.
#include "media/ImageLoadOperation.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneScale.h"
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/core/Url.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform::ui {
class Image;
}
class PixvaneDownloader;
class PixvaneManager;

// Bits of a load.
using ImageLoadOptions = unsigned;
inline constexpr ImageLoadOptions ImageLoadRetryFailed = 1;
inline constexpr ImageLoadOptions ImageLoadLowPriority = 2;
inline constexpr ImageLoadOptions ImageLoadCacheMemoryOnly = 4;
inline constexpr ImageLoadOptions ImageLoadProgressiveDownload = 8;
inline constexpr ImageLoadOptions ImageLoadRefreshCached = 16;
inline constexpr ImageLoadOptions ImageLoadContinueInBackground = 32;
inline constexpr ImageLoadOptions ImageLoadHandleCookies = 64;
inline constexpr ImageLoadOptions ImageLoadAllowInvalidSSLCertificates = 128;  // no effect: always verified
inline constexpr ImageLoadOptions ImageLoadHighPriority = 256;

using ImageLoadImagePtr = std::shared_ptr<platform::ui::Image>;
// (image, error, URL, cache type, finished)
using ImageLoadCompletion = std::function<void(ImageLoadImagePtr, std::optional<platform::Error>,
                                               std::optional<platform::URL>, ImageCacheType, bool)>;
// (image, data, error, URL, cache type, finished)
using ImageDataLoadCompletion =
    std::function<void(ImageLoadImagePtr, std::optional<platform::Data>, std::optional<platform::Error>,
                       std::optional<platform::URL>, ImageCacheType, bool)>;
// (bytes received so far, bytes expected)
using ImageLoadProgress = std::function<void(long long, long long)>;

class PixvaneManagerDelegate {
 public:
  virtual ~PixvaneManagerDelegate() = default;
  // false vetoes the download; nothing (the default) never vetoes.
  virtual std::optional<bool> imageManagerShouldDownloadImageForURL(PixvaneManager&, const platform::URL&) {
    return std::nullopt;
  }
};

class PixvaneManager : public std::enable_shared_from_this<PixvaneManager> {
 public:
  using CacheKeyFilter = std::function<std::string(const platform::URL&, ImageScaleOption)>;
  using OperationPtr = std::shared_ptr<ImageLoadOperation>;

  static std::shared_ptr<PixvaneManager> sharedManager();
  // A manager on the process-wide cache with a downloader of its own.
  static std::shared_ptr<PixvaneManager> init();
  // A manager on a given cache (tests and tools).
  static std::shared_ptr<PixvaneManager> initWithCache(std::shared_ptr<PixvaneCache> cache);
  static std::shared_ptr<PixvaneCache> createCache();

  // The key suffix of an option: "", "_a", "_t", "_m", "_p"; options past
  // the table count as full size.
  static const char* cacheKeySuffixForScale(ImageScaleOption option);

  std::shared_ptr<PixvaneManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PixvaneManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<PixvaneCache>& imageCache() const { return imageCache_; }
  const std::shared_ptr<PixvaneDownloader>& imageDownloader() const { return imageDownloader_; }
  void setCacheKeyFilter(CacheKeyFilter filter) { cacheKeyFilter_ = std::move(filter); }

  std::optional<std::string> cacheKeyForURLImageScale(const std::optional<platform::URL>& url,
                                                      ImageScaleOption option) const;

  // Synchronous on the calling thread: memory, else the decoded disk file.
  ImageLoadImagePtr diskImageForURLOptions(const std::optional<platform::URL>& url, ImageScaleOption option);
  ImageLoadImagePtr diskImageForURL(const std::optional<platform::URL>& url) { return diskImageForURLOptions(url, 0); }
  bool diskImageExistsForURLImageScale(const std::optional<platform::URL>& url, ImageScaleOption option);
  bool diskImageExistsForURL(const std::optional<platform::URL>& url) { return diskImageExistsForURLImageScale(url, 0); }
  std::optional<std::string> diskImagePathForURLImageScale(const std::optional<platform::URL>& url,
                                                           ImageScaleOption option);

  // The URL as a URL, as its text, or as any value (a text parses; any
  // other kind counts as no URL). `completed` is mandatory.
  OperationPtr downloadWithURLOptionsImageScaleProgressCompleted(const std::optional<platform::URL>& url,
                                                                 ImageLoadOptions options, ImageScaleOption scale,
                                                                 ImageLoadProgress progress,
                                                                 ImageLoadCompletion completed);
  OperationPtr downloadWithURLOptionsImageScaleProgressCompleted(const std::string& url, ImageLoadOptions options,
                                                                 ImageScaleOption scale, ImageLoadProgress progress,
                                                                 ImageLoadCompletion completed);
  OperationPtr downloadWithURLOptionsImageScaleProgressCompleted(const platform::Value& url, ImageLoadOptions options,
                                                                 ImageScaleOption scale, ImageLoadProgress progress,
                                                                 ImageLoadCompletion completed);
  OperationPtr downloadWithURLOptionsProgressCompleted(const std::optional<platform::URL>& url,
                                                       ImageLoadOptions options, ImageLoadProgress progress,
                                                       ImageLoadCompletion completed);
  OperationPtr downloadWithURLOptionsProgressCompleted(const std::string& url, ImageLoadOptions options,
                                                       ImageLoadProgress progress, ImageLoadCompletion completed);
  OperationPtr downloadWithURLOptionsImageScaleProgressCompletedWithNSData(const std::optional<platform::URL>& url,
                                                                           ImageLoadOptions options,
                                                                           ImageScaleOption scale,
                                                                           ImageLoadProgress progress,
                                                                           ImageDataLoadCompletion completed);
  OperationPtr downloadWithURLOptionsImageScaleProgressCompletedWithNSData(const std::string& url,
                                                                           ImageLoadOptions options,
                                                                           ImageScaleOption scale,
                                                                           ImageLoadProgress progress,
                                                                           ImageDataLoadCompletion completed);

  // Cancels every running load.
  void cancelAll();
  bool isRunning() const;
  std::size_t runningOperationsCount() const;
  bool isRunningOperation(const OperationPtr& operation) const;
  // How often the URL stands in the failed list.
  std::size_t failedCountForURL(const platform::URL& url) const;

  PixvaneManager(std::shared_ptr<PixvaneCache> cache, std::shared_ptr<PixvaneDownloader> downloader);

 private:
  struct Load;
  using Answer = std::function<void(ImageLoadImagePtr, std::optional<platform::Data>, std::optional<platform::Error>,
                                    std::optional<platform::URL>, ImageCacheType, bool)>;
  OperationPtr load(const std::optional<platform::URL>& url, ImageLoadOptions options, ImageScaleOption scale,
                    ImageLoadProgress progress, bool wantsData, Answer answer);
  void cacheAnswered(const std::shared_ptr<Load>& load, ImageLoadImagePtr image, std::optional<platform::Data> data,
                     ImageCacheType type);
  void startDownload(const std::shared_ptr<Load>& load, bool hadCached);
  void downloadAnswered(const std::shared_ptr<Load>& load, bool hadCached, ImageLoadImagePtr image,
                        std::optional<platform::Data> data, std::optional<platform::Error> error, bool finished);
  void store(const std::shared_ptr<Load>& load, const ImageLoadImagePtr& image, bool replaced,
             const std::optional<platform::Data>& data);
  void removeRunning(const OperationPtr& operation);

  std::weak_ptr<PixvaneManagerDelegate> delegate_;
  std::shared_ptr<PixvaneCache> imageCache_;
  std::shared_ptr<PixvaneDownloader> imageDownloader_;
  CacheKeyFilter cacheKeyFilter_;
  mutable std::mutex failedMutex_;
  std::unordered_multiset<std::string> failedURLs_;
  mutable std::mutex runningMutex_;
  std::vector<OperationPtr> runningOperations_;
};
