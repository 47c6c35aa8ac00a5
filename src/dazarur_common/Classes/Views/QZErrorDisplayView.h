#pragma once
// The error box: a 156-point dark square with a warning icon over the
// message, faded in at a fixed place in a view and out after 1.5 s. One box
// at a time: a message while one is up is dropped.
//
// Life: showErrorMessage --> shown (flag up, 0.5 s fade in, 1.5 s timer)
// --timer--> fading out (flag down, 0.5 s) --> removed.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class QZErrorDisplayView : public platform::ui::View {
 public:
  static void showErrorMessageInView(const std::string& message, const std::shared_ptr<platform::ui::View>& view);
  static std::shared_ptr<QZErrorDisplayView> initWithFrameAndErrorMessage(const platform::ui::Rect& frame,
                                                                          const std::string& message);
  void showInView(const std::shared_ptr<platform::ui::View>& view);
  void dismiss();

  // A box is up (from its showInView to the start of its dismiss).
  static bool isShowing();

  static constexpr double kSide = 156;
  static constexpr double kTop = 135;
  static constexpr double kVisibleSeconds = 1.5;
  static constexpr double kFadeSeconds = 0.5;
  static constexpr const char* kIconImageName = "warning_icon.png";
};
