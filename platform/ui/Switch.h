#pragma once
// The on/off switch: always 51 × 31; a tap toggles it and sends
// value-changed, while setting it from code sends nothing.
#include "platform/ui/Control.h"
#include "platform/ui/ControlStyle.h"

namespace platform::ui {

class Switch : public Control {
 public:
  static std::shared_ptr<Switch> init() { return initWithFrame({}); }
  // Only the frame's origin is used.
  static std::shared_ptr<Switch> initWithFrame(const Rect& frame);
  Switch();

  static constexpr Size kSize{51, 31};

  bool isOn() const { return on_; }
  void setOn(bool on) { setOnAnimated(on, false); }
  // The thumb slides over 0.25 s when animated; no value-changed is sent.
  void setOnAnimated(bool on, bool animated);

  // The track's colour when on (green by default).
  const std::optional<Color>& onTintColor() const { return onTint_; }
  void setOnTintColor(std::optional<Color> c);
  const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> c);
  // The view's tint colour is the border of the track when off.

  void setFrame(const Rect& frame) override;
  Size sizeThatFits(Size size) const override { return kSize; }
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 protected:
  void endTrackingWithTouch(const Touch* touch, const Event* event) override;

 private:
  bool on_ = false;
  // 0 = thumb at the left, 1 = at the right.
  detail::AnimatedValue thumb_;
  std::optional<Color> onTint_, thumbTint_;
};

}  // namespace platform::ui
