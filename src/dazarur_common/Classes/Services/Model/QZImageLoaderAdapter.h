#pragma once
// Serves the views that show avatars and status pictures: a cache hit at
// once, else the view is remembered under the URL (avatars, every view in
// the order it asked) or the cache key (pictures, the last view) and one
// download is queued on the transfer queue; when it ends the views are
// answered from the cache. Main thread.
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapperDelegate.h"
#include "platform/core/Data.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}
class QZAvatarDataSource;
class QZAvatarLoader;
class QZCompositeAvatarLoader;
class QZImageSourceLoader;
class QZMockLoader;

class QZImageLoaderAdapter : public QZRequestWrapperDelegate, public std::enable_shared_from_this<QZImageLoaderAdapter> {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  using CompletedBlock = std::function<void(ImagePtr)>;
  static constexpr const char* kUnsendMarker = "Unsend";
  // The unsent pictures of the module lie here (caches area).
  static constexpr unsigned kUnsendPicturesDirectory = 13;
  // Picked pictures (and those sent from this device) wait here, caches area.
  static constexpr unsigned kPickedPicturesDirectory = 110;

  static std::shared_ptr<QZImageLoaderAdapter> init() { return std::make_shared<QZImageLoaderAdapter>(); }

  // Avatars.
  ImagePtr avatarWithLoaderFromNetwork(const std::shared_ptr<QZAvatarLoader>& loader, bool fromNetwork);
  void asyncLoadAvatarWithLoaderFromNetworkCompletedBlock(const std::shared_ptr<QZAvatarLoader>& loader,
                                                          bool fromNetwork, CompletedBlock completed);
  ImagePtr avatarWithCompositeLoaderAtIndexFromNetwork(const std::shared_ptr<QZCompositeAvatarLoader>& loader,
                                                       unsigned index, bool fromNetwork);
  void asyncLoadAvatarWithCompositeLoaderAtIndexFromNetworkCompletedBlock(
      const std::shared_ptr<QZCompositeAvatarLoader>& loader, unsigned index, bool fromNetwork, CompletedBlock completed);
  void loadAvatarWithLoaderDataSourceUrlExclusive(const std::shared_ptr<QZAvatarLoader>& loader,
                                                  const std::shared_ptr<QZAvatarDataSource>& dataSource,
                                                  const std::string& url, bool exclusive);
  void storeAvatarLoaderForKeyExclusive(const std::shared_ptr<QZAvatarLoader>& loader, const std::string& url,
                                        bool exclusive);
  void removeAvatarLoaderExceptKey(const std::shared_ptr<QZAvatarLoader>& loader,
                                   const std::optional<std::string>& exceptURL);
  void removeAvatarLoader(const std::shared_ptr<QZAvatarLoader>& loader) { removeAvatarLoaderExceptKey(loader, std::nullopt); }
  void clearAllAvatarLoaders() { avatarLoaders_.clear(); }
  bool isRequestAvatarURL(const std::string& url) const { return avatarLoaders_.count(url) > 0; }

  // Status pictures; the kind is 0 for a picture, 1 for raw data.
  ImagePtr imageWithLoaderForURLCacheTypeFromNetwork(const std::shared_ptr<QZImageSourceLoader>& loader,
                                                     const std::optional<std::string>& url, unsigned cacheType,
                                                     bool fromNetwork);
  std::optional<platform::Data> imageDataWithLoaderForURLCacheTypeFromNetwork(
      const std::shared_ptr<QZImageSourceLoader>& loader, const std::optional<std::string>& url, unsigned cacheType,
      bool fromNetwork);
  void asyncLoadImageWithLoaderForURLCacheTypeImageTypeFromNetworkCompletedBlock(
      const std::shared_ptr<QZImageSourceLoader>& loader, const std::optional<std::string>& url, unsigned cacheType,
      unsigned kind, bool fromNetwork, CompletedBlock completed);
  void asyncLoadImageWithLoaderForURLCacheTypeFromNetworkCompletedBlock(const std::shared_ptr<QZImageSourceLoader>& loader,
                                                                        const std::optional<std::string>& url,
                                                                        unsigned cacheType, bool fromNetwork,
                                                                        CompletedBlock completed) {
    asyncLoadImageWithLoaderForURLCacheTypeImageTypeFromNetworkCompletedBlock(loader, url, cacheType, 0, fromNetwork,
                                                                              std::move(completed));
  }
  void storeImageSourceLoaderForKey(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& key);
  void removeImageSourceLoaderCancelRequest(const std::shared_ptr<QZImageSourceLoader>& loader, bool cancelRequest);
  void cancelRequestForLoaderUrl(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& url);
  bool imageSourceDownLoadFinishedForLoaderUrl(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& url);
  void clearAllImageSourceLoaders() { imagesLoaders_.clear(); }
  bool isRequestImageSourceURL(const std::string& key) const { return imagesLoaders_.count(key) > 0; }

  // The transfer queue's reports.
  void didDropRequestWrapperError(const Wrapper& wrapper, const std::optional<platform::Error>& error) override;
  void requestWrapperResponseWrapperRequestDidFinish(const Wrapper& wrapper,
                                                     const std::shared_ptr<QZResponseWrapper>& response,
                                                     const Request& request) override;
  void requestWrapperRequestProgressMonitor(const Wrapper& wrapper, const Request& request,
                                            const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;

  // Whether a local path lies inside the module's own unsent-picture folder.
  static bool isUnsentPicturePath(const std::string& path);
  // Whether it lies in that folder or in the picked-pictures one: the local
  // pictures a view may show in place of a download.
  static bool isLocalPicturePath(const std::string& path);

 private:
  std::string cacheKeyForLoaderURL(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& url) const;
  void queueImageDownload(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& url,
                          const std::string& key, unsigned cacheType, unsigned kind);
  void avatarRequestDidFinishDroppedSucceed(const std::string& url, bool dropped, bool succeeded);
  void imageResourceRequestDidFinishDroppedSucceed(const Wrapper& wrapper, bool dropped, bool succeeded);
  void loadLocalPicture(const std::shared_ptr<QZImageSourceLoader>& loader, const std::string& path,
                        const std::string& key, unsigned cacheType, unsigned kind);
  static bool isImageSourceRequestWrapper(const QZRequestWrapper& wrapper);
  std::shared_ptr<QZImageSourceLoader> imageLoaderForKey(const std::string& key) const;

  // URL -> the waiting loaders, in the order they asked.
  std::map<std::string, std::vector<std::shared_ptr<QZMockLoader>>> avatarLoaders_;
  // Cache key -> the last loader that asked.
  std::map<std::string, std::shared_ptr<QZMockLoader>> imagesLoaders_;
};
