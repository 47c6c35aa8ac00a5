/*
 * Joins two roles in one object: a control that takes touches, layout and focus, and a text input
 * that takes keys. Both work on one shared state, the real text, the selection over it and the
 * editing flag, while the screen shows it through separate labels, a button and side views. The
 * labels and the button come after construction, once a shared pointer owns the field, so fields
 * are made through the init functions. A delegate, held weakly, can refuse edits and focus
 * changes.
 */
#pragma once
// A one-line editable text: placeholder, borders, clear button and side
// views by mode, secure entry (switchable while editing), and the phone's
// delegate, asked before every change with its UTF-16 range. Edits by the
// user send editing-changed; setText does not.
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Button;
class Image;
class ImageView;
class Label;
// Named ahead because the delegate's signatures take a TextField& before the class is defined.
class TextField;

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// Every method has a default body, and the questions answer true, so a delegate overrides only
// what it cares about and the rest is allowed.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // The range counts UTF-16 units while the string is UTF-8 bytes, so range.length and
  // string.size() do not compare: one emoji outside the basic plane is 2 units but 4 bytes.
  virtual bool textFieldShouldChangeCharactersInRangeReplacementString(TextField&, Range16 /*range*/,
                                                                       const std::string& /*string*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control, public TextInput {
 public:
  static std::shared_ptr<TextField> init() { return initWithFrame({}); }
  static std::shared_ptr<TextField> initWithFrame(const Rect& frame);
  TextField();
  ~TextField() override;

  // Refers to the live member, so a caller that needs the value from before an edit must copy it.
  // This is the real text even in secure entry; the bullets exist only in shownText.
  const std::string& text() const { return text_; }
  // No delegate call and no editing event; the caret goes to the end.
  void setText(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a);
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);
  const std::shared_ptr<Image>& background() const { return background_; }
  void setBackground(std::shared_ptr<Image> image);
  const std::shared_ptr<Image>& disabledBackground() const { return disabledBackground_; }
  void setDisabledBackground(std::shared_ptr<Image> image);
  TextFieldViewMode clearButtonMode() const { return clearMode_; }
  void setClearButtonMode(TextFieldViewMode m);
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  TextFieldViewMode leftViewMode() const { return leftMode_; }
  void setLeftViewMode(TextFieldViewMode m);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view);
  TextFieldViewMode rightViewMode() const { return rightMode_; }
  void setRightViewMode(TextFieldViewMode m);
  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
  // The text shrinks to fit the field's width, down to the label's minimum.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool a);
  // The base version only stores the flag. It is overridden because the shown text depends on that
  // flag too, and being virtual it is also reached through a TextInput pointer.
  void setSecureTextEntry(bool secure) override;
  bool isEditing() const { return editing_; }

  // Reachable for restyling.
  std::shared_ptr<Label> placeholderLabel();
  std::shared_ptr<Button> clearButton();

  // Null when no delegate was set or it has been destroyed, so test the result. The returned
  // pointer keeps the delegate alive while the caller uses it.
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

  // ---- the rectangles (subclasses move them) ----
  virtual Rect borderRectForBounds(const Rect& bounds) const;
  virtual Rect textRectForBounds(const Rect& bounds) const;
  virtual Rect placeholderRectForBounds(const Rect& bounds) const;
  virtual Rect editingRectForBounds(const Rect& bounds) const;
  virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
  virtual Rect leftViewRectForBounds(const Rect& bounds) const;
  virtual Rect rightViewRectForBounds(const Rect& bounds) const;

  // ---- input ----
  bool hasText() const override { return !text_.empty(); }
  void insertText(const std::string& text) override;
  // Works in composed characters, not units: with a two-unit emoji before a caret at 5, the range
  // to remove is {3, 2}, since {4, 1} would leave half a surrogate pair.
  void deleteBackward() override;
  // The one edit call that reports a refusal; insertText and deleteBackward return nothing.
  bool replaceRangeWithText(Range16 range, const std::string& text) override;
  Range16 selectedRange() const override { return selection_; }
  void setSelectedRange(Range16 range) override;
  // Return: textFieldShouldReturn, then editing-did-end-on-exit; a field
  // with targets for that event stops editing.
  void pressReturnKey() override;
  // The clear button: textFieldShouldClear, then the empty text and
  // editing-changed.
  void tapClearButton();

  // The enabled state alone decides; the base class's answer is not asked.
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const override;
  bool performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) override;

  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;
  void setEnabled(bool enabled) override;

 protected:
  // These two hooks return nothing and so cannot refuse; a delegate's veto has to come earlier, in
  // becomeFirstResponder or resignFirstResponder.
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  bool shows(TextFieldViewMode mode) const;
  bool showsClearButton() const;
  // The slot is the member itself, passed by reference: on entry it still holds the old view,
  // which must be dealt with before it is overwritten.
  void setSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
  // What the text label shows (bullets when secure).
  std::string shownText() const;
  void refresh();
  // Makes the labels and the clear button (once the field is owned).
  void ensureParts();

  std::string text_, placeholder_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  std::shared_ptr<Image> background_, disabledBackground_;
  TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
  // With Never as the default, setting a side view is not enough to show it; its mode has to be
  // changed as well.
  TextFieldViewMode leftMode_ = TextFieldViewMode::Never, rightMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> leftView_, rightView_;
  std::shared_ptr<ImageView> backgroundView_;
  // Null until ensureParts has run, as is the clear button below, so code that uses these members
  // directly must not run before it.
  std::shared_ptr<Label> textLabel_, placeholderLabel_;
  std::shared_ptr<Button> clearButton_;
  // In UTF-16 units, with length 0 for a plain caret. Convert before indexing text_, which is
  // bytes: after a single "é" stored as two bytes the caret is at 1, but the byte offset is 2.
  Range16 selection_{0, 0};
  bool clearsOnBegin_ = false, editing_ = false, adjustsFontSize_ = false;
  // Weak because a delegate often owns the field, and a strong pointer back would keep both alive
  // forever. Something else must therefore hold the delegate.
  std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace platform::ui
