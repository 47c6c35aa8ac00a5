/*
 * Builds the pad's pull-up strip once from the given frame, then lets setStatus switch its text,
 * badge and spinner. Positions come from a fixed height of 48 and the width at build time. The
 * wording is shared with the phone's strip through that class's keys.
 */
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewBottomForiPad.h"

#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewBottomForiPhone.h"

using namespace platform::ui;

std::shared_ptr<QZRefreshTableViewSideViewBottomForiPad> QZRefreshTableViewSideViewBottomForiPad::initWithFrame(
    const Rect& frame) {
  auto v = std::make_shared<QZRefreshTableViewSideViewBottomForiPad>();
  v->setFrame(frame);
  double W = frame.width();
  v->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(224.0 / 255, 222.0 / 255, 213.0 / 255, 1));
  v->statusLabel_ = Label::initWithFrame({0, (48 - 20) / 2.0, W, 20});
  v->statusLabel_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  styleLabel(*v->statusLabel_, 13);
  v->addSubview(v->statusLabel_);
  v->indicatorBackground_ = ImageView::initWithImage(Image::imageNamed(kBadgeImageName));
  Size i = v->indicatorBackground_->frame().size;
  // Ten points in from the right edge and centred in the height: at width 768, a 28 by 28 badge
  // lands at x 730, y 10.
  v->indicatorBackground_->setFrame({W - i.width - 10, (48 - i.height) / 2, i.width, i.height});
  v->addSubview(v->indicatorBackground_);
  v->activity_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::White);
  // The badge must have its final frame by now, as the spinner copies its centre.
  v->activity_->setCenter(v->indicatorBackground_->center());
  v->addSubview(v->activity_);
  v->state_ = kStatusNone;
  return v;
}

void QZRefreshTableViewSideViewBottomForiPad::setStatus(int status) {
  if (status == state_) return;
  using Phone = QZRefreshTableViewSideViewBottomForiPhone;
  switch (status) {
    case kStatusLoading:
      indicatorBackground_->setHidden(false);
      activity_->startAnimating();
      statusLabel_->setText(statusText(Phone::kLoadingKey));
      break;
    case kStatusPulling:
      // Pulling changes the words only; badge and spinner stay as the previous status left them.
      statusLabel_->setText(statusText(Phone::kPullingKey));
      break;
    case kStatusNormal:
      // The badge is not hidden at build time, so the first normal status is what hides it.
      indicatorBackground_->setHidden(true);
      activity_->stopAnimating();
      statusLabel_->setText(statusText(Phone::kNormalKey));
      break;
    default:
      break;
  }
  state_ = status;
}
