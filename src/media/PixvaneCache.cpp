/*
 * Keeps pictures in a memory store with cost and count limits, backed by files on disk. A store
 * fills memory at once and leaves encoding and writing to one serial queue, which also runs the
 * removals, the cleaning and the callback queries, so a query made after a store finds the file
 * already written. Lookups for pictures try memory, then the main folder, then the read-only
 * folders, and a picture decoded from disk goes back into memory. Memory hits are reported before
 * the query call returns, disk results later on the main queue.
 */
#include "media/PixvaneCache.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/AppHome.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

#include <cstring>
#include <filesystem>
#include <system_error>

using platform::Data;
using platform::FileManager;

namespace {

constexpr const char* kPixvaneCacheTag = "PixvaneCache";
constexpr const char* kRootName = "PixvaneImageCache";
constexpr unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// An existing trailing slash is not doubled: "x/" and "y" give "x/y", as do "x" and "y".
std::string pixvaneCacheJoin(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

// PNG unless the downloaded bytes are at least a signature long and are no PNG.
bool wantsJPEG(const std::optional<Data>& data) {
  // The length test has to come first, or memcmp could read past the end of a short buffer.
  if (!data || data->length() < sizeof kPngSignature) return false;
  return std::memcmp(data->bytes(), kPngSignature, sizeof kPngSignature) != 0;
}

// A failed write is only logged, so the caller never learns of it and the picture is then left to
// the memory store.
void writeReplacing(const std::string& root, const std::string& path, const Data& bytes) {
  if (!FileManager::fileExistsAtPath(root)) FileManager::createDirectoryAtPath(root, true);
  if (!bytes.writeToFileAtomically(path)) platform::log::warning(kPixvaneCacheTag, "could not write a cached picture");
}

}  // namespace

std::shared_ptr<PixvaneCache> PixvaneCache::sharedImageCache() {
  static ResettableShared<PixvaneCache> shared("PixvaneCache.shared");
  return shared.get([] { return initWithDiskCachePath(pixvaneCacheJoin(platform::AppHome::caches(), kRootName)); });
}

// The observers are added here and not in the constructor because a weak pointer can be taken only
// once the shared pointer exists. A cache built directly with make_shared therefore gets no age
// cleaning from these notifications.
std::shared_ptr<PixvaneCache> PixvaneCache::initWithDiskCachePath(const std::string& diskCachePath) {
  auto cache = std::make_shared<PixvaneCache>(diskCachePath);
  // Age cleaning when the application leaves or ends.
  std::weak_ptr<PixvaneCache> weak = cache;
  // Holding the cache weakly lets it be destroyed while still registered; a strong capture would
  // keep it alive and its destructor, which unregisters it, would not run.
  auto clean = [weak](const platform::Notification&) {
    if (auto c = weak.lock()) c->cleanDisk();
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(cache.get(), platform::ui::kApplicationDidEnterBackgroundNotification, {}, clean);
  center.addObserver(cache.get(), platform::ui::kApplicationWillTerminateNotification, {}, clean);
  return cache;
}

PixvaneCache::PixvaneCache(std::string diskCachePath)
    : diskCachePath_(std::move(diskCachePath)), ioQueue_(platform::dispatch::serialQueue("com.pixvane.cache.io")) {
  memory_.setTotalCostLimit(kDefaultMaxMemoryCost);
  memory_.setCountLimit(kDefaultMaxMemoryCount);
}

// Queued disk work holds a shared pointer to the cache, so this runs only after that work has let
// go.
PixvaneCache::~PixvaneCache() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- layout ---------------------------------------------------------------

std::optional<std::string> PixvaneCache::cachePathSuffixForCacheKey(const std::optional<std::string>& fileName) {
  if (!fileName) return std::nullopt;
  // The two numbers become nested folders, the first one outermost: buckets 3 and 17 give "3/17".
  // Files already on disk are found only as long as this layout stays the same.
  auto [b, a] = QZCacheUtlities::bucketsForHash(QZCacheUtlities::bucketHashForCacheKey(*fileName));
  return std::to_string(b) + "/" + std::to_string(a);
}

// Creates the bucket folder as a side effect, which suits writing; diskDataForKey joins the
// relative path itself to avoid that.
std::string PixvaneCache::cachePathForKeyInPath(const std::string& key, const std::string& root) const {
  std::string path = pixvaneCacheJoin(root, relativePathForKey(key));
  createParentPathForPathIfNeed(path);
  return path;
}

std::string PixvaneCache::relativePathForKey(const std::string& key) const {
  {
    std::lock_guard lock(relativePathsMutex_);
    if (auto it = relativePaths_.find(key); it != relativePaths_.end()) return it->second;
  }
  // The hash is computed outside the lock. Two threads may both work out the same key, which is
  // harmless: the results are equal and emplace keeps the first.
  const std::string name = platform::crypto::md5(key).hex();
  std::string path = pixvaneCacheJoin(*cachePathSuffixForCacheKey(name), name);
  std::lock_guard lock(relativePathsMutex_);
  // Bounded: a long scroll through new pictures starts the list again.
  if (relativePaths_.size() >= 4096) relativePaths_.clear();
  relativePaths_.emplace(key, path);
  return path;
}

std::string PixvaneCache::defaultCachePathForKey(const std::string& key) const {
  return cachePathForKeyInPath(key, diskCachePath_);
}

// True means the folder was missing and has been created without an error. False covers both a
// folder that was already there and a failure, so it is no test of success.
bool PixvaneCache::createParentPathForPathIfNeed(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  if (parent.empty() || FileManager::fileExistsAtPath(parent)) return false;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) {
    platform::log::error(kPixvaneCacheTag, "[" + std::to_string(__LINE__) + "] " + __func__ + " Can not create parent path:" +
                                   parent + " with error:" + ec.message());
    return false;
  }
  return true;
}

// Folders are searched in the order they were added, after the main one, and must use the same
// bucket layout.
void PixvaneCache::addReadOnlyCachePath(const std::string& path) {
  std::lock_guard lock(pathsMutex_);
  readOnlyPaths_.push_back(path);
}

// ---- store ----------------------------------------------------------------

std::size_t PixvaneCache::costForImage(const ImagePtr& image) {
  if (!image) return 0;
  auto size = image->size();
  // A 200 by 100 picture at scale 2 costs 40000; the memory cost limit is counted in this unit.
  double cost = size.width * size.height * image->scale();
  // Converting a negative double to an unsigned type is undefined, so anything not above zero
  // becomes 0 first.
  return cost > 0 ? static_cast<std::size_t>(cost) : 0;
}

void PixvaneCache::storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(const ImagePtr& image,
                                                                              const std::string& key, bool,
                                                                              const std::optional<Data>& data,
                                                                              const std::optional<std::string>& dataKey,
                                                                              bool toDisk) {
  if (!image || key.empty()) return;
  // Memory is filled before the disk work is queued, so the picture can be found without waiting
  // for its file.
  memory_.setObjectForKey(image, key, costForImage(image));
  if (!toDisk) return;
  auto self = shared_from_this();
  ioQueue_->async([self, image, key, data, dataKey] {
    auto encoded = encodedDataForImage(image, data);
    // When encoding yields nothing, no write happens and a file already stored under this key
    // stays as it was.
    if (encoded && !encoded->empty()) writeReplacing(self->diskCachePath_, self->defaultCachePathForKey(key), *encoded);
    // The untouched downloaded bytes can be kept under a second key as well. If both keys are
    // equal, these bytes replace the encoded ones, since they are written last.
    if (data && dataKey && !dataKey->empty())
      writeReplacing(self->diskCachePath_, self->defaultCachePathForKey(*dataKey), *data);
  });
}

std::optional<Data> PixvaneCache::encodedDataForImage(const ImagePtr& image, const std::optional<Data>& downloaded) {
  if (!image) return std::nullopt;
  // A single re-encoded frame would lose the animation: keep the bytes as they came.
  if (image->isAnimatedGif() && downloaded) return downloaded;
  // Without downloaded bytes the result is PNG, and that includes an animated picture that arrives
  // here with none.
  return wantsJPEG(downloaded) ? platform::ui::JPEGRepresentation(image, 1.0) : platform::ui::PNGRepresentation(image);
}

void PixvaneCache::storeImageForKeyToDisk(const ImagePtr& image, const std::string& key, bool toDisk) {
  storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(image, key, true, std::nullopt, std::nullopt, toDisk);
}

// ---- lookups --------------------------------------------------------------

PixvaneCache::ImagePtr PixvaneCache::imageFromMemoryCacheForKey(const std::string& key) {
  if (key.empty()) return nullptr;
  return memory_.objectForKey(key).value_or(nullptr);
}

std::optional<Data> PixvaneCache::diskDataForKey(const std::string& key) const {
  // A look-up makes no bucket folders: a missing folder holds no picture.
  const std::string relative = relativePathForKey(key);
  // The main folder wins over the read-only ones when several hold the key.
  if (auto data = Data::dataWithContentsOfFile(pixvaneCacheJoin(diskCachePath_, relative))) return data;
  std::vector<std::string> extra;
  {
    // Copying the list keeps the lock from being held during file reads; a folder added meanwhile
    // counts from the next lookup.
    std::lock_guard lock(pathsMutex_);
    extra = readOnlyPaths_;
  }
  for (const auto& root : extra) {
    // Read-only folders are only looked into, never given bucket folders.
    if (auto data = Data::dataWithContentsOfFile(pixvaneCacheJoin(root, relative))) return data;
  }
  return std::nullopt;
}

PixvaneCache::ImagePtr PixvaneCache::decodedDiskImageForKey(const std::string& key) {
  auto data = diskDataForKey(key);
  if (!data) return nullptr;
  auto image = platform::ui::Image::imageWithData(*data, 1);
  // Bytes that do not decode give null, just like a missing file, and nothing is put into memory
  // for them.
  if (image) memory_.setObjectForKey(image, key, costForImage(image));
  return image;
}

PixvaneCache::ImagePtr PixvaneCache::imageFromDiskCacheForKey(const std::string& key) {
  if (key.empty()) return nullptr;
  if (auto image = imageFromMemoryCacheForKey(key)) return image;
  // Reads and decodes on the calling thread, without waiting for writes still in the queue.
  return decodedDiskImageForKey(key);
}

// A null return means there is nothing to cancel: either done was empty or it has already been
// called. Otherwise done comes later on the main queue.
PixvaneCache::QueryPtr PixvaneCache::queryDiskCacheForKeyDone(const std::string& key, ImageDone done) {
  if (!done) return nullptr;
  if (key.empty()) {
    done(nullptr, ImageCacheTypeNone);
    return nullptr;
  }
  if (auto image = imageFromMemoryCacheForKey(key)) {
    done(image, ImageCacheTypeMemory);
    return nullptr;
  }
  auto query = std::make_shared<PixvaneCacheQuery>();
  auto self = shared_from_this();
  ioQueue_->async([self, query, key, done = std::move(done)] {
    // Cancelling is looked at once, as the block starts. Cancelled before that, done is never
    // called; cancelled afterwards, it still is.
    if (query->isCancelled()) return;
    auto image = self->decodedDiskImageForKey(key);
    // The disk type is passed on a miss too, so callers must test the image and not the type.
    platform::dispatch::mainQueue().async([done, image] { done(image, ImageCacheTypeDisk); });
  });
  return query;
}

PixvaneCache::QueryPtr PixvaneCache::queryDiskDataCacheForKeyDone(const std::optional<std::string>& key,
                                                                  DataDone done) {
  auto query = std::make_shared<PixvaneCacheQuery>();
  if (!done) return nullptr;
  if (!key) {
    done(std::nullopt, ImageCacheTypeNone);
    return nullptr;
  }
  auto self = shared_from_this();
  // The bytes are passed on undecoded, and the memory store is neither asked nor filled.
  ioQueue_->async([self, query, key = *key, done = std::move(done)] {
    if (query->isCancelled()) return;
    auto data = self->diskDataForKey(key);
    platform::dispatch::mainQueue().async([done, data] { done(data, ImageCacheTypeDisk); });
  });
  return query;
}

// Waits for the disk work queued earlier, so a picture just stored to disk is counted. Calling it
// from that serial queue would deadlock. The read-only folders are not looked at, and the key's
// bucket folder is created if missing.
bool PixvaneCache::diskImageExistsWithKey(const std::string& key) {
  bool exists = false;
  ioQueue_->sync([&] { exists = FileManager::fileExistsAtPath(defaultCachePathForKey(key)); });
  return exists;
}

// ---- removal and cleaning -------------------------------------------------

void PixvaneCache::removeImageForKeyFromDisk(const std::string& key, bool fromDisk) {
  if (key.empty()) return;
  memory_.removeObjectForKey(key);
  if (!fromDisk) return;
  auto self = shared_from_this();
  // Being queued, the removal runs after any earlier write of the same key, which so cannot bring
  // the file back. Copies in read-only folders stay and can still be found.
  ioQueue_->async([self, key] { FileManager::removeItemAtPath(self->defaultCachePathForKey(key)); });
}

void PixvaneCache::clearMemory() { memory_.removeAllObjects(); }

// Memory and the read-only folders are left alone. The remembered relative paths stay valid,
// because the next write creates its bucket folder again.
void PixvaneCache::clearDisk() {
  auto self = shared_from_this();
  ioQueue_->async([self] {
    FileManager::removeItemAtPath(self->diskCachePath_);
    FileManager::createDirectoryAtPath(self->diskCachePath_, true);
  });
}

void PixvaneCache::cleanDisk() {
  auto self = shared_from_this();
  ioQueue_->async([self] {
    auto entries = FileManager::listDirectory(self->diskCachePath_, true);
    if (!entries) return;
    double now = platform::Clock::current().now();
    for (const auto& entry : *entries) {
      // Only regular files are removed, so emptied bucket folders remain.
      if (entry.attributes.type != platform::FileType::Regular) continue;
      // Age counts from the last modification, and a file exactly at the limit is kept.
      if (now - entry.attributes.modificationDate.timeIntervalSince1970() > kMaxCacheAge)
        FileManager::removeItemAtPath(pixvaneCacheJoin(self->diskCachePath_, entry.path));
    }
  });
}

// ---- memory store ---------------------------------------------------------

void PixvaneCache::setMaxMemoryCost(std::size_t cost) { memory_.setTotalCostLimit(cost); }
std::size_t PixvaneCache::maxMemoryCost() const { return memory_.totalCostLimit(); }
std::size_t PixvaneCache::memoryCost() const { return memory_.totalCost(); }
std::size_t PixvaneCache::memoryCount() const { return memory_.count(); }

// The empty block runs after everything queued before it, so returning means that work is done;
// results already sent to the main queue may still be waiting there. It must not be called from
// the serial queue itself.
void PixvaneCache::waitForDiskWrites() {
  ioQueue_->sync([] {});
}
