/*
 * Links a finished picture upload into the disk cache under the addresses the server gives it. A
 * leaf names its file with computeUploadingDocPath; on success imageTaskDidSuccess takes the
 * fetched file id, builds three addresses from it and links the local original under them, then
 * runs the document steps. The success handlers of both classes here end in that one method, the
 * cover's only adding a log line.
 */
#include "media/QZImageUploadTask.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Url.h"

namespace {
constexpr const char* kImageUploadTag = "QZImageUploadTask";
}

std::vector<std::shared_ptr<QZImageSource>> QZImageUploadTask::sourcesOf(
    const std::shared_ptr<QZCompositeImageSource>& composite) {
  // A missing composite counts as no pictures, and containerOf then answers null instead of an
  // empty container.
  if (!composite || !composite->imageSources()) return {};
  return *composite->imageSources();
}

std::string QZImageUploadTask::fileServerBaseURL() {
  auto base = platform::URL::URLWithString(QZDudizServicesContext::defaultContext()->serverBaseURL());
  std::string host = base ? base->host().value_or("") : std::string();
  // The port is part of the server's address: without it the links name
  // no server when the base is not on the default port.
  if (base && base->port()) host += platform::format(":%d", {*base->port()});
  return platform::format("http://%@", {host}) + kFileServerPath;
}

QZImageUploadTask::Addresses QZImageUploadTask::addressesOfFileId(const std::string& fileId) {
  const std::string base = fileServerBaseURL();
  return {base + fileId, base + platform::format("%@?thumbnail", {fileId}), base + platform::format("%@?big", {fileId})};
}

std::optional<std::string> QZImageUploadTask::computeUploadingDocPath() {
  // The path is looked up by the same original address that imageTaskDidSuccess links from, so the
  // file uploaded and the file linked are one.
  if (!imageSource_ || imageSource_->original.empty()) return std::nullopt;
  return QZCacheUtlities::imageFullPathForCacheKeyImageType(QZCache::cacheKeyForURL(imageSource_->original),
                                                             QZCacheImageTypeOriginal);
}

void QZImageUploadTask::imageTaskDidSuccess() {
  // A cancelled or failed task stops here and skips the document steps as well.
  if (isCanceled() || isFailed()) return;
  // A container has no file of its own: its leaves make their links, and it goes straight to the
  // document steps.
  if (!subTasks() && imageSource_) {
    if (auto id = fetchedFileId(); id && !id->empty()) {
      const Addresses a = addressesOfFileId(*id);
      auto cache = QZCache::sharedCache();
      const std::string& original = imageSource_->original;
      // A missing source file is skipped by the cache.
      cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, a.big, QZCacheImageTypePreview);
      cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, a.big,
                                                 QZCacheImageTypeBlurredPreview);
      cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, a.plain, QZCacheImageTypeMiddle);
      cache->linkImageFromURLSourceTypeToURLType(original, QZCacheImageTypeOriginal, a.thumbnail,
                                                 QZCacheImageTypeThumbnail);
    }
  }
  documentTaskDidSuccess();
}

void QZImageUploadTask::taskDidSuccess() { imageTaskDidSuccess(); }

void QZVideoCoverUploadTask::taskDidSuccess() {
  if (!subTasks() && !isCanceled() && !isFailed())
    platform::log::debug(kImageUploadTag, platform::format("[%d] %s video cover upload success...", {__LINE__, __func__}));
  imageTaskDidSuccess();
}
