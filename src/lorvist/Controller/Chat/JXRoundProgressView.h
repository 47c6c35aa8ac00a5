#pragma once
// The ring beside a time-limited text: the time left as mm:ss inside a
// circle that fills clockwise, green, then orange near the end. At zero the
// message ends: the delegate deletes it, else the ring deletes it here and
// on the server.
//
// In words: setProgressStartTime derives the share passed and the time left
// from the clock; startTimer ticks every 0.1 s (addProgress), each tick
// adding 0.1 s worth of share; setProgress lowers the time left, never
// raises it; setRemainingTime(0) ends the message.
#include "platform/core/Date.h"
#include "platform/core/Timer.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class JXRoundProgressView;

class JXRoundProgressViewDelegate {
 public:
  virtual ~JXRoundProgressViewDelegate() = default;
  virtual void progressFinished(JXRoundProgressView& view) = 0;
};

class JXRoundProgressView : public platform::ui::View {
 public:
  static constexpr double kLateShare = 0.833;
  // The system's standard font size.
  static constexpr double kTextSize = 14;
  static constexpr const char* kReloadPubTimeline = "reloadPubTimeLineGroupTable";
  static constexpr const char* kReloadTimeline = "reloadTimeLineGroupTable";

  static std::shared_ptr<JXRoundProgressView> init() { return initWithFrame({0, 0, 51, 51}); }
  static std::shared_ptr<JXRoundProgressView> initWithFrame(const platform::ui::Rect& frame);
  ~JXRoundProgressView() override;

  double progress() const { return progress_; }
  void setProgress(double progress);
  const platform::ui::Color& progressTintColor() const { return progressTint_; }
  const platform::ui::Color& backgroundTintColor() const { return backgroundTint_; }
  const std::optional<platform::Date>& progressStartTime() const { return start_; }
  void setProgressStartTime(const platform::Date& start);
  int effectiveDuration() const { return duration_; }
  void setEffectiveDuration(int seconds) { duration_ = seconds; }
  int remainingTime() const { return remaining_; }
  void setRemainingTime(int seconds);
  std::shared_ptr<JXRoundProgressViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXRoundProgressViewDelegate> d) { delegate_ = std::move(d); }
  void setGroupId(std::string id) { groupId_ = std::move(id); }
  void setPersonPublicId(std::optional<std::string> id) { personPublicId_ = std::move(id); }
  void setMsgId(std::string id) {
    if (id != msgId_) ended_ = false;
    msgId_ = std::move(id);
  }
  bool isTicking() const { return timer_ && timer_->isValid(); }

  void startTimer();
  void cancelTimer();
  void addProgress();
  std::string remainTimeLabel() const;
  static std::string fomartTimeToString(int value);
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

  JXRoundProgressView() = default;

 private:
  double progress_ = 0;
  platform::ui::Color progressTint_ = platform::ui::Color::colorWithRedGreenBlueAlpha(71 / 255.0, 239 / 255.0, 38 / 255.0, 1);
  platform::ui::Color backgroundTint_ = platform::ui::Color::colorWithRedGreenBlueAlpha(52 / 255.0, 50 / 255.0, 61 / 255.0, 1);
  std::optional<platform::Date> start_;
  int duration_ = 60;
  int remaining_ = -1;
  std::weak_ptr<JXRoundProgressViewDelegate> delegate_;
  std::string groupId_, msgId_;
  std::optional<std::string> personPublicId_;
  std::shared_ptr<platform::Timer> timer_;
  bool ended_ = false;
};
