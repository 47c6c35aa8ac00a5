/*
 * Draws the button as usual and then strokes a one point line across the width of its title label.
 */
#include "dazarur_common/Classes/Views/QZUnderLineButton.h"

#include "platform/ui/GraphicsContext.h"

using namespace platform::ui;

std::shared_ptr<QZUnderLineButton> QZUnderLineButton::initWithFrame(const Rect& frame) {
  auto b = std::make_shared<QZUnderLineButton>();
  b->setFrame(frame);
  b->lineSpace_ = 0;
  return b;
}

std::pair<Point, Point> QZUnderLineButton::underLineEnds() {
  auto title = titleLabel();
  Rect f = title->frame();
  // The descender is negative, so adding it climbs from the label's bottom to the baseline: bottom
  // 30, descender -4 and spacing 2 give y = 28.
  double y = f.y() + f.height() + title->font().descender() + lineSpace_;
  return {{f.x(), y}, {f.x() + f.width(), y}};
}

void QZUnderLineButton::drawRect(GraphicsContext& g, const Rect& rect) {
  Button::drawRect(g, rect);
  auto [from, to] = underLineEnds();
  g.setStrokeColor(underLineColor_.value_or(titleLabel()->textColor()));
  g.setLineWidth(1);
  g.beginPath();
  g.moveToPoint(from.x, from.y);
  g.addLineToPoint(to.x, to.y);
  g.strokePath();
}
