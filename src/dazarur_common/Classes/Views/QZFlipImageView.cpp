/*
 * Shows one image in a rounded view and can flip to another. Two stacked image views serve as
 * front and back: flipToImage loads the back one and animates the change, and isImageOneShowing_
 * is toggled once the flip has finished. setImage replaces the front image without animation.
 */
#include "dazarur_common/Classes/Views/QZFlipImageView.h"

#include "platform/ui/Layer.h"

using namespace platform::ui;

std::shared_ptr<QZFlipImageView> QZFlipImageView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZFlipImageView>();
  v->setFrame(frame);
  v->setupView();
  v->isImageOneShowing_ = true;
  return v;
}

std::shared_ptr<QZFlipImageView> QZFlipImageView::initWithFrameAndDefaultImage(const Rect& frame, ImagePtr image) {
  auto v = initWithFrame(frame);
  // The first image view is the one showing at the start, so the default image goes there.
  v->imageView1_->setImage(std::move(image));
  return v;
}

void QZFlipImageView::setupView() {
  constexpr unsigned kResizing = kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight |
                                 kAutoresizingFlexibleRightMargin | kAutoresizingFlexibleBottomMargin;
  imageView1_ = ImageView::initWithFrame(bounds());
  imageView2_ = ImageView::initWithFrame(bounds());
  for (const auto& side : {imageView1_, imageView2_}) {
    side->setClipsToBounds(true);
    side->setAutoresizingMask(kResizing);
    side->setContentMode(ContentMode::ScaleAspectFit);
  }
  addSubview(imageView2_);
  // Added last so that it lies on top, in agreement with isImageOneShowing_ starting as true.
  addSubview(imageView1_);
  setClipsToBounds(true);
}

void QZFlipImageView::layoutSubviews() {
  View::layoutSubviews();
  // Half the width makes a square view a circle: 80 by 80 gets a radius of 40. It is recomputed on
  // each layout so that it follows size changes.
  double radius = bounds().width() / 2;
  for (const auto& side : {imageView1_, imageView2_}) {
    side->setFrame(bounds());
    side->layer()->setCornerRadius(radius);
  }
  layer()->setCornerRadius(radius);
}

void QZFlipImageView::flipToImage(ImagePtr image) {
  back()->setImage(std::move(image));
  // The completion holds only a weak reference, so a running flip does not keep the view alive.
  std::weak_ptr<QZFlipImageView> weak = selfAs<QZFlipImageView>();
  View::transitionFromViewToViewDurationOptionsCompletion(front(), back(), kFlipDuration,
                                                          kAnimationOptionTransitionFlipFromLeft, [weak](bool finished) {
                                                            auto self = weak.lock();
                                                            // An interrupted animation leaves the flag as it
                                                            // was.
                                                            if (self && finished)
                                                              self->isImageOneShowing_ = !self->isImageOneShowing_;
                                                          });
}

void QZFlipImageView::setImage(ImagePtr image) { front()->setImage(std::move(image)); }

QZFlipImageView::ImagePtr QZFlipImageView::image() const { return front()->image(); }
