/*
 * Reports the position of the first touch of a new touch event, in its own coordinates, to a
 * weakly held delegate.
 */
#include "dazarur_common/Classes/Views/QZMaskView.h"

#include "platform/ui/Event.h"

using namespace platform::ui;

std::shared_ptr<QZMaskView> QZMaskView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZMaskView>();
  v->setFrame(frame);
  v->setBackgroundColor(Color::clearColor());
  v->setExclusiveTouch(false);
  return v;
}

void QZMaskView::touchesBeganWithEvent(const TouchSet& touches, const Event*) {
  // The locked pointer keeps the delegate alive during the call.
  auto d = delegate();
  if (!d || touches.empty() || !touches.front()) return;
  d->maskViewTouchedInLocation(*this, touches.front()->locationInView(this));
}
