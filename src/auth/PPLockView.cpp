/*
 * Turns a finger's path over a fixed 3 x 3 grid into a digit string and draws the trace, and shows
 * a stored pattern as a small preview. Move events add dots and report progress; lifting hands
 * over the string, then the end of drawing. The digit string empties on lift, while the selected
 * dots stay for drawing until the success or fail path clears them. The preview keeps its image
 * views and its blue flags in the same dot order.
 */
#include "auth/PPLockView.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cstdio>

using namespace platform::ui;

namespace {

constexpr double kLockColumns[3] = {20, 117.5, 215};
constexpr double kLockRows[3] = {0, 97.5, 195};

// The text serves as the key that keeps a dot from joining twice: dot 4 has its origin at 117.5,
// 97.5, so its key is "{159.5, 139.5}".
std::string pointText(Point p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "{%g, %g}", p.x, p.y);
  return buffer;
}

void drawDotImage(GraphicsContext& g, const char* name, Point origin) {
  auto image = Image::imageNamed(name);
  if (image) g.drawImage(image, Rect{origin, image->size()});
}

}  // namespace

std::shared_ptr<PPLockView> PPLockView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<PPLockView>();
  view->View::setFrame(frame);
  view->setBackgroundColor(Color::clearColor());
  view->setOpaque(false);
  return view;
}

Point PPLockView::dotOrigin(int dot) { return {kLockColumns[dot % 3], kLockRows[dot / 3]}; }

Rect PPLockView::dotSquare(int dot) { return Rect{dotOrigin(dot), {kDotSide, kDotSide}}; }

Color PPLockView::traceColor() const {
  return failed_ ? Color(255 / 255.0, 86 / 255.0, 86 / 255.0, 0.7) : Color(26 / 255.0, 133 / 255.0, 1.0, 0.7);
}

// Touching down adds nothing; a dot joins only through a move, so a tap without movement leaves
// the pattern empty.
void PPLockView::touchesBeganWithEvent(const TouchSet&, const Event*) {}

void PPLockView::touchesMovedWithEvent(const TouchSet& touches, const Event*) {
  if (touches.empty()) return;
  moveFingerTo(touches.front()->locationInView(this));
}

void PPLockView::touchesEndedWithEvent(const TouchSet&, const Event*) { liftFinger(); }

// A cancelled touch (an alert came up) ends nothing: the pattern so far stays
// until the next drawing is lifted.
void PPLockView::touchesCancelledWithEvent(const TouchSet&, const Event*) {}

void PPLockView::moveFingerTo(Point p) {
  // Stored even when the finger is between dots, because drawRect ends the trace here. At (130,
  // 110) the finger is in column 1 and row 1, so dot 4 joins and '4' is appended; at (110, 110) it
  // is in the gap between 105 and 117.5 and only the line moves.
  lastPoint_ = p;
  for (int dot = 0; dot < 9; ++dot) {
    if (!dotSquare(dot).containsPoint(p)) continue;
    const Point origin = dotOrigin(dot);
    const std::string centre = pointText({origin.x + kCentreOffset, origin.y + kCentreOffset});
    if (std::find(selected_.begin(), selected_.end(), centre) != selected_.end()) continue;
    selected_.push_back(centre);
    selectedDots_.push_back(dot);
    pattern_.push_back(static_cast<char>('0' + dot));
    if (auto d = delegate()) d->lockViewDidCheckIsFinished(*this, pattern_, false);
  }
  setNeedsDisplay();
}

void PPLockView::liftFinger() {
  // The delegate keeps a copy: the working text empties right after.
  const std::string pattern = pattern_;
  // One strong reference serves both calls, so the delegate can't go away between them. An empty
  // pattern skips the first call but still reports the finish.
  auto d = delegate();
  if (d && !pattern.empty()) d->lockViewUnlockWithPasswd(*this, pattern);
  if (d) d->lockViewDidCheckIsFinished(*this, pattern, true);
  pattern_.clear();
}

void PPLockView::clearSelection() {
  selected_.clear();
  selectedDots_.clear();
  setNeedsDisplay();
}

void PPLockView::success() {
  // Moving the counter on makes a clear still pending from an earlier fail do nothing, so it can't
  // wipe a newer drawing.
  ++failGeneration_;
  failed_ = false;
  clearSelection();
}

void PPLockView::fail() {
  failed_ = true;
  setNeedsDisplay();
  const unsigned generation = ++failGeneration_;
  auto self = selfAs<PPLockView>();
  platform::dispatch::mainQueue().after(kFailSeconds, [self, generation] {
    // With fails at 0 s and 0.5 s, the first block wakes at 1.0 s holding 1 while the counter is
    // 2, and returns; the second clears at 1.5 s.
    if (self->failGeneration_ != generation) return;
    self->clearSelection();
    self->failed_ = false;
  });
}

void PPLockView::drawRect(GraphicsContext& g, const Rect&) {
  for (int dot = 0; dot < 9; ++dot) {
    const bool selected = std::find(selectedDots_.begin(), selectedDots_.end(), dot) != selectedDots_.end();
    drawDotImage(g, !selected ? kDotNormal : failed_ ? kDotWrong : kDotPressed, dotOrigin(dot));
  }
  if (selectedDots_.empty()) return;
  g.saveGState();
  g.setLineWidth(kLineWidth);
  g.setLineJoin(LineJoin::Round);
  g.setStrokeColor(traceColor());
  g.beginPath();
  for (size_t i = 0; i < selectedDots_.size(); ++i) {
    const Point o = dotOrigin(selectedDots_[i]);
    const double x = o.x + kCentreOffset + 1, y = o.y + kCentreOffset + 1;
    if (i == 0) g.moveToPoint(x, y);
    else g.addLineToPoint(x, y);
  }
  g.addLineToPoint(lastPoint_.x + 1, lastPoint_.y + 1);
  g.strokePath();
  g.restoreGState();
  // Drawn after the trace so that these images lie over the line crossing each selected dot.
  for (int dot : selectedDots_) drawDotImage(g, failed_ ? kDotWrongTop : kDotPressedTop, dotOrigin(dot));
}

// --- GestureDescView ----------------------------------------------------------

std::shared_ptr<GestureDescView> GestureDescView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<GestureDescView>();
  view->View::setFrame(frame);
  view->setBackgroundColor(Color::clearColor());
  view->initDots();
  return view;
}

void GestureDescView::initDots() {
  for (auto& dot : dots_) dot->removeFromSuperview();
  dots_.clear();
  const Size size = bounds().size;
  // Spreads three 10-point dots from edge to edge: a width of 50 gives a step of 20, so dots start
  // at 0, 20 and 40 and the last ends at 50. The bounds must be set before this runs.
  const double column = (size.width - 30) / 2 + 10, row = (size.height - 30) / 2 + 10;
  for (int i = 0; i < 9; ++i) {
    auto dot = ImageView::initWithFrame({(i % 3) * column, (i / 3) * row, kDotSide, kDotSide});
    dot->setImage(Image::imageNamed(kDotWhite));
    addSubview(dot);
    dots_.push_back(dot);
  }
  blue_.assign(9, false);
}

void GestureDescView::setPw(const std::string& pattern) {
  // Back to white first, so dots of the previous pattern don't remain blue.
  for (auto& dot : dots_) dot->setImage(Image::imageNamed(kDotWhite));
  blue_.assign(9, false);
  for (char c : pattern) {
    const int dot = c - '0';
    // Only the view's own digits come here; anything else is passed over.
    if (dot < 0 || dot >= static_cast<int>(dots_.size())) continue;
    dots_[dot]->setImage(Image::imageNamed(kDotBlue));
    blue_[dot] = true;
  }
}

std::vector<bool> GestureDescView::blueDots() const { return blue_; }
