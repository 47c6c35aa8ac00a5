/*
 * Keeps avatars, pictures and videos as files on disk and hands images and picture data back by
 * key or by url. A url becomes an MD5 key, the key is hashed to two numbered folders, and the key
 * plus a suffix for type or screen scale names the file under one of three roots. The
 * QZCacheUtlities functions build these paths and create the folders on the way; QZCache reads,
 * writes, moves and links the files. An empty key stands for nothing to cache and has no path.
 * Async reads, and writes asked for on the main thread, run on the global queue and call back on
 * the main thread.
 */
#include "dazarur_common/Classes/Database/QZCache.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "foundation/QZUtility.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

using platform::Data;
using platform::FileManager;

namespace {

constexpr const char* kCacheTag = "QZCache";
// Part of the layout on disk: another value sends the same key to other folders, so files stored
// before the change would no longer be found.
constexpr unsigned kBucketCount = 5000;
// Applies to avatars stored from an image object; those stored from data keep their bytes as they
// are.
constexpr double kAvatarJpegQuality = 0.75;
// The top of the JPEG scale, but the encoding is still lossy; only the methods that store data
// keep a picture's bytes unchanged.
constexpr double kPictureJpegQuality = 1.0;
// Directory codes of the three roots.
constexpr unsigned kPicturesAvatars = 11, kPicturesPreview = 12, kVideos = 140;

// An empty first part gives the second alone, and a trailing slash is not doubled: "/x/" and "y"
// give "/x/y", as do "/x" and "y".
std::string joinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

// The roots are asked of the module's layout once, at first use, and kept;
// tests, each with an app home of its own, start again from nothing.
std::string cacheRoot(ResettableShared<std::string>& root, unsigned directory) {
  return *root.get([directory] {
    return std::make_shared<std::string>(
        QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(directory, QZUtility::kCachesArea, true)
            .value_or(""));
  });
}

// A folder at the path counts as absent, and so does an empty path, so the readers and movers
// below work on files only.
bool isExistingFile(const std::string& path) {
  if (path.empty()) return false;
  bool isDirectory = false;
  return FileManager::fileExistsAtPath(path, &isDirectory) && !isDirectory;
}

}  // namespace

// ---- QZCacheUtlities ------------------------------------------------------

std::string QZCacheUtlities::defaultImageStorePath() {
  static ResettableShared<std::string> root("QZCache.imageRoot");
  return cacheRoot(root, kPicturesPreview);
}

std::string QZCacheUtlities::defaultAvatarStorePath() {
  static ResettableShared<std::string> root("QZCache.avatarRoot");
  return cacheRoot(root, kPicturesAvatars);
}

std::string QZCacheUtlities::defaultVideoStorePath() {
  static ResettableShared<std::string> root("QZCache.videoRoot");
  return cacheRoot(root, kVideos);
}

// The unsigned char in the loop matters: as a signed char, bytes from 0x80 up would be
// sign-extended and give another hash. The product wraps modulo 2^32, which is defined for
// unsigned numbers. The key "a" gives 3826002220.
uint32_t QZCacheUtlities::bucketHashForCacheKey(const std::string& key) {
  // FNV-1a over the key's bytes: stable across runs and builds.
  uint32_t h = 2166136261u;
  for (unsigned char c : key) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// Splits one hash into two folder numbers, the quotient first and the remainder second. For
// 3826002220 the quotient is 765200, which is above 5000 and becomes 765200 % 5000 = 200; the
// remainder is 2220, so the result is {200, 2220}. Any change here moves the place where stored
// files are looked for.
std::pair<unsigned, unsigned> QZCacheUtlities::bucketsForHash(uint32_t hash) {
  unsigned b = hash / kBucketCount;
  if (b > kBucketCount) b = b % kBucketCount;
  unsigned a = hash % kBucketCount;
  return {b, a};
}

// The key "a" gives "200/2220". Two keys that land in the same folders do not clash, because the
// file name still holds the whole key.
std::optional<std::string> QZCacheUtlities::cachePathSuffixForCacheKey(const std::string& key) {
  if (key.empty()) return std::nullopt;
  auto [b, a] = bucketsForHash(bucketHashForCacheKey(key));
  return std::to_string(b) + "/" + std::to_string(a);
}

// Lets the versions of one picture lie side by side in one folder, since the type is not part of
// the hash. Types without a case share the bare key as their file name.
std::string QZCacheUtlities::imageTypeSuffix(QZCacheImageType type) {
  switch (type) {
    case QZCacheImageTypeMiddle: return "_t";
    case QZCacheImageTypePreview: return "_p";
    case QZCacheImageTypeOriginal: return "_o";
    case QZCacheImageTypeBlurredPreview: return "_pb";
    default: return "";
  }
}

namespace {
// A path asked for reading creates its folders too, so a write that follows needs no setup. An
// empty key is the one case without a result; methods that have tested the key dereference the
// return value directly, so a further empty result added here would break them.
std::optional<std::string> keyedPath(const std::string& root, const std::string& key, const std::string& tail) {
  auto suffix = QZCacheUtlities::cachePathSuffixForCacheKey(key);
  if (!suffix) return std::nullopt;
  // With root "/r", key "a" and tail "_p" this is "/r/200/2220/a_p".
  std::string path = joinPath(joinPath(root, *suffix), key + tail);
  QZCacheUtlities::createParentPathForPathIfNeed(path);
  return path;
}
}  // namespace

std::optional<std::string> QZCacheUtlities::imageFullPathForCacheKeyImageType(const std::string& key,
                                                                             QZCacheImageType type) {
  if (key.empty()) return std::nullopt;
  return keyedPath(defaultImageStorePath(), key, imageTypeSuffix(type));
}

// Avatars have no type, so the tail comes from the screen scale: key "a" ends in "a@2x" at scale 2
// and in plain "a" at scale 1.
std::optional<std::string> QZCacheUtlities::avatarFullPathForCacheKey(const std::string& key) {
  if (key.empty()) return std::nullopt;
  return keyedPath(defaultAvatarStorePath(), key, filenameWithHighResolutionExtension());
}

std::optional<std::string> QZCacheUtlities::videoPathForCacheKey(const std::string& key) {
  if (key.empty()) return std::nullopt;
  return keyedPath(defaultVideoStorePath(), key, filenameWithHighResolutionExtension());
}

// The scale is read once and the answer kept, so file names stay the same for the life of the
// process; call_once covers first calls from several threads. The 0.01 lets a scale just under 2
// count as 2, for example 1.995 + 0.01 = 2.005. Scale 3 gives "@2x" as well.
std::string QZCacheUtlities::filenameWithHighResolutionExtension() {
  static std::once_flag flag;
  static std::string extension;
  std::call_once(flag, [] {
    double scale = platform::ui::Screen::mainScreen().scale();
    extension = scale + 0.01 > 2.0 ? "@2x" : "";
  });
  return extension;
}

// True means the folders were made by this call. False covers a parent that was already there as
// well as a failure, so it is not an error in itself; keyedPath ignores it.
bool QZCacheUtlities::createParentPathForPathIfNeed(const std::string& path) {
  if (path.empty()) return false;
  std::string parent = std::filesystem::path(path).parent_path().string();
  if (parent.empty() || FileManager::fileExistsAtPath(parent)) return false;
  // With an error_code the failure is reported and logged instead of thrown. Missing levels in
  // between are created in the same call.
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) {
    platform::log::error(kCacheTag, "Can not create parent path:" + parent + " with error:" + ec.message());
    return false;
  }
  return true;
}

// Walks the paths on the global queue and reports total bytes and number of entries on the main
// queue. An empty list returns without calling finished. The cancelled block is called on the
// background queue, so it must not depend on the main thread. A cancelled run still calls
// finished, with the sums reached so far.
void QZCacheUtlities::asyncCalculateFoldersSizeCancelledBlockFinishedBlock(const std::vector<std::string>& paths,
                                                                           CancelledBlock cancelled,
                                                                           SizeFinishedBlock finished) {
  if (paths.empty()) return;
  platform::dispatch::globalQueue().async([paths, cancelled = std::move(cancelled),
                                           finished = std::move(finished)] {
    namespace fs = std::filesystem;
    unsigned long long total = 0;
    unsigned count = 0;
    bool stopped = false;
    for (const auto& path : paths) {
      if (stopped) break;
      std::error_code ec;
      // Looks at a link itself and not at its target, so a path that is a link to a folder is not
      // walked. A missing path is skipped and adds nothing.
      auto status = fs::symlink_status(path, ec);
      if (ec || !fs::exists(status)) continue;
      if (fs::is_directory(status)) {
        // An error while opening or stepping ends the walk of this path only; what was summed
        // before it stays in the total, and the next path is tried.
        for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
          // Folders and links count as entries too, though only regular files add bytes. The count
          // runs on over all paths, and cancelled is asked at each hundredth entry of a walk: a
          // stop at entry 100 reports a count of 100 with that entry's size left out.
          ++count;
          if (count % 100 == 0 && cancelled && cancelled()) {
            stopped = true;
            break;
          }
          std::error_code sizeError;
          // The test for regular files follows links, so the second test is needed to keep the
          // size of a link's target out of the sum.
          if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError)) {
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
          }
        }
      } else {
        ++count;
        auto size = fs::file_size(path, ec);
        if (!ec) total += size;
      }
    }
    if (finished)
      platform::dispatch::mainQueue().async([finished, total, count] { finished(total, count); });
  });
}

void QZCacheUtlities::asyncCalculateFolderSizeCancelledBlockFinishedBlock(const std::string& path,
                                                                          CancelledBlock cancelled,
                                                                          SizeFinishedBlock finished) {
  // Without this test an empty path would go on as a list of one and end in finished(0, 0) instead
  // of no callback.
  if (path.empty()) return;
  asyncCalculateFoldersSizeCancelledBlockFinishedBlock({path}, std::move(cancelled), std::move(finished));
}

// Three outcomes reach finished on the main queue: true without an error after a removal, false
// without an error when nothing was at the path, and false with an error when the removal failed.
// An empty path ends the call without a callback. A folder goes with everything in it.
void QZCacheUtlities::asyncRemovePathFinishedBlock(const std::string& path, RemoveFinishedBlock finished) {
  if (path.empty()) return;
  platform::dispatch::globalQueue().async([path, finished = std::move(finished)] {
    bool removed = false;
    std::optional<platform::Error> error;
    if (FileManager::fileExistsAtPath(path)) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
      removed = !ec;
      if (ec) error = platform::Error::make("NSCocoaErrorDomain", ec.value(), ec.message());
    }
    if (finished)
      platform::dispatch::mainQueue().async([finished, removed, error] { finished(removed, error); });
  });
}

// ---- QZCache ---------------------------------------------------------------

std::shared_ptr<QZCache> QZCache::sharedCache() {
  // A local static is built once, even when the first calls come from several threads at the same
  // time.
  static std::shared_ptr<QZCache> shared = initWithName("dazarur");
  return shared;
}

// The name does not enter the file paths, which come from the static functions above, so caches
// with different names work on the same files.
std::shared_ptr<QZCache> QZCache::initWithName(const std::string& name) {
  auto cache = std::make_shared<QZCache>();
  cache->name_ = name;
  return cache;
}

// The text is cut at its first NUL byte, so whatever follows that byte does not affect the key. An
// empty url gives an empty key. Any other key is 32 hex digits, which makes it usable as a file
// name even when the url holds slashes.
std::string QZCache::cacheKeyForURL(const std::string& url) {
  std::string text(url.c_str(), std::strlen(url.c_str()));
  if (text.empty()) return {};
  return platform::crypto::md5(text).hex();
}

bool QZCache::existsFilePathOnDisk(const std::string& path) const { return isExistingFile(path); }

// Reads on the calling thread, unlike asyncLoadImageWithPathCompletedBlock.
QZCache::ImagePtr QZCache::retrieveImageFromDiskWithPath(const std::string& path) const {
  if (!isExistingFile(path)) return nullptr;
  return platform::ui::Image::imageWithContentsOfFile(path);
}

std::optional<Data> QZCache::retrieveImageDataFromDiskWithPath(const std::string& path) const {
  if (!isExistingFile(path)) return std::nullopt;
  return Data::dataWithContentsOfFile(path);
}

// Without a path, completed(nullptr) runs at once on the calling thread, before this method
// returns. With one, the file is read on the global queue and completed runs on the main thread.
void QZCache::asyncLoadImageWithPathCompletedBlock(const std::optional<std::string>& path,
                                                   CompletedBlock completed) const {
  if (!path) {
    if (completed) completed(nullptr);
    return;
  }
  // Path and callback are held by value because the block outlives this call. The inner block
  // borrows the callback and the image by reference, so it has to finish before the outer one
  // ends.
  platform::dispatch::globalQueue().async([path = *path, completed = std::move(completed)] {
    auto image = platform::ui::Image::imageWithContentsOfFile(path);
    if (completed) platform::dispatch::performOnMainThread([&] { completed(image); }, true);
  });
}

// Only a call from the main thread is handed to the global queue, with finished coming back on the
// main thread. From another thread the write happens right here, and finished runs on that thread
// before the method returns. Missing data, or a missing or empty path, gives finished(false) at
// once.
void QZCache::asyncWriteDataToPathFinishedBlock(const std::optional<Data>& data, const std::optional<std::string>& path,
                                                FinishedBlock finished) const {
  if (!data || !path || path->empty()) {
    if (finished) finished(false);
    return;
  }
  // Written beside the target and renamed over it, so a crash never leaves
  // half a file under a valid key.
  auto write = [](const Data& bytes, const std::string& target) { return bytes.writeToFileAtomically(target); };
  if (platform::dispatch::isMainThread()) {
    platform::dispatch::globalQueue().async([data = *data, path = *path, finished = std::move(finished), write] {
      bool ok = write(data, path);
      if (finished) platform::dispatch::performOnMainThread([&] { finished(ok); }, true);
    });
  } else {
    bool ok = write(*data, *path);
    if (finished) finished(ok);
  }
}

// Gives a cached file a second name instead of copying it, and moves the work to the global queue
// only when called on the main thread. An empty path on either side or a missing source ends the
// call without a link.
void QZCache::translatefileToPath(const std::string& source, const std::string& destination) const {
  if (source.empty() || destination.empty() || !FileManager::fileExistsAtPath(source)) return;
  if (platform::dispatch::isMainThread()) {
    platform::dispatch::globalQueue().async([source, destination] {
      if (!FileManager::linkItemAtPath(source, destination))
        platform::log::warning(kCacheTag, "create link not success...");
    });
  } else {
    FileManager::linkItemAtPath(source, destination);
  }
}

// Avatars.

QZCache::ImagePtr QZCache::avatarForCacheKeyFromDisk(const std::string& key, bool fromDisk) const {
  // A key that passes this test has a path, which is what allows the dereference below.
  if (!fromDisk || key.empty()) return nullptr;
  return retrieveImageFromDiskWithPath(*QZCacheUtlities::avatarFullPathForCacheKey(key));
}

// An empty key needs no test here: it has no path, and the loader answers that with
// completed(nullptr).
void QZCache::avatarForCacheKeyFromDiskCompletedBlock(const std::string& key, bool fromDisk,
                                                      CompletedBlock completed) const {
  if (!fromDisk) {
    if (completed) completed(nullptr);
    return;
  }
  asyncLoadImageWithPathCompletedBlock(QZCacheUtlities::avatarFullPathForCacheKey(key), std::move(completed));
}

// With toDisk false nothing is stored. The JPEG encoding is done on the calling thread, as an
// argument of the call; only the write can move to the global queue.
void QZCache::storeAvatarWithImageForCacheKeyWriteToDisk(const ImagePtr& image, const std::string& key,
                                                         bool toDisk) const {
  if (!image || key.empty() || !toDisk) return;
  asyncWriteDataToPathFinishedBlock(platform::ui::JPEGRepresentation(image, kAvatarJpegQuality),
                                    QZCacheUtlities::avatarFullPathForCacheKey(key), nullptr);
}

// Writes the bytes as given, so data that is already an encoded image is spared a second lossy
// pass.
void QZCache::storeAvatarWithDataForCacheKeyWriteToDisk(const std::optional<Data>& data, const std::string& key,
                                                        bool toDisk) const {
  if (!data || key.empty() || !toDisk) return;
  asyncWriteDataToPathFinishedBlock(data, QZCacheUtlities::avatarFullPathForCacheKey(key), nullptr);
}

bool QZCache::hasAvatarOnDiskForCacheKey(const std::string& key) const {
  if (key.empty()) return false;
  return existsFilePathOnDisk(*QZCacheUtlities::avatarFullPathForCacheKey(key));
}

// Gives false and leaves the source alone when the key is empty, the source is not a file, or
// something is already stored under the key. After a success the source path no longer exists.
bool QZCache::moveAvartarWithCacheKeySrcPath(const std::string& key, const std::string& source) const {
  if (key.empty() || !isExistingFile(source)) return false;
  auto destination = *QZCacheUtlities::avatarFullPathForCacheKey(key);
  if (FileManager::fileExistsAtPath(destination)) return false;
  if (!FileManager::moveItemAtPath(source, destination)) {
    platform::log::warning(kCacheTag, "Can not move avrtar from:" + source + " to:" + destination);
    return false;
  }
  return true;
}

// The url forms turn the url into its key and pass the rest on, so an empty url meets the
// empty-key rule of the method called.
QZCache::ImagePtr QZCache::avatarForURLFromDisk(const std::string& url, bool fromDisk) const {
  return avatarForCacheKeyFromDisk(cacheKeyForURL(url), fromDisk);
}
void QZCache::avatarForURLFromDiskCompletedBlock(const std::string& url, bool fromDisk,
                                                 CompletedBlock completed) const {
  avatarForCacheKeyFromDiskCompletedBlock(cacheKeyForURL(url), fromDisk, std::move(completed));
}
void QZCache::storeAvatarWithImageForURLWriteToDisk(const ImagePtr& image, const std::string& url, bool toDisk) const {
  storeAvatarWithImageForCacheKeyWriteToDisk(image, cacheKeyForURL(url), toDisk);
}
void QZCache::storeAvatarWithDataForURLWriteToDisk(const std::optional<Data>& data, const std::string& url,
                                                   bool toDisk) const {
  storeAvatarWithDataForCacheKeyWriteToDisk(data, cacheKeyForURL(url), toDisk);
}
bool QZCache::hasAvatarOnDiskForURL(const std::string& url) const {
  return hasAvatarOnDiskForCacheKey(cacheKeyForURL(url));
}
bool QZCache::moveAvartarWithURLSrcPath(const std::string& url, const std::string& source) const {
  return moveAvartarWithCacheKeySrcPath(cacheKeyForURL(url), source);
}

// Pictures.

QZCache::ImagePtr QZCache::imageForCacheKeyImageType(const std::string& key, QZCacheImageType type) const {
  if (key.empty()) return nullptr;
  return retrieveImageFromDiskWithPath(*QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type));
}

// Gives the stored bytes undecoded; imageForCacheKeyImageType builds an image from the same file.
std::optional<Data> QZCache::imageDataForCacheKeyImageType(const std::string& key, QZCacheImageType type) const {
  if (key.empty()) return std::nullopt;
  return retrieveImageDataFromDiskWithPath(*QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type));
}

// An empty key still leads to a callback, with null and on the calling thread.
void QZCache::imageForCacheKeyImageTypeCompletedBlock(const std::string& key, QZCacheImageType type,
                                                      CompletedBlock completed) const {
  asyncLoadImageWithPathCompletedBlock(QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type),
                                       std::move(completed));
}

// Encodes as JPEG whatever the image came from, so transparency is lost;
// storeImageDataForCacheKeyImageType keeps the original format.
void QZCache::storeImageForCacheKeyImageType(const ImagePtr& image, const std::string& key,
                                             QZCacheImageType type) const {
  if (!image || key.empty()) return;
  asyncWriteDataToPathFinishedBlock(platform::ui::JPEGRepresentation(image, kPictureJpegQuality),
                                    QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type), nullptr);
}

// A null image or an empty key returns without calling finished, so a caller cannot wait for it in
// those cases. Past that test finished gets the result of the write, on the thread that
// asyncWriteDataToPathFinishedBlock picks.
void QZCache::storeImageForCacheKeyImageTypeFinishedBlock(const ImagePtr& image, const std::string& key,
                                                          QZCacheImageType type, FinishedBlock finished) const {
  if (!image || key.empty()) return;
  asyncWriteDataToPathFinishedBlock(platform::ui::JPEGRepresentation(image, kPictureJpegQuality),
                                    QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type),
                                    std::move(finished));
}

void QZCache::storeImageDataForCacheKeyImageType(const std::optional<Data>& data, const std::string& key,
                                                 QZCacheImageType type) const {
  if (!data || key.empty()) return;
  asyncWriteDataToPathFinishedBlock(data, QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type), nullptr);
}

bool QZCache::hasImageForCacheKeyImageType(const std::string& key, QZCacheImageType type) const {
  if (key.empty()) return false;
  return existsFilePathOnDisk(*QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type));
}

// The common step behind moving, copying and linking, done on the calling thread. It gives false
// before touching a file when the key is empty, the source is not a file or the destination
// exists. A move takes the source away; a copy or a link leaves it.
bool QZCache::transferImage(Transfer how, const std::string& key, QZCacheImageType type,
                            const std::string& source) const {
  if (key.empty() || !isExistingFile(source)) return false;
  auto destination = *QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type);
  // Nothing already cached is ever replaced.
  if (FileManager::fileExistsAtPath(destination)) return false;
  switch (how) {
    case Transfer::Move: return FileManager::moveItemAtPath(source, destination);
    case Transfer::Copy: return FileManager::copyItemAtPath(source, destination);
    case Transfer::Link: return FileManager::linkItemAtPath(source, destination);
  }
  // Reached only when the value is none of the three cases, since each of them returns.
  return false;
}

bool QZCache::moveImageWithCacheKeyImageTypeSrcPath(const std::string& key, QZCacheImageType type,
                                                    const std::string& source) const {
  return transferImage(Transfer::Move, key, type, source);
}
bool QZCache::copyImageWithCacheKeyImageTypeSrcPath(const std::string& key, QZCacheImageType type,
                                                    const std::string& source) const {
  return transferImage(Transfer::Copy, key, type, source);
}
bool QZCache::linkImageWithCacheKeyImageTypeSrcPath(const std::string& key, QZCacheImageType type,
                                                    const std::string& source) const {
  return transferImage(Transfer::Link, key, type, source);
}

// Makes a picture cached under one url available under another. Whether the source exists is left
// to transferImage. The same url and type on both sides gives false, because source and
// destination are then one path.
bool QZCache::linkImageFromURLSourceTypeToURLType(const std::string& fromURL, QZCacheImageType fromType,
                                                  const std::string& toURL, QZCacheImageType toType) const {
  auto fromKey = cacheKeyForURL(fromURL), toKey = cacheKeyForURL(toURL);
  if (fromKey.empty() || toKey.empty()) return false;
  auto source = *QZCacheUtlities::imageFullPathForCacheKeyImageType(fromKey, fromType);
  return transferImage(Transfer::Link, toKey, toType, source);
}

QZCache::ImagePtr QZCache::imageForURLImageType(const std::string& url, QZCacheImageType type) const {
  return imageForCacheKeyImageType(cacheKeyForURL(url), type);
}
std::optional<Data> QZCache::imageDataForURLImageType(const std::string& url, QZCacheImageType type) const {
  return imageDataForCacheKeyImageType(cacheKeyForURL(url), type);
}
void QZCache::imageForURLImageTypeCompletedBlock(const std::string& url, QZCacheImageType type,
                                                 CompletedBlock completed) const {
  imageForCacheKeyImageTypeCompletedBlock(cacheKeyForURL(url), type, std::move(completed));
}
void QZCache::storeImageForURLImageType(const ImagePtr& image, const std::string& url, QZCacheImageType type) const {
  storeImageForCacheKeyImageType(image, cacheKeyForURL(url), type);
}
void QZCache::storeImageForURLImageTypeFinishedBlock(const ImagePtr& image, const std::string& url,
                                                     QZCacheImageType type, FinishedBlock finished) const {
  storeImageForCacheKeyImageTypeFinishedBlock(image, cacheKeyForURL(url), type, std::move(finished));
}
void QZCache::storeImageDataForURLImageType(const std::optional<Data>& data, const std::string& url,
                                            QZCacheImageType type) const {
  storeImageDataForCacheKeyImageType(data, cacheKeyForURL(url), type);
}
bool QZCache::hasImageForURLImageType(const std::string& url, QZCacheImageType type) const {
  return hasImageForCacheKeyImageType(cacheKeyForURL(url), type);
}
bool QZCache::moveImageWithURLImageTypeSrcPath(const std::string& url, QZCacheImageType type,
                                               const std::string& source) const {
  return moveImageWithCacheKeyImageTypeSrcPath(cacheKeyForURL(url), type, source);
}
bool QZCache::copyImageWithURLImageTypeSrcPath(const std::string& url, QZCacheImageType type,
                                               const std::string& source) const {
  return copyImageWithCacheKeyImageTypeSrcPath(cacheKeyForURL(url), type, source);
}
bool QZCache::linkImageWithURLImageTypeSrcPath(const std::string& url, QZCacheImageType type,
                                               const std::string& source) const {
  return linkImageWithCacheKeyImageTypeSrcPath(cacheKeyForURL(url), type, source);
}

// Compares each picture of the first set with each of the second and, where the file ids are
// equal, links the cached files to the names the second set's urls lead to. Nothing happens when
// either side has no list.
void QZCache::translateImageSourcesToImageSource(const std::shared_ptr<QZCompositeImageSource>& from,
                                                 const std::shared_ptr<QZCompositeImageSource>& to) const {
  if (!from || !to || !from->imageSources() || !to->imageSources()) return;
  // An empty url gives an empty path, which translatefileToPath passes over.
  auto pathOf = [](const std::string& url, QZCacheImageType type) {
    auto key = cacheKeyForURL(url);
    return key.empty() ? std::string() : *QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type);
  };
  for (const auto& a : *from->imageSources())
    for (const auto& b : *to->imageSources()) {
      if (!a || !b || a->fileId() != b->fileId()) continue;
      // The first two links keep the type, thumbnail to thumbnail and original to original. The
      // third crosses over: what is cached as type 1 of the original url is offered as type 2 of
      // the middle url. A version that is not cached is skipped without stopping the others.
      translatefileToPath(pathOf(a->thumbnail, 1), pathOf(b->thumbnail, 1));
      translatefileToPath(pathOf(a->original, 4), pathOf(b->original, 4));
      translatefileToPath(pathOf(a->original, 1), pathOf(b->middle, 2));
    }
}

// Videos and bundle images.

void QZCache::storeVideoForFileId(const std::string& source, const std::string& fileId) const {
  // The video is moved, so the source path is gone after a success. It lands directly under the
  // video root, id "42" as "42.mp4", and not in the numbered folders that videoPathForCacheKey
  // uses.
  if (fileId.empty() || source.empty()) return;
  // The id names a file directly under the root, never a path elsewhere.
  if (fileId.find('/') != std::string::npos || fileId == "." || fileId == "..") {
    platform::log::warning(kCacheTag, "video file id is not a plain name");
    return;
  }
  auto destination = joinPath(QZCacheUtlities::defaultVideoStorePath(), fileId + ".mp4");
  FileManager::moveItemAtPath(source, destination);
}

QZCache::ImagePtr QZCache::bundleImageWithNameCache(const std::string& name, bool) const {
  return platform::ui::Image::imageNamed(name);
}

// The two anchors are fractions of the image size and not points: 0.5 and 0.5 on an image of 40 by
// 30 give caps of 20 and 15. A name without an image gives null.
QZCache::ImagePtr QZCache::bundleImageWithNameLeftCapAnchorTopCapAnchorCache(const std::string& name, float left,
                                                                             float top, bool) const {
  auto image = platform::ui::Image::imageNamed(name);
  if (!image) return nullptr;
  auto size = image->size();
  // A plain cast of a product outside the range of int would be undefined, which the saturating
  // cast avoids.
  return image->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(size.width * left),
                                                             platform::saturatingCast<int>(size.height * top));
}
