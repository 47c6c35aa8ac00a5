#pragma once
// Short texts shown over the status bar: an ongoing message that stays until
// the next one, or a finish or error message that goes after its duration.
// Animated messages fade in (and finished ones fade out) over 0.25 s. Main
// thread only.
//
// States: hidden -> showing (any post) -> hidden again once a finish or
// error message's duration has passed, unless another message came since.
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class StatusBarOverlay : public View {
 public:
  enum class MessageType { None = 0, Activity = 1, Finish = 2, Error = 3 };
  static constexpr double kFadeDuration = 0.25;

  static std::shared_ptr<StatusBarOverlay> initWithFrame(const Rect& frame);
  StatusBarOverlay();
  ~StatusBarOverlay() override;

  // Shown at once and kept until the next message.
  void postImmediateMessageAnimated(const std::string& message, bool animated);
  // Shown at once and hidden after `duration` seconds.
  void postImmediateFinishMessageDurationAnimated(const std::string& message, double duration, bool animated);
  void postImmediateErrorMessageDurationAnimated(const std::string& message, double duration, bool animated);
  // Queued forms: while a finish or error message still counts down its
  // duration, they wait for it and show in the order posted; otherwise they
  // show at once like the immediate forms.
  void postMessageAnimated(const std::string& message, bool animated);
  void postFinishMessageDurationAnimated(const std::string& message, double duration, bool animated);
  size_t queuedMessageCount() const { return queue_.size(); }
  void hide();

  const std::string& currentMessage() const { return current_; }
  MessageType messageType() const { return type_; }
  bool isShowingMessage() const { return type_ != MessageType::None; }
  const std::shared_ptr<Label>& statusLabel() const { return label_; }

  void layoutSubviews() override;

 private:
  friend const std::vector<std::string>& overlayMessagesOf(const StatusBarOverlay& overlay);
  void show(const std::string& message, MessageType type, bool animated, double duration);
  void enqueue(const std::string& message, MessageType type, bool animated, double duration);
  // Shows the next queued message, or hides when none waits.
  void finishTimedMessage();
  struct Queued {
    std::string message;
    MessageType type;
    bool animated;
    double duration;
  };
  std::vector<Queued> queue_;
  bool timed_ = false;

  std::shared_ptr<Label> label_;
  std::string current_;
  MessageType type_ = MessageType::None;
  // Which message a pending hide belongs to; a newer one cancels it.
  unsigned long long generation_ = 0;
  std::vector<std::string> history_;
};

// Every message posted on the overlay, in order (for checks).
const std::vector<std::string>& overlayMessagesOf(const StatusBarOverlay& overlay);

}  // namespace platform::ui
