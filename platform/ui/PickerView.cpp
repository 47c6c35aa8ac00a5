/*
 * Draws columns of rows around a middle band and lets a tap pick a row. Row counts are read from
 * the data source on first use and cached with each column's selection, while titles and sizes are
 * asked of the delegate whenever they are needed. Drawing and tapping both rely on
 * rectForComponent and rowHeight, so a tap lands on the row that was drawn there. Selecting from
 * code and picking by tap share one clamped path, but only a pick tells the delegate.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/ControlStyle.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr double kSideMargin = 9;
constexpr double kComponentGap = 5;
}  // namespace

std::shared_ptr<PickerView> PickerView::initWithFrame(const Rect& frame) {
  auto p = std::make_shared<PickerView>();
  p->setFrame(frame);
  return p;
}

PickerView::PickerView() {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  // Rows past the band fade out at the edges, never beyond them.
  setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> d) {
  dataSource_ = std::move(d);
  // The new source is not asked yet; the next use of the counts reads them.
  loaded_ = false;
  setNeedsDisplay();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> d) {
  delegate_ = std::move(d);
  // Nothing from the delegate is cached, so a redraw is enough.
  setNeedsDisplay();
}

void PickerView::loadIfNeeded() {
  if (!loaded_) reloadAllComponents();
}

void PickerView::reloadAllComponents() {
  auto ds = dataSource();
  int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
  // Columns that remain keep their selection, and new ones start at row 0. Without a data source
  // there are no columns.
  components_.resize(n);
  // Must be set before the loop: reloadComponent on an unloaded picker calls back into this
  // method, which would recurse without end.
  loaded_ = true;
  for (int c = 0; c < n; ++c) reloadComponent(c);
  setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
  if (!loaded_) {
    reloadAllComponents();
    return;
  }
  auto ds = dataSource();
  if (!ds || component < 0 || component >= static_cast<int>(components_.size())) return;
  Component& c = components_[component];
  c.rows = std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, component));
  // With row 9 selected, a new count of 4 moves the selection to 3. An empty column holds 0 here,
  // which selectedRowInComponent reports as -1.
  c.selected = std::clamp(c.selected, 0, std::max(0, c.rows - 1));
  setNeedsDisplay();
}

int PickerView::numberOfComponents() {
  loadIfNeeded();
  return static_cast<int>(components_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return 0;
  return components_[component].rows;
}

double PickerView::rowHeight(int component) {
  auto del = delegate();
  auto h = del ? del->pickerViewRowHeightForComponent(*this, component) : std::nullopt;
  // Zero or negative heights also fall back to the default; callers divide by the result.
  return h && *h > 0 ? *h : kDefaultRowHeight;
}

Rect PickerView::rectForComponent(int component) {
  int n = numberOfComponents();
  if (component < 0 || component >= n) return {};
  Rect b = bounds();
  auto del = delegate();
  // Components without a width of their own share what the others leave.
  std::vector<std::optional<double>> widths(n);
  double fixed = 0;
  int shared = 0;
  for (int c = 0; c < n; ++c) {
    widths[c] = del ? del->pickerViewWidthForComponent(*this, c) : std::nullopt;
    if (widths[c]) fixed += *widths[c];
    else ++shared;
  }
  // At 320 wide with three columns, room is 320 - 18 - 10 = 292. If the first asks for 100, the
  // other two share 192 and get 96 each, so the columns start at 9, 114 and 215.
  double room = b.width() - 2 * kSideMargin - (n - 1) * kComponentGap;
  // Fixed widths that use up the room leave a share of 0, not a negative one.
  double share = shared ? std::max(0.0, room - fixed) / shared : 0;
  double total = fixed + share * shared + (n - 1) * kComponentGap;
  // The group is centred, so columns that all have small fixed widths sit together in the middle.
  double x = b.midX() - total / 2;
  for (int c = 0; c < component; ++c) x += (widths[c] ? *widths[c] : share) + kComponentGap;
  return {x, b.minY(), widths[component] ? *widths[component] : share, b.height()};
}

Size PickerView::rowSizeForComponent(int component) {
  return {rectForComponent(component).width(), rowHeight(component)};
}

void PickerView::selectRowInComponentAnimated(int row, int component, bool) {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return;
  Component& c = components_[component];
  c.selected = std::clamp(row, 0, std::max(0, c.rows - 1));
  setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return -1;
  const Component& c = components_[component];
  return c.rows > 0 ? c.selected : -1;
}

void PickerView::pickRowInComponent(int row, int component) {
  // A component out of range also has 0 rows, so this covers both cases before the delegate is
  // told.
  if (numberOfRowsInComponent(component) == 0) return;
  selectRowInComponentAnimated(row, component, true);
  // Passes the row read back after clamping, not the one asked for. The call is made even when
  // clamping leaves the selection where it was.
  if (auto del = delegate()) del->pickerViewDidSelectRowInComponent(*this, selectedRowInComponent(component), component);
}

void PickerView::touchesEndedWithEvent(const TouchSet& touches, const Event*) {
  if (touches.empty()) return;
  Point p = touches.front()->locationInView(this);
  for (int c = 0; c < numberOfComponents(); ++c) {
    if (!rectForComponent(c).containsPoint(p)) continue;
    // Distance from the middle in whole rows: 70 points below it with 32-point rows is 2.19, so 2
    // rows on. Within half a row of the middle it rounds to 0 and nothing is picked.
    int steps = platform::saturatingCast<int>(std::round((p.y - bounds().midY()) / rowHeight(c)));
    if (steps != 0) pickRowInComponent(selectedRowInComponent(c) + steps, c);
    return;
  }
}

void PickerView::drawRect(GraphicsContext& g, const Rect&) {
  Rect b = bounds();
  auto del = delegate();
  double bandH = kDefaultRowHeight;
  for (int c = 0; c < numberOfComponents(); ++c) {
    Rect col = rectForComponent(c);
    double h = rowHeight(c);
    // The lines drawn at the end use the height of the last component, even if that one has no
    // rows.
    bandH = h;
    int sel = selectedRowInComponent(c);
    if (sel < 0) continue;
    // Rows to draw on each side of the selected one: a height of 216 with 32-point rows gives
    // 3.375, rounded up to 4 so that partly visible rows are included.
    int reach = platform::saturatingCast<int>(std::ceil(b.height() / 2 / h));
    for (int r = std::max(0, sel - reach); r <= std::min(components_[c].rows - 1, sel + reach); ++r) {
      // Top of the row, with the selected one centred: for a middle at 108 and 32-point rows, the
      // next row starts at 108 + 32 - 16 = 124.
      double y = b.midY() + (r - sel) * h - h / 2;
      auto title = del ? del->pickerViewTitleForRowForComponent(*this, r, c) : std::nullopt;
      if (!title) continue;
      // Rows fade towards the edges of the wheel.
      double fade = 1 - std::min(1.0, std::abs(r - sel) * h / (b.height() / 2));
      // Opacity runs from 0.35 at the edge towards 1 at the middle. One 32-point row away in a
      // height of 216, fade is about 0.70 and the opacity about 0.81.
      Color color = r == sel ? Color::blackColor() : Color::colorWithWhiteAlpha(0.55, 0.35 + 0.65 * fade);
      detail::drawCentredLine(g, *title, r == sel ? font_ : font_.fontWithSize(font_.pointSize() - 2), color,
                              {col.minX(), y, col.width(), h});
    }
  }
  if (showsSelection_) {
    // The lines above and below the band.
    g.setFillColor(Color(200 / 255.0, 199 / 255.0, 204 / 255.0));
    g.fillRect({b.minX(), b.midY() - bandH / 2, b.width(), 0.5});
    g.fillRect({b.minX(), b.midY() + bandH / 2, b.width(), 0.5});
  }
}

}  // namespace platform::ui
