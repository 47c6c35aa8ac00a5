#pragma once
// The left end of the direct-message input bar: one button that switches
// between voice takes (microphone) and typing (keyboard).
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

class QZDMChatInputLeftView : public platform::ui::View {
 public:
  static std::shared_ptr<QZDMChatInputLeftView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<platform::ui::Button>& audioRecordButton() const { return audioRecordButton_; }
  // YES shows the keyboard icon (voice mode on), NO the microphone.
  void setAudioRecordMode(bool recordMode);
  bool audioRecordMode() const { return recordMode_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> audioRecordButton_;
  bool recordMode_ = false;
};
