#pragma once
// Frame access by edges, centre, size and origin; screen positions; finding
// views by class; and the light bordered backgrounds of grouped cells.
#include "platform/ui/View.h"

#include <memory>

namespace UIView_Addtions {

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::View;

double left(const View& v);
void setLeft(View& v, double x);
double top(const View& v);
void setTop(View& v, double y);
double right(const View& v);
void setRight(View& v, double right);
double bottom(const View& v);
void setBottom(View& v, double bottom);
double centerX(const View& v);
void setCenterX(View& v, double x);
double centerY(const View& v);
void setCenterY(View& v, double y);
double width(const View& v);
void setWidth(View& v, double w);
double height(const View& v);
void setHeight(View& v, double h);
Point origin(const View& v);
void setOrigin(View& v, Point p);
Size size(const View& v);
void setSize(View& v, Size s);

// Sums of the frame origins up to the root.
double ttScreenX(const View& v);
double ttScreenY(const View& v);
// The same, less the content offset of every scroll view met (the view too).
double screenViewX(const View& v);
double screenViewY(const View& v);
Rect screenFrame(const View& v);

// The view itself when it is a T, else the first T depth first through the
// subviews, back to front.
template <class T>
std::shared_ptr<T> descendantOrSelfWithClass(const std::shared_ptr<View>& v) {
  if (!v) return nullptr;
  if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
  for (auto& sv : v->subviews())
    if (auto found = descendantOrSelfWithClass<T>(sv)) return found;
  return nullptr;
}

// The view itself when it is a T, else its nearest ancestor that is.
template <class T>
std::shared_ptr<T> ancestorOrSelfWithClass(const std::shared_ptr<View>& v) {
  for (auto cur = v; cur; cur = cur->superview())
    if (auto t = std::dynamic_pointer_cast<T>(cur)) return t;
  return nullptr;
}

// Removes the frontmost subview until none is left.
void removeAllSubviews(View& v);

std::shared_ptr<View> strokeRectangleBgView();
std::shared_ptr<View> strokeCellSeparatorBgView();
std::shared_ptr<View> strokeTypeSeparatorBgView();
std::shared_ptr<View> noTopAndBottomView();
std::shared_ptr<View> borderView();

}  // namespace UIView_Addtions
