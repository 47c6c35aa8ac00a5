#pragma once
// Hairline borders on chosen sides of a view, drawn from line pictures or
// filled with a colour, and a blurred backing layer made from a snapshot of
// the content under the view. For a table cell both go to its content view.
//
// Sides are bits of one mask: 1 none, 2 top, 4 bottom, 8 right, 16 left;
// only the even masks from 2 to 30 add borders. Border views carry the tag
// 10100 plus their side's bit.
#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <memory>

namespace UIView_Blur {

enum BorderPosition : int {
  kBorderPositionNone = 1,
  kBorderPositionTop = 2,
  kBorderPositionBottom = 4,
  kBorderPositionRight = 8,
  kBorderPositionLeft = 16,
};
inline constexpr int kBorderTagBase = 10100;
inline constexpr double kBackingOpacity = 0.98;
inline constexpr double kSnapshotJPEGQuality = 0.01;
inline constexpr const char* kHorizontalLineImageName = "horizental_line_v3.png";
inline constexpr const char* kVerticalLineImageName = "vertical_line_v3.png";
inline constexpr const char* kRightLineImageName = "vertical_line_v3@2x.png";

using ViewPtr = std::shared_ptr<platform::ui::View>;

void addBorderAtPosition(const ViewPtr& view, int position);
void addBorderAtPositionColor(const ViewPtr& view, int position, const platform::ui::Color& color);
void setBorderAtPostion(const ViewPtr& view, int position);
void setBorderAtPostionColor(const ViewPtr& view, int position, const platform::ui::Color& color);
void setTopBorder(const ViewPtr& view);
void setBottomBorder(const ViewPtr& view);
void setLeftBorder(const ViewPtr& view);
void setRightBorder(const ViewPtr& view);
void setTopBorderWithColor(const ViewPtr& view, const platform::ui::Color& color);
void setBottomBorderWithColor(const ViewPtr& view, const platform::ui::Color& color);
void setLeftBorderWithColor(const ViewPtr& view, const platform::ui::Color& color);
void setRightBorderWithColor(const ViewPtr& view, const platform::ui::Color& color);
// At most one border per side each call, the receiver itself included.
void removeAllBorderInView(const ViewPtr& view);

// The view that receives borders: the content view of a table cell, else
// the view itself.
ViewPtr selfView(const ViewPtr& view);
std::shared_ptr<platform::ui::Layer> selfLayer(const ViewPtr& view);
double _borderWidth();
platform::ui::Color _borderColor();
ViewPtr borderView();

// A backing of the blurred content of `content` under `view`, inserted
// beneath all sublayers of the view's layer (whose opacity becomes 0.98),
// then the borders of `position`. Called on the main thread; returns before
// the backing and the borders exist.
void renderLayerWithView(const ViewPtr& view, const ViewPtr& content);
void renderLayerWithViewWithBorder(const ViewPtr& view, const ViewPtr& content, int position);

}  // namespace UIView_Blur
