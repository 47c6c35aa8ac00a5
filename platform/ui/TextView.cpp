#include "platform/ui/TextView.h"

#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

namespace {
const std::vector<std::string>& standardActions() {
  static const std::vector<std::string> names = {"cut:", "copy:", "paste:", "select:", "selectAll:", "delete:"};
  return names;
}
}  // namespace

std::shared_ptr<TextView> TextView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<TextView>();
  v->setFrame(frame);
  return v;
}

TextView::TextView() { setBackgroundColor(Color::whiteColor()); }

TextView::~TextView() = default;

void TextView::ensureLabel() {
  if (label_) return;
  label_ = Label::init();
  label_->setNumberOfLines(0);
  addSubview(label_);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
  textDelegate_ = d;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d));
}

double TextView::textWidth(double boundsWidth) const {
  return std::max(0.0, boundsWidth - containerInset_.left - containerInset_.right - 2 * padding_);
}

double TextView::textHeight(double width) const { return heightOf(text_, width); }

double TextView::heightOf(const std::string& text, double width) const {
  if (text.empty()) return std::ceil(font_.lineHeight());
  TextAttributes a;
  a.font = font_;
  std::string laid = text;
  // A closing line feed opens one more line.
  if (laid.back() == '\n') laid += " ";
  TextLayout layout(AttributedString(laid, a), {width, std::numeric_limits<double>::infinity()});
  return std::ceil(layout.suggestedFrameSize().height);
}

Size TextView::sizeThatFits(Size size) const {
  double w = size.width > 0 ? size.width : bounds().width();
  return {w, containerInset_.top + textHeight(textWidth(w)) + containerInset_.bottom};
}

void TextView::refresh() {
  ensureLabel();
  label_->setText(text_);
  label_->setFont(font_);
  label_->setTextColor(textColor_);
  label_->setTextAlignment(alignment_);
  double w = textWidth(bounds().width());
  double h = textHeight(w);
  label_->setFrame({containerInset_.left + padding_, containerInset_.top, w, h});
  Size content{bounds().width(), containerInset_.top + h + bottomExtension_ + containerInset_.bottom};
  if (!(contentSize() == content)) setContentSize(content);
  setNeedsDisplay();
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  refresh();
}

void TextView::setText(const std::string& text) {
  text_ = text;
  selection_ = {text::length16(text_), 0};
  refresh();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  refresh();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  refresh();
}

void TextView::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  refresh();
}

void TextView::setTextContainerInset(EdgeInsets i) {
  containerInset_ = i;
  refresh();
}

void TextView::setContentBottomExtension(double h) {
  bottomExtension_ = std::max(0.0, h);
  refresh();
}

double TextView::textBottom() const { return containerInset_.top + textHeight(textWidth(bounds().width())); }

void TextView::setLineFragmentPadding(double p) {
  padding_ = p;
  refresh();
}

void TextView::setEditable(bool e) {
  editable_ = e;
  if (!e && isFirstResponder()) View::resignFirstResponder();
}

Rect TextView::caretRect() const {
  double x0 = containerInset_.left + padding_, y0 = containerInset_.top;
  double lineH = std::ceil(font_.lineHeight());
  size_t end = std::min(selection_.end(), text::length16(text_));
  if (end == 0) return {x0, y0, 2, lineH};
  std::string before = text::substringTo16(text_, end);
  // After a line feed the caret opens the next line.
  if (before.back() == '\n') return {x0, y0 + heightOf(before, textWidth(bounds().width())) - lineH, 2, lineH};
  TextAttributes a;
  a.font = font_;
  TextLayout layout(AttributedString(text_, a), {textWidth(bounds().width()), std::numeric_limits<double>::infinity()});
  size_t start = text::length16(text::composedPrefix16(before, text::length16(before) - 1));
  auto rects = layout.rectsForRange({start, end - start});
  if (rects.empty()) return {x0, y0, 2, lineH};
  const Rect& r = rects.back();
  return {x0 + r.maxX(), y0 + r.minY(), 2, r.height()};
}

size_t TextView::caretIndexAtPoint(Point p) const {
  if (text_.empty()) return 0;
  const double x0 = containerInset_.left + padding_, y0 = containerInset_.top;
  // Below the last line: the end, also after a closing line feed.
  if (p.y >= y0 + textHeight(textWidth(bounds().width()))) return text::length16(text_);
  TextAttributes a;
  a.font = font_;
  TextLayout layout(AttributedString(text_, a), {textWidth(bounds().width()), std::numeric_limits<double>::infinity()});
  return layout.caretIndexAtPoint({p.x - x0, p.y - y0});
}

void TextView::scrollRangeToVisible(Range16 range) {
  Range16 keep = selection_;
  selection_ = clipped(text_, range);
  Rect c = caretRect();
  selection_ = keep;
  if (isScrollEnabled()) scrollRectToVisibleAnimated({c.x(), c.y(), c.width(), c.height() + containerInset_.bottom}, false);
}

void TextView::drawRect(GraphicsContext& g, const Rect&) {
  if (!editing_) return;
  Rect c = caretRect();
  g.setFillColor(tintColor().value_or(Color::colorWithRedGreenBlueAlpha(0, 0.48, 1, 1)));
  g.fillRect({c.x(), c.y(), 1.5, c.height()});
}

// ---- editing ----

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto d = textViewDelegate(); editable_ && d && !d->textViewShouldBeginEditing(*this)) return false;
  return View::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (auto d = textViewDelegate(); editing_ && d && !d->textViewShouldEndEditing(*this)) return false;
  return View::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
  if (!editable_) return;
  editing_ = true;
  setNeedsDisplay();
  if (auto d = textViewDelegate()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
  if (!editing_) return;
  editing_ = false;
  setNeedsDisplay();
  if (auto d = textViewDelegate()) d->textViewDidEndEditing(*this);
}

bool TextView::replaceRangeWithText(Range16 range, const std::string& text) {
  if (!editable_) return false;
  Range16 r = clipped(text_, range);
  if (auto d = textViewDelegate(); d && !d->textViewShouldChangeTextInRangeReplacementText(*this, r, text)) return false;
  if (r.length == 0 && text.empty()) return true;
  text_ = replacing(text_, r, text);
  selection_ = {r.location + text::length16(text), 0};
  refresh();
  auto keep = selfAs<TextView>();
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(*this);
  if (auto d = textViewDelegate()) d->textViewDidChange(*this);
  scrollRangeToVisible(selection_);
  return true;
}

void TextView::insertText(const std::string& text) { replaceRangeWithText(selection_, text); }

// The delegate hears of a backspace even with nothing before the caret.
void TextView::deleteBackward() { replaceRangeWithText(deletionRange(text_, selection_), ""); }

void TextView::setSelectedRange(Range16 range) {
  selection_ = clipped(text_, range);
  setNeedsDisplay();
}

bool TextView::canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const {
  auto& names = standardActions();
  if (std::find(names.begin(), names.end(), actionName) != names.end()) {
    bool editingAction = actionName == "cut:" || actionName == "paste:" || actionName == "delete:";
    if (editingAction && !editable_) return false;
    return selectable_ && isFirstResponder() && canPerformEditAction(actionName, text_, selection_);
  }
  return ScrollView::canPerformActionWithSender(actionName, sender);
}

bool TextView::performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) {
  if (canPerformActionWithSender(actionName, sender) && performEditAction(actionName, text_, selection_)) return true;
  return ScrollView::performActionWithSender(actionName, sender);
}

// The text view keeps its touches (they do not reach the views behind it).
void TextView::touchesBeganWithEvent(const TouchSet&, const Event*) {}
void TextView::touchesMovedWithEvent(const TouchSet&, const Event*) {}
void TextView::touchesCancelledWithEvent(const TouchSet&, const Event*) {}

// A tap puts the caret where it landed (and starts editing).
void TextView::touchesEndedWithEvent(const TouchSet& touches, const Event*) {
  if (!editable_) return;
  if (!isFirstResponder() && !becomeFirstResponder()) return;
  if (touches.empty() || !*touches.begin()) return;
  const size_t at = caretIndexAtPoint((*touches.begin())->locationInView(this));
  if (selection_.location == at && selection_.length == 0) return;
  selection_ = {at, 0};
  setNeedsDisplay();
  auto keep = selfAs<TextView>();
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(*this);
}

}  // namespace platform::ui
