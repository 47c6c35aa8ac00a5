/*
 * Shows three wave pictures side by side and animates them by hiding and showing them in turn. The
 * direction picks the images and their order at the next layout. Starting the animation takes one
 * step at once and leaves the rest to a repeating timer; stopping it ends the timer and shows all
 * the waves again.
 */
#include "lorvist/Controller/Chat/BubbleVoiceView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/core/Timer.h"
#include "platform/ui/Color.h"

std::shared_ptr<BubbleVoiceView> BubbleVoiceView::init() { return initWithFrame({0, 0, 12, 16}); }

std::shared_ptr<BubbleVoiceView> BubbleVoiceView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<BubbleVoiceView>();
  v->setFrame(frame);
  v->addSubview(v->voice1ImageView_);
  v->addSubview(v->voice2ImageView_);
  v->addSubview(v->voice3ImageView_);
  return v;
}

BubbleVoiceView::BubbleVoiceView() {
  setBackgroundColor(platform::ui::Color::clearColor());
  voice1ImageView_ = platform::ui::ImageView::init();
  voice1ImageView_->setTag(1);
  voice2ImageView_ = platform::ui::ImageView::init();
  voice2ImageView_->setTag(2);
  voice3ImageView_ = platform::ui::ImageView::init();
  voice3ImageView_->setTag(3);
}

BubbleVoiceView::~BubbleVoiceView() {
  if (animationTimer_) animationTimer_->invalidate();
}

// Gives null for a tag outside 1 to 3, so callers that dereference the result must keep to that
// range.
std::shared_ptr<platform::ui::ImageView> BubbleVoiceView::wave(int tag) const {
  return tag == 1 ? voice1ImageView_ : tag == 2 ? voice2ImageView_ : tag == 3 ? voice3ImageView_ : nullptr;
}

void BubbleVoiceView::setMessageDirection(int direction) {
  messageDirection_ = direction;
  setNeedsLayout();
}

void BubbleVoiceView::layoutSubviews() {
  const bool sent = messageDirection_ != 0;
  for (int tag = 1; tag <= 3; ++tag) wave(tag)->setImage(JXImageUtil::chatVoiceImageWithDirectionTag(messageDirection_, tag));
  // Any direction other than 0 counts as sent and puts the largest wave at the left; 0 mirrors the
  // order. Either way the widths 5, 4 and 3 fill the 12 points of the default frame.
  if (sent) {
    voice3ImageView_->setFrame({0, 0, 5, 16});
    voice2ImageView_->setFrame({5, 0, 4, 12});
    voice1ImageView_->setFrame({9, 0, 3, 7});
  } else {
    voice1ImageView_->setFrame({0, 0, 3, 7});
    voice2ImageView_->setFrame({3, 0, 4, 12});
    voice3ImageView_->setFrame({7, 0, 5, 16});
  }
  const double midY = bounds().size.height / 2;
  // Only the height is corrected here, the x set above stays. In a view 16 high the smallest wave,
  // 7 high, ends up with its top at 4.5.
  for (int tag = 1; tag <= 3; ++tag) wave(tag)->setCenter({wave(tag)->center().x, midY});
}

void BubbleVoiceView::startAnimations() {
  if (isAnimation_) return;
  isAnimation_ = true;
  didStartAnimations();
  if (animationTimer_) return;
  // The timer keeps the view while the voice plays.
  auto self = selfAs<BubbleVoiceView>();
  // Because the closure owns the view, every start needs a matching stopAnimations, which
  // invalidates the timer and drops it.
  animationTimer_ = platform::Timer::scheduledTimerWithTimeInterval(0.3, true, std::function<void()>([self] {
    self->didStartAnimations();
  }));
}

// The hidden flags are the only record of the current step. From all shown it goes to none, wave
// 1, waves 1 and 2, then all again, a round of 1.2 seconds.
void BubbleVoiceView::didStartAnimations() {
  const bool h1 = voice1ImageView_->isHidden(), h2 = voice2ImageView_->isHidden(), h3 = voice3ImageView_->isHidden();
  if (h1 && h2 && h3) voice1ImageView_->setHidden(false);
  else if (!h1 && h2 && h3) voice2ImageView_->setHidden(false);
  else if (!h1 && !h2 && h3) voice3ImageView_->setHidden(false);
  else if (!h1 && !h2 && !h3) {
    voice1ImageView_->setHidden(true);
    voice2ImageView_->setHidden(true);
    voice3ImageView_->setHidden(true);
  }
}

void BubbleVoiceView::stopAnimations() {
  if (!isAnimation_) return;
  isAnimation_ = false;
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_ = nullptr;
  voice1ImageView_->setHidden(false);
  voice2ImageView_->setHidden(false);
  voice3ImageView_->setHidden(false);
}
