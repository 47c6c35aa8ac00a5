#pragma once
// The box of a grouped field row: a light fill, the side edges always, and
// by the row's place in its group the top and bottom edges, so that each
// line between two rows is drawn once (0: top and bottom, 1 and 2: bottom
// only, other: neither). Highlighting shows an inner layer.
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class QZProfileCellBackgroundView : public platform::ui::View {
 public:
  static std::shared_ptr<QZProfileCellBackgroundView> initWithFrame(const platform::ui::Rect& frame);

  unsigned cellPlace() const { return cellPlace_; }
  void setCellPlace(unsigned place);
  bool highlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  const std::shared_ptr<platform::ui::View>& highlightedView() const { return highlightedView_; }
  // The 1-point lines drawn for the place, in the box's coordinates.
  std::vector<platform::ui::Rect> borderLines() const;

  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;
  void layoutSubviews() override;

 private:
  unsigned cellPlace_ = 0;
  bool highlighted_ = false;
  std::shared_ptr<platform::ui::View> highlightedView_;
};
