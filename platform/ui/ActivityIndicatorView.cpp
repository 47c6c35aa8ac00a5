/*
 * Draws a spinner of twelve strokes that fade behind a leading one. startAnimating notes the time
 * and shows the view; drawRect works out the leading spoke from the time passed since then, so no
 * step counter is kept and a late frame does not slow the turn. While animating, drawRect itself
 * asks for the next frame. stopAnimating ends that, and hides the view if hidesWhenStopped_ is
 * set.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/core/Saturating.h"

#include <cmath>

namespace platform::ui {

namespace {
constexpr int kSpokes = 12;
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::initWithActivityIndicatorStyle(
    ActivityIndicatorViewStyle style) {
  auto v = std::make_shared<ActivityIndicatorView>(style);
  v->setFrame({{0, 0}, sizeForStyle(style)});
  return v;
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<ActivityIndicatorView>();
  v->setFrame(frame);
  return v;
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
  // A new spinner is stopped, so it starts hidden.
  setHidden(true);
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle s) {
  return s == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s) {
  style_ = s;
  // The centre is read before the bounds change and set again after it, so going from 20 to 37
  // points adds 8.5 on each side.
  Point c = center();
  Size size = sizeForStyle(s);
  setBounds({bounds().origin, size});
  setCenter(c);
  setNeedsDisplay();
}

void ActivityIndicatorView::setColor(std::optional<Color> c) {
  color_ = std::move(c);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
  hidesWhenStopped_ = h;
  if (!animating_) setHidden(h);
}

void ActivityIndicatorView::startAnimating() {
  // A second start must not reset startedAt_, or a running spinner would jump back to spoke 0.
  if (animating_) return;
  animating_ = true;
  startedAt_ = mediaTime();
  setHidden(false);
  setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
  setNeedsDisplay();
}

void ActivityIndicatorView::drawRect(GraphicsContext& g, const Rect&) {
  Rect b = bounds();
  double r = std::min(b.width(), b.height()) / 2;
  if (r <= 0) return;
  Color c = color_ ? *color_
                   : style_ == ActivityIndicatorViewStyle::Gray ? Color::grayColor() : Color::whiteColor();
  // The brightest spoke moves one step each twelfth of a second.
  if (animating_) requestNextFrame();
  // After 0.5 s this gives 6. A stopped spinner that stays visible is drawn with spoke 0 leading.
  int lead = animating_ ? platform::saturatingCast<int>(std::floor((mediaTime() - startedAt_) * kSpokes)) % kSpokes : 0;
  g.saveGState();
  g.setStrokeColor(c);
  g.setLineCap(LineCap::Round);
  g.setLineWidth(r * (style_ == ActivityIndicatorViewStyle::WhiteLarge ? 0.16 : 0.2));
  for (int i = 0; i < kSpokes; ++i) {
    // Steps since spoke i led; adding kSpokes keeps the remainder from going negative. With lead
    // 6, spoke 6 has age 0 and alpha 1, while spoke 7 has age 11 and alpha 0.3.
    int age = (lead - i + kSpokes) % kSpokes;
    double angle = -M_PI / 2 + 2 * M_PI * i / kSpokes;
    g.setAlpha(1.0 - 0.7 * age / (kSpokes - 1));
    g.beginPath();
    g.moveToPoint(b.midX() + std::cos(angle) * r * 0.5, b.midY() + std::sin(angle) * r * 0.5);
    g.addLineToPoint(b.midX() + std::cos(angle) * r * 0.9, b.midY() + std::sin(angle) * r * 0.9);
    g.strokePath();
  }
  g.restoreGState();
}

}  // namespace platform::ui
