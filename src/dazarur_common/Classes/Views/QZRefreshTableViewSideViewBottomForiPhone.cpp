/*
 * Builds the phone's pull-up strip and switches its text and spinner by status. Creation sets only
 * styles; layoutSubviews gives the label and spinner their places, and setStatus asks for a new
 * layout after every change.
 */
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewBottomForiPhone.h"

using namespace platform::ui;

std::shared_ptr<QZRefreshTableViewSideViewBottomForiPhone> QZRefreshTableViewSideViewBottomForiPhone::initWithFrame(
    const Rect& frame) {
  auto v = std::make_shared<QZRefreshTableViewSideViewBottomForiPhone>();
  v->setFrame(frame);
  v->setBackgroundColor(Color::colorWithWhiteAlpha(237.0 / 255, 1));
  v->statusLabel_ = Label::init();
  v->statusLabel_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  styleLabel(*v->statusLabel_, 13);
  v->addSubview(v->statusLabel_);
  v->activity_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  v->addSubview(v->activity_);
  v->state_ = kStatusNone;
  return v;
}

void QZRefreshTableViewSideViewBottomForiPhone::layoutSubviews() {
  double W = frame().width();
  // The label must shrink to its text first, since its size centres it and its right edge places
  // the spinner.
  statusLabel_->sizeToFit();
  Size l = statusLabel_->frame().size;
  statusLabel_->setFrame({(W - l.width) / 2, (kRespondHeight - l.height) / 2, l.width, l.height});
  Size s = activity_->frame().size;
  // With width 320 and a 100 by 16 text, the label sits at x 110, y 16, and a 20-point spinner at
  // x 220, y 14.
  activity_->setFrame({statusLabel_->frame().maxX() + 10, (kRespondHeight - s.height) / 2, s.width, s.height});
}

void QZRefreshTableViewSideViewBottomForiPhone::setStatus(int status) {
  if (status == state_) return;
  switch (status) {
    case kStatusLoading:
      activity_->startAnimating();
      statusLabel_->setText(statusText(kLoadingKey));
      break;
    case kStatusPulling:
      statusLabel_->setText(statusText(kPullingKey));
      break;
    case kStatusNormal:
      activity_->stopAnimating();
      statusLabel_->setText(statusText(kNormalKey));
      break;
    default:
      break;
  }
  state_ = status;
  // The new text may have another width, which moves both label and spinner.
  setNeedsLayout();
}
