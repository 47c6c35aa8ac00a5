#pragma once
// The three sound waves of a voice bubble, pointing away from the sender's
// side; while the voice plays they step through four pictures every 0.3 s.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Timer;
}

class BubbleVoiceView : public platform::ui::View {
 public:
  static std::shared_ptr<BubbleVoiceView> init();
  static std::shared_ptr<BubbleVoiceView> initWithFrame(const platform::ui::Rect& frame);
  BubbleVoiceView();
  ~BubbleVoiceView() override;

  int messageDirection() const { return messageDirection_; }
  void setMessageDirection(int direction);
  bool isAnimation() const { return isAnimation_; }
  void startAnimations();
  void stopAnimations();
  // One step of the wave animation.
  void didStartAnimations();
  // Waves 1 to 3, smallest first.
  std::shared_ptr<platform::ui::ImageView> wave(int tag) const;

  void layoutSubviews() override;

 private:
  int messageDirection_ = 0;
  bool isAnimation_ = false;
  std::shared_ptr<platform::Timer> animationTimer_;
  std::shared_ptr<platform::ui::ImageView> voice1ImageView_, voice2ImageView_, voice3ImageView_;
};
