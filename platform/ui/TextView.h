#pragma once
// Editable, scrolling text of many lines: a scroll view whose content size
// follows the laid-out text (inset (8, 0, 8, 0), 5 points of padding on
// each side of the lines), with the selection in UTF-16 units and the
// phone's delegate. Its return key inserts a line feed like any other text.
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class TextLayout;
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
  // Places the layer the text is drawn in over the visible part.
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 protected:
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  // The text is laid out in blocks that each start a line: a paragraph, or
  // a run of at most a few dozen lines of a long one. An edit lays out
  // again only the blocks from the line before it to its paragraph's end;
  // the caret and the drawing read only the blocks they touch, so a key
  // costs the same at any length of text.
  struct Block {
    size_t byte = 0, bytes = 0;     // the block's text, with its closing line feed if any
    size_t unit = 0, units = 0;     // the same in UTF-16 units
    bool lineFeed = false;          // the block ends its paragraph with a line feed
    double top = 0, height = 0;
    std::shared_ptr<TextLayout> layout;
  };
  double heightOf(const std::string& text, double width) const;
  double textWidth(double boundsWidth) const;
  double textHeight(double width) const;
  // Lays the text out again and sets the content size at once (delegates
  // read it in their did-change).
  void refresh();
  // The blocks for the current width, laid out whole when the width or the
  // font changed.
  const std::vector<Block>& blocks() const;
  void invalidateBlocks() { blocksWidth_ = -1; }
  // Lays out the text's bytes [from, to) (from a line's start to a
  // paragraph's end) into blocks starting at UTF-16 offset `unit`.
  std::vector<Block> layOutBlocks(size_t from, size_t to, size_t unit) const;
  void restackBlocks(size_t first) const;
  // Applies the change of the text's bytes [b0, b1) into `inserted`
  // (already made to text_) to the blocks.
  void updateBlocks(size_t b0, size_t b1, size_t oldUnits, const std::string& inserted);
  // The block holding UTF-16 offset `unit` (the earlier one at a boundary
  // inside a paragraph).
  size_t blockAtUnit(size_t unit) const;
  size_t byteOfUnit(size_t unit) const;
  Range16 clippedRange(Range16 range) const;
  Range16 deletionRangeAtCaret() const;
  TextAttributes textAttributes() const;

  // The text and the caret, drawn by a layer of their own that lies over
  // the view's subviews: a ground put behind the text (a rounded box at
  // index 0) stays behind it, as on the phone, where the text is drawn by a
  // subview of the text view's own.
  class TextLayer;
  void drawText(GraphicsContext& g);
  std::shared_ptr<TextLayer> textLayer_;

  std::string text_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  EdgeInsets containerInset_{8, 0, 8, 0};
  double padding_ = 5;
  double bottomExtension_ = 0;
  bool editable_ = true, selectable_ = true, editing_ = false;
  Range16 selection_{0, 0};
  size_t length16_ = 0;
  mutable std::vector<Block> blocks_;
  mutable double blocksWidth_ = -1;
  mutable double blocksHeight_ = 0;
  std::weak_ptr<TextViewDelegate> textDelegate_;
};

}  // namespace platform::ui
