/*
 * Wraps an internal text view and keeps the outer frame as tall as the text needs. Edits arrive
 * through the forwarder in textDidChange, which re-measures, places the attached view and then
 * tells the delegate; setText takes the same path. measuredHeight only computes, while
 * refreshHeight takes the new height, calls the delegate before and after, and decides whether the
 * text scrolls. Two flags govern it: one suspends measuring for callers, the other stops
 * refreshHeight from entering itself.
 */
#include "platform/ui/GrowingTextView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// The internal text view's delegate: hands every call on to the owner's.
class GrowingTextView::Forwarder : public TextViewDelegate {
 public:
  explicit Forwarder(GrowingTextView* owner) : owner_(owner) {}
  bool textViewShouldBeginEditing(TextView&) override {
    auto d = owner_->delegate();
    // With no delegate set, or one that has gone, the answer is yes, so editing works without one.
    return !d || d->growingTextViewShouldBeginEditing(*owner_);
  }
  bool textViewShouldEndEditing(TextView&) override {
    auto d = owner_->delegate();
    return !d || d->growingTextViewShouldEndEditing(*owner_);
  }
  void textViewDidBeginEditing(TextView&) override {
    if (auto d = owner_->delegate()) d->growingTextViewDidBeginEditing(*owner_);
  }
  void textViewDidEndEditing(TextView&) override {
    if (auto d = owner_->delegate()) d->growingTextViewDidEndEditing(*owner_);
  }
  bool textViewShouldChangeTextInRangeReplacementText(TextView&, Range16 range, const std::string& text) override {
    auto d = owner_->delegate();
    return !d || d->growingTextViewShouldChangeTextInRangeReplacementText(*owner_, range, text);
  }
  // Goes through the owner rather than to its delegate, so that the height is settled before the
  // delegate hears of the text.
  void textViewDidChange(TextView&) override { owner_->textDidChange(); }
  void textViewDidChangeSelection(TextView&) override {
    if (auto d = owner_->delegate()) d->growingTextViewDidChangeSelection(*owner_);
  }
  void scrollViewWillBeginDragging(ScrollView&) override {
    if (auto d = owner_->delegate()) d->growingTextViewWillBeginDragging(*owner_);
  }

 private:
  GrowingTextView* owner_;
};

std::shared_ptr<GrowingTextView> GrowingTextView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<GrowingTextView>();
  v->setFrame(frame);
  v->internal_->setFrame({0, 0, frame.width(), frame.height()});
  // The internal view joins the tree here, not in the constructor, so a view built by the
  // constructor alone holds it without having it as a subview.
  v->addSubview(v->internal_);
  return v;
}

GrowingTextView::GrowingTextView() {
  internal_ = std::make_shared<TextView>();
  internal_->setScrollEnabled(false);
  forwarder_ = std::make_shared<Forwarder>(this);
  internal_->setDelegate(forwarder_);
}

GrowingTextView::~GrowingTextView() = default;

void GrowingTextView::textDidChange() {
  if (!suspended_) refreshHeight();
  placeAttachedView();
  if (auto d = delegate()) d->growingTextViewDidChange(*this);
}

void GrowingTextView::setText(const std::string& text) {
  internal_->setText(text);
  textDidChange();
}

void GrowingTextView::setFont(const Font& font) {
  internal_->setFont(font);
  if (!suspended_) refreshHeight();
  placeAttachedView();
}

void GrowingTextView::setMinNumberOfLines(int n) {
  minLines_ = std::max(1, n);
  // Raising the least past the most lifts the most with it: 5 against a most of 3 makes both 5.
  // setMaxNumberOfLines pulls the least down likewise, so the least never exceeds the most.
  maxLines_ = std::max(maxLines_, minLines_);
  if (!suspended_) refreshHeight();
}

void GrowingTextView::setMaxNumberOfLines(int n) {
  maxLines_ = std::max(1, n);
  minLines_ = std::min(minLines_, maxLines_);
  if (!suspended_) refreshHeight();
}

void GrowingTextView::setContentInset(EdgeInsets i) {
  contentInset_ = i;
  setNeedsLayout();
  layoutIfNeeded();
}

double GrowingTextView::linesHeight(int lines) const {
  EdgeInsets c = internal_->textContainerInset();
  // Rounded up after multiplying, so three lines of 19.3 take 58 points, not 60.
  return c.top + std::ceil(lines * font().lineHeight()) + c.bottom + contentInset_.top + contentInset_.bottom;
}

double GrowingTextView::minHeight() const { return linesHeight(minLines_); }
double GrowingTextView::maxHeight() const { return linesHeight(maxLines_); }

double GrowingTextView::measuredHeight() const {
  double width = std::max(0.0, bounds().width() - contentInset_.left - contentInset_.right);
  double h = internal_->sizeThatFits({width, 0}).height + contentInset_.top + contentInset_.bottom;
  if (attached_) h += kAttachedViewGap + attached_->frame().height();
  double most = maxHeight();
  // The limit never undercuts the least lines, which also keeps the clamp's bounds in order. With
  // a least of 40 and a most of 80, a limit of 60 gives 60 and a limit of 30 gives 40.
  if (heightLimit_ > 0) most = std::min(most, std::max(heightLimit_, minHeight()));
  return std::clamp(h, minHeight(), most);
}

void GrowingTextView::setHeightLimit(double points) {
  // Infinite and NaN limits count as none, and so do negative ones.
  const double limit = std::isfinite(points) ? std::max(0.0, points) : 0;
  if (limit == heightLimit_) return;
  heightLimit_ = limit;
  if (!suspended_) refreshHeight();
}

Size GrowingTextView::sizeThatFits(Size size) const {
  return {size.width > 0 ? size.width : bounds().width(), measuredHeight()};
}

void GrowingTextView::refreshHeight() {
  if (measuring_) return;
  measuring_ = true;
  double h = measuredHeight();
  Rect f = frame();
  if (h != f.height()) {
    auto keep = selfAs<GrowingTextView>();
    if (auto d = delegate()) d->growingTextViewWillChangeHeight(*this, h);
    // Read again because the delegate may have moved the frame in the call above.
    f = frame();
    setFrame({f.x(), f.y(), f.width(), h});
    setNeedsLayout();
    layoutIfNeeded();
    if (auto d = delegate()) d->growingTextViewDidChangeHeight(*this, h);
  }
  // The text scrolls only once it stands taller than the most lines.
  double wanted = internal_->sizeThatFits({internal_->bounds().width(), 0}).height +
                  (attached_ ? kAttachedViewGap + attached_->frame().height() : 0);
  // The half point absorbs rounding: 60.4 points of content in 60 do not scroll, 60.6 do.
  internal_->setScrollEnabled(wanted > internal_->bounds().height() + 0.5);
  measuring_ = false;
}

void GrowingTextView::setResizingSuspended(bool s) {
  // A flag, not a count: one resume ends however many suspensions.
  if (suspended_ == s) return;
  suspended_ = s;
  if (!s) {
    refreshHeight();
    placeAttachedView();
  }
}

void GrowingTextView::setAttachedView(std::shared_ptr<View> v) {
  if (attached_ == v) {
    // The same view again: measured anew (its height may have changed).
    placeAttachedView();
    if (!suspended_) refreshHeight();
    return;
  }
  // A view that has since been given another parent is left there.
  if (attached_ && attached_->superview().get() == internal_.get()) attached_->removeFromSuperview();
  attached_ = std::move(v);
  if (attached_) internal_->addSubview(attached_);
  // Needed here because placeAttachedView returns at once when there is no view and would leave
  // the old extension standing.
  internal_->setContentBottomExtension(attached_ ? kAttachedViewGap + attached_->frame().height() : 0);
  placeAttachedView();
  if (!suspended_) refreshHeight();
}

void GrowingTextView::placeAttachedView() {
  if (!attached_) return;
  Rect f = attached_->frame();
  double y = internal_->textBottom() + kAttachedViewGap;
  if (f.y() != y) attached_->setFrame({f.x(), y, f.width(), f.height()});
  double extension = kAttachedViewGap + f.height();
  if (internal_->contentBottomExtension() != extension) internal_->setContentBottomExtension(extension);
}

void GrowingTextView::layoutSubviews() {
  Rect b = bounds();
  internal_->setFrame({contentInset_.left, contentInset_.top,
                       std::max(0.0, b.width() - contentInset_.left - contentInset_.right),
                       std::max(0.0, b.height() - contentInset_.top - contentInset_.bottom)});
  placeAttachedView();
}

}  // namespace platform::ui
