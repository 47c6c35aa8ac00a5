/*
 * Paints a row's fill and its one-point edges, and lays a highlight view over them. The row's
 * place only matters to drawing, so changing it asks for a redraw; highlighting merely shows or
 * hides a subview that initWithFrame creates and layoutSubviews sizes.
 */
#include "auth/QZProfileCellBackgroundView.h"

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/GraphicsContext.h"

using platform::ui::Rect;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<QZProfileCellBackgroundView> QZProfileCellBackgroundView::initWithFrame(const Rect& frame) {
  auto box = std::make_shared<QZProfileCellBackgroundView>();
  box->setFrame(frame);
  box->setBackgroundColor(platform::ui::Color::clearColor());
  box->highlightedView_ = platform::ui::View::init();
  box->highlightedView_->setBackgroundColor(colorWithRGB(0xF1F2F3));
  box->highlightedView_->setHidden(true);
  box->addSubview(box->highlightedView_);
  return box;
}

void QZProfileCellBackgroundView::setCellPlace(unsigned place) {
  cellPlace_ = place;
  setNeedsDisplay();
}

void QZProfileCellBackgroundView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  highlightedView_->setHidden(!highlighted);
}

std::vector<Rect> QZProfileCellBackgroundView::borderLines() const {
  const Rect b = bounds();
  std::vector<Rect> lines = {{0, 0, 1, b.height()}, {b.width() - 1, 0, 1, b.height()}};
  if (cellPlace_ == 0) lines.push_back({0, 0, b.width(), 1});
  // Covers places 0, 1 and 2. In a box 100 by 48 the line is {0, 47, 100, 1}, so it lies inside
  // the bounds.
  if (cellPlace_ <= 2) lines.push_back({0, b.height() - 1, b.width(), 1});
  return lines;
}

void QZProfileCellBackgroundView::drawRect(platform::ui::GraphicsContext& g, const Rect&) {
  g.setFillColor(colorWithRGB(0xFAFAFA));
  g.fillRect(bounds());
  g.setFillColor(colorWithRGB(0xDDDDDD));
  for (const Rect& line : borderLines()) g.fillRect(line);
}

void QZProfileCellBackgroundView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  // A half-point inset leaves the outer half of each edge line visible: a 100 by 48 box gives 99
  // by 47. The clamp keeps a box thinner than one point from yielding a negative size.
  highlightedView_->setFrame({0.5, 0.5, std::max(0.0, b.width() - 1), std::max(0.0, b.height() - 1)});
}
