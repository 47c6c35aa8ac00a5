/*
 * Keeps a row of segments, works out where each lies, and turns a tap into a selection and a
 * value-changed event. Drawing and hit testing both ask rectForSegmentAtIndex for a segment's
 * place, so what is drawn is what answers a touch. Segments change through insert and the remove
 * methods, which also move the selected index so that it stays with its segment. During a touch,
 * beginTrackingWithTouch notes the pressed segment, drawRect tints it, and endTrackingWithTouch
 * decides whether the tap counts.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/ControlStyle.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLog.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr double kSegmentedControlHeight = 29;
constexpr double kPadding = 12;  // on each side of a title
constexpr double kCorner = 4;
}  // namespace

std::shared_ptr<SegmentedControl> SegmentedControl::initWithItems(const std::vector<SegmentedControlItem>& items) {
  auto s = std::make_shared<SegmentedControl>();
  // Each item goes in at the current count, so the segments keep the order of the list. Nothing is
  // selected afterwards, as the selection starts at none and insertion leaves that alone.
  for (auto& item : items) s->insert({item.title, item.image}, s->numberOfSegments());
  // Must follow the inserts: the fitting size is computed from the segments, and with none its
  // width would be 0.
  s->setFrame({{0, 0}, s->sizeThatFits({})});
  return s;
}

std::shared_ptr<SegmentedControl> SegmentedControl::initWithFrame(const Rect& frame) {
  auto s = std::make_shared<SegmentedControl>();
  s->setFrame(frame);
  return s;
}

SegmentedControl::SegmentedControl() {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

void SegmentedControl::insert(Segment s, int index) {
  // Clamping also keeps the iterator below within the vector: with three segments, index 9 becomes
  // 3 and appends, while -2 becomes 0.
  index = std::clamp(index, 0, numberOfSegments());
  segments_.insert(segments_.begin() + index, std::move(s));
  // Keeps the same segment selected when one goes in at or before it: with 1 selected, an insert
  // at 0 makes it 2. No selection is -1, below any clamped index, so it stays as it is.
  if (selected_ >= index) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitleAtIndexAnimated(const std::string& title, int index, bool) {
  insert({title, nullptr}, index);
}

void SegmentedControl::insertSegmentWithImageAtIndexAnimated(std::shared_ptr<Image> image, int index, bool) {
  insert({{}, std::move(image)}, index);
}

void SegmentedControl::removeSegmentAtIndexAnimated(int index, bool) {
  if (!valid(index)) return;
  segments_.erase(segments_.begin() + index);
  // Removing the selected segment clears the selection instead of passing it to a neighbour.
  // Removing an earlier one shifts it down: with 2 selected, removing 0 leaves 1.
  if (selected_ == index) selected_ = kSegmentedControlNoSegment;
  else if (selected_ > index) --selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = kSegmentedControlNoSegment;
  setNeedsDisplay();
}

void SegmentedControl::setTitleForSegmentAtIndex(const std::string& title, int index) {
  if (!valid(index)) return;
  segments_[index].title = title;
  // Drawing and measuring prefer the image when there is one, so a leftover image would hide the
  // new title.
  segments_[index].image.reset();
  setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
  return valid(index) ? segments_[index].title : std::string();
}

void SegmentedControl::setImageForSegmentAtIndex(std::shared_ptr<Image> image, int index) {
  if (!valid(index)) return;
  segments_[index].image = std::move(image);
  segments_[index].title.clear();
  setNeedsDisplay();
}

std::shared_ptr<Image> SegmentedControl::imageForSegmentAtIndex(int index) const {
  return valid(index) ? segments_[index].image : nullptr;
}

void SegmentedControl::setWidthForSegmentAtIndex(double width, int index) {
  // A NaN or infinite width would spread through the sums in rectForSegmentAtIndex and spoil the
  // place of other segments too.
  if (!valid(index) || !detail::acceptFinite(width, "SegmentedControl::setWidth")) return;
  // A negative width becomes 0, which puts the segment back among those that share the remaining
  // room.
  segments_[index].width = std::max(0.0, width);
  setNeedsDisplay();
}

double SegmentedControl::widthForSegmentAtIndex(int index) const { return valid(index) ? segments_[index].width : 0; }

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int index) {
  if (!valid(index)) return;
  segments_[index].enabled = enabled;
  setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const { return valid(index) && segments_[index].enabled; }

void SegmentedControl::setSelectedSegmentIndex(int index) {
  if (index != kSegmentedControlNoSegment && !valid(index)) {
    detail::log("SegmentedControl: no segment " + std::to_string(index) + " to select");
    return;
  }
  selected_ = index;
  setNeedsDisplay();
}

void SegmentedControl::setFont(const Font& f) {
  font_ = f;
  setNeedsDisplay();
}

// Fixed widths are taken out first and the rest is split evenly. In bounds 300 wide with widths
// 100, 0 and 0, the share is (300 - 100) / 2 = 100, so segment 2 starts at x = 200.
Rect SegmentedControl::rectForSegmentAtIndex(int index) const {
  if (!valid(index)) return {};
  Rect b = bounds();
  double fixed = 0;
  int shared = 0;
  for (auto& s : segments_) {
    if (s.width > 0) fixed += s.width;
    else ++shared;
  }
  // With no sharing segment the division is skipped. When the fixed widths exceed the bounds, the
  // share is 0, not negative, so a later segment cannot start to the left of an earlier one.
  double share = shared ? std::max(0.0, b.width() - fixed) / shared : 0;
  double x = b.minX();
  for (int i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
  double w = segments_[index].width > 0 ? segments_[index].width : share;
  return {x, b.minY(), w, b.height()};
}

int SegmentedControl::segmentAtPoint(Point p) const {
  for (int i = 0; i < numberOfSegments(); ++i)
    if (rectForSegmentAtIndex(i).containsPoint(p)) return i;
  return kSegmentedControlNoSegment;
}

// The offered size is ignored. Contents 30.2 and 50 wide need 31 + 24 = 55 and 50 + 24 = 74, so
// two sharing segments ask for 2 * 74 = 148 in width.
Size SegmentedControl::sizeThatFits(Size) const {
  // Every shared segment is as wide as the widest content.
  double widest = 0, fixed = 0;
  int shared = 0;
  for (auto& s : segments_) {
    if (s.width > 0) {
      fixed += s.width;
      continue;
    }
    ++shared;
    double w = s.image ? s.image->size().width : TextMeasurer::sizeWithFont(s.title, font_).width;
    widest = std::max(widest, std::ceil(w) + 2 * kPadding);
  }
  return {fixed + widest * shared, kSegmentedControlHeight};
}

bool SegmentedControl::beginTrackingWithTouch(const Touch& touch, const Event*) {
  int i = segmentAtPoint(touch.locationInView(this));
  // A touch on a disabled segment or outside them all is still tracked, but with nothing pressed,
  // so its end selects nothing.
  pressed_ = (i != kSegmentedControlNoSegment && segments_[i].enabled) ? i : kSegmentedControlNoSegment;
  setNeedsDisplay();
  return true;
}

void SegmentedControl::endTrackingWithTouch(const Touch* touch, const Event*) {
  int pressed = pressed_;
  // Cleared before any early return or action, so the pressed tint goes away however the touch
  // ends.
  pressed_ = kSegmentedControlNoSegment;
  setNeedsDisplay();
  if (!touch || pressed == kSegmentedControlNoSegment) return;
  // The finger must lift over the segment it went down on; sliding off to another one selects
  // neither.
  if (segmentAtPoint(touch->locationInView(this)) != pressed) return;
  if (momentary_) {
    // The action reads the tapped segment; the control shows none after.
    selected_ = pressed;
    sendActionsForControlEvents(kControlEventValueChanged);
    selected_ = kSegmentedControlNoSegment;
    return;
  }
  if (pressed == selected_) return;
  selected_ = pressed;
  sendActionsForControlEvents(kControlEventValueChanged);
}

Color SegmentedControl::tint() const { return tintColor() ? *tintColor() : detail::defaultControlTint(); }

void SegmentedControl::drawRect(GraphicsContext& g, const Rect&) {
  // The outline is 1 wide and centred on its path, so insetting by half of that keeps the whole
  // stroke within the bounds.
  Rect b = bounds().insetBy(0.5, 0.5);
  Color t = tint();
  g.saveGState();
  if (!isEnabled()) g.setAlpha(0.4);
  for (int i = 0; i < numberOfSegments(); ++i) {
    const Segment& s = segments_[i];
    Rect r = rectForSegmentAtIndex(i);
    bool on = i == selected_;
    if (on || i == pressed_) {
      // Fill the segment, clipped to the rounded outline.
      g.saveGState();
      g.beginPath();
      g.addRoundedRect(b, kCorner);
      g.clip();
      // The selected segment gets the full tint; one that is only pressed gets a fifth of it.
      g.setFillColor(on ? t : t.colorWithAlphaComponent(0.2));
      g.fillRect(r);
      g.restoreGState();
    }
    Color content = on ? Color::whiteColor() : t;
    if (!s.enabled) content = content.colorWithAlphaComponent(0.3);
    if (s.image) {
      Size is = s.image->size();
      g.drawImage(s.image, {r.midX() - is.width / 2, r.midY() - is.height / 2, is.width, is.height});
    } else {
      detail::drawCentredLine(g, s.title, font_, content, r.insetBy(4, 0));
    }
    if (i > 0) {
      g.setFillColor(t);
      g.fillRect({r.minX() - 0.5, b.minY(), 1, b.height()});
    }
  }
  g.setStrokeColor(t);
  g.setLineWidth(1);
  g.beginPath();
  g.addRoundedRect(b, kCorner);
  g.strokePath();
  g.restoreGState();
}

}  // namespace platform::ui
