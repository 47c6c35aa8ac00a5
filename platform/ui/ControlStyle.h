#pragma once
// Small pieces the drawn controls share: the default tint, a number that
// moves to its new value over a short time on the animation clock, and a
// check that turns NaN and infinities into a logged refusal.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <string>

namespace platform::ui {
class Font;
class GraphicsContext;
}  // namespace platform::ui

namespace platform::ui::detail {

// The blue of controls without a tint of their own.
inline Color defaultControlTint() { return {0, 122 / 255.0, 1, 1}; }

class AnimatedValue {
 public:
  explicit AnimatedValue(double v = 0) : from_(v), to_(v) {}
  // Moves to `v` over `duration` seconds (0: at once).
  void set(double v, double duration);
  double target() const { return to_; }
  // Where the value is now on its way.
  double current() const;

 private:
  double from_, to_;
  double start_ = 0, duration_ = 0;
};

// One line centred in `rect` both ways, cut at the tail when too long.
void drawCentredLine(GraphicsContext& g, const std::string& text, const Font& font, const Color& color,
                     const Rect& rect);

// False (and a log line naming `what`) for a value that is not finite.
bool acceptFinite(double v, const std::string& what);

}  // namespace platform::ui::detail
