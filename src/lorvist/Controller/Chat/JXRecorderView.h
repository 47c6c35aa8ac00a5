#pragma once
// The overlay of a take in progress, shown in a progress box while the
// hold-to-talk button is held: a microphone with a rising level (state 0,
// "手指上滑 取消发送"), or a trash can once the finger slid off to cancel
// (any other state, "松开手指 取消发送").
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class JXRecorderView : public platform::ui::View {
 public:
  static constexpr const char* kRecordingHint = "手指上滑 取消发送";
  static constexpr const char* kCancelHint = "松开手指 取消发送";
  static constexpr double kLevelRise = 24;

  static std::shared_ptr<JXRecorderView> initWithFrame(const platform::ui::Rect& frame);

  int state() const { return state_; }
  void setState(int state);
  // 0 to 1 (more counts as 1); ignored while the level is hidden.
  void setVolume(float volume);

  const std::shared_ptr<platform::ui::ImageView>& promptBackgroundImageView() const { return promptBackgroundImageView_; }
  const std::shared_ptr<platform::ui::Label>& promptLabel() const { return promptLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& microphoneImageView() const { return microphoneImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& volumeImageView() const { return volumeImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& trashImageView() const { return trashImageView_; }
  const platform::ui::Rect& volumeImageViewStartFrame() const { return volumeImageViewStartFrame_; }

 private:
  void build();
  void applyState();

  int state_ = 0;
  std::shared_ptr<platform::ui::ImageView> promptBackgroundImageView_, microphoneImageView_, volumeImageView_,
      trashImageView_;
  std::shared_ptr<platform::ui::Label> promptLabel_;
  platform::ui::Rect volumeImageViewStartFrame_;
};
