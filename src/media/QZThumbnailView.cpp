#include "media/QZThumbnailView.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "media/UIImageView+PixvaneScale.h"
#include "platform/core/Url.h"

using namespace platform::ui;

std::shared_ptr<QZThumbnailView> QZThumbnailView::thumbnailViewWithSize(const std::shared_ptr<QZImageSize>& size) {
  auto v = std::make_shared<QZThumbnailView>();
  v->thumbnailSize_ = size;
  v->setClipsToBounds(true);
  v->thumbnailView_ = ImageView::initWithFrame({});
  v->thumbnailView_->setContentMode(ContentMode::ScaleAspectFill);
  v->thumbnailView_->setClipsToBounds(true);
  v->thumbnailView_->setBackgroundColor(Color(239 / 255.0, 239 / 255.0, 239 / 255.0, 1));
  v->addSubview(v->thumbnailView_);
  return v;
}

void QZThumbnailView::setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source) {
  if (source == imageDataSource_) return;
  imageDataSource_ = source;
  loadThumbnail_ = false;
  UIImageView_PixvaneScale::cancelCurrentImageLoad(thumbnailView_);
  thumbnailView_->setImage(nullptr);
}

void QZThumbnailView::setLoadThumbnail(bool load) {
  if (load == loadThumbnail_) return;
  loadThumbnail_ = load;
  if (!load || !imageDataSource_ || thumbnailView_->image()) return;
  auto address = imageDataSource_->thumbnailImageURL();
  auto url = address ? platform::URL::URLWithString(*address) : std::nullopt;
  if (!url) return;
  ++loadsStarted_;
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScaleOptions(thumbnailView_, url, nullptr,
                                                                        ImageScaleOptionThumbnail,
                                                                        ImageLoadRetryFailed | ImageLoadLowPriority);
}

void QZThumbnailView::layoutSubviews() {
  Button::layoutSubviews();
  thumbnailView_->setFrame(bounds());
}
