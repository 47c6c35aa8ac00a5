/*
 * Draws progress with two plain views, the progress part lying over the track. Setting a value
 * just stores it and asks for layout, which turns the fraction into a width.
 */
#include "dazarur_common/Classes/Views/QZProgressView.h"

#include <algorithm>

using namespace platform::ui;

std::shared_ptr<QZProgressView> QZProgressView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZProgressView>();
  v->setFrame(frame);
  v->setViews();
  return v;
}

void QZProgressView::setViews() {
  trackView_ = View::initWithFrame({});
  addSubview(trackView_);
  // The setter paints the view at once, so the view must exist before this call. A colour already
  // chosen is kept.
  if (!trackTintColor_) setTrackTintColor(Color(221 / 255.0, 221 / 255.0, 221 / 255.0, 1));
  progressView_ = View::initWithFrame({});
  addSubview(progressView_);
  if (!progressTintColor_) setProgressTintColor(Color(26 / 255.0, 133 / 255.0, 1, 1));
  progress_ = 0;
}

void QZProgressView::setTrackTintColor(const Color& color) {
  trackTintColor_ = color;
  trackView_->setBackgroundColor(color);
}

void QZProgressView::setProgressTintColor(const Color& color) {
  progressTintColor_ = color;
  progressView_->setBackgroundColor(color);
}

void QZProgressView::setProgress(float progress) {
  // Not a number counts as none.
  progress_ = progress > 0 ? std::min(progress, 1.0f) : 0.0f;
  setNeedsLayout();
}

void QZProgressView::layoutSubviews() {
  Rect b = bounds();
  trackView_->setFrame({0, 0, b.width(), b.height()});
  // A bar 200 wide at progress 0.25 gets a progress part 50 wide.
  progressView_->setFrame({0, 0, std::min(b.width(), b.width() * progress_), b.height()});
}
