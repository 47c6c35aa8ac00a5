#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"

using namespace platform::ui;

namespace {
constexpr double kLabelHeight = 30;
}

std::shared_ptr<QZActivityIndicatorView> QZActivityIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZActivityIndicatorView>();
  v->setFrame(frame);
  v->setupActivityIndicatorView();
  return v;
}

void QZActivityIndicatorView::setupActivityIndicatorView() {
  setBackgroundColor(Color(35 / 255.0, 35 / 255.0, 35 / 255.0, 0.8));
  layer()->setCornerRadius(8);
  activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::White);
  addSubview(activityView_);
  infoLabel_ = Label::initWithFrame({});
  infoLabel_->setBackgroundColor(Color::clearColor());
  infoLabel_->setTextColor(Color::whiteColor());
  infoLabel_->setFont(Font::systemFontOfSize(15));
  infoLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
  infoLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(infoLabel_);
}

void QZActivityIndicatorView::showInfo(bool animated, const std::optional<std::string>& info) {
  startAnimatingWithInfo(info);
  activityViewWithVisibleAnimated(true, animated);
}

void QZActivityIndicatorView::hide(bool animated) {
  stopAnimating();
  activityViewWithVisibleAnimated(false, animated);
}

void QZActivityIndicatorView::startAnimatingWithInfo(const std::optional<std::string>& info) {
  if (!activityView_->isAnimating()) activityView_->startAnimating();
  infoLabel_->setText(info.value_or(""));
  setNeedsLayout();
}

void QZActivityIndicatorView::stopAnimating() {
  if (activityView_->isAnimating()) activityView_->stopAnimating();
}

void QZActivityIndicatorView::setVisible(bool visible) { setAlpha(visible ? 1 : 0); }

void QZActivityIndicatorView::activityViewWithVisibleAnimated(bool visible, bool animated) {
  if (!animated) {
    setVisible(visible);
    return;
  }
  auto self = selfAs<QZActivityIndicatorView>();
  View::animateWithDurationAnimations(kFadeSeconds, [self, visible] { self->setVisible(visible); });
}

void QZActivityIndicatorView::layoutSubviews() {
  Rect b = bounds();
  double W = b.width(), H = b.height();
  Size s = activityView_->frame().size;
  double top = (H - (s.height + kLabelHeight)) * 0.5;
  if (!infoLabel_->text().empty()) {
    activityView_->setFrame({(W - s.width) * 0.5, top, s.width, s.height});
    infoLabel_->setFrame({0, top + s.height, W, kLabelHeight});
  } else {
    activityView_->setCenter({W * 0.5, H * 0.5});
  }
}
