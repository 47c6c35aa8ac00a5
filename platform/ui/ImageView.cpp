/*
 * Picks the image to draw from the clock at the moment of drawing and places it by the content
 * mode. No frame index is stored: displayedImage() works out the frame from the time since
 * startAnimating() or setImage(), and asks for another frame while something moves. The list of
 * animation images comes before the highlighted image, which comes before the plain one.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/core/Saturating.h"

#include <cmath>

namespace platform::ui {

std::shared_ptr<ImageView> ImageView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<ImageView>();
  v->setFrame(frame);
  return v;
}

std::shared_ptr<ImageView> ImageView::initWithImage(std::shared_ptr<Image> image) {
  auto v = std::make_shared<ImageView>();
  // With no image the frame stays as it was made.
  if (image) v->setFrame({{0, 0}, image->size()});
  v->setImage(std::move(image));
  return v;
}

std::shared_ptr<ImageView> ImageView::initWithImageHighlightedImage(std::shared_ptr<Image> image,
                                                                   std::shared_ptr<Image> highlighted) {
  auto v = initWithImage(std::move(image));
  v->setHighlightedImage(std::move(highlighted));
  return v;
}

ImageView::ImageView() {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  // An animated image counts its frames from here, so setting an image again starts it from its
  // first frame.
  imageSetAt_ = mediaTime();
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }

void ImageView::setHighlighted(bool h) {
  highlighted_ = h;
  setNeedsDisplay();
}

void ImageView::startAnimating() {
  if (animationImages_.empty()) return;
  animating_ = true;
  animationStart_ = mediaTime();
}

void ImageView::stopAnimating() { animating_ = false; }

// A finished animation is found by the clock, and animating_ stays set after it. A repeat count of
// zero or less runs until stopAnimating(). With no duration, 15 images last 0.5 seconds, so a
// count of 3 ends after 1.5.
bool ImageView::isAnimating() const {
  if (!animating_) return false;
  if (repeatCount_ <= 0) return true;
  double d = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
  return mediaTime() - animationStart_ < d * repeatCount_;
}

namespace {
// The time wraps at the duration, and its share of the duration picks the frame. Four frames over
// 2 seconds, 2.6 seconds in: 0.6 is left, 0.6 / 2 * 4 is 1.2, so the frame at index 1. The final
// min keeps a rounded-up result inside the list.
std::shared_ptr<Image> frameAt(const std::vector<std::shared_ptr<Image>>& frames, double duration, double elapsed) {
  if (frames.empty()) return nullptr;
  if (duration <= 0) duration = frames.size() / 30.0;
  double t = std::fmod(std::max(0.0, elapsed), duration);
  size_t i = platform::saturatingCast<size_t>(t / duration * frames.size());
  return frames[std::min(i, frames.size() - 1)];
}
}  // namespace

std::shared_ptr<Image> ImageView::displayedImage() const {
  if (isAnimating()) {
    requestNextFrame();
    return frameAt(animationImages_, animationDuration_, mediaTime() - animationStart_);
  }
  auto img = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (img && img->images().size() > 1) {
    requestNextFrame();
    return frameAt(img->images(), img->duration(), mediaTime() - imageSetAt_);
  }
  return img;
}

Size ImageView::sizeThatFits(Size) const {
  auto img = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  return img ? img->size() : Size{0, 0};
}

void ImageView::drawRect(GraphicsContext& g, const Rect&) {
  auto img = displayedImage();
  if (!img) return;
  Rect b = bounds();
  Rect r = img->isStretchable() && contentMode() == ContentMode::ScaleToFill ? b
                                                                             : rectForContentMode(contentMode(), b, img->size());
  img->drawInRect(g, r);
}

}  // namespace platform::ui
