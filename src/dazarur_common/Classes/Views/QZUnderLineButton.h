#pragma once
// A button that draws a line under its title, on the baseline moved down by
// `lineSpace`, in `underLineColor` or else the title's colour.
#include "platform/ui/Button.h"

#include <optional>

class QZUnderLineButton : public platform::ui::Button {
 public:
  static std::shared_ptr<QZUnderLineButton> initWithFrame(const platform::ui::Rect& frame);

  const std::optional<platform::ui::Color>& underLineColor() const { return underLineColor_; }
  // No redraw is asked for: the change shows at the next drawing.
  void setUnderLineColor(std::optional<platform::ui::Color> c) { underLineColor_ = std::move(c); }
  float lineSpace() const { return lineSpace_; }
  void setLineSpace(float s) { lineSpace_ = s; }

  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;
  // The line's two ends, in the button's coordinates.
  std::pair<platform::ui::Point, platform::ui::Point> underLineEnds();

 private:
  std::optional<platform::ui::Color> underLineColor_;
  float lineSpace_ = 0;
};
