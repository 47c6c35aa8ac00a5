#pragma once
// One photo just picked or taken: brought to an optimal size through the
// image optimiser, given a small thumbnail, and stored as a JPEG file in the
// module's temporary folder for sending. Its files live as long as it does.
//
// picked (photo, no file) -> optimising (`optimal`) -> optimised (delegate
// told; photo replaced, thumbnail made) -> stored (`store`) -> destroyed
// (files deleted). Everything but the optimisation itself runs on main; the
// optimiser's result is applied on main, just before the delegate hears.
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "media/QZImageOptimizationTaskDelegate.h"
#include "media/QZPickedImageDelegate.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}

class QZPickedImage : public QZImageOptimizationTaskDelegate, public std::enable_shared_from_this<QZPickedImage> {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  static constexpr unsigned kTempFolderCode = 110;
  static constexpr const char* kThumbnailSuffix = "_thumbnail";

  static std::shared_ptr<QZPickedImage> initWithImage(const ImagePtr& image);
  ~QZPickedImage() override;

  std::weak_ptr<QZPickedImageDelegate> delegate;
  std::shared_ptr<QZImageSize> optimalSize;
  std::shared_ptr<QZImageSize> thumbnailSize;
  bool generateThumbnail = true;
  bool diskCacheEnable = true;

  const ImagePtr& pickedImage() const { return pickedImage_; }
  // Made on first request for a photo smaller than the thumbnail size.
  const ImagePtr& thumbnail();
  // The JPEG file's path; with `create` it is named when there is none yet.
  std::optional<std::string> cachePath(bool create);
  const std::string& thumbnailPath();

  void optimal();
  void store();
  void remove();

  void willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>& task) override;
  void imageOptimizationTaskDidFinishedOptimizedImageWithInfo(const std::shared_ptr<QZImageOptimizationTask>& task,
                                                              const Info& info) override;

  // The picture scaled to cover the box and cut from the middle, in pixels.
  static ImagePtr croppedThumbnail(const ImagePtr& image, const QZImageSize& size);

 private:
  void notify();
  void applyOptimisedResult();

  ImagePtr pickedImage_;
  ImagePtr thumbnail_;
  std::optional<std::string> cachePath_;
  std::optional<std::string> thumbnailPath_;
  // The worker's result, waiting for main.
  std::mutex pendingLock_;
  bool hasPending_ = false;
  ImagePtr pendingImage_, pendingThumbnail_;
};
