/*
 * Shows and edits one line of text, with a placeholder, optional side views and a clear button.
 * The field keeps the state itself (text, selection in UTF-16 units, font, modes), and refresh()
 * copies it into two labels, then asks for layout and drawing. The labels and the button are built
 * on first need by ensureParts(), at the latest in layoutSubviews(), which places them by the
 * ...RectForBounds methods. Typed edits go through replaceRangeWithText(), where the delegate may
 * refuse before anything changes. Gaining or losing first responder flips editing_, which decides
 * the caret, the edit actions and which side parts show.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLog.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// clearImage() draws at this size and clearButtonRectForBounds() uses it for the frame, so picture
// and button match. The cross in clearImage() has fixed coordinates and must be moved by hand if
// this changes.
constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 6;

// Room between the border and the text, by border style.
double textInset(TextBorderStyle s) {
  switch (s) {
    case TextBorderStyle::None: return 0;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel: return 2;
    case TextBorderStyle::RoundedRect: return 7;
  }
  // Reached only by a value outside the enumerators; it counts as no inset.
  return 0;
}

// A grey disc with a white cross, drawn once.
std::shared_ptr<Image> clearImage() {
  // One picture shared by every field, made on the first call; the language guarantees that a
  // static local is initialised once even when threads race.
  static std::shared_ptr<Image> image = [] {
    ImageRenderer r({kClearButtonSize, kClearButtonSize}, false, 2);
    auto& g = r.context();
    g.setFillColor(Color::colorWithWhiteAlpha(0.7, 1));
    g.beginPath();
    g.addEllipseInRect({0, 0, kClearButtonSize, kClearButtonSize});
    g.fillPath();
    g.setStrokeColor(Color::whiteColor());
    g.setLineWidth(1.5);
    g.beginPath();
    // The strokes run between 6 and 13 on both axes, so the cross is centred at 9.5, half of 19.
    g.moveToPoint(6, 6);
    g.addLineToPoint(13, 13);
    g.moveToPoint(13, 6);
    g.addLineToPoint(6, 13);
    g.strokePath();
    return r.image();
  }();
  return image;
}

}  // namespace

std::shared_ptr<TextField> TextField::initWithFrame(const Rect& frame) {
  auto f = std::make_shared<TextField>();
  f->setFrame(frame);
  return f;
}

TextField::TextField() { setOpaque(false); }

TextField::~TextField() = default;

void TextField::ensureParts() {
  // textLabel_ stands for all three parts: they are created together here, so refresh() may use
  // placeholderLabel_ after testing only textLabel_.
  if (textLabel_) return;
  placeholderLabel_ = Label::init();
  placeholderLabel_->setTextColor(Color::colorWithWhiteAlpha(0.7, 1));
  textLabel_ = Label::init();
  clearButton_ = Button::buttonWithType(ButtonType::Custom);
  clearButton_->setImageForState(clearImage(), kControlStateNormal);
  // The field owns the button and the button holds this action, so a strong pointer here would be
  // a cycle that keeps both alive.
  std::weak_ptr<TextField> weak = selfAs<TextField>();
  clearButton_->addActionForControlEvents(nullptr, [weak](Control&) {
    if (auto self = weak.lock()) self->tapClearButton();
  }, kControlEventTouchUpInside, "clearButtonTapped:");
  addSubview(placeholderLabel_);
  addSubview(textLabel_);
  addSubview(clearButton_);
  // Values set before the labels existed were only stored in the fields; this copies them in.
  refresh();
}

std::shared_ptr<Label> TextField::placeholderLabel() {
  ensureParts();
  return placeholderLabel_;
}

std::shared_ptr<Button> TextField::clearButton() {
  ensureParts();
  return clearButton_;
}

void TextField::setAdjustsFontSizeToFitWidth(bool a) {
  adjustsFontSize_ = a;
  refresh();
}

void TextField::refresh() {
  if (textLabel_) {
    textLabel_->setText(shownText());
    textLabel_->setFont(font_);
    textLabel_->setTextColor(textColor_);
    textLabel_->setTextAlignment(alignment_);
    textLabel_->setAdjustsFontSizeToFitWidth(adjustsFontSize_);
    placeholderLabel_->setText(placeholder_);
    placeholderLabel_->setFont(font_);
    placeholderLabel_->setTextAlignment(alignment_);
  }
  setNeedsLayout();
  setNeedsDisplay();
}

// The secure form has one bullet per composed character, not per byte or UTF-16 unit, so a letter
// with a combining accent shows as one bullet.
std::string TextField::shownText() const {
  if (!isSecureTextEntry()) return text_;
  std::string bullets;
  for (size_t i = composedCharacters(text_).size(); i > 0; --i) bullets += "\u2022";
  return bullets;
}

// Puts the caret at the end. Setting text from code neither asks the delegate nor sends the
// editing-changed event, unlike replaceRangeWithText().
void TextField::setText(const std::string& text) {
  text_ = text;
  selection_ = {text::length16(text_), 0};
  refresh();
}

void TextField::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  refresh();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  refresh();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  refresh();
}

void TextField::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  refresh();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  Layer& l = *layer();
  l.setBorderWidth(style == TextBorderStyle::None ? 0 : (style == TextBorderStyle::RoundedRect ? 0.5 : 1));
  l.setBorderColor(style == TextBorderStyle::Line ? Color::blackColor() : Color::colorWithWhiteAlpha(0.6, 1));
  l.setCornerRadius(style == TextBorderStyle::RoundedRect ? 5 : 0);
  // White is only a default: a background colour already set is kept.
  if (style == TextBorderStyle::RoundedRect && !backgroundColor()) setBackgroundColor(Color::whiteColor());
  refresh();
}

void TextField::setBackground(std::shared_ptr<Image> image) {
  background_ = std::move(image);
  refresh();
}

void TextField::setDisabledBackground(std::shared_ptr<Image> image) {
  disabledBackground_ = std::move(image);
  refresh();
}

void TextField::setClearButtonMode(TextFieldViewMode m) {
  // Only layout is needed, since layoutSubviews() works out both the button's visibility and the
  // room left for the text.
  clearMode_ = m;
  setNeedsLayout();
}

// `slot` is leftView_ or rightView_ itself, so assigning it changes the member. The old view
// leaves the hierarchy before the new one enters; null just empties the slot.
void TextField::setSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
  if (slot == view) return;
  if (slot) slot->removeFromSuperview();
  slot = std::move(view);
  if (slot) addSubview(slot);
  setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> view) { setSideView(leftView_, std::move(view)); }
void TextField::setRightView(std::shared_ptr<View> view) { setSideView(rightView_, std::move(view)); }

void TextField::setLeftViewMode(TextFieldViewMode m) {
  leftMode_ = m;
  setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode m) {
  rightMode_ = m;
  setNeedsLayout();
}

void TextField::setSecureTextEntry(bool secure) {
  TextInput::setSecureTextEntry(secure);
  refresh();
}

void TextField::setEnabled(bool enabled) {
  Control::setEnabled(enabled);
  // The call names View's version to skip the override below, so the delegate cannot refuse and
  // keep a disabled field in editing.
  if (!enabled && isFirstResponder()) View::resignFirstResponder();
  refresh();
}

bool TextField::shows(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

bool TextField::showsClearButton() const { return !text_.empty() && shows(clearMode_); }

// ---- rectangles ----

Rect TextField::borderRectForBounds(const Rect& bounds) const { return bounds; }

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
  if (!leftView_) return {};
  // The view's own frame gives the size and only the position is computed, so repeated layouts
  // keep the size its owner chose. A view 20 high in bounds 44 high starts at 12.
  Size s = leftView_->frame().size;
  return {bounds.minX(), bounds.minY() + (bounds.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
  if (!rightView_) return {};
  Size s = rightView_->frame().size;
  return {bounds.maxX() - s.width, bounds.minY() + (bounds.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
  // The button sits left of the right view only while that view is showing. With bounds 200 wide
  // and no right view it starts at 200 - 6 - 19 = 175.
  double right = rightView_ && shows(rightMode_) ? rightViewRectForBounds(bounds).minX() : bounds.maxX();
  return {right - kClearButtonMargin - kClearButtonSize, bounds.minY() + (bounds.height() - kClearButtonSize) / 2,
          kClearButtonSize, kClearButtonSize};
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
  double inset = textInset(borderStyle_);
  double left = bounds.minX() + inset, right = bounds.maxX() - inset;
  // A side part replaces the inset rather than adding to it, through max and min. For a rounded
  // field 200 wide with only the clear button showing, the text runs from 7 to min(193, 175), a
  // width of 168. When the parts leave no room the width is 0, never negative.
  if (leftView_ && shows(leftMode_)) left = std::max(left, leftViewRectForBounds(bounds).maxX());
  if (rightView_ && shows(rightMode_)) right = std::min(right, rightViewRectForBounds(bounds).minX());
  if (showsClearButton()) right = std::min(right, clearButtonRectForBounds(bounds).minX());
  return {left, bounds.minY(), std::max(0.0, right - left), bounds.height()};
}

Rect TextField::placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
Rect TextField::editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

void TextField::layoutSubviews() {
  ensureParts();
  Rect b = bounds();
  auto place = [&](Label& label, Rect r) {
    // One line, placed by the vertical alignment (centred unless told).
    double h = std::ceil(font_.lineHeight());
    // With a line height of 19.1, h is 20, so in a rectangle 44 high the label starts at 12.
    double y = r.minY() + (r.height() - h) / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = r.minY();
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = r.maxY() - h;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Fill) {
      y = r.minY();
      h = r.height();
    }
    label.setFrame({r.minX(), y, r.width(), h});
  };
  place(*textLabel_, editing_ ? editingRectForBounds(b) : textRectForBounds(b));
  place(*placeholderLabel_, placeholderRectForBounds(b));
  placeholderLabel_->setHidden(!text_.empty() || placeholder_.empty());
  clearButton_->setHidden(!showsClearButton());
  clearButton_->setFrame(clearButtonRectForBounds(b));
  if (leftView_) {
    leftView_->setHidden(!shows(leftMode_));
    leftView_->setFrame(leftViewRectForBounds(b));
  }
  if (rightView_) {
    rightView_->setHidden(!shows(rightMode_));
    rightView_->setFrame(rightViewRectForBounds(b));
  }
}

void TextField::drawRect(GraphicsContext& g, const Rect&) {
  // A disabled field without a disabled picture falls back to the normal background.
  auto image = !isEnabled() && disabledBackground_ ? disabledBackground_ : background_;
  if (image) g.drawImage(image, borderRectForBounds(bounds()));
  if (!editing_ || !textLabel_) return;
  // The caret, after the text before the selection's end.
  Rect r = textLabel_->frame();
  // The selection counts units of the real text, so in secure entry the prefix is turned into a
  // count of composed characters and that many bullets are measured. An emoji of two units before
  // the caret gives one bullet.
  std::string before = text::substringTo16(text_, selection_.end());
  // A bullet is one unit per character.
  if (isSecureTextEntry()) before = text::substringTo16(shownText(), composedCharacters(before).size());
  double full = TextMeasurer::sizeWithFont(shownText(), font_).width;
  // The caret stops at the label's right edge when the text is wider. In a label 100 wide, with
  // text 40 wide and 10 of it before the caret, the offset is 10, plus 30 when centred or 60 when
  // right aligned.
  double x = r.minX() + std::min(TextMeasurer::sizeWithFont(before, font_).width, r.width());
  if (alignment_ == TextAlignment::Center) x += std::max(0.0, (r.width() - full) / 2);
  if (alignment_ == TextAlignment::Right) x += std::max(0.0, r.width() - full);
  g.setFillColor(tintColor().value_or(Color::colorWithRedGreenBlueAlpha(0, 0.48, 1, 1)));
  g.fillRect({x, r.minY(), 1.5, r.height()});
}

// ---- editing ----

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // The delegate is asked only when editing would really start; a field already editing returned
  // true above.
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  return View::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  return View::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
  editing_ = true;
  // The delegate may keep the old text. Clearing comes before the selection is set, so the caret
  // matches the text that remains.
  if (clearsOnBegin_ && !text_.empty()) {
    auto d = delegate();
    if (!d || d->textFieldShouldClear(*this)) text_.clear();
  }
  selection_ = {text::length16(text_), 0};
  refresh();
  // Told after refresh(), so the delegate and then the targets see editing_, the text and the
  // selection already updated.
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(kControlEventEditingDidBegin);
}

void TextField::didResignFirstResponder() {
  editing_ = false;
  refresh();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(kControlEventEditingDidEnd);
}

bool TextField::replaceRangeWithText(Range16 range, const std::string& text) {
  // Clipped first, so the delegate is asked about the same range that is then replaced.
  Range16 r = clipped(text_, range);
  if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRangeReplacementString(*this, r, text))
    return false;
  text_ = replacing(text_, r, text);
  // The selection collapses to a caret after the new text: replacing {1, 3} with two units leaves
  // it at 3.
  selection_ = {r.location + text::length16(text), 0};
  refresh();
  sendActionsForControlEvents(kControlEventEditingChanged);
  return true;
}

void TextField::insertText(const std::string& text) { replaceRangeWithText(selection_, text); }

void TextField::deleteBackward() {
  Range16 r = deletionRange(text_, selection_);
  // Nothing before the caret: nothing to ask about.
  if (r.length == 0) return;
  replaceRangeWithText(r, "");
}

void TextField::setSelectedRange(Range16 range) {
  selection_ = clipped(text_, range);
  // Moving the selection alters no label or frame, only the caret that drawRect() paints, so no
  // layout is asked for.
  setNeedsDisplay();
}

void TextField::pressReturnKey() {
  auto d = delegate();
  if (d && !d->textFieldShouldReturn(*this)) return;
  // Read before the actions run, so a target that removes itself does not change the outcome.
  // Return ends editing only if something listens for this event, and the delegate can still
  // refuse in resignFirstResponder().
  bool hasTargets = allControlEvents() & kControlEventEditingDidEndOnExit;
  sendActionsForControlEvents(kControlEventEditingDidEndOnExit);
  if (hasTargets) resignFirstResponder();
}

void TextField::tapClearButton() {
  if (!isEnabled()) return;
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  // Tapping clear also starts editing. If that is refused it is logged and the text is cleared all
  // the same.
  if (!isFirstResponder() && !becomeFirstResponder()) {
    detail::log("TextField: the clear button could not start editing");
  }
  bool changed = !text_.empty();
  text_.clear();
  selection_ = {0, 0};
  refresh();
  // This path skips replaceRangeWithText(), so the delegate gets the should-clear question instead
  // of should-change, and the event is sent only if there was text to remove.
  if (changed) sendActionsForControlEvents(kControlEventEditingChanged);
}

bool TextField::canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const {
  static const std::vector<std::string> standard = {"cut:", "copy:", "paste:", "select:", "selectAll:", "delete:"};
  if (std::find(standard.begin(), standard.end(), actionName) != standard.end())
    return editing_ && canPerformEditAction(actionName, text_, selection_);
  return Control::canPerformActionWithSender(actionName, sender);
}

bool TextField::performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) {
  // An action that performEditAction() does not carry out falls through to Control.
  if (canPerformActionWithSender(actionName, sender) && performEditAction(actionName, text_, selection_)) return true;
  return Control::performActionWithSender(actionName, sender);
}

void TextField::touchesEndedWithEvent(const TouchSet& touches, const Event* event) {
  // Worked out before the base class handles the touch, so nothing it runs can alter the answer,
  // while isEnabled() is read afterwards. Only the first touch counts.
  bool inside = !touches.empty() && bounds().containsPoint(touches.front()->locationInView(this));
  Control::touchesEndedWithEvent(touches, event);
  if (!inside || !isEnabled()) return;
  // The first tap starts editing; a later one drops the selection and puts the caret at the end,
  // wherever the tap landed.
  if (!isFirstResponder()) becomeFirstResponder();
  else setSelectedRange({text::length16(text_), 0});
}

}  // namespace platform::ui
