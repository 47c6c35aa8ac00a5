/*
 * Keeps one picture's URLs and fills them from what is known. For server pictures the original's
 * URL is derived from the middle or thumbnail one. For pictures picked on the device, the two
 * fetch methods look in the shared cache first, then ask the photo library for the asset, store
 * its image in the cache, and set the URL field only after the store has succeeded.
 */
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "platform/core/Log.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"

#include <cstdint>

namespace {
constexpr const char* kImageSourceTag = "QZImageSource";
constexpr const char* kOriginalQuery = "?original";
constexpr const char* kPickedOriginalQuery = "?origin";
std::string orNull(const std::string& s) { return s.empty() ? "(null)" : s; }
}  // namespace

// The id is the hash of the object's address cut to 32 bits, so it may be negative. Setting an
// empty id makes the next read generate one again.
const std::string& QZImageSource::fileId() {
  if (fileId_.empty()) {
    auto identity = static_cast<int32_t>(std::hash<const void*>()(this));
    fileId_ = std::to_string(identity);
  }
  return fileId_;
}

// Tests only the end of the type, so a prefix before "image/gif" is allowed; the match is case
// sensitive.
bool QZImageSource::isGifImage() const {
  static const std::string gif = "image/gif";
  return fileType.size() >= gif.size() && fileType.compare(fileType.size() - gif.size(), gif.size(), gif) == 0;
}

// The middle URL wins and gets the query appended as it is. Otherwise the thumbnail, or failing
// that the original, loses its query first: "a/b.jpg?small" becomes "a/b.jpg?original". With no
// URL at all, nothing changes.
void QZImageSource::getOriginalImage() {
  if (!middle.empty()) {
    original = middle + kOriginalQuery;
    return;
  }
  const std::string& from = !thumbnail.empty() ? thumbnail : original;
  if (from.empty()) return;
  std::string base = from.substr(0, from.find('?'));
  if (!base.empty()) original = base + kOriginalQuery;
}

std::string QZImageSource::description() const {
  return "<QZImageSource thumbnail:" + orNull(thumbnail) + " middle:" + orNull(middle) +
         " original:" + orNull(original) + " fileType:" + orNull(fileType) + ">";
}

const std::shared_ptr<platform::media::PhotoLibrary>& QZImageSource::assetLibrary() {
  if (!assetLibrary_) assetLibrary_ = platform::media::PhotoLibrary::shared();
  return assetLibrary_;
}

void QZImageSource::fetchThumbImage() {
  // Nothing to do when a thumbnail is known or no device picture was picked.
  if (!thumbnail.empty() || rawFileUrl.empty()) return;
  auto cache = QZCache::sharedCache();
  if (cache->hasImageForURLImageType(rawFileUrl, QZCacheImageTypeThumbnail)) {
    thumbnail = rawFileUrl;
    return;
  }
  // The callbacks hold the source weakly, so a pending fetch does not keep it alive. The source
  // must be owned by a shared pointer, or the lock fails and the field is never set.
  std::weak_ptr<QZImageSource> weak = weak_from_this();
  const std::string url = rawFileUrl;
  assetLibrary()->assetForURLResultBlockFailureBlock(
      url,
      [weak, cache, url](std::shared_ptr<platform::media::Asset> asset) {
        if (!asset) return;
        cache->storeImageForURLImageTypeFinishedBlock(asset->thumbnail(), url, QZCacheImageTypeThumbnail,
                                                      [weak, url](bool stored) {
                                                        auto self = weak.lock();
                                                        if (self && stored) self->thumbnail = url;
                                                      });
      },
      [](const platform::Error& error) { platform::log::error(kImageSourceTag, "error=" + error.localizedDescription()); });
}

void QZImageSource::fetchOrignImage(std::function<void()> completion) {
  if (!original.empty() || rawFileUrl.empty()) return;
  // The added query keeps the original's cache URL distinct from the thumbnail's, which is the
  // bare rawFileUrl.
  const std::string url = rawFileUrl + kPickedOriginalQuery;
  auto cache = QZCache::sharedCache();
  if (cache->hasImageForURLImageType(url, QZCacheImageTypeOriginal)) {
    original = url;
    if (completion) completion();
    return;
  }
  std::weak_ptr<QZImageSource> weak = weak_from_this();
  // The library is asked with the bare URL, since the query belongs only to the cache key.
  assetLibrary()->assetForURLResultBlockFailureBlock(
      rawFileUrl,
      [weak, cache, url, completion = std::move(completion)](std::shared_ptr<platform::media::Asset> asset) {
        if (!asset) return;
        auto picture = UIImage_QZ_Utility::normalizedLocalImage(asset->fullScreenImage());
        cache->storeImageForURLImageTypeFinishedBlock(picture, url, QZCacheImageTypeOriginal,
                                                      [weak, url, completion](bool stored) {
                                                        auto self = weak.lock();
                                                        // If the source is gone or the store failed, the
                                                        // completion is not run.
                                                        if (!self || !stored) return;
                                                        self->original = url;
                                                        if (completion) completion();
                                                      });
      },
      [](const platform::Error& error) { platform::log::error(kImageSourceTag, "error=" + error.localizedDescription()); });
}
