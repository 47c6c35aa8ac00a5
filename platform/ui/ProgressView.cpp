/*
 * Paints a progress bar in two layers: a track over the whole bounds, then a fill from the left
 * edge, sized by the progress value. Setters store their value and request a redraw, so a change
 * shows at the next drawRect. In both layers an image takes precedence over a tint, and a tint
 * over the default colour.
 */
#include "platform/ui/ProgressView.h"

#include "platform/ui/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<ProgressView> ProgressView::initWithProgressViewStyle(ProgressViewStyle style) {
  auto p = std::make_shared<ProgressView>(style);
  // Width starts at 0, so the caller must size the bar before anything shows.
  p->setFrame({0, 0, 0, 2});
  return p;
}

std::shared_ptr<ProgressView> ProgressView::initWithFrame(const Rect& frame) {
  auto p = std::make_shared<ProgressView>();
  p->setFrame(frame);
  return p;
}

ProgressView::ProgressView(ProgressViewStyle style) : style_(style) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
}

void ProgressView::setProgressViewStyle(ProgressViewStyle s) {
  style_ = s;
  setNeedsDisplay();
}

void ProgressView::setProgressAnimated(double p, bool animated) {
  // Must precede the clamp: std::clamp passes NaN through. A refused value leaves the old
  // progress.
  if (!detail::acceptFinite(p, "ProgressView::setProgress")) return;
  progress_.set(std::clamp(p, 0.0, 1.0), animated ? 0.25 : 0);
  setNeedsDisplay();
}

void ProgressView::setProgressTintColor(std::optional<Color> c) {
  progressTint_ = std::move(c);
  setNeedsDisplay();
}

void ProgressView::setTrackTintColor(std::optional<Color> c) {
  trackTint_ = std::move(c);
  setNeedsDisplay();
}

void ProgressView::setProgressImage(std::shared_ptr<Image> i) {
  progressImage_ = std::move(i);
  setNeedsDisplay();
}

void ProgressView::setTrackImage(std::shared_ptr<Image> i) {
  trackImage_ = std::move(i);
  setNeedsDisplay();
}

void ProgressView::drawRect(GraphicsContext& g, const Rect&) {
  Rect b = bounds();
  // Uses current(), not the target progress() reports, so an animated fill can lag behind it. At
  // 0.25, a 200-wide view gets a 50-wide fill.
  Rect bar{b.minX(), b.minY(), b.width() * progress_.current(), b.height()};
  if (trackImage_) {
    g.drawImage(trackImage_, b);
  } else {
    // The bar style has no track of its own unless one is tinted.
    Color track = trackTint_ ? *trackTint_
                             : (style_ == ProgressViewStyle::Bar ? Color::clearColor()
                                                                 : Color(183 / 255.0, 183 / 255.0, 183 / 255.0));
    g.setFillColor(track);
    g.fillRect(b);
  }
  // The track is already painted, so zero progress still shows it.
  if (bar.width() <= 0) return;
  if (progressImage_) {
    g.drawImage(progressImage_, bar);
  } else {
    g.setFillColor(progressTint_ ? *progressTint_ : tintColor() ? *tintColor() : detail::defaultControlTint());
    g.fillRect(bar);
  }
}

}  // namespace platform::ui
