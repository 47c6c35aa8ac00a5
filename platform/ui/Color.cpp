/*
 * Builds pattern colours, compares colours and prints them as text.
 */
#include "platform/ui/Color.h"

#include <cmath>
#include <cstdio>

namespace platform::ui {

Color Color::colorWithPatternImage(std::shared_ptr<const Image> image) {
  Color c(0, 0, 0, 1);
  c.pattern_ = std::move(image);
  return c;
}

bool Color::operator==(const Color& o) const {
  auto near = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
  // Patterns compare by pointer, so two images made separately from the same pixels give unequal
  // colours.
  return near(r_, o.r_) && near(g_, o.g_) && near(b_, o.b_) && near(a_, o.a_) && pattern_ == o.pattern_;
}

std::string Color::description() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "rgba(%.4g, %.4g, %.4g, %.4g)%s", r_, g_, b_, a_, pattern_ ? " pattern" : "");
  return buf;
}

}  // namespace platform::ui
