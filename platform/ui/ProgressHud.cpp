/*
 * Shows a box with an indicator and up to two labels over a host view, and takes it away again.
 * show moves the box into the host's notice window and fades it in; hide fades it out and ends in
 * done, which removes or hides it and then tells the delegate and the completion. The shown_ flag
 * links the two, so a show during the fade-out cancels the ending. Layout works out box_ from the
 * texts and the indicator, and drawRect paints the background and the progress ring from that same
 * rectangle.
 */
#include "platform/ui/ProgressHud.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/NoticeWindow.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr double kHudFadeSeconds = 0.3;
constexpr double kHudPadding = 4;       // between the indicator and the labels
constexpr double kHudRingSide = 37;     // the determinate ring
}  // namespace

std::shared_ptr<ProgressHud> ProgressHud::initWithView(const std::shared_ptr<View>& view) {
  auto hud = std::make_shared<ProgressHud>();
  if (view) hud->setFrame(view->bounds());
  // Layout uses both labels without a null check, so build has to run before the first layout
  // pass.
  hud->build();
  return hud;
}

std::shared_ptr<ProgressHud> ProgressHud::showHudAddedToAnimated(const std::shared_ptr<View>& view, bool animated) {
  auto hud = initWithView(view);
  hud->setRemoveFromSuperViewOnHide(true);
  // The host is only a first stop: show reads it from superview() and moves the box on to the
  // notice window. With no view the box is made and marked shown but sits in no view.
  if (view) view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::vector<std::shared_ptr<ProgressHud>> ProgressHud::allHudsForView(const std::shared_ptr<View>& view) {
  std::vector<std::shared_ptr<ProgressHud>> huds;
  if (!view) return huds;
  for (const auto& sub : view->subviews())
    if (auto hud = std::dynamic_pointer_cast<ProgressHud>(sub)) huds.push_back(hud);
  // A shown box usually sits in the notice window, one not yet shown in the view itself, so both
  // are searched. The notice window comes last, which makes its topmost box the one hudForView
  // returns.
  for (const auto& sub : NoticeWindow::noticesOverView(*view))
    if (auto hud = std::dynamic_pointer_cast<ProgressHud>(sub)) huds.push_back(hud);
  return huds;
}

std::shared_ptr<ProgressHud> ProgressHud::hudForView(const std::shared_ptr<View>& view) {
  auto huds = allHudsForView(view);
  return huds.empty() ? nullptr : huds.back();
}

bool ProgressHud::hideHudForViewAnimated(const std::shared_ptr<View>& view, bool animated) {
  auto hud = hudForView(view);
  if (!hud) return false;
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(animated);
  // True says that a box was found; if it was already hidden, hide had nothing to do.
  return true;
}

int ProgressHud::hideAllHudsForViewAnimated(const std::shared_ptr<View>& view, bool animated) {
  auto huds = allHudsForView(view);
  // The list holds its own references, so boxes may leave their superview during the loop.
  for (const auto& hud : huds) {
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
  }
  return static_cast<int>(huds.size());
}

ProgressHud::ProgressHud() {
  setOpaque(false);
  setBackgroundColor(Color::clearColor());
  // Invisible until show raises it.
  setAlpha(0);
  // Follows its host's size.
  setAutoresizingMask(2 | 16);
}

ProgressHud::~ProgressHud() {
  if (hideTimer_) hideTimer_->invalidate();
}

void ProgressHud::build() {
  label_ = Label::init();
  label_->setFont(labelFont_);
  label_->setTextColor(Color::whiteColor());
  label_->setTextAlignment(TextAlignment::Center);
  label_->setBackgroundColor(Color::clearColor());
  label_->setOpaque(false);
  addSubview(label_);
  details_ = Label::init();
  details_->setFont(detailsFont_);
  details_->setTextColor(Color::whiteColor());
  details_->setTextAlignment(TextAlignment::Center);
  details_->setNumberOfLines(0);
  details_->setBackgroundColor(Color::clearColor());
  details_->setOpaque(false);
  addSubview(details_);
  updateIndicators();
}

void ProgressHud::updateIndicators() {
  if (indicator_) {
    indicator_->stopAnimating();
    indicator_->removeFromSuperview();
    indicator_ = nullptr;
  }
  // The custom view is taken out but kept, so a later return to that mode shows it again.
  if (customView_) customView_->removeFromSuperview();
  // Determinate mode adds no view, as its ring is painted in drawRect.
  if (mode_ == ProgressHudMode::Indeterminate) {
    indicator_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::WhiteLarge);
    indicator_->startAnimating();
    addSubview(indicator_);
  } else if (mode_ == ProgressHudMode::CustomView && customView_) {
    addSubview(customView_);
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressHud::setMode(ProgressHudMode m) {
  if (m == mode_) return;
  mode_ = m;
  updateIndicators();
}

void ProgressHud::setCustomView(std::shared_ptr<View> v) {
  // The old view must go before the pointer is replaced, since updateIndicators sees only the new
  // one.
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(v);
  updateIndicators();
}

void ProgressHud::setLabelText(const std::string& t) {
  labelText_ = t;
  if (label_) label_->setText(t);
  setNeedsLayout();
}

void ProgressHud::setDetailsLabelText(const std::string& t) {
  detailsText_ = t;
  if (details_) details_->setText(t);
  setNeedsLayout();
}

void ProgressHud::setLabelFont(const Font& f) {
  labelFont_ = f;
  if (label_) label_->setFont(f);
  setNeedsLayout();
}

void ProgressHud::setDetailsLabelFont(const Font& f) {
  detailsFont_ = f;
  if (details_) details_->setFont(f);
  setNeedsLayout();
}

// The margin and offsets move the box and need a layout; the corner radius, opacity and dimming
// change only how it is painted.
void ProgressHud::setMargin(double m) { margin_ = m, setNeedsLayout(); }
void ProgressHud::setXOffset(double x) { xOffset_ = x, setNeedsLayout(); }
void ProgressHud::setYOffset(double y) { yOffset_ = y, setNeedsLayout(); }
void ProgressHud::setCornerRadius(double r) { cornerRadius_ = r, setNeedsDisplay(); }
void ProgressHud::setOpacity(double o) { opacity_ = o, setNeedsDisplay(); }
void ProgressHud::setDimBackground(bool d) { dimBackground_ = d, setNeedsDisplay(); }

void ProgressHud::setProgress(double p) {
  // NaN and both infinities become 0, so an infinite value shows an empty ring and not a full one.
  progress_ = std::clamp(std::isfinite(p) ? p : 0.0, 0.0, 1.0);
  setNeedsDisplay();
}

void ProgressHud::cancelTimer() {
  if (hideTimer_) hideTimer_->invalidate();
  hideTimer_ = nullptr;
}

void ProgressHud::show(bool animated) {
  // A delayed hide left from an earlier show must not close this one.
  cancelTimer();
  shown_ = true;
  setHidden(false);
  // Shown over its host, the keyboard included.
  if (auto host = superview(); host && !dynamic_cast<NoticeWindow*>(host.get()))
    NoticeWindow::addNoticeOverView(selfAs<ProgressHud>(), host);
  // Asks for the superview again, because the step above may have changed it. It is the notice
  // window, or the host itself where no such window is used.
  if (auto host = superview()) setFrame(host->bounds());
  // Laid out before the fade, so that the box is in its final place when it appears.
  layoutIfNeeded();
  if (animated) {
    // Starts from nothing, even when a fade-out is still under way.
    setAlpha(0);
    animateWithDurationAnimations(kHudFadeSeconds, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
}

void ProgressHud::hide(bool animated) {
  cancelTimer();
  // A hide while already hidden or fading stops here, after the timer is cancelled, and reports
  // nothing again.
  if (!shown_) return;
  shown_ = false;
  if (!animated) {
    setAlpha(0);
    done();
    return;
  }
  // The completion holds the box, so it lives through the fade even if its owner lets go.
  auto self = selfAs<ProgressHud>();
  animateWithDurationAnimationsCompletion(kHudFadeSeconds, [this] { setAlpha(0); }, [self](bool) {
    // A show() during the fade keeps the box.
    if (!self->shown_) self->done();
  });
}

void ProgressHud::hideAfterDelay(bool animated, double delay) {
  cancelTimer();
  // Weak, so that a waiting timer does not keep a dropped box alive; the destructor stops the
  // timer in that case.
  std::weak_ptr<ProgressHud> weak = selfAs<ProgressHud>();
  hideTimer_ = Timer::scheduledTimerWithTimeInterval(delay, false, std::function<void()>([weak, animated] {
    if (auto hud = weak.lock()) {
      // This timer has fired, so it is forgotten before hide, which would otherwise cancel it.
      hud->hideTimer_ = nullptr;
      hud->hide(animated);
    }
  }));
}

void ProgressHud::showWhileExecutingAnimated(std::function<void()> work, bool animated) {
  show(animated);
  // The box is kept until the work is over, even when its host lets it go.
  auto self = selfAs<ProgressHud>();
  // The work runs off the main queue, and the hide is sent back to the main queue because it
  // touches views. Empty work just leads to the hide.
  dispatch::globalQueue().async([self, work = std::move(work), animated] {
    if (work) work();
    dispatch::mainQueue().async([self, animated] { self->hide(animated); });
  });
}

void ProgressHud::done() {
  auto self = selfAs<ProgressHud>();  // the delegate may drop its reference
  // Leaving the notice window as its last notice also closes that window. A box that is only
  // hidden stays in it, ready for the next show.
  if (removeOnHide_) removeFromSuperview();
  else setHidden(true);
  // The delegate hears first, then the completion, both after the box has gone from view.
  if (auto d = delegate()) d->hudWasHidden(*this);
  if (completion_) completion_();
}

void ProgressHud::layoutSubviews() {
  const Rect b = bounds();
  // Two margins lie inside the box and two outside, so text can widen the box to at most a margin
  // from each side of the host.
  const double maxWidth = b.size.width - 4 * margin_;
  Size indicatorSize{0, 0};
  std::shared_ptr<View> indicatorView;
  if (mode_ == ProgressHudMode::Indeterminate && indicator_) indicatorView = indicator_, indicatorSize = indicator_->bounds().size;
  else if (mode_ == ProgressHudMode::CustomView && customView_) indicatorView = customView_, indicatorSize = customView_->bounds().size;
  else if (mode_ == ProgressHudMode::Determinate) indicatorSize = {kHudRingSide, kHudRingSide};

  Size labelSize{0, 0};
  if (!labelText_.empty()) {
    labelSize = TextMeasurer::sizeWithFont(labelText_, labelFont_);
    // Rounded up so that a fraction of a point does not cut the text. This label has one line and
    // is limited to the width, while the details below wrap.
    labelSize.width = std::min(std::ceil(labelSize.width), std::max(0.0, maxWidth));
    labelSize.height = std::ceil(labelSize.height);
  }
  Size detailsSize{0, 0};
  if (!detailsText_.empty()) {
    detailsSize = TextMeasurer::sizeWithFontConstrainedToSize(detailsText_, detailsFont_,
                                                             {std::max(0.0, maxWidth), b.size.height - 4 * margin_},
                                                             LineBreakMode::WordWrap);
  }
  double width = std::max({indicatorSize.width, labelSize.width, detailsSize.width});
  double height = indicatorSize.height;
  // The gap is added only when something is above. With a margin of 20, a 37-point ring and a 100
  // by 21 label give 37 + 4 + 21 = 62, so the box is 140 by 102.
  if (labelSize.height > 0) height += (height > 0 ? kHudPadding : 0) + labelSize.height;
  if (detailsSize.height > 0) height += (height > 0 ? kHudPadding : 0) + detailsSize.height;
  const double boxWidth = width + 2 * margin_, boxHeight = height + 2 * margin_;
  // Centred, shifted by the offsets and rounded to whole points: that 140 by 102 box in a 320 by
  // 480 host starts at 90, 189.
  box_ = {{std::round((b.size.width - boxWidth) / 2 + xOffset_), std::round((b.size.height - boxHeight) / 2 + yOffset_)},
          {boxWidth, boxHeight}};

  // Places the parts from the top, with the same gaps as the height sum above; the two must change
  // together. In the example the ring starts at 209 and the label at 209 + 37 + 4 = 250.
  double y = box_.origin.y + margin_;
  const double midX = box_.origin.x + boxWidth / 2;
  if (indicatorView) indicatorView->setFrame({{std::round(midX - indicatorSize.width / 2), y}, indicatorSize});
  y += indicatorSize.height;
  if (labelSize.height > 0) {
    if (indicatorSize.height > 0) y += kHudPadding;
    label_->setFrame({{std::round(midX - labelSize.width / 2), y}, labelSize});
    y += labelSize.height;
  }
  label_->setHidden(labelSize.height <= 0);
  if (detailsSize.height > 0) {
    // True once an indicator or label has been placed, so details alone get no gap above them.
    if (y > box_.origin.y + margin_) y += kHudPadding;
    details_->setFrame({{std::round(midX - detailsSize.width / 2), y}, detailsSize});
  }
  details_->setHidden(detailsSize.height <= 0);
}

void ProgressHud::drawRect(GraphicsContext& g, const Rect&) {
  // The dimming covers the whole host area and is painted first, under the box.
  if (dimBackground_) {
    g.setFillColor(Color::colorWithWhiteAlpha(0, 0.5));
    g.fillRect(bounds());
  }
  g.setFillColor(Color::colorWithWhiteAlpha(0, opacity_));
  g.beginPath();
  g.addRoundedRect(box_, cornerRadius_);
  g.fillPath();
  if (mode_ != ProgressHudMode::Determinate) return;
  // The ring: a faint circle with the done part filled as a pie.
  const Rect ring{{box_.origin.x + (box_.size.width - kHudRingSide) / 2, box_.origin.y + margin_}, {kHudRingSide, kHudRingSide}};
  // The radius is 37 / 2 - 1 = 17.5, the middle of the 2-point line, so the stroke just stays
  // inside the ring's square.
  const double cx = ring.origin.x + kHudRingSide / 2, cy = ring.origin.y + kHudRingSide / 2, r = kHudRingSide / 2 - 1;
  g.setStrokeColor(Color::whiteColor());
  g.setLineWidth(2);
  g.strokeEllipseInRect({{ring.origin.x + 1, ring.origin.y + 1}, {kHudRingSide - 2, kHudRingSide - 2}});
  // Without progress the empty ring is enough.
  if (progress_ <= 0) return;
  g.setFillColor(Color::whiteColor());
  g.beginPath();
  // Starting at the centre and closing the path turns the arc into a pie slice.
  g.moveToPoint(cx, cy);
  // Twelve o'clock, as y grows downwards. A progress of 0.25 ends at angle 0 and fills the upper
  // right quarter.
  const double start = -M_PI / 2;
  // A radius of 15.5 leaves one point free between the pie and the inner edge of the line at 16.5.
  g.addArc(cx, cy, r - 2, start, start + 2 * M_PI * progress_, false);
  g.closePath();
  g.fillPath();
}

}  // namespace platform::ui
