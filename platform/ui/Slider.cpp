/*
 * Maps a value in a range to a thumb position on a track and back, and lets a drag move the thumb.
 * Values set from code pass through clampValue; a drag gets its value from valueForThumbCenter,
 * which stays in the range by itself. beginTrackingWithTouch records where the thumb was grabbed
 * and the starting value, which the later tracking calls rely on.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/ControlStyle.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<Slider> Slider::initWithFrame(const Rect& frame) {
  auto s = std::make_shared<Slider>();
  s->setFrame(frame);
  return s;
}

Slider::Slider() {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

void Slider::clampValue() {
  // std::clamp needs min_ <= max_, so the setters for the bounds adjust the opposite bound before
  // they call this.
  value_ = std::clamp(value_, min_, max_);
  setNeedsDisplay();
}

void Slider::setValueAnimated(double v, bool) {
  if (!detail::acceptFinite(v, "Slider::setValue")) return;
  value_ = v;
  clampValue();
}

void Slider::setMinimumValue(double v) {
  if (!detail::acceptFinite(v, "Slider::setMinimumValue")) return;
  min_ = v;
  // With the range 0 to 1, a minimum of 5 gives 5 to 5, and the value becomes 5.
  max_ = std::max(max_, v);
  clampValue();
}

void Slider::setMaximumValue(double v) {
  if (!detail::acceptFinite(v, "Slider::setMaximumValue")) return;
  max_ = v;
  min_ = std::min(min_, v);
  clampValue();
}

void Slider::setMinimumTrackTintColor(std::optional<Color> c) {
  minTint_ = std::move(c);
  setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(std::optional<Color> c) {
  maxTint_ = std::move(c);
  setNeedsDisplay();
}

void Slider::setThumbTintColor(std::optional<Color> c) {
  thumbTint_ = std::move(c);
  setNeedsDisplay();
}

Rect Slider::trackRectForBounds(const Rect& b) const { return {b.minX(), b.midY() - 1, b.width(), 2}; }

Rect Slider::thumbRectForBoundsTrackRectValue(const Rect& b, const Rect& track, double value) const {
  double span = max_ - min_;
  // An empty range would divide by zero; the thumb then rests at the left end.
  double k = span > 0 ? (value - min_) / span : 0;
  // The thumb stays within the track, so it travels the track's width less its own. On a track 128
  // wide, travel is 100, and 0.25 in 0 to 1 puts the left edge at 25 and the centre at 39.
  double travel = std::max(0.0, track.width() - kThumbSize);
  return {track.minX() + k * travel, b.midY() - kThumbSize / 2, kThumbSize, kThumbSize};
}

double Slider::valueForThumbCenter(double x) const {
  Rect track = trackRectForBounds(bounds());
  double travel = track.width() - kThumbSize;
  if (travel <= 0) return min_;
  // The inverse of the thumb's placing: centre 39 gives (39 - 14) / 100 = 0.25. Both must change
  // together, or the thumb drifts from the finger.
  double k = std::clamp((x - track.minX() - kThumbSize / 2) / travel, 0.0, 1.0);
  return min_ + k * (max_ - min_);
}

bool Slider::beginTrackingWithTouch(const Touch& touch, const Event*) {
  Rect b = bounds();
  Rect thumb = thumbRectForBoundsTrackRectValue(b, trackRectForBounds(b), value_);
  Point p = touch.locationInView(this);
  dragging_ = thumb.insetBy(-10, -10).containsPoint(p);
  // Keeps the thumb from jumping under the finger: grabbed 6 right of its centre, it stays 6
  // behind throughout.
  grabOffset_ = p.x - thumb.midX();
  valueAtBegin_ = value_;
  return dragging_;
}

bool Slider::continueTrackingWithTouch(const Touch& touch, const Event*) {
  if (!dragging_) return false;
  double v = valueForThumbCenter(touch.locationInView(this).x - grabOffset_);
  if (v == value_) return true;
  value_ = v;
  setNeedsDisplay();
  if (continuous_) sendActionsForControlEvents(kControlEventValueChanged);
  return true;
}

void Slider::endTrackingWithTouch(const Touch* touch, const Event* event) {
  if (!dragging_) return;
  // The last position is applied while dragging_ is still true, since the call does nothing
  // otherwise. Without a touch, the value stays where the last move left it.
  if (touch) continueTrackingWithTouch(*touch, event);
  dragging_ = false;
  // A drag that ends on its starting value sends nothing here.
  if (!continuous_ && value_ != valueAtBegin_) sendActionsForControlEvents(kControlEventValueChanged);
}

void Slider::drawRect(GraphicsContext& g, const Rect&) {
  Rect b = bounds();
  Rect track = trackRectForBounds(b);
  Rect thumb = thumbRectForBoundsTrackRectValue(b, track, value_);
  g.saveGState();
  if (!isEnabled()) g.setAlpha(0.5);
  g.setFillColor(maxTint_ ? *maxTint_ : Color(183 / 255.0, 183 / 255.0, 183 / 255.0));
  g.beginPath();
  g.addRoundedRect(track, 1);
  g.fillPath();
  g.setFillColor(minTint_ ? *minTint_ : tintColor() ? *tintColor() : detail::defaultControlTint());
  g.beginPath();
  g.addRoundedRect({track.minX(), track.minY(), thumb.midX() - track.minX(), track.height()}, 1);
  g.fillPath();
  g.setFillColor(Color::colorWithWhiteAlpha(0, 0.15));
  g.fillEllipseInRect(thumb.offsetBy(0, 1));
  g.setFillColor(thumbTint_ ? *thumbTint_ : Color::whiteColor());
  g.fillEllipseInRect(thumb);
  g.setStrokeColor(Color::colorWithWhiteAlpha(0, 0.1));
  g.setLineWidth(0.5);
  g.strokeEllipseInRect(thumb);
  g.restoreGState();
}

}  // namespace platform::ui
