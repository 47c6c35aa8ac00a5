#pragma once
// The shared pop-up animations: the zoom-and-fade of a pop-up's body and
// the fade of its black backdrop to 60 %. Linear, and kept at their end
// state until the owner removes them.
#include "platform/ui/Animation.h"

#include <memory>

class QZAnimationFactory {
 public:
  using AnimationPtr = std::shared_ptr<platform::ui::Animation>;
  static AnimationPtr alertShowAnimationWithDuration(double duration);
  static AnimationPtr alertDismissAnimationWithDuration(double duration);
  static AnimationPtr windowFadeInAnimationWithDuration(double duration);
  static AnimationPtr windowFadeOutAnimationWithDuration(double duration);
};
