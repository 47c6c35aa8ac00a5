/*
 * Sorts finished touches by tap count and reports them to a weakly held delegate. The end of a
 * first tap may schedule the single-tap call under a key, and the start of a second tap cancels it
 * under that same key.
 */
#include "module/BtnView.h"

#include "platform/core/Timer.h"
#include "platform/ui/Event.h"

using namespace platform::ui;

namespace {
constexpr const char* kSingleTapKey = "onSingleTap";

// An empty set or a null first touch counts as 0, which neither handler acts on.
int tapCountOf(const TouchSet& touches) { return touches.empty() || !touches.front() ? 0 : touches.front()->tapCount(); }
}  // namespace

std::shared_ptr<BtnView> BtnView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<BtnView>();
  v->setFrame(frame);
  return v;
}

BtnView::~BtnView() { platform::cancelPreviousPerformRequests(this); }

void BtnView::touchesBeganWithEvent(const TouchSet& touches, const Event*) {
  if (tapCountOf(touches) == 2) platform::cancelPreviousPerformRequests(this, kSingleTapKey);
}

void BtnView::touchesEndedWithEvent(const TouchSet& touches, const Event*) {
  int taps = tapCountOf(touches);
  if (taps == 1) {
    if (auto d = delegate()) d->singleTapBegin(*this);
    // Has to be read after singleTapBegin, since the delegate sets the flag during that call.
    if (bShouldSingleTapFire) {
      std::weak_ptr<BtnView> weak = selfAs<BtnView>();
      platform::performAfterDelay(this, kSingleTapKey, kSingleTapDelay, [weak] {
        if (auto self = weak.lock()) self->onSingleTap();
      });
    }
  } else if (taps == 2) {
    if (auto d = delegate()) d->doubleTapFire(*this);
  }
}

void BtnView::onSingleTap() {
  if (auto d = delegate()) d->singleTapFire(*this);
}
