/*
 * Builds a link as two layers, an outer view that takes the touches and an inner label that shows
 * the text. The delegate is held weakly, so once it is gone a touch does nothing.
 */
#include "dazarur_common/Classes/Views/DSURLLabel.h"

using namespace platform::ui;

Color DSURLLabel::linkColor() { return Color(26 / 255.0, 133 / 255.0, 255 / 255.0, 1); }

std::shared_ptr<DSURLLabel> DSURLLabel::initWithFrame(const Rect& frame) {
  auto l = std::make_shared<DSURLLabel>();
  l->setFrame(frame);
  l->urlLabel_ = Label::initWithFrame({0, 0, frame.width(), frame.height()});
  l->urlLabel_->setBackgroundColor(Color::clearColor());
  l->urlLabel_->setTextColor(linkColor());
  l->addSubview(l->urlLabel_);
  return l;
}

void DSURLLabel::touchesBeganWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->urlTouchesBegan(*this);
}

// A move reaches the delegate as a cancel, since the delegate has no call for moves.
void DSURLLabel::touchesMovedWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->urlTouchesCancle(*this);
}

void DSURLLabel::touchesEndedWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->urlTouchesEnd(*this);
}

void DSURLLabel::touchesCancelledWithEvent(const TouchSet&, const Event*) {
  if (auto d = delegate()) d->urlTouchesCancle(*this);
}
