/*
 * Holds what one optimisation job needs and turns its source into a resized picture or GIF. A
 * factory fills in the delegate, one kind of source, the size and the userInfo; the type and
 * completion block come through setters. cacheKey() then names the source so that equal jobs can
 * be matched, and optimize() does the work. Nothing here locks, so set the type and the block
 * before the task goes to another thread.
 */
#include "media/QZImageOptimizationTask.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/NSData+GIF.h"
#include "platform/core/Date.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/ui/Image.h"

namespace {

std::shared_ptr<QZImageOptimizationTask> make(const std::weak_ptr<QZImageOptimizationTaskDelegate>& delegate) {
  auto t = QZImageOptimizationTask::init();
  t->setDelegate(delegate);
  return t;
}

}  // namespace

std::shared_ptr<QZImageOptimizationTask> QZImageOptimizationTask::initWithDelegateImagePathImageSizeUserInfo(
    const std::weak_ptr<QZImageOptimizationTaskDelegate>& delegate, const std::optional<std::string>& path,
    const std::shared_ptr<QZImageSize>& size, const std::any& userInfo) {
  auto t = make(delegate);
  t->imagePath_ = path;
  t->imageSize_ = size;
  t->userInfo_ = userInfo;
  return t;
}

std::shared_ptr<QZImageOptimizationTask> QZImageOptimizationTask::initWithDelegateImageImageSizeUserInfo(
    const std::weak_ptr<QZImageOptimizationTaskDelegate>& delegate, const ImagePtr& image,
    const std::shared_ptr<QZImageSize>& size, const std::any& userInfo) {
  auto t = make(delegate);
  t->image_ = image;
  t->imageSize_ = size;
  t->userInfo_ = userInfo;
  return t;
}

std::shared_ptr<QZImageOptimizationTask> QZImageOptimizationTask::initWithDelegateGifImageSizeUserInfo(
    const std::weak_ptr<QZImageOptimizationTaskDelegate>& delegate, const std::optional<platform::Data>& gif,
    const std::shared_ptr<QZImageSize>& size, const std::any& userInfo) {
  auto t = make(delegate);
  t->data_ = gif;
  t->imageSize_ = size;
  t->userInfo_ = userInfo;
  // The other two factories leave the type at 0. Without this value optimize() would treat the
  // bytes as an ordinary picture and return an image instead of data.
  t->optimizationType_ = kGifType;
  return t;
}

QZImageOptimizationTask::~QZImageOptimizationTask() {
  delegate_.reset();
  // The block may hold main-thread objects.
  if (completionBlock_ && !platform::isMainThread()) {
    auto block = std::make_shared<CompletionBlock>(std::move(completionBlock_));
    platform::performOnMainThread([block]() mutable { block.reset(); }, false);
  }
}

const std::string& QZImageOptimizationTask::cacheKey() {
  if (!cacheKey_) {
    if (image_) {
      // Hashes the pointer, not the pixels: two tasks that share one image object get the same
      // key.
      cacheKey_ = platform::format("%d", {static_cast<int>(std::hash<const void*>{}(image_.get()))});
    } else if (imagePath_) {
      cacheKey_ = NSString_QZ_Additions::MD5DigestKey(*imagePath_);
    } else if (const auto* w = std::any_cast<std::shared_ptr<QZRequestWrapper>>(&userInfo_); w && *w) {
      // The pointer form of any_cast gives null instead of throwing when userInfo_ holds another
      // type, so this branch has a non-null wrapper.
      cacheKey_ = NSString_QZ_Additions::MD5DigestKey((*w)->url().value_or(""));
    } else {
      cacheKey_ = platform::format("%ld", {static_cast<long>(platform::Date::now().timeIntervalSince1970())});
    }
  }
  return *cacheKey_;
}

QZImageOptimizationTask::Result QZImageOptimizationTask::optimize() const {
  const QZImageSize::Size s = imageSize_ ? imageSize_->size() : QZImageSize::Size{};
  const platform::ui::Size box{s.width, s.height};
  if (optimizationType_ == kGifType) {
    std::optional<platform::Data> bytes = data_;
    if (!bytes && imagePath_) bytes = platform::Data::dataWithContentsOfFile(*imagePath_);
    if (!bytes) return {};
    return NSData_GIF::rawGIF_ToSize(*bytes, box);
  }
  // An image already in memory is used first, then the file, then the raw bytes; each later source
  // is tried only while there is no image yet.
  ImagePtr source = image_;
  if (!source && imagePath_) source = platform::ui::Image::imageWithContentsOfFile(*imagePath_);
  if (!source && data_) source = platform::ui::Image::imageWithData(*data_);
  if (!source) return {};
  ImagePtr result;
  switch (optimizationType_) {
    case 1:
    case 2: result = UIImage_QZ_Utility::generateThumbnailWithSize(source, box); break;
    case 3: result = UIImage_QZ_Utility::generatePreviewImageWithSize(source, box); break;
    case 5: result = UIImage_QZ_Utility::generateBlurPreviewImageWithSize(source, box); break;
    case 6: result = UIImage_QZ_Utility::fastCropToSizeType(source, box, 1); break;
    // Type 0, which a task has until setOptimizationType is called, ends here, and so does 4.
    default: result = UIImage_QZ_Utility::fastCropToSize(source, box); break;
  }
  // A null ImagePtr inside the std::any would still count as a value and reach the delegate under
  // the "image" key. An empty Result keeps the key out.
  if (!result) return {};
  return result;
}
