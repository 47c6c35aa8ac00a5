/*
 * Reads and moves views through their frames, adds up positions along the superview chain, and
 * builds light backgrounds with thin edge lines. A frame setter copies the frame, replaces one
 * part and writes the whole rectangle back through setFrameValue, so a move keeps the size and a
 * resize keeps the origin; the centre setters go through the view's own centre instead. The screen
 * getters climb from the view to its root, using the edge getters at each step. The background
 * builders differ only in the mask of edges they pass to bordered.
 */
#include "dazarur_common/Classes/View/UIView+Addtions.h"

#if __has_include("platform/ui/ScrollView.h")
#include "platform/ui/ScrollView.h"
#define QZ_HAS_SCROLL_VIEW 1
#endif

namespace UIView_Addtions {

using namespace platform::ui;

namespace {
void setFrameValue(View& v, double x, double y, double w, double h) { v.setFrame({x, y, w, h}); }

// The content offset of a scroll view is its bounds origin.
Point scrollOffset(const View& v) {
#ifdef QZ_HAS_SCROLL_VIEW
  // Other views count as unscrolled even if their bounds origin has been moved, so only scroll
  // views shift the screen sums.
  if (dynamic_cast<const ScrollView*>(&v)) return v.bounds().origin;
#endif
  (void)v;
  return {0, 0};
}
}  // namespace

double left(const View& v) { return v.frame().x(); }
void setLeft(View& v, double x) {
  Rect f = v.frame();
  setFrameValue(v, x, f.y(), f.width(), f.height());
}
double top(const View& v) { return v.frame().y(); }
void setTop(View& v, double y) {
  Rect f = v.frame();
  setFrameValue(v, f.x(), y, f.width(), f.height());
}
double right(const View& v) { return v.frame().x() + v.frame().width(); }
// Moves the view and keeps its width: a frame at x 10 with width 50, given a right edge of 100,
// lands at x 50.
void setRight(View& v, double r) {
  Rect f = v.frame();
  setFrameValue(v, r - f.width(), f.y(), f.width(), f.height());
}
double bottom(const View& v) { return v.frame().y() + v.frame().height(); }
void setBottom(View& v, double b) {
  Rect f = v.frame();
  setFrameValue(v, f.x(), b - f.height(), f.width(), f.height());
}
double centerX(const View& v) { return v.center().x; }
void setCenterX(View& v, double x) { v.setCenter({x, v.center().y}); }
double centerY(const View& v) { return v.center().y; }
void setCenterY(View& v, double y) { v.setCenter({v.center().x, y}); }
double width(const View& v) { return v.frame().width(); }
void setWidth(View& v, double w) {
  Rect f = v.frame();
  setFrameValue(v, f.x(), f.y(), w, f.height());
}
double height(const View& v) { return v.frame().height(); }
void setHeight(View& v, double h) {
  Rect f = v.frame();
  setFrameValue(v, f.x(), f.y(), f.width(), h);
}
Point origin(const View& v) { return v.frame().origin; }
void setOrigin(View& v, Point p) {
  Rect f = v.frame();
  setFrameValue(v, p.x, p.y, f.width(), f.height());
}
Size size(const View& v) { return v.frame().size; }
void setSize(View& v, Size s) {
  Rect f = v.frame();
  setFrameValue(v, f.x(), f.y(), s.width, s.height);
}

double ttScreenX(const View& v) {
  double x = 0;
  for (const View* cur = &v; cur; cur = cur->superview().get()) x += left(*cur);
  return x;
}

double ttScreenY(const View& v) {
  double y = 0;
  for (const View* cur = &v; cur; cur = cur->superview().get()) y += top(*cur);
  return y;
}

// For a view at x 10 inside a scroll view at x 0 that is scrolled by 30, the sum is 10 + (0 - 30)
// = -20, where ttScreenX gives 10.
double screenViewX(const View& v) {
  double x = 0;
  for (const View* cur = &v; cur; cur = cur->superview().get()) x += left(*cur) - scrollOffset(*cur).x;
  return x;
}

double screenViewY(const View& v) {
  double y = 0;
  for (const View* cur = &v; cur; cur = cur->superview().get()) y += top(*cur) - scrollOffset(*cur).y;
  return y;
}

Rect screenFrame(const View& v) { return {screenViewX(v), screenViewY(v), width(v), height(v)}; }

void removeAllSubviews(View& v) {
  while (true) {
    // Fetched anew each round, so the loop ends on what the view itself reports and does not rely
    // on a list that the removal has made stale.
    auto subs = v.subviews();
    if (subs.empty()) break;
    subs.back()->removeFromSuperview();
  }
}

namespace {

// Edges are bits, so 1 | 4 | 8 = 13 asks for top, left and right.
enum Border : unsigned { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

// The lines sit at the view's current (zero) size and follow it through
// their resizing masks once the caller gives the view a frame.
std::shared_ptr<View> bordered(unsigned borders) {
  auto v = View::initWithFrame(kRectZero);
  v->setBackgroundColor(Color(250 / 255.0, 250 / 255.0, 250 / 255.0, 1));
  Size s = v->frame().size;
  auto line = [&](Rect frame, unsigned mask) {
    auto l = View::initWithFrame(frame);
    l->setBackgroundColor(Color(203 / 255.0, 203 / 255.0, 203 / 255.0, 1));
    l->setAutoresizingMask(mask);
    v->addSubview(l);
  };
  if (borders & kTop) line({0, 0, s.width, 0.5}, kAutoresizingFlexibleWidth);
  // At zero size this line starts at y = -1. When the view grows to a height of 44, the flexible
  // top margin takes up the whole growth and the line ends at y = 43.
  if (borders & kBottom)
    line({0, s.height - 1, s.width, 1.0}, kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
  if (borders & kLeft) line({0, 0, 0.5, s.height}, kAutoresizingFlexibleHeight);
  if (borders & kRight)
    line({s.width - 1, 0, 1.0, s.height}, kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleHeight);
  return v;
}

}  // namespace

std::shared_ptr<View> strokeRectangleBgView() { return bordered(kTop | kBottom | kLeft | kRight); }
// The bottom stays open, so backgrounds of this kind stacked without a gap show one line at each
// join, not two.
std::shared_ptr<View> strokeCellSeparatorBgView() { return bordered(kTop | kLeft | kRight); }
std::shared_ptr<View> strokeTypeSeparatorBgView() { return bordered(kBottom | kLeft | kRight); }
std::shared_ptr<View> noTopAndBottomView() { return bordered(kLeft | kRight); }
std::shared_ptr<View> borderView() { return bordered(kTop | kBottom | kLeft | kRight); }

}  // namespace UIView_Addtions
