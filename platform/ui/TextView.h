#pragma once
// Editable, scrolling text of many lines: a scroll view whose content size
// follows the laid-out text (inset (8, 0, 8, 0), 5 points of padding on
// each side of the lines), with the selection in UTF-16 units and the
// phone's delegate. Its return key inserts a line feed like any other text.
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>

namespace platform::ui {

class Label;
class TextView;

class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool textViewShouldChangeTextInRangeReplacementText(TextView&, Range16 /*range*/,
                                                              const std::string& /*text*/) {
    return true;
  }
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidChangeSelection(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
 public:
  static std::shared_ptr<TextView> init() { return initWithFrame({}); }
  static std::shared_ptr<TextView> initWithFrame(const Rect& frame);
  TextView();
  ~TextView() override;

  const std::string& text() const { return text_; }
  // No delegate call; the caret goes to the end.
  void setText(const std::string& text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a);
  bool isEditable() const { return editable_; }
  // A view that stops being editable stops editing.
  void setEditable(bool e);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool s) { selectable_ = s; }
  EdgeInsets textContainerInset() const { return containerInset_; }
  void setTextContainerInset(EdgeInsets i);
  double lineFragmentPadding() const { return padding_; }
  void setLineFragmentPadding(double p);
  // Room kept below the laid-out text in the content size (for a view that
  // follows the text, such as the growing text view's attached view).
  double contentBottomExtension() const { return bottomExtension_; }
  void setContentBottomExtension(double h);
  // The bottom edge of the laid-out text in content coordinates.
  double textBottom() const;

  std::shared_ptr<TextViewDelegate> textViewDelegate() const { return textDelegate_.lock(); }
  // Also the scroll delegate.
  void setDelegate(std::weak_ptr<TextViewDelegate> d);

  // The caret's rectangle in content coordinates.
  Rect caretRect() const;
  // The caret position (UTF-16) nearest to a point in content coordinates,
  // where a tap puts the caret.
  size_t caretIndexAtPoint(Point p) const;
  void scrollRangeToVisible(Range16 range);
  Size sizeThatFits(Size size) const override;

  // ---- input ----
  bool hasText() const override { return !text_.empty(); }
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool replaceRangeWithText(Range16 range, const std::string& text) override;
  Range16 selectedRange() const override { return selection_; }
  void setSelectedRange(Range16 range) override;
  void pressReturnKey() override { insertText("\n"); }
  bool showsKeyboard() const override { return editable_; }

  bool canBecomeFirstResponder() const override { return editable_ || selectable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isEditing() const { return editing_; }
  bool canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const override;
  bool performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) override;

  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 protected:
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  double heightOf(const std::string& text, double width) const;
  double textWidth(double boundsWidth) const;
  double textHeight(double width) const;
  // Lays the text out again and sets the content size at once (delegates
  // read it in their did-change).
  void refresh();
  void ensureLabel();

  std::string text_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  EdgeInsets containerInset_{8, 0, 8, 0};
  double padding_ = 5;
  double bottomExtension_ = 0;
  bool editable_ = true, selectable_ = true, editing_ = false;
  Range16 selection_{0, 0};
  std::shared_ptr<Label> label_;
  std::weak_ptr<TextViewDelegate> textDelegate_;
};

}  // namespace platform::ui
