/*
 * Loads the thumbnail address of a picture source through the shared loader into one child image
 * view. setImageDataSource is the way in; it passes to loadMapImage, whose answer goes through
 * updateImage and then to the delegate. The source is read again when the answer arrives, so
 * replacing it is enough to make an older request harmless.
 */
#include "feed/dm/QZMapRenderView.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "media/PixvaneManager.h"
#include "platform/core/Url.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

// Creates the child image view, which the other methods use without a null test, so a view has to
// be made here.
std::shared_ptr<QZMapRenderView> QZMapRenderView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZMapRenderView>();
  v->setFrame(frame);
  v->imageView_ = ImageView::initWithFrame({0, 0, frame.width(), frame.height()});
  v->imageView_->setContentMode(ContentMode::ScaleAspectFit);
  v->imageView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  v->addSubview(v->imageView_);
  return v;
}

QZMapRenderView::~QZMapRenderView() { delegate_.reset(); }

void QZMapRenderView::setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source) {
  // The comparison only spares the assignment: setting the same source again still starts another
  // load.
  if (source != imageDataSource_) imageDataSource_ = source;
  if (imageDataSource_) {
    loadMapImage();
  } else {
    // Cleared directly, since updateImage would put the placeholder in for a null picture.
    imageView_->setImage(nullptr);
  }
}

void QZMapRenderView::loadMapImage() {
  if (!imageDataSource_) return;
  const auto address = imageDataSource_->thumbnailImageURL();
  auto url = address ? platform::URL::URLWithString(*address) : std::nullopt;
  // A missing address and one that does not parse end alike: placeholder, no request,
  // loadsStarted_ unchanged.
  if (!url) {
    updateImage(nullptr);
    return;
  }
  ++loadsStarted_;
  // The request keeps the view alive until it has answered.
  auto self = std::static_pointer_cast<QZMapRenderView>(sharedView());
  const std::string wanted = url->absoluteString();
  PixvaneManager::sharedManager()->downloadWithURLOptionsImageScaleProgressCompleted(
      url, ImageLoadRetryFailed | ImageLoadLowPriority, cacheImageType(), nullptr,
      [self, wanted](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL> answered,
                     ImageCacheType, bool finished) {
        // With A requested and the source since changed to B, the answer still matches the wanted
        // A, but the current address is B, so it is dropped.
        const auto current = self->imageDataSource_ ? self->imageDataSource_->thumbnailImageURL() : std::nullopt;
        auto currentURL = current ? platform::URL::URLWithString(*current) : std::nullopt;
        // A late answer for a place the view no longer shows changes nothing.
        if (!answered || answered->absoluteString() != wanted || !currentURL ||
            currentURL->absoluteString() != wanted)
          return;
        self->updateImage(image);
        // An unfinished picture is shown but not reported; the delegate hears only of a finished
        // one.
        if (image && finished)
          if (auto d = self->delegate()) d->mapRenderViewDidLoadImage(*self, image);
      });
}

void QZMapRenderView::updateImage(const std::shared_ptr<Image>& image) {
  if (image) {
    imageView_->setImage(image);
    return;
  }
  if (auto holder = defaultThumbnail()) imageView_->setImage(holder);
}

std::shared_ptr<Image> QZMapRenderView::defaultThumbnail() const { return Image::imageNamed(kPlaceholderImage); }
