/*
 * Turns a row of bar button items into placed subviews and paints the bar behind them. Setting the
 * items only stores them and asks for layout; layoutSubviews then measures the row, shares out the
 * free width, places the views and brings the bar's subviews in line with the new row. The colour
 * setters all end in refreshBackground, where a given tint wins over the style.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/ControlStyle.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double kToolbarEdge = 16;
constexpr double kToolbarGap = 8;

bool isFlexible(const BarButtonItem& i) { return i.systemItem() == BarButtonSystemItem::FlexibleSpace; }
bool isFixed(const BarButtonItem& i) { return i.systemItem() == BarButtonSystemItem::FixedSpace; }
}  // namespace

std::shared_ptr<Toolbar> Toolbar::initWithFrame(const Rect& frame) {
  auto t = std::make_shared<Toolbar>();
  t->setFrame(frame);
  return t;
}

Toolbar::Toolbar() {
  setAutoresizingMask(kAutoresizingFlexibleWidth);
  refreshBackground();
}

void Toolbar::setBarStyle(BarStyle s) {
  barStyle_ = s;
  refreshBackground();
  // The button titles get their light or dark colour in layoutSubviews, so a new style needs a
  // layout as well as a new ground.
  setNeedsLayout();
}

void Toolbar::setTranslucent(bool t) {
  translucent_ = t;
  refreshBackground();
}

void Toolbar::setBarTintColor(std::optional<Color> c) {
  barTint_ = std::move(c);
  refreshBackground();
}

void Toolbar::refreshBackground() {
  Color c = barTint_ ? *barTint_ : isDark() ? Color::blackColor() : Color(247 / 255.0, 247 / 255.0, 247 / 255.0);
  // Black translucent lets what is below show through.
  if (!barTint_ && barStyle_ == BarStyle::BlackTranslucent) c = c.colorWithAlphaComponent(0.7);
  else if (translucent_ && !barTint_) c = c.colorWithAlphaComponent(0.96);
  setBackgroundColor(c);
  setNeedsDisplay();
}

void Toolbar::setItemsAnimated(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  items_ = std::move(items);
  setNeedsLayout();
}

// On a 320-point bar with two 50-point views around one flexible space, room is 288 and used is
// 100, so share is 188: the views land at x 16 and 254, and the second ends at 304, 16 short of
// the edge.
void Toolbar::layoutSubviews() {
  struct Placed {
    std::shared_ptr<View> view;  // nullptr for spaces
    double width = 0;
    bool flexible = false;
  };
  std::vector<Placed> row;
  for (auto& item : items_) {
    if (isFlexible(*item)) row.push_back({nullptr, 0, true});
    else if (isFixed(*item)) row.push_back({nullptr, item->width(), false});
    else if (auto v = item->barView()) {
      // Made buttons take the bar's colour unless the item has its own.
      if (auto b = std::dynamic_pointer_cast<Button>(v); b && !item->customView() && !item->tintColor())
        b->setTitleColorForState(isDark() ? Color::whiteColor() : tintColor() ? *tintColor() : detail::defaultControlTint(),
                                 kControlStateNormal);
      row.push_back({v, v->frame().width(), false});
    }
  }
  // Gaps sit between neighbouring views; a space replaces them.
  double used = 0;
  int flexible = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    used += row[i].width;
    flexible += row[i].flexible;
    if (i > 0 && row[i].view && row[i - 1].view) used += kToolbarGap;
  }
  double room = bounds().width() - 2 * kToolbarEdge;
  // A row wider than the room leaves the flexible spaces at zero and runs on past the right
  // margin.
  double share = flexible ? std::max(0.0, room - used) / flexible : 0;
  double x = bounds().minX() + kToolbarEdge;
  std::vector<std::shared_ptr<View>> next;
  for (size_t i = 0; i < row.size(); ++i) {
    // Must be the same test as in the measuring loop, or the row would miss the right margin.
    if (i > 0 && row[i].view && row[i - 1].view) x += kToolbarGap;
    if (row[i].flexible) {
      x += share;
      continue;
    }
    if (row[i].view) {
      Size s = row[i].view->frame().size;
      row[i].view->setFrame({x, bounds().minY() + (kHeight - s.height) / 2, s.width, s.height});
      next.push_back(row[i].view);
    }
    x += row[i].width;
  }
  // A view that has since moved to another parent is left where it is.
  for (auto& v : shown_)
    if (std::find(next.begin(), next.end(), v) == next.end() && v->superview().get() == this) v->removeFromSuperview();
  for (auto& v : next)
    if (v->superview().get() != this) addSubview(v);
  shown_ = std::move(next);
}

void Toolbar::drawRect(GraphicsContext& g, const Rect&) {
  // The hairline along the top edge.
  g.setFillColor(Color::colorWithWhiteAlpha(isDark() ? 1 : 0, isDark() ? 0.15 : 0.3));
  g.fillRect({0, 0, bounds().width(), 0.5});
}

}  // namespace platform::ui
