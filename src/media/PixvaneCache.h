#pragma once
// The image loader's cache: a bounded memory store of decoded pictures and
// a disk tree root/b/a/<MD5 of the key>, with the same two levels of
// numbered bucket folders as the microblog disk cache. Disk reads and
// writes run in order on one serial I/O queue; answers reach the main
// thread.
#include "platform/core/Cache.h"
#include "platform/core/Data.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {
class Image;
}
namespace platform::dispatch {
class Queue;
}

// 0 none, 1 disk, 2 memory.
using ImageCacheType = int;
inline constexpr ImageCacheType ImageCacheTypeNone = 0;
inline constexpr ImageCacheType ImageCacheTypeDisk = 1;
inline constexpr ImageCacheType ImageCacheTypeMemory = 2;

// A cancel token of a queued disk lookup.
class PixvaneCacheQuery {
 public:
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }

 private:
  std::atomic<bool> cancelled_{false};
};

class PixvaneCache : public std::enable_shared_from_this<PixvaneCache> {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  using QueryPtr = std::shared_ptr<PixvaneCacheQuery>;
  using ImageDone = std::function<void(ImagePtr image, ImageCacheType type)>;
  using DataDone = std::function<void(std::optional<platform::Data> data, ImageCacheType type)>;

  // The memory store's default bounds: cost is width × height × scale.
  static constexpr std::size_t kDefaultMaxMemoryCost = 24u * 1024u * 1024u;
  static constexpr std::size_t kDefaultMaxMemoryCount = 600;
  // Files older than this go in the age cleaning.
  static constexpr double kMaxCacheAge = 7 * 24 * 3600;

  // The process-wide cache under the caches folder of the app home.
  static std::shared_ptr<PixvaneCache> sharedImageCache();
  // A cache whose root is `diskCachePath`.
  static std::shared_ptr<PixvaneCache> initWithDiskCachePath(const std::string& diskCachePath);
  ~PixvaneCache();

  const std::string& diskCachePath() const { return diskCachePath_; }
  const std::string& getCachPath() const { return diskCachePath_; }
  const std::shared_ptr<platform::dispatch::Queue>& ioQueue() const { return ioQueue_; }

  // ---- layout ----
  // The bucket text "b/a" of a file name; nothing for nothing.
  static std::optional<std::string> cachePathSuffixForCacheKey(const std::optional<std::string>& fileName);
  // root/b/a/<MD5 of key>; makes the bucket folders when missing.
  std::string cachePathForKeyInPath(const std::string& key, const std::string& root) const;
  std::string defaultCachePathForKey(const std::string& key) const;
  // Makes the folder that would hold `path`; true only when made now.
  static bool createParentPathForPathIfNeed(const std::string& path);
  // Folders searched after the root when reading (files are never written there).
  void addReadOnlyCachePath(const std::string& path);

  // ---- store ----
  // Memory insert on the calling thread; with `toDisk` the encoded picture
  // under `key` and then `data` under `dataKey` are written on the I/O
  // queue. Nothing at all without a picture or a key.
  void storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(const ImagePtr& image, const std::string& key,
                                                                 bool recalculate,
                                                                 const std::optional<platform::Data>& data,
                                                                 const std::optional<std::string>& dataKey,
                                                                 bool toDisk);
  // What the disk gets for a picture under its own key: PNG, or JPEG at the
  // highest quality when the downloaded bytes are no PNG; an animation's
  // downloaded bytes as they came.
  static std::optional<platform::Data> encodedDataForImage(const ImagePtr& image,
                                                           const std::optional<platform::Data>& downloaded);
  void storeImageForKey(const ImagePtr& image, const std::string& key) { storeImageForKeyToDisk(image, key, true); }
  void storeImageForKeyToDisk(const ImagePtr& image, const std::string& key, bool toDisk);

  // ---- lookups ----
  ImagePtr imageFromMemoryCacheForKey(const std::string& key);
  // Memory, then the disk file decoded on the calling thread (and kept in memory).
  ImagePtr imageFromDiskCacheForKey(const std::string& key);
  // Memory at once (`done` on the calling thread, type 2, nothing returned);
  // else the disk file read and decoded on the I/O queue, kept in memory and
  // answered on the main thread with type 1. A lookup cancelled before its
  // turn answers nothing.
  QueryPtr queryDiskCacheForKeyDone(const std::string& key, ImageDone done);
  // The key's file bytes only (the memory store is not asked), answered on
  // the main thread with type 1 (nothing found included). No key: `done`
  // at once with type 0. No `done`: nothing.
  QueryPtr queryDiskDataCacheForKeyDone(const std::optional<std::string>& key, DataDone done);
  // Waits on the I/O queue, so it sees every write queued before it.
  bool diskImageExistsWithKey(const std::string& key);

  // ---- removal and cleaning ----
  void removeImageForKeyFromDisk(const std::string& key, bool fromDisk);
  void clearMemory();
  // Removes the root with every bucket and makes an empty root again.
  void clearDisk();
  // Removes files older than the maximum age (on the I/O queue).
  void cleanDisk();

  // ---- memory store ----
  void setMaxMemoryCost(std::size_t cost);
  std::size_t maxMemoryCost() const;
  std::size_t memoryCost() const;
  std::size_t memoryCount() const;
  static std::size_t costForImage(const ImagePtr& image);

  // Runs what the I/O queue holds (for callers that must see the writes).
  void waitForDiskWrites();

  explicit PixvaneCache(std::string diskCachePath);

 private:
  std::optional<platform::Data> diskDataForKey(const std::string& key) const;
  ImagePtr decodedDiskImageForKey(const std::string& key);
  // "b/a/<MD5 of key>", the key's place under any root; remembered, as the
  // same pictures are looked up again and again.
  std::string relativePathForKey(const std::string& key) const;

  std::string diskCachePath_;
  std::shared_ptr<platform::dispatch::Queue> ioQueue_;
  platform::Cache<std::string, ImagePtr> memory_;
  mutable std::mutex pathsMutex_;
  std::vector<std::string> readOnlyPaths_;
  mutable std::mutex relativePathsMutex_;
  mutable std::unordered_map<std::string, std::string> relativePaths_;
};
