#pragma once
// One job of the image optimiser: a source (image, file or bytes), what to
// make of it (the optimisation type) and at which size, and who to tell.
// Types: 1 and 2 thumbnail, 3 preview, 5 blurred preview, 6 avatar crop,
// 99 GIF (the result is data), any other a plain crop to size.
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "media/QZImageOptimizationTaskDelegate.h"
#include "platform/core/Data.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}

class QZImageOptimizationTask : public std::enable_shared_from_this<QZImageOptimizationTask> {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  // The result: an ImagePtr, or platform::Data for a GIF task; empty for none.
  using Result = std::any;
  using CompletionBlock = std::function<void(const std::shared_ptr<QZImageOptimizationTask>&, const Result&)>;

  static constexpr unsigned kGifType = 99;

  static std::shared_ptr<QZImageOptimizationTask> init() { return std::make_shared<QZImageOptimizationTask>(); }
  static std::shared_ptr<QZImageOptimizationTask> initWithDelegateImagePathImageSizeUserInfo(
      const std::weak_ptr<QZImageOptimizationTaskDelegate>& delegate, const std::optional<std::string>& path,
      const std::shared_ptr<QZImageSize>& size, const std::any& userInfo);
  static std::shared_ptr<QZImageOptimizationTask> initWithDelegateImageImageSizeUserInfo(
      const std::weak_ptr<QZImageOptimizationTaskDelegate>& delegate, const ImagePtr& image,
      const std::shared_ptr<QZImageSize>& size, const std::any& userInfo);
  static std::shared_ptr<QZImageOptimizationTask> initWithDelegateGifImageSizeUserInfo(
      const std::weak_ptr<QZImageOptimizationTaskDelegate>& delegate, const std::optional<platform::Data>& gif,
      const std::shared_ptr<QZImageSize>& size, const std::any& userInfo);
  ~QZImageOptimizationTask();

  // Worked out on first use and kept: the image's identity, the path's MD5,
  // the MD5 of a request wrapper's URL, else the current second.
  const std::string& cacheKey();
  // The work itself (worker thread).
  Result optimize() const;

  std::shared_ptr<QZImageOptimizationTaskDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<QZImageOptimizationTaskDelegate>& d) { delegate_ = d; }
  const std::optional<std::string>& imagePath() const { return imagePath_; }
  const ImagePtr& image() const { return image_; }
  const std::optional<platform::Data>& data() const { return data_; }
  unsigned optimizationType() const { return optimizationType_; }
  void setOptimizationType(unsigned t) { optimizationType_ = t; }
  const std::shared_ptr<QZImageSize>& imageSize() const { return imageSize_; }
  unsigned priority() const { return priority_; }
  void setPriority(unsigned p) { priority_ = p; }
  const CompletionBlock& completionBlock() const { return completionBlock_; }
  void setCompletionBlock(CompletionBlock b) { completionBlock_ = std::move(b); }
  const std::any& userInfo() const { return userInfo_; }

 private:
  std::weak_ptr<QZImageOptimizationTaskDelegate> delegate_;
  std::optional<std::string> imagePath_;
  ImagePtr image_;
  std::optional<platform::Data> data_;
  unsigned optimizationType_ = 0;
  std::shared_ptr<QZImageSize> imageSize_;
  unsigned priority_ = 0;
  std::optional<std::string> cacheKey_;
  CompletionBlock completionBlock_;
  std::any userInfo_;
};
