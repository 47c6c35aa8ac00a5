/*
 * AnimatedValue stores only its end points, start time and duration, and works out the value at
 * each read. A read before the end also requests the next frame, which keeps the movement going
 * while something draws it.
 */
#include "platform/ui/ControlStyle.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/UiLog.h"

#include <algorithm>
#include <cmath>

namespace platform::ui::detail {

void AnimatedValue::set(double v, double duration) {
  // Starting from the present value avoids a jump when the target changes on the way. It must come
  // first, since current() reads the fields set below.
  from_ = duration > 0 ? current() : v;
  to_ = v;
  start_ = mediaTime();
  duration_ = duration;
}

double AnimatedValue::current() const {
  if (duration_ <= 0) return to_;
  double t = std::clamp((mediaTime() - start_) / duration_, 0.0, 1.0);
  if (t < 1) requestNextFrame();
  return from_ + (to_ - from_) * applyTiming(TimingFunction::EaseInEaseOut, t);
}

void drawCentredLine(GraphicsContext& g, const std::string& text, const Font& font, const Color& color,
                     const Rect& rect) {
  double h = font.lineHeight();
  g.drawTextInRect(text, font, color, {rect.minX(), rect.midY() - h / 2, rect.width(), h},
                   LineBreakMode::TruncateTail, TextAlignment::Center);
}

bool acceptFinite(double v, const std::string& what) {
  if (std::isfinite(v)) return true;
  log(what + ": a value that is not a finite number is ignored");
  return false;
}

}  // namespace platform::ui::detail
