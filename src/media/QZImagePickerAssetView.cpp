/*
 * Shows one asset's thumbnail with a selection mark above it and turns touches into questions and
 * reports to the delegate. setAsset shows a cached thumbnail at once or has one decoded in the
 * background and put in place on the main thread. thumbnail_ always keeps the plain picture, while
 * the image view may show the darkened one, so ending or cancelling a touch can restore it. The
 * mark's visibility is itself the selection state; no separate flag has to be kept in step.
 */
#include "media/QZImagePickerAssetView.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Layer.h"

std::shared_ptr<QZImagePickerAssetView> QZImagePickerAssetView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<QZImagePickerAssetView>();
  v->setFrame(frame);
  // Runs after setFrame because the image views take their frames from bounds().
  v->setup();
  return v;
}

void QZImagePickerAssetView::setup() {
  using namespace platform::ui;
  imageView_ = ImageView::initWithFrame(bounds());
  imageView_->setContentMode(ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  addSubview(imageView_);
  overlayImageView_ = ImageView::initWithFrame(bounds());
  overlayImageView_->setImage(Image::imageNamed(kOverlayImageName));
  overlayImageView_->setContentMode(ContentMode::ScaleAspectFill);
  overlayImageView_->setClipsToBounds(true);
  overlayImageView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  overlayImageView_->setHidden(true);
  // Added second so that the mark lies above the thumbnail.
  addSubview(overlayImageView_);
}

void QZImagePickerAssetView::setAsset(std::shared_ptr<platform::media::Asset> asset) {
  if (asset_ == asset) return;
  asset_ = std::move(asset);
  thumbnail_ = asset_ ? asset_->cachedThumbnail() : nullptr;
  // When nothing is cached this clears the view, so a reused tile does not show the previous
  // asset's picture while the new one loads.
  imageView_->setImage(thumbnail_);
  if (!asset_ || thumbnail_) return;
  // Thumbnails are decoded off main; a tile reused for another asset
  // meanwhile ignores the late one.
  std::weak_ptr<QZImagePickerAssetView> weak = selfAs<QZImagePickerAssetView>();
  // Keeps the asset alive during decoding and serves as the ticket compared with asset_ when the
  // image arrives.
  auto wanted = asset_;
  platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([weak, wanted] {
    auto image = wanted->thumbnail();
    platform::dispatch::mainQueue().async([weak, wanted, image] {
      auto self = weak.lock();
      if (!self || self->asset_ != wanted) return;
      // Stored as well as shown, since the darkened copy and the touch handlers work from
      // thumbnail_.
      self->thumbnail_ = image;
      self->imageView_->setImage(image);
    });
  });
}

std::shared_ptr<platform::ui::Image> QZImagePickerAssetView::thumbnail() const { return thumbnail_; }

std::shared_ptr<platform::ui::Image> QZImagePickerAssetView::tintedThumbnail() const {
  auto t = thumbnail();
  if (!t) return nullptr;
  platform::ui::ImageRenderer r(t->size(), false, t->scale());
  auto& g = r.context();
  platform::ui::Rect all{0, 0, t->size().width, t->size().height};
  g.drawImage(t, all);
  // SourceAtop paints only where the thumbnail already has pixels, so transparent parts stay
  // clear. Black at half strength turns a level of 200 into 100.
  g.setBlendMode(platform::ui::BlendMode::SourceAtop);
  g.setFillColor(platform::ui::Color::colorWithWhiteAlpha(0, 0.5));
  g.fillRect(all);
  return r.image();
}

bool QZImagePickerAssetView::selected() const { return !overlayImageView_->isHidden(); }

void QZImagePickerAssetView::setSelected(bool s) {
  // The mark shows only if both are true; in single selection setSelected(true) leaves it hidden.
  overlayImageView_->setHidden(!(allowsMultipleSelection && s));
  setNeedsDisplay();
}

void QZImagePickerAssetView::touchesBeganWithEvent(const platform::ui::TouchSet&, const platform::ui::Event*) {
  // In multiple selection the mark is the feedback, so the picture is not darkened on touch.
  if (allowsMultipleSelection) return;
  if (auto d = delegate.lock(); d && d->assetViewCanBeSelected(*this)) imageView_->setImage(tintedThumbnail());
}

void QZImagePickerAssetView::touchesEndedWithEvent(const platform::ui::TouchSet&, const platform::ui::Event*) {
  auto d = delegate.lock();
  if (!d) return;
  auto self = selfAs<QZImagePickerAssetView>();  // the row may reload under us
  if (d->assetViewCanBeSelected(*this)) {
    if (allowsMultipleSelection) {
      // Flips the mark: a marked tile that is tapped again becomes unmarked, and the delegate then
      // receives the new state.
      setSelected(!selected());
      imageView_->setImage(thumbnail());
    }
    // In single selection the darkened look stays while the pick goes back.
    d->assetViewDidChangeSelectionState(*this, selected());
    return;
  }
  // A refused tap can still take a mark away, but cannot set one. The delegate is told in either
  // case.
  if (allowsMultipleSelection && selected()) setSelected(false);
  imageView_->setImage(thumbnail());
  d->assetViewDidChangeSelectionState(*this, selected());
}

void QZImagePickerAssetView::touchesCancelledWithEvent(const platform::ui::TouchSet&, const platform::ui::Event*) {
  imageView_->setImage(thumbnail());
}

void QZImagePickerAssetView::layoutSubviews() {
  if (bIsCameraView) {
    imageView_->setBackgroundColor(platform::ui::Color::whiteColor());
    imageView_->layer()->setBorderWidth(0.5);
    imageView_->layer()->setBorderColor(platform::ui::Color::colorWithWhiteAlpha(210.0 / 255, 1));
  } else {
    // Tiles are reused, so a former camera tile must lose its ground and border. With width 0 the
    // border colour no longer matters.
    imageView_->setBackgroundColor(std::nullopt);
    imageView_->layer()->setBorderWidth(0);
  }
}
