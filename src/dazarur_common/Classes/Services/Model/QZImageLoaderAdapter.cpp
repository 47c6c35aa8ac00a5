/*
 * Answers requests for avatars and pictures from QZCache and, on a miss that may use the network,
 * notes the asking loader and has the services start a download with this adapter as the delegate.
 * The reports come back through the delegate methods at the end, which tell pictures from avatars
 * by the user info on the wrapper, take the entry out of its map and pass on what the cache now
 * holds. Both maps are changed without a lock, so calls have to stay on one thread. Local files
 * bypass the maps and are copied into the cache on a background queue. Starting a download uses
 * shared_from_this, so the adapter must be owned by a shared_ptr.
 */
#include "dazarur_common/Classes/Services/Model/QZImageLoaderAdapter.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Services/Model/QZAvatarLoader.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZImageSourceLoader.h"
#include "dazarur_common/Classes/Services/Model/QZMockLoader.h"
#include "foundation/QZUtility.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kImageLoaderAdapterTag = "QZImageLoaderAdapter";
// Must equal the key under which the services store the description made in queueImageDownload,
// since its presence marks a wrapper as a picture request.
constexpr const char* kImageLoaderAdapterCustomUserInfoKey = "customUserInfo";
constexpr unsigned kCachesArea = 2;

std::shared_ptr<QZDudizServices> imageLoaderAdapterServices() { return QZDudizServicesContext::defaultContext()->getQZDudizServices(); }
std::shared_ptr<QZRequestDispatcher> dispatcher() { return QZRequestDispatcher::globalRequestDispatcher(); }

// The maps store these holders instead of the loaders themselves: holds compares identity, and
// loader may give null, which the callers check for.
std::shared_ptr<QZMockLoader> mockOf(const std::shared_ptr<void>& loader) { return QZMockLoader::mockLoader(loader); }

}  // namespace

// --- Avatars ---

QZImageLoaderAdapter::ImagePtr QZImageLoaderAdapter::avatarWithLoaderFromNetwork(
    const std::shared_ptr<QZAvatarLoader>& loader, bool fromNetwork) {
  // Each link may be missing: no loader, no data source or no URL all end as an empty url and a
  // null result.
  auto source = loader ? loader->getAvatarDataSource() : nullptr;
  auto url = source ? source->getAvatarLoadURL() : std::nullopt;
  if (!url || url->empty()) return nullptr;
  ImagePtr avatar = QZCache::sharedCache()->avatarForCacheKeyFromDisk(source->getAvatarCacheKey().value_or(""), true);
  // The caller gets null now and the loader is called later through
  // avatarDidFinishLoadForURLSucceed. The final true makes the loader wait for this URL alone, so
  // a reused view that has moved on to another avatar does not receive the old one.
  if (!avatar && fromNetwork) loadAvatarWithLoaderDataSourceUrlExclusive(loader, source, *url, true);
  return avatar;
}

void QZImageLoaderAdapter::asyncLoadAvatarWithLoaderFromNetworkCompletedBlock(const std::shared_ptr<QZAvatarLoader>& loader,
                                                                              bool fromNetwork, CompletedBlock completed) {
  auto source = loader ? loader->getAvatarDataSource() : nullptr;
  auto url = source ? source->getAvatarLoadURL() : std::nullopt;
  if (!url || url->empty()) {
    if (completed) completed(nullptr);
    return;
  }
  // A weak pointer keeps a pending disk lookup from prolonging the adapter's life; the loader and
  // the data source are held strongly until the block is released.
  std::weak_ptr<QZImageLoaderAdapter> weak = weak_from_this();
  QZCache::sharedCache()->avatarForCacheKeyFromDiskCompletedBlock(
      source->getAvatarCacheKey().value_or(""), true, [weak, loader, source, url = *url, fromNetwork, completed](ImagePtr avatar) {
        // The block runs once, with null on a miss. A picture downloaded afterwards reaches the
        // loader's own method and not this block.
        if (completed) completed(avatar);
        auto self = weak.lock();
        if (!avatar && fromNetwork && self) self->loadAvatarWithLoaderDataSourceUrlExclusive(loader, source, url, true);
      });
}

QZImageLoaderAdapter::ImagePtr QZImageLoaderAdapter::avatarWithCompositeLoaderAtIndexFromNetwork(
    const std::shared_ptr<QZCompositeAvatarLoader>& loader, unsigned index, bool fromNetwork) {
  auto source = loader ? loader->compositeAvatarDataSource() : nullptr;
  auto url = source ? source->avatarLoadURLAtIndex(index) : std::nullopt;
  if (!url || url->empty()) return nullptr;
  ImagePtr avatar = QZCache::sharedCache()->avatarForCacheKeyFromDisk(source->avatarCacheKeyAtIndex(index).value_or(""), true);
  // One composite view shows several avatars, so it may wait under several URLs at once; passing
  // true here would drop its wait for index 0 as soon as index 1 is asked for.
  if (!avatar && fromNetwork) loadAvatarWithLoaderDataSourceUrlExclusive(loader, source, *url, false);
  return avatar;
}

void QZImageLoaderAdapter::asyncLoadAvatarWithCompositeLoaderAtIndexFromNetworkCompletedBlock(
    const std::shared_ptr<QZCompositeAvatarLoader>& loader, unsigned index, bool fromNetwork, CompletedBlock completed) {
  auto source = loader ? loader->compositeAvatarDataSource() : nullptr;
  auto url = source ? source->avatarLoadURLAtIndex(index) : std::nullopt;
  if (!url || url->empty()) {
    if (completed) completed(nullptr);
    return;
  }
  std::weak_ptr<QZImageLoaderAdapter> weak = weak_from_this();
  QZCache::sharedCache()->avatarForCacheKeyFromDiskCompletedBlock(
      source->avatarCacheKeyAtIndex(index).value_or(""), true,
      [weak, loader, source, url = *url, fromNetwork, completed](ImagePtr avatar) {
        if (completed) completed(avatar);
        auto self = weak.lock();
        // As in the synchronous variant, false keeps the view's waits for its other indexes.
        if (!avatar && fromNetwork && self) self->loadAvatarWithLoaderDataSourceUrlExclusive(loader, source, url, false);
      });
}

void QZImageLoaderAdapter::loadAvatarWithLoaderDataSourceUrlExclusive(const std::shared_ptr<QZAvatarLoader>& loader,
                                                                      const std::shared_ptr<QZAvatarDataSource>& dataSource,
                                                                      const std::string& url, bool exclusive) {
  // Registering comes before the queue check so that a second view asking for a URL already in
  // transfer still joins the list. If A starts the download and B asks meanwhile, B starts none,
  // yet both are answered when it ends.
  storeAvatarLoaderForKeyExclusive(loader, url, exclusive);
  if (dispatcher()->isOnRequestQueueWithTransferURLUpdatePriority(url, true)) return;
  if (!dataSource) return;
  auto self = std::static_pointer_cast<QZRequestWrapperDelegate>(shared_from_this());
  // The type picks the service call: 1 and 4 go to the account avatar, 2 to the group avatar, and
  // other values start no request.
  switch (dataSource->getAvatarType()) {
    case 1:
    case 4: imageLoaderAdapterServices()->accountAvatarUrlScaleToSize(self, url, dataSource->avatarScaleToSize()); break;
    case 2: imageLoaderAdapterServices()->groupAvatarUrlScaleToSize(self, url, dataSource->avatarScaleToSize()); break;
    default: break;
  }
}

void QZImageLoaderAdapter::storeAvatarLoaderForKeyExclusive(const std::shared_ptr<QZAvatarLoader>& loader,
                                                            const std::string& url, bool exclusive) {
  if (!loader || url.empty()) return;
  // With exclusive set, a loader waiting under URL A that now asks for B leaves A's list first; a
  // place it already has under B is kept.
  if (exclusive) removeAvatarLoaderExceptKey(loader, url);
  // The subscript creates an empty list for the first loader of a URL. The check that follows
  // keeps a loader from entering twice, so one download calls it once.
  auto& list = avatarLoaders_[url];
  for (const auto& m : list)
    if (m->holds(loader)) return;
  list.push_back(mockOf(loader));
}

void QZImageLoaderAdapter::removeAvatarLoaderExceptKey(const std::shared_ptr<QZAvatarLoader>& loader,
                                                       const std::optional<std::string>& exceptURL) {
  if (avatarLoaders_.empty() || !loader) return;
  // Emptied URLs are collected and erased after the loop, because erasing a map entry while the
  // loop stands on it would invalidate its iterator.
  std::vector<std::string> marked;
  for (auto& [url, list] : avatarLoaders_) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m->holds(loader); });
    if (it == list.end()) continue;
    // The loader keeps its position under the excepted URL; with nullopt, as removeAvatarLoader
    // passes, no URL is spared.
    if (exceptURL && url == *exceptURL) continue;
    // Removing one match is enough, since storeAvatarLoaderForKeyExclusive refuses duplicates.
    list.erase(it);
    if (list.empty()) marked.push_back(url);
  }
  for (const auto& url : marked) avatarLoaders_.erase(url);
}

void QZImageLoaderAdapter::avatarRequestDidFinishDroppedSucceed(const std::string& url, bool dropped, bool succeeded) {
  auto it = avatarLoaders_.find(url);
  if (it == avatarLoaders_.end()) return;
  // The list is copied and its entry erased before any loader is called, because a loader may ask
  // for an avatar again from its callback and so change the map under the iterator.
  const std::vector<std::shared_ptr<QZMockLoader>> waiting = it->second;
  avatarLoaders_.erase(it);
  // After a drop or a failure the waiting loaders are forgotten without a call; they have to ask
  // again to get the avatar.
  if (dropped || !succeeded) return;
  ImagePtr avatar = QZCache::sharedCache()->avatarForURLFromDisk(url, true);
  for (const auto& m : waiting)
    if (auto loader = std::static_pointer_cast<QZAvatarLoader>(m->loader()))
      loader->avatarDidFinishLoadForURLSucceed(avatar, url, true);
}

// --- Status pictures ---

std::string QZImageLoaderAdapter::cacheKeyForLoaderURL(const std::shared_ptr<QZImageSourceLoader>& loader,
                                                       const std::string& url) const {
  // The data source may name its own key for a URL; otherwise the cache derives one from the URL.
  // Storing, finishing and cancelling all meet through this key, so a data source has to give the
  // same answer for the same URL while a download runs.
  auto source = loader ? loader->getImageDataSource() : nullptr;
  if (source)
    if (auto key = source->cacheKeyForImageSourceURL(url)) return *key;
  return QZCache::cacheKeyForURL(url);
}

void QZImageLoaderAdapter::queueImageDownload(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& url,
                                              const std::string& key, unsigned cacheType, unsigned kind) {
  // A leading slash marks a file on this device. It is never entered in imagesLoaders_, so the
  // cancel methods do not reach it.
  if (!url.empty() && url.front() == '/') return loadLocalPicture(loader, url, key, cacheType, kind);
  // Done before the queue check, so that a loader asking during a running transfer takes over its
  // result instead of being left out.
  storeImageSourceLoaderForKey(loader, key);
  if (dispatcher()->isOnRequestQueueWithTransferURLUpdatePriority(url, true)) return;
  // The order is a contract with the finish and progress reports, which read by position: cache
  // type 2 and raw data under key k give [2, k, 1].
  platform::Value description = platform::Value::array({cacheType, key, kind});
  imageLoaderAdapterServices()->statusesImageSourceUrlCacheTypeScaleToSizeUserInfo(
      std::static_pointer_cast<QZRequestWrapperDelegate>(shared_from_this()), url, cacheType,
      loader ? loader->optimalImageSize() : nullptr, description);
}

QZImageLoaderAdapter::ImagePtr QZImageLoaderAdapter::imageWithLoaderForURLCacheTypeFromNetwork(
    const std::shared_ptr<QZImageSourceLoader>& loader, const std::optional<std::string>& url, unsigned cacheType,
    bool fromNetwork) {
  if (!url || url->empty()) return nullptr;
  const std::string key = cacheKeyForLoaderURL(loader, *url);
  ImagePtr image = QZCache::sharedCache()->imageForCacheKeyImageType(key, cacheType);
  if (image || !fromNetwork) return image;
  // Kind 0 asks for a decoded picture, so the answer comes through
  // imageSourceLoaderDidFinishLoadCacheKeySucceed.
  queueImageDownload(loader, *url, key, cacheType, 0);
  return nullptr;
}

namespace {

bool isInsideModuleFolder(const std::string& path, unsigned folderCode) {
  namespace fs = std::filesystem;
  if (path.empty() || path.front() != '/') return false;
  // The false asks that the folder not be created: a mere check leaves the disk as it is, and
  // without a folder no path can lie inside it.
  auto folder = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(folderCode, kCachesArea, false);
  if (!folder) return false;
  std::error_code ec;
  // Both paths are resolved before comparing, so that links and parent steps count by where they
  // lead: a path written as root/../x.jpg resolves to a place beside root and is refused. The file
  // itself need not exist for this.
  const fs::path root = fs::weakly_canonical(*folder, ec);
  if (ec) return false;
  const fs::path file = fs::weakly_canonical(path, ec);
  if (ec) return false;
  // Compares whole path components, not characters. With root /c/pics, the file /c/pics/a.jpg uses
  // up the root and leaves a.jpg, giving true; /c/pics2/a.jpg differs at pics2, and /c/pics itself
  // leaves nothing over, so both give false.
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return r == root.end() && f != file.end();
}

}  // namespace

bool QZImageLoaderAdapter::isUnsentPicturePath(const std::string& path) {
  return isInsideModuleFolder(path, kUnsendPicturesDirectory);
}

bool QZImageLoaderAdapter::isLocalPicturePath(const std::string& path) {
  return isInsideModuleFolder(path, kUnsendPicturesDirectory) || isInsideModuleFolder(path, kPickedPicturesDirectory);
}

// A picture of this device (one sent from here still names its file) goes
// into the cache as a download would, so that saving and zooming find it
// there; nothing outside the module's own folders is read.
void QZImageLoaderAdapter::loadLocalPicture(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& path,
                                            const std::string& key, unsigned cacheType, unsigned kind) {
  // Only a weak pointer goes along, so a view closed during the copy is released and simply not
  // called. The adapter is not captured either and may be gone before the work ends.
  std::weak_ptr<QZImageSourceLoader> weak = loader;
  // Copying and decoding can be slow, so they run in the background; the loader is called back on
  // the main queue.
  platform::dispatch::globalQueue().async([weak, path, key, cacheType, kind] {
    // The folder check stands first, so for a path outside the two folders the copy is not
    // attempted and the loader hears a failure.
    const bool copied = isLocalPicturePath(path) &&
                        QZCache::sharedCache()->copyImageWithCacheKeyImageTypeSrcPath(key, cacheType, path);
    ImagePtr image;
    std::optional<platform::Data> data;
    // Only the form asked for is read back from the cache: bytes for kind 1, a picture for kind 0.
    if (copied && kind == 1) data = QZCache::sharedCache()->imageDataForCacheKeyImageType(key, cacheType);
    if (copied && kind == 0) image = QZCache::sharedCache()->imageForCacheKeyImageType(key, cacheType);
    platform::dispatch::mainQueue().async([weak, key, kind, copied, image, data] {
      auto loader = weak.lock();
      if (!loader) return;
      // Success needs both steps, the copy and the reading back; a file that was copied but cannot
      // be read is reported as failed.
      if (kind == 1) loader->imageDataSourceLoaderDidFinishLoadCacheKeySucceed(data, key, copied && data);
      else if (kind == 0) loader->imageSourceLoaderDidFinishLoadCacheKeySucceed(image, key, copied && image);
    });
  });
}

std::optional<platform::Data> QZImageLoaderAdapter::imageDataWithLoaderForURLCacheTypeFromNetwork(
    const std::shared_ptr<QZImageSourceLoader>& loader, const std::optional<std::string>& url, unsigned cacheType,
    bool fromNetwork) {
  if (!url || url->empty()) return std::nullopt;
  if (url->find(kUnsendMarker) != std::string::npos) {
    // A picture not yet sent lies on this device; nothing outside its
    // folder is read, whatever the text says.
    if (!isUnsentPicturePath(*url)) return std::nullopt;
    // Read straight from the file on the calling thread, without the cache and whatever
    // fromNetwork says.
    return platform::Data::dataWithContentsOfFile(*url);
  }
  const std::string key = cacheKeyForLoaderURL(loader, *url);
  auto data = QZCache::sharedCache()->imageDataForCacheKeyImageType(key, cacheType);
  if (data || !fromNetwork) return data;
  // Kind 1 asks for raw bytes, which arrive later through
  // imageDataSourceLoaderDidFinishLoadCacheKeySucceed.
  queueImageDownload(loader, *url, key, cacheType, 1);
  return std::nullopt;
}

void QZImageLoaderAdapter::asyncLoadImageWithLoaderForURLCacheTypeImageTypeFromNetworkCompletedBlock(
    const std::shared_ptr<QZImageSourceLoader>& loader, const std::optional<std::string>& url, unsigned cacheType,
    unsigned kind, bool fromNetwork, CompletedBlock completed) {
  if (!url || url->empty()) {
    if (completed) completed(nullptr);
    return;
  }
  const std::string key = cacheKeyForLoaderURL(loader, *url);
  std::weak_ptr<QZImageLoaderAdapter> weak = weak_from_this();
  QZCache::sharedCache()->imageForCacheKeyImageTypeCompletedBlock(
      key, cacheType, [weak, loader, url = *url, key, cacheType, kind, fromNetwork, completed](ImagePtr image) {
        // The block hears the cache result first and gets null on a miss, even when a download
        // follows. The kind has no effect on this lookup; it decides which loader method the
        // download answers.
        if (completed) completed(image);
        auto self = weak.lock();
        if (!image && fromNetwork && self) self->queueImageDownload(loader, url, key, cacheType, kind);
      });
}

void QZImageLoaderAdapter::storeImageSourceLoaderForKey(const std::shared_ptr<QZImageSourceLoader>& loader,
                                                        const std::string& key) {
  if (!loader || key.empty()) return;
  // Replaces an earlier entry, so if A and then B ask for the same key, only B is answered.
  imagesLoaders_[key] = mockOf(loader);
}

// Null means either that nobody waits under the key or that the holder no longer yields its
// loader; callers treat both alike.
std::shared_ptr<QZImageSourceLoader> QZImageLoaderAdapter::imageLoaderForKey(const std::string& key) const {
  auto it = imagesLoaders_.find(key);
  if (it == imagesLoaders_.end()) return nullptr;
  return std::static_pointer_cast<QZImageSourceLoader>(it->second->loader());
}

void QZImageLoaderAdapter::removeImageSourceLoaderCancelRequest(const std::shared_ptr<QZImageSourceLoader>& loader,
                                                                bool cancelRequest) {
  if (!loader || imagesLoaders_.empty()) return;
  // The keys are gathered first, since erasing inside the loop would invalidate its iterator and
  // the cancel step needs them after the entries are gone.
  std::vector<std::string> keys;
  for (const auto& [key, m] : imagesLoaders_)
    if (m->holds(loader)) keys.push_back(key);
  for (const auto& key : keys) imagesLoaders_.erase(key);
  if (cancelRequest)
    for (const auto& key : keys) dispatcher()->cancelTransferingRequestWithURLPrefix(key);
}

bool QZImageLoaderAdapter::imageSourceDownLoadFinishedForLoaderUrl(const std::shared_ptr<QZImageSourceLoader>& loader,
                                                                   const std::string& url) {
  auto it = imagesLoaders_.find(cacheKeyForLoaderURL(loader, url));
  // True also when this loader is not the one waiting, because it never asked, was answered
  // already or was replaced by a later one. It therefore means nothing is pending for this loader,
  // not that a picture has arrived.
  if (it == imagesLoaders_.end() || !it->second->holds(loader)) return true;
  return dispatcher()->imageSourceTransferFinishedWithURLPrefix(url);
}

void QZImageLoaderAdapter::cancelRequestForLoaderUrl(const std::shared_ptr<QZImageSourceLoader>& loader,
                                                     const std::string& url) {
  const std::string key = cacheKeyForLoaderURL(loader, url);
  auto it = imagesLoaders_.find(key);
  // Only the loader registered for the key may cancel; one that was replaced must not stop a
  // transfer its successor waits for.
  if (it == imagesLoaders_.end() || !it->second->holds(loader)) return;
  // A finished transfer is left alone and its entry kept, so that the report still finds the
  // loader.
  if (imageSourceDownLoadFinishedForLoaderUrl(loader, url)) return;
  imagesLoaders_.erase(key);
  dispatcher()->cancelTransferingRequestWithURLPrefix(key);
}

bool QZImageLoaderAdapter::isImageSourceRequestWrapper(const QZRequestWrapper& wrapper) {
  // Avatar and picture requests report to the same delegate methods, and this key alone tells them
  // apart, so an avatar wrapper must not carry it.
  return wrapper.hasUserInfoForKey(kImageLoaderAdapterCustomUserInfoKey);
}

void QZImageLoaderAdapter::imageResourceRequestDidFinishDroppedSucceed(const Wrapper& wrapper, bool dropped,
                                                                       bool succeeded) {
  auto list = wrapper->userInfoValue<platform::Value>(kImageLoaderAdapterCustomUserInfoKey);
  // The description needs its three entries; a report without them cannot be matched to a loader
  // and is ignored.
  if (!list || !list->is_array() || list->size() < 3) return;
  const unsigned cacheType = static_cast<unsigned>(platform::intOf((*list)[0]));
  const std::string key = (*list)[1].is_string() ? (*list)[1].get<std::string>() : "";
  const int kind = platform::intOf((*list)[2]);
  // A drop yields no loader, so the entry is erased below and the view is not called.
  auto loader = dropped ? nullptr : imageLoaderForKey(key);
  // Erased before the loader is called, so that a new request made from the callback registers
  // afresh and is not wiped out afterwards.
  imagesLoaders_.erase(key);
  if (!loader) return;
  if (kind == 1) {
    std::optional<platform::Data> data;
    // Raw bytes need no decoding and are read at once, unlike the picture below; after a failure
    // the loader gets empty data and false.
    if (succeeded) data = QZCache::sharedCache()->imageDataForCacheKeyImageType(key, cacheType);
    loader->imageDataSourceLoaderDidFinishLoadCacheKeySucceed(data, key, succeeded);
  } else if (kind == 0) {
    if (!succeeded) return loader->imageSourceLoaderDidFinishLoadCacheKeySucceed(nullptr, key, false);
    platform::log::debug(kImageLoaderAdapterTag, platform::format("[%d] %s cacheKey = %@", {__LINE__, __func__, key}));
    // A camera-sized picture takes tens of milliseconds to decode: that
    // happens off the main thread, and the view hears once it is done.
    std::weak_ptr<QZImageSourceLoader> weak = loader;
    QZCache::sharedCache()->imageForCacheKeyImageTypeCompletedBlock(key, cacheType, [weak, key](ImagePtr image) {
      if (auto view = weak.lock()) view->imageSourceLoaderDidFinishLoadCacheKeySucceed(image, key, true);
    });
  }
}

// --- Reports ---

void QZImageLoaderAdapter::didDropRequestWrapperError(const Wrapper& wrapper, const std::optional<platform::Error>&) {
  if (!wrapper) return;
  // Drops take the same two paths as finished requests, only to clear the waiting entries:
  // pictures by the key in their description, avatars by the wrapper's URL.
  if (isImageSourceRequestWrapper(*wrapper))
    imageResourceRequestDidFinishDroppedSucceed(wrapper, true, false);
  else
    avatarRequestDidFinishDroppedSucceed(wrapper->url().value_or(""), true, false);
}

void QZImageLoaderAdapter::requestWrapperResponseWrapperRequestDidFinish(const Wrapper& wrapper,
                                                                         const std::shared_ptr<QZResponseWrapper>& response,
                                                                         const Request&) {
  if (!wrapper) return;
  // A missing response counts as a failure, just like an invalid one.
  const bool succeeded = response && response->isValidResponse();
  if (isImageSourceRequestWrapper(*wrapper))
    imageResourceRequestDidFinishDroppedSucceed(wrapper, false, succeeded);
  else
    avatarRequestDidFinishDroppedSucceed(wrapper->url().value_or(""), false, succeeded);
}

void QZImageLoaderAdapter::requestWrapperRequestProgressMonitor(const Wrapper& wrapper, const Request&,
                                                                const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  // Progress is passed on for pictures only; avatar loaders hear just the end.
  if (!wrapper || !isImageSourceRequestWrapper(*wrapper)) return;
  auto list = wrapper->userInfoValue<platform::Value>(kImageLoaderAdapterCustomUserInfoKey);
  if (!list || !list->is_array() || list->size() < 3) return;
  const std::string key = (*list)[1].is_string() ? (*list)[1].get<std::string>() : "";
  const int kind = platform::intOf((*list)[2]);
  // Looked up without erasing, since more progress reports and the final one still need the entry.
  auto loader = imageLoaderForKey(key);
  if (!loader) return;
  if (kind == 0) loader->imageSourceLoaderWithCacheKeyProgressMonitor(key, monitor);
  if (kind == 1) loader->imageDataSourceLoaderWithCacheKeyProgressMonitor(key, monitor);
}
