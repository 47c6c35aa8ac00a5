#pragma once
// A text entry that grows with its text between a least and a most number
// of lines, holding an internal text view. Its height is re-measured after
// every change unless re-measuring is suspended (callers that rewrite the
// text in several steps suspend it and resume once). An attached view rides
// 10 points below the text, inside the scrolling content, and its height
// counts towards the measured height.
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform::ui {

class GrowingTextView;

class GrowingTextViewDelegate {
 public:
  virtual ~GrowingTextViewDelegate() = default;
  virtual bool growingTextViewShouldBeginEditing(GrowingTextView&) { return true; }
  virtual bool growingTextViewShouldEndEditing(GrowingTextView&) { return true; }
  virtual void growingTextViewDidBeginEditing(GrowingTextView&) {}
  virtual void growingTextViewDidEndEditing(GrowingTextView&) {}
  virtual bool growingTextViewShouldChangeTextInRangeReplacementText(GrowingTextView&, Range16 /*range*/,
                                                                     const std::string& /*text*/) {
    return true;
  }
  virtual void growingTextViewDidChange(GrowingTextView&) {}
  virtual void growingTextViewDidChangeSelection(GrowingTextView&) {}
  // Before and after the frame takes a new height.
  virtual void growingTextViewWillChangeHeight(GrowingTextView&, double /*height*/) {}
  virtual void growingTextViewDidChangeHeight(GrowingTextView&, double /*height*/) {}
  // The internal text view's scrolling began (a drag of the text).
  virtual void growingTextViewWillBeginDragging(GrowingTextView&) {}
};

class GrowingTextView : public View {
 public:
  static std::shared_ptr<GrowingTextView> init() { return initWithFrame({}); }
  static std::shared_ptr<GrowingTextView> initWithFrame(const Rect& frame);
  GrowingTextView();
  ~GrowingTextView() override;

  const std::shared_ptr<TextView>& internalTextView() const { return internal_; }

  const std::string& text() const { return internal_->text(); }
  // Re-measures (unless suspended) and tells the delegate of the change.
  void setText(const std::string& text);
  bool hasText() const { return internal_->hasText(); }
  const Font& font() const { return internal_->font(); }
  void setFont(const Font& font);
  Range16 selectedRange() const { return internal_->selectedRange(); }
  void setSelectedRange(Range16 r) { internal_->setSelectedRange(r); }
  void scrollRangeToVisible(Range16 r) { internal_->scrollRangeToVisible(r); }

  int minNumberOfLines() const { return minLines_; }
  void setMinNumberOfLines(int n);
  int maxNumberOfLines() const { return maxLines_; }
  void setMaxNumberOfLines(int n);
  // The heights of the least and most lines, insets included.
  double minHeight() const;
  double maxHeight() const;
  // The most it grows to in points whatever the lines, as where the room
  // its owner gives it ends; past it the text and the attached view scroll.
  // 0: the lines alone decide.
  double heightLimit() const { return heightLimit_; }
  void setHeightLimit(double points);

  // The internal text view's frame inset within this view.
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets i);

  // Placed 10 points below the text; none removes the current one.
  const std::shared_ptr<View>& attachedView() const { return attached_; }
  // Setting the view it holds again re-measures it after a change of height.
  void setAttachedView(std::shared_ptr<View> v);
  static constexpr double kAttachedViewGap = 10;

  // While suspended no change re-measures the height; resuming measures once.
  bool isResizingSuspended() const { return suspended_; }
  void setResizingSuspended(bool s);

  // Measures the text (and the attached view) and takes the new height,
  // telling the delegate before and after. The top edge stays.
  void refreshHeight();
  // The height the content asks for, clamped to the least and most lines.
  double measuredHeight() const;

  std::shared_ptr<GrowingTextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GrowingTextViewDelegate> d) { delegate_ = std::move(d); }

  bool becomeFirstResponder() override { return internal_->becomeFirstResponder(); }
  bool resignFirstResponder() override { return internal_->resignFirstResponder(); }
  bool isFirstResponder() const override { return internal_->isFirstResponder(); }

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;

 private:
  class Forwarder;
  friend class Forwarder;
  void placeAttachedView();
  void textDidChange();
  double linesHeight(int lines) const;

  std::shared_ptr<TextView> internal_;
  std::shared_ptr<Forwarder> forwarder_;
  std::shared_ptr<View> attached_;
  std::weak_ptr<GrowingTextViewDelegate> delegate_;
  EdgeInsets contentInset_{0, 0, 0, 0};
  int minLines_ = 1, maxLines_ = 3;
  double heightLimit_ = 0;
  bool suspended_ = false;
  bool measuring_ = false;
};

}  // namespace platform::ui
