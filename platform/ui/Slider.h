#pragma once
// A thumb on a track between a minimum and a maximum value. Values are
// clamped into the range; dragging the thumb sends value-changed while it
// moves (continuous) or once when it is let go.
#include "platform/ui/Control.h"

namespace platform::ui {

class Slider : public Control {
 public:
  static std::shared_ptr<Slider> init() { return initWithFrame({}); }
  static std::shared_ptr<Slider> initWithFrame(const Rect& frame);
  Slider();

  double value() const { return value_; }
  void setValue(double v) { setValueAnimated(v, false); }
  // From code: no value-changed.
  void setValueAnimated(double v, bool animated);
  double minimumValue() const { return min_; }
  // A minimum above the maximum moves the maximum up to it; the value
  // follows into the range.
  void setMinimumValue(double v);
  double maximumValue() const { return max_; }
  void setMaximumValue(double v);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool c) { continuous_ = c; }

  const std::optional<Color>& minimumTrackTintColor() const { return minTint_; }
  void setMinimumTrackTintColor(std::optional<Color> c);
  const std::optional<Color>& maximumTrackTintColor() const { return maxTint_; }
  void setMaximumTrackTintColor(std::optional<Color> c);
  const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> c);

  static constexpr double kThumbSize = 28;
  virtual Rect trackRectForBounds(const Rect& bounds) const;
  virtual Rect thumbRectForBoundsTrackRectValue(const Rect& bounds, const Rect& track, double value) const;

  Size sizeThatFits(Size size) const override { return {size.width, 31}; }
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 protected:
  // Tracking starts on the thumb (10 points around it count).
  bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
  bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
  void endTrackingWithTouch(const Touch* touch, const Event* event) override;

 private:
  void clampValue();
  // The value for a thumb centre at x.
  double valueForThumbCenter(double x) const;

  double value_ = 0, min_ = 0, max_ = 1;
  bool continuous_ = true;
  double grabOffset_ = 0;  // touch x minus thumb centre when tracking began
  double valueAtBegin_ = 0;
  bool dragging_ = false;
  std::optional<Color> minTint_, maxTint_, thumbTint_;
};

}  // namespace platform::ui
