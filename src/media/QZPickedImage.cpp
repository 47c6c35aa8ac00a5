/*
 * Holds one picked picture, has it shrunk in the background and keeps an optional copy on disk.
 * optimal() queues a task with the shared optimiser; its completion block leaves the results in
 * the pending fields under a lock, and the finish callback moves them into the object before the
 * delegate is told. File names are made on first use, and the files are deleted with the object.
 * Sizes and the thumbnail flag must be set before optimal() is called.
 */
#include "media/QZPickedImage.h"

#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZUtility.h"
#include "media/QZImageOptimizationTask.h"
#include "media/QZImageOptimizer.h"
#include "platform/core/Date.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Path.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Keeps names apart when several pictures are named within the same second; atomic, so two threads
// cannot draw the same number.
std::atomic<int> pickedImageNameCounter{0};

QZPickedImage::ImagePtr pickedImageWithScreenScale(const QZPickedImage::ImagePtr& image) {
  if (!image || !QZUtility::defaultUtility()->isHighResolutionDevice()) return image;
  // The source's orientation is put on again after the change of scale.
  return image->imageWithScale(platform::ui::Screen::mainScreen().scale())->imageWithOrientation(image->imageOrientation());
}
}  // namespace

std::shared_ptr<QZPickedImage> QZPickedImage::initWithImage(const ImagePtr& image) {
  auto p = std::make_shared<QZPickedImage>();
  p->pickedImage_ = image;
  return p;
}

QZPickedImage::~QZPickedImage() {
  delegate.reset();
  // The files live no longer than the object, so a path taken from it must not be relied on
  // afterwards.
  remove();
}

std::optional<std::string> QZPickedImage::cachePath(bool create) {
  // Without create this only reports a name already made. Once made, the name stays the same for
  // the object's life; if no folder is found nothing is kept, and the next call with create tries
  // again.
  if (cachePath_ || !create) return cachePath_;
  auto folder =
      QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kTempFolderCode, QZUtility::kCachesArea, true);
  if (!folder) return std::nullopt;
  const long seconds = static_cast<long>(platform::Date::now().timeIntervalSince1970());
  const int counter = pickedImageNameCounter.fetch_add(1);
  cachePath_ = platform::path::append(
      *folder, platform::format("%ld_%@_%d", {seconds, NSString_QZ_Additions::randomStringWithWide(3), counter}));
  return cachePath_;
}

const std::string& QZPickedImage::thumbnailPath() {
  if (!thumbnailPath_) thumbnailPath_ = cachePath(true).value_or("") + kThumbnailSuffix;
  return *thumbnailPath_;
}

const QZPickedImage::ImagePtr& QZPickedImage::thumbnail() {
  if (!thumbnail_ && thumbnailSize && pickedImage_) {
    const auto size = pickedImage_->size();
    // A picture narrower or shorter than the wanted size serves as its own thumbnail: 80 by 300
    // does for 100 by 100. For 400 by 300 the result stays null until optimal() has delivered one.
    if (size.width < thumbnailSize->width() || size.height < thumbnailSize->height())
      thumbnail_ = pickedImageWithScreenScale(pickedImage_);
  }
  return thumbnail_;
}

QZPickedImage::ImagePtr QZPickedImage::croppedThumbnail(const ImagePtr& image, const QZImageSize& size) {
  if (!image || size.width() <= 0 || size.height() <= 0) return nullptr;
  // Turned upright first, so that width and height below are those seen on screen.
  auto upright = image->imageWithOrientationApplied();
  const double w = upright->pixelWidth(), h = upright->pixelHeight();
  if (w <= 0 || h <= 0) return nullptr;
  // The larger ratio makes the picture cover the whole target, and the excess is cut evenly. 400
  // by 200 for 100 by 100 gives max(0.25, 0.5) = 0.5, so 200 by 100 pixels, cropped from x = 50.
  const double factor = std::max(size.width() / w, size.height() / h);
  // Rounded up, so the scaled picture does not fall short of the crop.
  const int sw = std::max(1, static_cast<int>(std::ceil(w * factor))), sh = std::max(1, static_cast<int>(std::ceil(h * factor)));
  auto scaled = upright->scaledToPixelSize(sw, sh);
  if (!scaled) return nullptr;
  const double x = std::floor((sw - size.width()) / 2), y = std::floor((sh - size.height()) / 2);
  return scaled->croppedToPixelRect(platform::ui::Rect{x, y, size.width(), size.height()});
}

void QZPickedImage::optimal() {
  // Without a picture or a target size no task is queued, and the delegate hears nothing.
  if (!pickedImage_ || !optimalSize) return;
  std::weak_ptr<QZImageOptimizationTaskDelegate> weakDelegate = shared_from_this();
  auto task = QZImageOptimizationTask::initWithDelegateImageImageSizeUserInfo(weakDelegate, pickedImage_, optimalSize,
                                                                              std::any());
  std::weak_ptr<QZPickedImage> weak = shared_from_this();
  // Copied now, so the worker does not read these fields while main may change them.
  const bool thumbnailWanted = generateThumbnail;
  auto thumbSize = thumbnailSize;
  task->setCompletionBlock([weak, thumbnailWanted, thumbSize](const std::shared_ptr<QZImageOptimizationTask>&,
                                                             const QZImageOptimizationTask::Result& result) {
    // The optimiser's worker: the object's fields belong to main, so the
    // result waits there until the optimiser reports the task finished.
    auto self = weak.lock();
    if (!self) return;
    // The pointer form of any_cast gives null for a result of another type instead of throwing.
    const auto* image = std::any_cast<ImagePtr>(&result);
    ImagePtr optimised = image ? *image : nullptr, thumb;
    if (optimised && thumbnailWanted && thumbSize) {
      const auto s = optimised->size();
      if (s.width > thumbSize->width() || s.height > thumbSize->height())
        thumb = pickedImageWithScreenScale(croppedThumbnail(optimised, *thumbSize));
    }
    std::lock_guard lock(self->pendingLock_);
    // Set even when the result holds no picture, which tells an empty result from one that has not
    // arrived.
    self->hasPending_ = true;
    self->pendingImage_ = optimised;
    self->pendingThumbnail_ = thumb;
  });
  QZImageOptimizer::sharedImageOptimizer()->addTask(task);
}

void QZPickedImage::applyOptimisedResult() {
  std::lock_guard lock(pendingLock_);
  if (!hasPending_) return;
  // Cleared so that a second call cannot apply the same result again.
  hasPending_ = false;
  pickedImage_ = pendingImage_;
  // An earlier thumbnail stays when the task made none.
  if (pendingThumbnail_) thumbnail_ = pendingThumbnail_;
  pendingImage_.reset();
  pendingThumbnail_.reset();
}

void QZPickedImage::store() {
  if (!diskCacheEnable || !pickedImage_) return;
  auto data = platform::ui::JPEGRepresentation(pickedImage_, 1.0);
  auto path = cachePath(true);
  // Written atomically, so a reader never finds half a file; storing again replaces the same file.
  if (data && path) (void)data->writeToFileAtomically(*path);
}

void QZPickedImage::remove() {
  if (thumbnailPath_ && platform::FileManager::fileExistsAtPath(*thumbnailPath_))
    (void)platform::FileManager::removeItemAtPath(*thumbnailPath_);
  if (cachePath_ && platform::FileManager::fileExistsAtPath(*cachePath_))
    (void)platform::FileManager::removeItemAtPath(*cachePath_);
}

void QZPickedImage::notify() {
  // shared_from_this needs a shared owner, so objects have to come from initWithImage or another
  // shared pointer.
  if (auto d = delegate.lock()) d->didFinishOptimalPickedImage(shared_from_this());
}

// A dropped task is reported like a finished one, so the delegate is not left waiting; the picture
// stays as it was.
void QZPickedImage::willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>&) { notify(); }

void QZPickedImage::imageOptimizationTaskDidFinishedOptimizedImageWithInfo(
    const std::shared_ptr<QZImageOptimizationTask>&, const Info&) {
  // Applied before the delegate is told, so it already finds the new picture.
  applyOptimisedResult();
  notify();
}
