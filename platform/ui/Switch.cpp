/*
 * Keeps the logical state in on_ and the drawn one in thumb_, which drawRect samples on each pass
 * to place the thumb and blend in the on colour. Setters and touches both go through
 * setOnAnimated, but only a touch that ends inside goes on to send value-changed.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/GraphicsContext.h"

namespace platform::ui {

namespace {
constexpr double kSlideSeconds = 0.25;
constexpr double kThumbInset = 2;
}  // namespace

std::shared_ptr<Switch> Switch::initWithFrame(const Rect& frame) {
  auto s = std::make_shared<Switch>();
  s->setFrame(frame);
  return s;
}

Switch::Switch() {
  View::setFrame({{0, 0}, kSize});
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

void Switch::setFrame(const Rect& frame) { View::setFrame({frame.origin, kSize}); }

void Switch::setOnAnimated(bool on, bool animated) {
  // The state changes at once, so isOn() can be ahead of the thumb while it still slides.
  on_ = on;
  thumb_.set(on ? 1 : 0, animated ? kSlideSeconds : 0);
  setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<Color> c) {
  onTint_ = std::move(c);
  setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<Color> c) {
  thumbTint_ = std::move(c);
  setNeedsDisplay();
}

void Switch::endTrackingWithTouch(const Touch* touch, const Event*) {
  if (!touch || !isTouchInside()) return;
  // Toggling before sending lets a handler read the new value from isOn().
  setOnAnimated(!on_, true);
  sendActionsForControlEvents(kControlEventValueChanged);
}

void Switch::drawRect(GraphicsContext& g, const Rect&) {
  const Rect track{0, 0, kSize.width, kSize.height};
  const double radius = kSize.height / 2;
  const double k = thumb_.current();
  const Color on = onTint_ ? *onTint_ : Color(76 / 255.0, 217 / 255.0, 100 / 255.0);
  const Color border = tintColor() ? *tintColor() : Color(229 / 255.0, 229 / 255.0, 229 / 255.0);
  g.saveGState();
  if (!isEnabled()) g.setAlpha(0.5);
  // The off track is white with a border; the on colour fills in as the thumb moves.
  g.setFillColor(Color::whiteColor());
  g.beginPath();
  g.addRoundedRect(track, radius);
  g.fillPath();
  g.setStrokeColor(border);
  g.setLineWidth(1.5);
  g.beginPath();
  // Half the 1.5 line width, taken off the rectangle and the radius, keeps the whole stroke inside
  // the track.
  g.addRoundedRect(track.insetBy(0.75, 0.75), radius - 0.75);
  g.strokePath();
  if (k > 0) {
    g.setFillColor(on.colorWithAlphaComponent(on.alpha() * k));
    g.beginPath();
    g.addRoundedRect(track, radius);
    g.fillPath();
  }
  const double d = kSize.height - 2 * kThumbInset;
  // d is 31 - 4 = 27, so x runs from 2 (k = 0) to 22 (k = 1), where 22 + 27 leaves the same gap of
  // 2 before 51.
  const double x = kThumbInset + k * (kSize.width - d - 2 * kThumbInset);
  const Rect thumb{x, kThumbInset, d, d};
  g.setFillColor(Color::colorWithWhiteAlpha(0, 0.12));
  g.fillEllipseInRect(thumb.offsetBy(0, 1));
  g.setFillColor(thumbTint_ ? *thumbTint_ : Color::whiteColor());
  g.fillEllipseInRect(thumb);
  g.setStrokeColor(Color::colorWithWhiteAlpha(0, 0.08));
  g.setLineWidth(0.5);
  g.strokeEllipseInRect(thumb);
  g.restoreGState();
}

}  // namespace platform::ui
