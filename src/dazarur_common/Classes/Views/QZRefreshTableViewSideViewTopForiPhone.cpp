/*
 * Builds the phone's pull-down strip and switches between arrow with prompt and a spinner.
 * setUpView creates the views, setStatus changes texts and visibility, and layoutSubviews then
 * centres the row for the current prompt. The update line is separate: it is written by
 * refreshUpdatedTime and emptied when switched off.
 */
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewTopForiPhone.h"

#include <cmath>

using namespace platform::ui;

std::shared_ptr<QZRefreshTableViewSideViewTopForiPhone> QZRefreshTableViewSideViewTopForiPhone::initWithFrame(
    const Rect& frame) {
  auto v = std::make_shared<QZRefreshTableViewSideViewTopForiPhone>();
  v->setFrame(frame);
  v->setUpView();
  return v;
}

void QZRefreshTableViewSideViewTopForiPhone::setUpView() {
  double W = frame().width(), H = frame().height();
  setBackgroundColor(Color::colorWithWhiteAlpha(237.0 / 255, 1));
  normalText_ = kDefaultNormalText;
  pullingText_ = kDefaultPullingText;
  showUpdataTime_ = true;

  lastUpdatedLabel_ = Label::initWithFrame({0, H - 30, W, 20});
  lastUpdatedLabel_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  styleLabel(*lastUpdatedLabel_, 12);
  addSubview(lastUpdatedLabel_);

  arrowImage_ = arrowLayer(kArrowImageName);
  // Without the image the arrow gets a zero size, and the layout still works.
  Size a = arrowImage_->contents() ? arrowImage_->contents()->size() : Size{};
  arrowImage_->setFrame({(W - a.width) / 2, lastUpdatedLabel_->frame().minY() - a.height - 5, a.width, a.height});
  layer()->addSublayer(arrowImage_);

  tipInfoLabel_ = Label::init();
  styleLabel(*tipInfoLabel_, 12);
  addSubview(tipInfoLabel_);

  activity_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  addSubview(activity_);
  state_ = kStatusNone;
}

void QZRefreshTableViewSideViewTopForiPhone::layoutSubviews() {
  double W = frame().width(), H = frame().height();
  // The prompt's fitted width is needed before the row can be centred.
  tipInfoLabel_->sizeToFit();
  Size tip = tipInfoLabel_->frame().size;
  Rect arrow = arrowImage_->frame();
  lastUpdatedLabel_->setFrame({0, H - 30, W, 20});
  double labelTop = lastUpdatedLabel_->frame().minY();
  // Arrow, gap and prompt are centred as one row. With width 320, height 460, a 20 by 30 arrow and
  // a 92 by 14 prompt, the arrow starts at x 100, y 395 and the prompt at x 128, y 403.
  const double gap = 8;
  // Position and bounds rather than the frame, which a turned arrow inflates.
  double ax = (W - gap - arrow.width() - tip.width) / 2, ay = labelTop - arrow.height() - 5;
  Rect ab = arrowImage_->bounds();
  // The position is the layer's centre, hence the half sizes.
  arrowImage_->setPosition({ax + ab.width() / 2, ay + ab.height() / 2});
  tipInfoLabel_->setFrame({ax + ab.width() + gap, ay + (ab.height() - tip.height) / 2, tip.width, tip.height});
  Size s = activity_->frame().size;
  // Centres the spinner between the top of the revealed 60 points and the update line. The line
  // starts 30 above the bottom, leaving 30; a 20-point spinner gets 5 on each side, so at height
  // 460 it spans 405 to 425.
  double sy = labelTop - ((kRespondHeight - (H - labelTop)) - s.height) / 2 - s.height;
  activity_->setFrame({(W - s.width) / 2, sy, s.width, s.height});
}

void QZRefreshTableViewSideViewTopForiPhone::setStatus(int status) {
  if (status == state_) return;
  switch (status) {
    case kStatusLoading:
      activity_->startAnimating();
      arrowImage_->setHidden(true);
      tipInfoLabel_->setHidden(true);
      break;
    case kStatusPulling:
      turnArrow(*arrowImage_, M_PI, true);
      tipInfoLabel_->setText(pullingText_);
      tipInfoLabel_->setHidden(false);
      break;
    case kStatusNormal:
      // Only a return from pulling is animated; it must test state_ before the new status is
      // stored.
      if (state_ == kStatusPulling) turnArrow(*arrowImage_, 0, true);
      tipInfoLabel_->setText(normalText_);
      activity_->stopAnimating();
      arrowImage_->setHidden(false);
      // After loading, the arrow is still at half a turn and is reset without animation.
      if (state_ != kStatusPulling) turnArrow(*arrowImage_, 0, false);
      tipInfoLabel_->setHidden(false);
      break;
    default:
      break;
  }
  state_ = status;
  // The prompt may have changed width, so the row has to be centred again.
  setNeedsLayout();
}

void QZRefreshTableViewSideViewTopForiPhone::refreshUpdatedTime(std::optional<platform::Date> date) {
  lastUpdatedLabel_->setText(showUpdataTime_ ? lastUpdatedText(date) : std::string());
}

void QZRefreshTableViewSideViewTopForiPhone::setShowUpdataTime(bool show) {
  showUpdataTime_ = show;
  // Switching the line on writes nothing; its text returns with the next refreshUpdatedTime.
  if (!show) lastUpdatedLabel_->setText({});
}
