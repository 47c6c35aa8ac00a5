/*
 * Counts down a message's lifetime, draws it as a ring and ends the message when no time is left.
 * The duration and the message's IDs have to be set before setProgressStartTime, which computes
 * with the duration and may end an expired message within the call. startTimer comes after it, as
 * it refuses to run without a start time. From then on ticks accumulate progress_ without reading
 * the clock, and remaining_ and ended_ decide when the end is handled.
 */
#include "lorvist/Controller/Chat/JXRoundProgressView.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/JXDeleteService.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <numbers>

std::shared_ptr<JXRoundProgressView> JXRoundProgressView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXRoundProgressView>();
  v->setFrame(frame);
  v->setBackgroundColor(platform::ui::Color::clearColor());
  v->setOpaque(false);
  return v;
}

// The timer's callback holds the view weakly, so the view can be destroyed while ticking; the
// timer is stopped here.
JXRoundProgressView::~JXRoundProgressView() {
  if (timer_) timer_->invalidate();
}

void JXRoundProgressView::setProgressStartTime(const platform::Date& start) {
  start_ = start;
  ended_ = false;
  const double elapsed = platform::Date::now().timeIntervalSinceDate(start);
  int remaining = 0;
  // With 60 s and 45.5 s passed, the share is about 0.758 and the time left is floor(14.5) = 14.
  // Less than one whole second left gives 0 and ends the message immediately.
  if (duration_ - elapsed > 0) {
    setProgress(duration_ > 0 ? elapsed / duration_ : 1.0);
    remaining = static_cast<int>(std::floor(duration_ - elapsed));
  } else {
    setProgress(1.0);
  }
  // Set explicitly because setProgress can only lower the value; a reused view would otherwise
  // keep a smaller time from its previous message.
  setRemainingTime(remaining);
}

void JXRoundProgressView::setProgress(double progress) {
  progress_ = progress;
  // For a duration of 60 s the colour changes at about 50 s, with 10 s left.
  progressTint_ = progress > kLateShare
                      ? platform::ui::Color::colorWithRedGreenBlueAlpha(240 / 255.0, 131 / 255.0, 0, 1)
                      : platform::ui::Color::colorWithRedGreenBlueAlpha(71 / 255.0, 239 / 255.0, 38 / 255.0, 1);
  // Rounded up, so zero is reached only once the share is full: at 0.86 of 60 s, 8.4 becomes 9. A
  // negative remaining_ means no time has been set yet.
  const int left = static_cast<int>(std::ceil((1 - progress) * duration_));
  if (remaining_ < 0 || left < remaining_) setRemainingTime(std::max(0, left));
  setNeedsDisplay();
}

void JXRoundProgressView::setRemainingTime(int seconds) {
  remaining_ = seconds;
  setNeedsDisplay();
  if (seconds != 0 || ended_) return;
  // One end per message: a second would delete another row.
  ended_ = true;
  // Ticking stops before the delegate or the deletion runs.
  cancelTimer();
  if (auto d = delegate()) {
    d->progressFinished(*this);
    return;
  }
  // The local row goes first. Without a message ID, or if that deletion fails, the server is not
  // asked and no reload is posted.
  if (msgId_.empty() || !JXDataBaseDao::sharedDatabaseDaoInstance()->deleteRecordWithMsgId(msgId_)) return;
  if (personPublicId_ && !personPublicId_->empty())
    JXDeleteService::shareService()->deleteMessageWithPublicIdGroupIdMsgId(*personPublicId_, groupId_, msgId_);
  else
    JXDeleteService::shareService()->deleteMessageWithGroupIdMsgId(groupId_, msgId_);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.postNotification(kReloadPubTimeline);
  center.postNotification(kReloadTimeline);
}

// Calling this while already ticking does nothing; a second timer would advance the share twice as
// fast.
void JXRoundProgressView::startTimer() {
  if (duration_ == 0 || !start_ || remaining_ == 0 || isTicking()) return;
  std::weak_ptr<JXRoundProgressView> weak = std::static_pointer_cast<JXRoundProgressView>(shared_from_this());
  timer_ = platform::Timer::scheduledTimerWithTimeInterval(0.1, true, [weak] {
    if (auto v = weak.lock()) v->addProgress();
  });
}

void JXRoundProgressView::cancelTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// At 60 s each tick adds 0.1 / 60, so about 600 ticks fill the ring. The tick that fills it ends
// the message through setProgress; the other branch stops a timer that finds the ring already
// full.
void JXRoundProgressView::addProgress() {
  if (progress_ < 1 && duration_ > 0) setProgress(progress_ + 0.1 / duration_);
  else cancelTimer();
}

std::string JXRoundProgressView::fomartTimeToString(int value) {
  if (value < 1) return "00";
  if (value < 10) return "0" + std::to_string(value);
  return std::to_string(value);
}

// 75 s reads 01:15. The unset value -1 reads 00:00, and minutes are not folded into hours, so 3725
// s reads 62:05.
std::string JXRoundProgressView::remainTimeLabel() const {
  const int t = std::max(0, remaining_);
  const int minutes = t / 60;
  return fomartTimeToString(minutes) + ":" + fomartTimeToString(t - 60 * minutes);
}

void JXRoundProgressView::drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) {
  const double W = bounds().size.width, H = bounds().size.height;
  // Half the 5-point stroke lies outside the radius, so subtracting 5 from the width keeps it in
  // bounds: 51 gives 23. Angles start at the top.
  const double r = (W - 5) / 2, top = -std::numbers::pi / 2;
  g.setLineWidth(5);
  g.setLineCap(platform::ui::LineCap::Round);
  g.beginPath();
  g.addArc(W / 2, H / 2, r, top, 3 * std::numbers::pi / 2, true);
  g.setStrokeColor(backgroundTint_);
  g.strokePath();
  g.beginPath();
  // Drawn after the full background circle so that it covers it. A share of 0.25 ends at angle 0,
  // the three o'clock position.
  g.addArc(W / 2, H / 2, r, top, progress_ * 2 * std::numbers::pi + top, true);
  g.setStrokeColor(progressTint_);
  g.strokePath();
  const std::string text = remainTimeLabel();
  const auto font = platform::ui::Font::systemFontOfSize(kTextSize);
  const platform::ui::Size s = platform::ui::TextMeasurer::sizeWithFont(text, font);
  const platform::ui::Rect box{rect.origin.x + (rect.size.width - s.width) / 2, rect.origin.y + (rect.size.height - s.height) / 2,
                               s.width, s.height};
  g.drawTextInRect(text, font, platform::ui::Color::colorWithRedGreenBlueAlpha(75 / 255.0, 75 / 255.0, 75 / 255.0, 1), box,
                   platform::ui::LineBreakMode::Clip, platform::ui::TextAlignment::Center);
}
