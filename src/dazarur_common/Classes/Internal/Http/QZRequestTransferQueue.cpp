/*
 * Runs uploads and downloads, holds the excess in its own pending list, and reports byte progress
 * to delegates from one shared timer. A downloaded picture takes a longer way: it is read or
 * decoded, then moved into the cache or sent to the image optimizer, and only after that is the
 * finish reported. Until then its wrapper stays in the running list and keeps its place, so each
 * late step checks that it is still listed. Other downloads move from the temporary path to their
 * destination. Lists and monitors belong to the main thread; decoding alone is sent to a worker
 * here.
 */
#include "dazarur_common/Classes/Internal/Http/QZRequestTransferQueue.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/QZImageOptimizationTask.h"
#include "media/QZImageOptimizer.h"
#include "platform/core/Date.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetErrors.h"
#include "platform/net/NetworkQueue.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"

#include <filesystem>

namespace {

constexpr const char* kRequestTransferQueueTag = "QZRequestTransferQueue";

// A missing text never matches. A text shorter than the prefix does not match either, because
// compare then sees different lengths.
bool startsWith(const std::optional<std::string>& text, const std::string& prefix) {
  return text && text->compare(0, prefix.size(), prefix) == 0;
}

// Item 2 of the download description: 0 picture, 1 data.
int imageKindOf(const QZRequestWrapper& w) {
  auto list = w.userInfoValue<platform::Value>(QZRequestTransferQueue::kCustomUserInfoKey);
  // A missing, malformed or short list counts as 0, a picture. Three items are needed because the
  // third is read.
  if (!list || !list->is_array() || list->size() < 3) return 0;
  return platform::intOf((*list)[2]);
}

unsigned cropTypeOf(const QZRequestWrapper& w) {
  // A wrapper without a crop type counts as type 0.
  return w.userInfoValue<unsigned>(QZRequestTransferQueue::kImageCropTypeKey).value_or(0);
}

bool isValidStatus(const std::shared_ptr<platform::net::HttpRequest>& r) {
  const int s = r->responseStatusCode();
  // A partial answer, 206, passes like 200; 304 and 404 do not.
  return s >= 200 && s <= 299;
}

bool fileExists(const std::string& path) {
  // The error code keeps the call from throwing; a path that cannot be examined counts as absent,
  // and so does a directory.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::shared_ptr<QZRequestTransferQueue> QZRequestTransferQueue::init() {
  std::shared_ptr<QZRequestTransferQueue> q(new QZRequestTransferQueue());
  q->setUp();
  return q;
}

// Stops the timer here; the base destructor runs afterwards and cancels what is still on the
// network queue.
QZRequestTransferQueue::~QZRequestTransferQueue() { invalidProgressMonitorTimer(); }

// Asked anew at each call, so the answer can change between two calls as the connection changes.
int QZRequestTransferQueue::maxConcurrencyCount() const {
  return platform::net::Reachability::reachabilityForInternetConnection()->isReachableViaWiFi() ? 2 : 1;
}

void QZRequestTransferQueue::shouldChangeMaxConcurrentCount() {
  // Brings the network queue's limit, set once in setUp, in line with the present connection.
  // Waiting wrappers are not started from here.
  if (maxConcurrencyCount() != requestQueue_->maxConcurrentOperationCount())
    requestQueue_->setMaxConcurrentOperationCount(maxConcurrencyCount());
}

bool QZRequestTransferQueue::isValidRequestWrapper(const WrapperPtr& wrapper) {
  if (!QZRequestQueue::isValidRequestWrapper(wrapper)) return false;
  bool duplicate = hasSameFingerprintInDataSourceRequestWrapper(&runningRequests_, wrapper);
  if (!duplicate) {
    // Pending wrappers are searched only if none is running with this fingerprint. A waiting one
    // moves up to priority 5, since it was asked for again, and the new wrapper is dropped in its
    // favour.
    if (WrapperPtr waiting = requestWrapperFromDataSourceMatchFingerprint(pendingRequests_, wrapper->fingerprint())) {
      waiting->setPriority(5);
      duplicate = true;
    }
  }
  if (duplicate) dropRequestErrorFromPendingList(wrapper, queueError(kDuplicateReason), false);
  return !duplicate;
}

// Prepares the request before it enters a list, because one that enters the running list goes
// straight to the network queue.
void QZRequestTransferQueue::addRequestWrapper(const WrapperPtr& wrapper) {
  if (!wrapper || !isValidRequestWrapper(wrapper)) return;
  auto request = wrapper->getHttpRequest();
  request->setUseCookiePersistence(false);
  std::weak_ptr<QZRequestQueue> weak = weak_from_this();
  // The block is stored in the request itself, so a strong pointer to the request would keep it
  // alive for good.
  std::weak_ptr<platform::net::HttpRequest> weakRequest = request;
  // Only the first number, the bytes since the last report, is used; the total is added up in the
  // monitor.
  auto report = [weak, weakRequest](long long delta, long long) {
    auto self = std::static_pointer_cast<QZRequestTransferQueue>(weak.lock());
    auto r = weakRequest.lock();
    if (self && r) self->requestDidTransferBytes(r, delta);
  };
  if (wrapper->isDownload())
    request->setBytesReceivedBlock(report);
  else
    request->setBytesSentBlock(report);
  // Runs after the setup above, so the caller's block has the last word on the request.
  if (wrapper->configBlock()) wrapper->configBlock()(wrapper, request);
  // Counts the running list, which includes pictures still being processed after their download.
  // With a limit of 2 and two listed, a third wrapper waits here, where its priority can still
  // change.
  if (static_cast<int>(runningRequests_.size()) < maxConcurrencyCount())
    addToRunningList(wrapper);
  else
    addToPendingList(wrapper);
}

QZRequestQueue::WrapperPtr QZRequestTransferQueue::optimalRequestWrapperFromPendingList() {
  return requestWrapperWithHighestPriorityFromSource(pendingRequests_);
}

QZRequestQueue::WrapperPtr QZRequestTransferQueue::requestWrapperFromDataSourceMatchFingerprint(
    const WrapperList& list, const std::string& fingerprint) {
  for (const auto& w : list)
    if (w->fingerprint() == fingerprint) return w;
  return nullptr;
}

bool QZRequestTransferQueue::isOnRequestQueueWithURLUpdatePriority(const std::optional<std::string>& url,
                                                                   bool updatePriority) {
  // Without a url nothing can match. Otherwise the test is whether a wrapper's url begins with the
  // given one, and running wrappers are searched first because their priority no longer matters.
  if (!url) return false;
  for (const auto& w : runningRequests_)
    if (startsWith(w->url(), *url)) return true;
  for (const auto& w : pendingRequests_)
    if (startsWith(w->url(), *url)) {
      if (updatePriority) w->setPriority(5);
      return true;
    }
  return false;
}

// True while a matching picture has arrived but is still being worked on. A missing url also gives
// true; a waiting or unknown one gives false.
bool QZRequestTransferQueue::isImageSourceRequestFinishedWithURL(const std::optional<std::string>& url) const {
  if (!url) return true;
  for (const auto& w : runningRequests_)
    if (startsWith(w->url(), *url)) return w->userInfoValue<bool>(kIsFinishedKey).value_or(false);
  return false;
}

// --- Progress ---

void QZRequestTransferQueue::queueRequestDidStart(const RequestPtr& request) {
  // An upload's length is known from its body, so its progress can begin at the start. A download
  // has to wait for the response headers.
  if (WrapperPtr w = mappedRequestWrapperForRequest(request); w && w->method() && w->method()->isPostMethod())
    activeProgressMonitorWithRequestContentLength(w, w->postDataContentLength());
}

void QZRequestTransferQueue::queueRequestDidRecieveResponseHeaders(const RequestPtr& request) {
  WrapperPtr w = mappedRequestWrapperForRequest(request);
  if (!w || !w->method() || !w->method()->isGetMethod()) return;
  // Stays -1, the monitor's mark for unknown, when the answer carries no length.
  long long length = -1, offset = 0;
  const auto& headers = request->responseHeaders();
  if (auto it = headers.find("Content-Length"); it != headers.end()) length = std::atoll(it->second.c_str());
  // "bytes <start>-<end>/<total>": a resumed answer counts from its start.
  if (auto it = headers.find("Content-Range"); it != headers.end() && request->responseStatusCode() == 206) {
    // Skips the unit word, and atoll then stops at the dash: "bytes 500-999/1000" gives 500.
    auto pos = it->second.find_first_of("0123456789");
    if (pos != std::string::npos) offset = std::atoll(it->second.c_str() + pos);
  }
  // The length of a resumed answer covers only the remaining part. With 500 bytes to come from
  // offset 500, the maximum becomes 1000. An unknown length stays -1, whatever the offset.
  activeProgressMonitorWithRequestContentLength(w, length >= 0 && offset > 0 ? length + offset : length);
  // Has to follow the line above, since the monitor refuses a count greater than its maximum.
  if (offset > 0 && length >= 0) w->progressMonitor()->setCurrentBytes(offset);
}

void QZRequestTransferQueue::activeProgressMonitorWithRequestContentLength(const WrapperPtr& wrapper, long long length) {
  // Used without a check, so a wrapper in this queue must have a monitor.
  const auto& monitor = wrapper->progressMonitor();
  monitor->requestWillStart();
  monitor->setMaxBytes(length);
  // One repeating timer serves all running transfers; it is made by the first that needs it and
  // made again after the queue has run empty.
  if (!progressMonitorTimer_) {
    // The timer is held by this object, so its block keeps only a weak pointer back and cannot
    // prolong the queue's life.
    std::weak_ptr<QZRequestQueue> weak = weak_from_this();
    progressMonitorTimer_ = platform::Timer::scheduledTimerWithTimeInterval(1.0, true, std::function<void()>([weak] {
      if (auto self = std::static_pointer_cast<QZRequestTransferQueue>(weak.lock())) self->progressMonitorTimerFire();
    }));
  }
}

void QZRequestTransferQueue::requestDidTransferBytes(const RequestPtr& request, long long bytes) {
  // Bytes of a request that has left the running list are ignored.
  if (WrapperPtr w = mappedRequestWrapperForRequest(request)) {
    const auto& monitor = w->progressMonitor();
    monitor->setCurrentBytes(monitor->currentBytes() + bytes);
  }
}

void QZRequestTransferQueue::progressMonitorTimerFire() {
  const double now = platform::Date::now().timeIntervalSince1970();
  // A copy, because a delegate may cancel or add requests while being told.
  const WrapperList running = runningRequests_;
  for (const auto& w : running) {
    const auto& monitor = w->progressMonitor();
    // The small allowance accepts a timer firing slightly early: 0.9995 seconds after the last
    // report still passes, 0.998 does not.
    if (now - monitor->lastNotifyTime() + 0.001 > 1.0) {
      monitor->setLastNotifyTime(now);
      if (auto d = w->delegate()) d->requestWrapperRequestProgressMonitor(w, w->getHttpRequest(), monitor);
    }
  }
}

// Can be called again without effect. The reset matters as much as the invalidation, because a new
// timer is made only when the pointer is null.
void QZRequestTransferQueue::invalidProgressMonitorTimer() {
  if (progressMonitorTimer_) progressMonitorTimer_->invalidate();
  progressMonitorTimer_.reset();
}

void QZRequestTransferQueue::queueNetworkQueueDidFinish() { invalidProgressMonitorTimer(); }

// --- Finishing ---

void QZRequestTransferQueue::requestDidFinish(const RequestPtr& request) {
  // Each early return below that skips the base finish puts it off: the wrapper stays listed until
  // the decoding or the optimizer task ends.
  WrapperPtr w = mappedRequestWrapperForRequest(request);
  // Only a real answer is post-processed; an error page is never cached.
  if (!w || !w->hasUserInfoForKey(kIsRequestImageSourceKey) || !isValidStatus(request))
    return QZRequestQueue::requestDidFinish(request);
  // Marks the download as arrived while the work on the picture goes on;
  // isImageSourceRequestFinishedWithURL reads it.
  w->addUserInfoWithObjectForKey(true, kIsFinishedKey);
  const std::string& temp = w->downloadTemporaryPath();
  const int kind = imageKindOf(*w);
  if (kind == 1) {
    // The bytes go on undecoded. If the file cannot be read, control falls through to the ordinary
    // finish.
    if (auto gif = platform::Data::dataWithContentsOfFile(temp)) return compressionGifImageRawImage(w, *gif);
  } else if (kind == 0) {
    // A big picture takes tens of milliseconds to decode: that happens on a
    // worker, and the finish comes back to the main thread.
    auto self = std::static_pointer_cast<QZRequestTransferQueue>(shared_from_this());
    // Holds the queue, request and wrapper strongly, so they outlive the decoding. The path is
    // captured as a copy, although it is a reference here.
    platform::dispatch::globalQueue().async([self, request, w, temp] {
      auto image = platform::ui::Image::imageWithContentsOfFile(temp);
      // Back to the main thread, because the running list and the wrapper are used there.
      platform::dispatch::mainQueue().async([self, request, w, image] { self->finishDecodedImage(request, w, image); });
    });
    return;
  }
  // Reached for unreadable data and for kinds other than 0 and 1, which need no picture work.
  QZRequestQueue::requestDidFinish(request);
}

void QZRequestTransferQueue::finishDecodedImage(const RequestPtr& request, const WrapperPtr& w,
                                                const std::shared_ptr<platform::ui::Image>& image) {
  // Still ours: a cancel or a clear-out may have ended it meanwhile, and
  // then its download is of no use.
  if (mappedRequestWrapperForRequest(request) != w) return deleteDownloadTempraryFileIfNeed(w);
  // A file that cannot be decoded stores nothing; the request still finishes, and its temporary
  // file is deleted on the way.
  if (image) {
    const std::string& temp = w->downloadTemporaryPath();
    const std::string url = w->url().value_or("");
    auto scale = w->userInfoValue<std::shared_ptr<QZImageSize>>(kScaleSizeKey).value_or(nullptr);
    // Without a scale size both limits are 0, so a picture of any size goes to the optimizer.
    const double sw = scale ? scale->width() : 0, sh = scale ? scale->height() : 0;
    const platform::ui::Size size = image->size();
    // One side reaching its limit is enough. For a limit of 320 x 320, a 320 x 100 picture goes to
    // the optimizer, while 300 x 200 is stored as it is. The finish then waits for the task.
    if (size.width + 0.01 > sw || size.height + 0.01 > sh) return compressionDownloadedImageRawImage(w, image);
    const unsigned type = cropTypeOf(*w);
    if (type == kAvatarType) {
      QZCache::sharedCache()->moveAvartarWithURLSrcPath(url, temp);
    } else {
      // The full-size copy is the downloaded file itself, written before
      // the finish is reported (no re-encoding, nothing left pending).
      if (type == QZCacheImageTypePreview)
        QZCache::sharedCache()->copyImageWithURLImageTypeSrcPath(url, QZCacheImageTypeOriginal, temp);
      // Follows the copy above, since a move takes the file away from its temporary path.
      QZCache::sharedCache()->moveImageWithURLImageTypeSrcPath(url, type, temp);
    }
  }
  // Names the base version on purpose: the override would start the decoding again.
  QZRequestQueue::requestDidFinish(request);
}

// Types without a case of their own, including the 0 that stands for a missing crop type, get
// 0.75.
float QZRequestTransferQueue::jpegQualityForType(unsigned type) {
  switch (type) {
    case 3:
    case 4: return 1.0f;
    case 5: return 0.0f;
    default: return 0.75f;
  }
}

void QZRequestTransferQueue::compressionGifImageRawImage(const WrapperPtr& wrapper, const platform::Data& gif) {
  auto self = std::static_pointer_cast<QZRequestTransferQueue>(shared_from_this());
  // The queue is the task's delegate and the wrapper travels as its user info.
  // completeDeferredFinish takes the wrapper from there to report the finish that was put off.
  auto task = QZImageOptimizationTask::initWithDelegateGifImageSizeUserInfo(
      std::static_pointer_cast<QZImageOptimizationTaskDelegate>(self), gif, QZImageSize::defaultGifImageSize(), wrapper);
  const std::string url = wrapper->url().value_or("");
  task->setCompletionBlock([url](const std::shared_ptr<QZImageOptimizationTask>&, const std::any& result) {
    // The pointer form of any_cast gives null when the result holds another type, and then nothing
    // is stored.
    const auto* data = std::any_cast<platform::Data>(&result);
    if (!data) return;
    QZCache::sharedCache()->storeImageDataForURLImageType(*data, url, QZCacheImageTypeMiddle);
    // The same bytes serve both sizes, so a lookup of either finds the picture.
    QZCache::sharedCache()->storeImageDataForURLImageType(*data, url, QZCacheImageTypePreview);
  });
  QZImageOptimizer::sharedImageOptimizer()->addTask(task);
}

void QZRequestTransferQueue::compressionDownloadedImageRawImage(const WrapperPtr& wrapper,
                                                                const std::shared_ptr<platform::ui::Image>& image) {
  auto self = std::static_pointer_cast<QZRequestTransferQueue>(shared_from_this());
  auto size = wrapper->userInfoValue<std::shared_ptr<QZImageSize>>(kScaleSizeKey).value_or(nullptr);
  auto task = QZImageOptimizationTask::initWithDelegateImageImageSizeUserInfo(
      std::static_pointer_cast<QZImageOptimizationTaskDelegate>(self), image, size, wrapper);
  const unsigned type = cropTypeOf(*wrapper);
  task->setOptimizationType(type);
  const std::string url = wrapper->url().value_or("");
  // Captures the values it needs and not the queue. The unscaled image is kept alive as well,
  // because a preview also stores it as the original.
  task->setCompletionBlock([url, type, image](const std::shared_ptr<QZImageOptimizationTask>&, const std::any& result) {
    const auto* scaled = std::any_cast<std::shared_ptr<platform::ui::Image>>(&result);
    // Two cases end here: a result of another type, and an image pointer that is null.
    if (!scaled || !*scaled) return;
    auto data = UIImage_QZ_Utility::asJPEGDataWithQuality(*scaled, jpegQualityForType(type));
    if (!data) return;
    auto cache = QZCache::sharedCache();
    if (type == kAvatarType) {
      // An avatar is stored once through its own cache call and gets none of the sizes below.
      cache->storeAvatarWithDataForURLWriteToDisk(data, url, true);
      return;
    }
    cache->storeImageDataForURLImageType(data, url, type);
    // A preview fills three entries: the scaled picture above, the unscaled one as the original,
    // and the scaled one again at quality 0 for the blurred preview.
    if (type == QZCacheImageTypePreview) {
      cache->storeImageForURLImageType(image, url, QZCacheImageTypeOriginal);
      cache->storeImageDataForURLImageType(UIImage_QZ_Utility::asJPEGDataWithQuality(*scaled, 0.0f), url,
                                           QZCacheImageTypeBlurredPreview);
    }
  });
  QZImageOptimizer::sharedImageOptimizer()->addTask(task);
}

// The common end for finished and dropped tasks, so a picture the optimizer gives up still frees
// its place in the running list.
void QZRequestTransferQueue::completeDeferredFinish(const std::shared_ptr<QZImageOptimizationTask>& task) {
  // The cast asks for exactly the pointer type stored when the task was made; another type gives
  // null and the finish would be left out.
  const auto* w = std::any_cast<std::shared_ptr<QZRequestWrapper>>(&task->userInfo());
  if (!w || !*w) return;
  // Still ours: a cancel or a clear-out may have ended it meanwhile.
  if (!mappedRequestWrapperForRequest((*w)->getHttpRequest())) return;
  // Calls the base version directly. The override would find the picture key again and start the
  // same work anew.
  QZRequestQueue::requestDidFinish((*w)->getHttpRequest());
}

void QZRequestTransferQueue::willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>& task) {
  // A dropped task will bring no result, but the request behind it has to be finished all the
  // same.
  completeDeferredFinish(task);
}

void QZRequestTransferQueue::imageOptimizationTaskDidFinishedOptimizedImageWithInfo(
    const std::shared_ptr<QZImageOptimizationTask>& task, const Info&) {
  completeDeferredFinish(task);
}

// Called before the base takes the wrapper off the running list, so the lookup still works.
void QZRequestTransferQueue::queueRequestDidFinish(const RequestPtr& request) {
  WrapperPtr w = mappedRequestWrapperForRequest(request);
  if (!w || !w->isDownload()) return;
  // Pictures are left out because they went to the cache, and error answers because their body is
  // not the wanted file.
  if (!w->hasUserInfoForKey(kIsRequestImageSourceKey) && w->downloadDestinationPath() && isValidStatus(request))
    moveItemFromPathToPath(w->downloadTemporaryPath(), w->downloadDestinationPath());
  // After a successful move there is nothing left to delete; for pictures kept in memory by the
  // optimizer this removes the source file.
  deleteDownloadTempraryFileIfNeed(w);
}

// Whatever part of a failed download arrived is no file of ours, unless
// the download resumes: then it stays for the next try, except when the
// server's answer did not continue it (the part is of no use any more).
void QZRequestTransferQueue::queueRequestDidFail(const RequestPtr& request) {
  WrapperPtr w = mappedRequestWrapperForRequest(request);
  if (!w || !w->isDownload()) return;
  // A failure without an error object does not count as unusable. With resuming allowed, an
  // ordinary network error therefore keeps the part.
  const bool unusable = request->error() && request->error()->code == platform::net::kFileManagementError;
  if (request->allowResumeForFileDownloads() && !unusable) return;
  deleteDownloadTempraryFileIfNeed(w);
}

void QZRequestTransferQueue::moveItemFromPathToPath(const std::optional<std::string>& from,
                                                    const std::optional<std::string>& to) {
  // Checked before anything is touched, so a missing source leaves an existing file at the
  // destination alone.
  if (!from || !to || !fileExists(*from)) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(*to).parent_path(), ec);
  // Makes room first, so the rename does not depend on how the platform treats an existing target.
  if (fileExists(*to)) std::filesystem::remove(*to, ec);
  std::filesystem::rename(*from, *to, ec);
  // Holds the result of the rename, which resets the code, so trouble in the steps before shows up
  // only if the rename fails as well. A rename between two file systems ends here too.
  if (ec)
    platform::log::error(kRequestTransferQueueTag, platform::format("[%d] %s Can not move the file from %@ to %@ with error:%@",
                                                {__LINE__, __func__, *from, *to, ec.message()}));
}

void QZRequestTransferQueue::deleteDownloadTempraryFileIfNeed(const WrapperPtr& wrapper) {
  const std::string& temp = wrapper->downloadTemporaryPath();
  // A missing file is the normal case after a move, not an error to log.
  if (!fileExists(temp)) return;
  std::error_code ec;
  std::filesystem::remove(temp, ec);
  if (ec)
    platform::log::error(kRequestTransferQueueTag, platform::format("[%d] %s Can not delete the file with error:%@",
                                                {__LINE__, __func__, ec.message()}));
}
