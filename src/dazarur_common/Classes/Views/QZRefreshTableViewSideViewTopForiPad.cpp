/*
 * Builds the pad's pull-down strip, measuring everything up from the bottom edge, and turns, hides
 * or swaps its arrow and spinner by status. An instance made by awakeFromNib has no subviews, so
 * the methods that touch them check first. Such an instance still records its status.
 */
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewTopForiPad.h"

#include <cmath>

using namespace platform::ui;

std::shared_ptr<QZRefreshTableViewSideViewTopForiPad> QZRefreshTableViewSideViewTopForiPad::initWithFrame(
    const Rect& frame) {
  auto v = std::make_shared<QZRefreshTableViewSideViewTopForiPad>();
  v->setFrame(frame);
  v->setUpViewWithFrame(frame);
  return v;
}

std::shared_ptr<QZRefreshTableViewSideViewTopForiPad> QZRefreshTableViewSideViewTopForiPad::awakeFromNib() {
  return std::make_shared<QZRefreshTableViewSideViewTopForiPad>();
}

void QZRefreshTableViewSideViewTopForiPad::setUpViewWithFrame(const Rect& f) {
  double W = f.width(), H = f.height();
  setAutoresizingMask(kAutoresizingFlexibleWidth);
  setBackgroundColor(Color::colorWithRedGreenBlueAlpha(224.0 / 255, 222.0 / 255, 213.0 / 255, 1));
  lastUpdatedLabel_ = Label::initWithFrame({0, H - 30, W, 20});
  lastUpdatedLabel_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  styleLabel(*lastUpdatedLabel_, 12);
  addSubview(lastUpdatedLabel_);
  arrowImage_ = arrowLayer(kArrowImageName);
  arrowImage_->setFrame({100, H - 50, 22, 39});
  layer()->addSublayer(arrowImage_);
  activity_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  // This top edge, 38 above the bottom, also decides respondHeight; moving the spinner changes the
  // pull distance.
  activity_->setFrame({25, H - 38, 20, 20});
  addSubview(activity_);
  state_ = kStatusNone;
}

double QZRefreshTableViewSideViewTopForiPad::respondHeight() const {
  // For a strip 460 high the spinner's top is at 422, which gives 38. With no spinner the answer
  // is 0.
  return activity_ ? frame().height() - activity_->frame().minY() : 0;
}

void QZRefreshTableViewSideViewTopForiPad::setStatus(int status) {
  if (status == state_) return;
  if (!activity_) {  // built from an interface file: nothing to show
    state_ = status;
    return;
  }
  switch (status) {
    case kStatusLoading:
      activity_->startAnimating();
      // Hidden but still turned if pulling came before; the normal status puts the angle back.
      arrowImage_->setHidden(true);
      break;
    case kStatusPulling:
      // Half a turn, so the arrow points the other way.
      turnArrow(*arrowImage_, M_PI, true);
      break;
    case kStatusNormal:
      // The pull was eased back without loading, so the visible arrow swings back.
      if (state_ == kStatusPulling) turnArrow(*arrowImage_, 0, true);
      activity_->stopAnimating();
      arrowImage_->setHidden(false);
      // From loading or from a fresh strip the arrow is set upright at once, with no swing as it
      // reappears.
      if (state_ != kStatusPulling) turnArrow(*arrowImage_, 0, false);
      break;
    default:
      break;
  }
  // Stored last because the normal case above still needs the previous status.
  state_ = status;
}

void QZRefreshTableViewSideViewTopForiPad::refreshUpdatedTime(std::optional<platform::Date> date) {
  if (lastUpdatedLabel_) lastUpdatedLabel_->setText(lastUpdatedText(date));
}
