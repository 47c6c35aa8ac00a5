#pragma once
// The phone's screen: 320 × 568 points at scale 2 unless a test sets otherwise.
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Screen {
 public:
  static Screen& mainScreen();

  Rect bounds() const { return {0, 0, size_.width, size_.height}; }
  double scale() const { return scale_; }
  // The screen without the 20-point status bar.
  Rect applicationFrame() const { return {0, kStatusBarHeight, size_.width, size_.height - kStatusBarHeight}; }

  void setSize(Size s) { size_ = s; }
  void setScale(double s) { scale_ = s; }
  // Back to 320 × 568 at scale 2.
  void reset() {
    size_ = {320, 568};
    scale_ = 2;
  }

  static constexpr double kStatusBarHeight = 20;

 private:
  Size size_{320, 568};
  double scale_ = 2;
};

}  // namespace platform::ui
