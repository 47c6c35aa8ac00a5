/*
 * Stacks a spinner, a bar and a text line from top to bottom, each placed from the size of the one
 * above. The factory creates the subviews right after setting the frame, and the other methods use
 * them without a null check, so a view has to come from the factory.
 */
#include "dazarur_common/Classes/Views/QZProgressIndicatorView.h"

using namespace platform::ui;

namespace {
constexpr double kProgressIndicatorViewBarWidth = 120, kProgressIndicatorViewBarHeight = 12, kGap = 3;
}

std::shared_ptr<QZProgressIndicatorView> QZProgressIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZProgressIndicatorView>();
  v->setFrame(frame);
  v->setUserInteractionEnabled(false);
  v->setupProgressIndicatorView();
  return v;
}

void QZProgressIndicatorView::setupProgressIndicatorView() {
  activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  addSubview(activityView_);
  progressView_ = ProgressView::initWithProgressViewStyle(ProgressViewStyle::Bar);
  // Feeding a value doesn't reveal the bar; an owner that wants it seen unhides it through
  // progressView().
  progressView_->setHidden(true);
  addSubview(progressView_);
  progressLabel_ = Label::initWithFrame({});
  progressLabel_->setBackgroundColor(Color::clearColor());
  progressLabel_->setFont(Font::systemFontOfSize(14));
  progressLabel_->setAdjustsFontSizeToFitWidth(true);
  progressLabel_->setMinimumFontSize(11);
  progressLabel_->setTextColor(Color::blackColor());
  progressLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(progressLabel_);
}

void QZProgressIndicatorView::setProgressPercentInfo(float percent, const std::string& info) {
  progressView_->setProgress(percent);
  progressLabel_->setText(info);
}

void QZProgressIndicatorView::setAvtivityIndicatorStartAnimation(bool start) {
  if (start && !activityView_->isAnimating()) activityView_->startAnimating();
  else if (!start && activityView_->isAnimating()) activityView_->stopAnimating();
}

// With a width of 200 and a spinner of 20 by 20, the spinner is at (90, 3), the bar at (40, 26)
// and the text starts at y = 41, ending at 71.
void QZProgressIndicatorView::layoutSubviews() {
  double W = bounds().width();
  Size s = activityView_->frame().size;
  activityView_->setFrame({(W - s.width) * 0.5, kGap, s.width, s.height});
  progressView_->setFrame({(W - kProgressIndicatorViewBarWidth) * 0.5, kGap + s.height + kGap, kProgressIndicatorViewBarWidth, kProgressIndicatorViewBarHeight});
  progressLabel_->setFrame({0, progressView_->frame().y() + kProgressIndicatorViewBarHeight + kGap, W, 30});
}
