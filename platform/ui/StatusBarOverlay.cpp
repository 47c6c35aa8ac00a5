/*
 * Shows one message at a time and hides it again when its duration is over. The public post
 * methods lead to show, either directly after emptying the queue or through enqueue, which may
 * hold the message back. show starts a delayed call that moves on to the next queued message or
 * hides the overlay. Each show and hide raises generation_, and delayed work compares its own copy
 * with it, so work left from an earlier message does nothing.
 */
#include "platform/ui/StatusBarOverlay.h"

#include "platform/core/Timer.h"

namespace platform::ui {

namespace {
constexpr const char* kOverlayHideKey = "StatusBarOverlay.hide";
}

std::shared_ptr<StatusBarOverlay> StatusBarOverlay::initWithFrame(const Rect& frame) {
  auto overlay = std::make_shared<StatusBarOverlay>();
  overlay->setFrame(frame);
  // The label is made here and not in the constructor, and show uses it without a check, so an
  // overlay must be created through this method before it can post.
  overlay->label_ = Label::initWithFrame(Rect{0, 0, frame.size.width, frame.size.height});
  overlay->label_->setFont(Font::boldSystemFontOfSize(12));
  overlay->label_->setTextColor(Color::whiteColor());
  overlay->label_->setTextAlignment(TextAlignment::Center);
  overlay->label_->setBackgroundColor(Color::clearColor());
  overlay->addSubview(overlay->label_);
  return overlay;
}

StatusBarOverlay::StatusBarOverlay() {
  setBackgroundColor(Color::blackColor());
  setUserInteractionEnabled(false);
  setHidden(true);
}

StatusBarOverlay::~StatusBarOverlay() { cancelPreviousPerformRequests(this); }

void StatusBarOverlay::layoutSubviews() {
  View::layoutSubviews();
  if (label_) label_->setFrame(Rect{0, 0, bounds().size.width, bounds().size.height});
}

void StatusBarOverlay::show(const std::string& message, MessageType type, bool animated, double duration) {
  cancelPreviousPerformRequests(this, kOverlayHideKey);
  const unsigned long long generation = ++generation_;
  current_ = message;
  type_ = type;
  history_.push_back(message);
  label_->setText(message);
  label_->setTextColor(type == MessageType::Error ? Color::colorWithRedGreenBlueAlpha(1, 0.45, 0.45, 1)
                                                  : Color::whiteColor());
  // Read before the overlay is unhidden: only a message that appears from hidden fades in, while
  // one that replaces a visible message shows at full strength.
  const bool wasHidden = isHidden();
  // Screens put into the window later must not cover it.
  if (auto parent = superview()) parent->bringSubviewToFront(sharedView());
  setHidden(false);
  if (animated && wasHidden) {
    setAlpha(0);
    animateWithDurationAnimations(kFadeDuration, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
  timed_ = duration > 0;
  // Without a positive duration no hide is scheduled, so even a finish or error message then stays
  // until something replaces or hides it.
  if (duration <= 0) return;
  std::weak_ptr<StatusBarOverlay> weak = selfAs<StatusBarOverlay>();
  performAfterDelay(this, kOverlayHideKey, duration, [weak, generation, animated] {
    auto self = weak.lock();
    if (!self || self->generation_ != generation) return;
    // A waiting message takes over directly, with no fade-out between the two.
    if (!self->queue_.empty()) return self->finishTimedMessage();
    if (!animated) return self->hide();
    animateWithDurationAnimationsCompletion(
        kFadeDuration, [self] { self->setAlpha(0); },
        [weak, generation](bool) {
          auto s = weak.lock();
          // Checked again because a message may have been shown during the fade; hiding now would
          // take that one away.
          if (s && s->generation_ == generation) s->hide();
        });
  });
}

void StatusBarOverlay::postImmediateMessageAnimated(const std::string& message, bool animated) {
  queue_.clear();
  show(message, MessageType::Activity, animated, 0);
}

void StatusBarOverlay::postImmediateFinishMessageDurationAnimated(const std::string& message, double duration,
                                                                 bool animated) {
  queue_.clear();
  show(message, MessageType::Finish, animated, duration);
}

void StatusBarOverlay::postImmediateErrorMessageDurationAnimated(const std::string& message, double duration,
                                                                bool animated) {
  queue_.clear();
  show(message, MessageType::Error, animated, duration);
}

void StatusBarOverlay::enqueue(const std::string& message, MessageType type, bool animated, double duration) {
  // With a 2 s finish message up, a new post is queued. With an ongoing message up, timed_ is
  // false and the post replaces it at once.
  if (timed_ && isShowingMessage()) {
    queue_.push_back({message, type, animated, duration});
    return;
  }
  show(message, type, animated, duration);
}

void StatusBarOverlay::postMessageAnimated(const std::string& message, bool animated) {
  enqueue(message, MessageType::Activity, animated, 0);
}

void StatusBarOverlay::postFinishMessageDurationAnimated(const std::string& message, double duration, bool animated) {
  enqueue(message, MessageType::Finish, animated, duration);
}

void StatusBarOverlay::finishTimedMessage() {
  if (queue_.empty()) return hide();
  // An ongoing message that a later one would replace at once is skipped.
  while (queue_.size() > 1 && queue_.front().duration <= 0) queue_.erase(queue_.begin());
  Queued next = queue_.front();
  queue_.erase(queue_.begin());
  show(next.message, next.type, next.animated, next.duration);
}

void StatusBarOverlay::hide() {
  queue_.clear();
  timed_ = false;
  cancelPreviousPerformRequests(this, kOverlayHideKey);
  // Cancelling stops the delayed call but not a fade already running; the new number makes that
  // fade's completion do nothing.
  ++generation_;
  type_ = MessageType::None;
  current_.clear();
  setHidden(true);
  // A fade-out ends at alpha 0, so full strength is restored for the next time the overlay is
  // shown.
  setAlpha(1);
}

const std::vector<std::string>& overlayMessagesOf(const StatusBarOverlay& overlay) { return overlay.history_; }

}  // namespace platform::ui
