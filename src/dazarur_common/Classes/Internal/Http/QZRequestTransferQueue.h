#pragma once
// Uploads and downloads, 2 at a time on Wi-Fi else 1: duplicates of a
// running or waiting transfer are dropped (a waiting one is raised to
// priority 5), byte progress is reported at most once a second per
// transfer, and downloaded pictures go into the disk cache, scaled first
// by the image optimiser when larger than the size asked for.
//
// An image download: running with "isFinished" NO -> arrived, "isFinished"
// YES (maybe waiting for the optimiser) -> finish reported -> removed.
#include "dazarur_common/Classes/Internal/Http/QZRequestQueue.h"
#include "media/QZImageOptimizationTaskDelegate.h"
#include "platform/core/Data.h"

namespace platform {
class Timer;
namespace ui {
class Image;
}
}  // namespace platform

class QZRequestTransferQueue : public QZRequestQueue, public QZImageOptimizationTaskDelegate {
 public:
  static constexpr const char* kDuplicateReason = "There is exists same fingerpint in the pending or runing requests.";
  static constexpr const char* kIsRequestImageSourceKey = "isRequestImageSource";
  static constexpr const char* kScaleSizeKey = "scaleSize";
  static constexpr const char* kImageCropTypeKey = "imageCropType";
  static constexpr const char* kIsFinishedKey = "isFinished";
  static constexpr const char* kCustomUserInfoKey = "customUserInfo";
  static constexpr unsigned kAvatarType = 6;

  static std::shared_ptr<QZRequestTransferQueue> init();
  ~QZRequestTransferQueue() override;

  int maxConcurrencyCount() const override;
  void addRequestWrapper(const WrapperPtr& wrapper) override;
  void shouldChangeMaxConcurrentCount();
  bool isOnRequestQueueWithURLUpdatePriority(const std::optional<std::string>& url, bool updatePriority);
  bool isImageSourceRequestFinishedWithURL(const std::optional<std::string>& url) const;
  static WrapperPtr requestWrapperFromDataSourceMatchFingerprint(const WrapperList& list, const std::string& fingerprint);

  // The JPEG quality a picture of a cache type is stored at.
  static float jpegQualityForType(unsigned type);

  void willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>& task) override;
  void imageOptimizationTaskDidFinishedOptimizedImageWithInfo(const std::shared_ptr<QZImageOptimizationTask>& task,
                                                              const Info& info) override;

 protected:
  bool isValidRequestWrapper(const WrapperPtr& wrapper) override;
  WrapperPtr optimalRequestWrapperFromPendingList() override;
  void requestDidFinish(const RequestPtr& request) override;
  void queueRequestDidStart(const RequestPtr& request) override;
  void queueRequestDidRecieveResponseHeaders(const RequestPtr& request) override;
  void queueRequestDidFinish(const RequestPtr& request) override;
  void queueRequestDidFail(const RequestPtr& request) override;
  void queueNetworkQueueDidFinish() override;

 private:
  QZRequestTransferQueue() = default;
  void activeProgressMonitorWithRequestContentLength(const WrapperPtr& wrapper, long long length);
  void progressMonitorTimerFire();
  void invalidProgressMonitorTimer();
  void requestDidTransferBytes(const RequestPtr& request, long long bytes);
  void compressionGifImageRawImage(const WrapperPtr& wrapper, const platform::Data& gif);
  void compressionDownloadedImageRawImage(const WrapperPtr& wrapper, const std::shared_ptr<platform::ui::Image>& image);
  void completeDeferredFinish(const std::shared_ptr<QZImageOptimizationTask>& task);
  // The rest of a downloaded picture's finish, once decoded off main.
  void finishDecodedImage(const RequestPtr& request, const WrapperPtr& wrapper,
                          const std::shared_ptr<platform::ui::Image>& image);
  void deleteDownloadTempraryFileIfNeed(const WrapperPtr& wrapper);
  static void moveItemFromPathToPath(const std::optional<std::string>& from, const std::optional<std::string>& to);

  std::shared_ptr<platform::Timer> progressMonitorTimer_;
};
