/*
 * Lays out a checkbox with a label after it and reports taps to a weakly held delegate. The
 * button's selected flag is the one place where the checked value lives: setChecked writes it
 * without a call to the delegate, while a tap flips it first and reports afterwards.
 */
#include "feed/dm/QZDMChatInputExtendView.h"

#include "platform/ui/Image.h"

#include <algorithm>

using namespace platform::ui;

std::shared_ptr<QZDMChatInputExtendView> QZDMChatInputExtendView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDMChatInputExtendView>();
  v->setFrame(frame);
  v->setExclusiveTouch(true);
  // Needs the shared owner made above, because the view registers itself as the button's target.
  v->setUpViews();
  return v;
}

void QZDMChatInputExtendView::setUpViews() {
  setBackgroundColor(Color(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
  checkBoxButton_ = Button::buttonWithType(ButtonType::Custom);
  checkBoxButton_->setBackgroundImageForState(Image::imageNamed("dm_chat_checkbox.png"), kControlStateNormal);
  checkBoxButton_->setImageForState(Image::imageNamed("dm_chat_checkbox_checked.png"), kControlStateSelected);
  checkBoxButton_->addTargetActionForControlEvents(selfAs<QZDMChatInputExtendView>(), &QZDMChatInputExtendView::checkBoxStateDidChange,
                                                   kControlEventTouchUpInside, "checkBoxStateDidChange:");
  addSubview(checkBoxButton_);
  textLabel_ = Label::initWithFrame({});
  textLabel_->setBackgroundColor(Color::clearColor());
  textLabel_->setFont(Font::systemFontOfSize(16));
  addSubview(textLabel_);
  layoutSubviews();
}

void QZDMChatInputExtendView::setChecked(bool checked) {
  if (checkBoxButton_) checkBoxButton_->setSelected(checked);
}

void QZDMChatInputExtendView::checkBoxStateDidChange(Control& button) {
  button.setSelected(!button.isSelected());
  // The flip is already done, so the delegate reads the new value from the button.
  if (auto d = delegate())
    if (auto* b = dynamic_cast<Button*>(&button)) d->checkButtonTapped(*b);
}

void QZDMChatInputExtendView::setBackgroundImageView(std::shared_ptr<ImageView> v) {
  if (backgroundImageView_ == v) return;
  // The old view leaves before its pointer is overwritten; index 0 then puts the new one behind
  // checkbox and label.
  if (backgroundImageView_) backgroundImageView_->removeFromSuperview();
  backgroundImageView_ = std::move(v);
  if (backgroundImageView_) insertSubviewAtIndex(backgroundImageView_, 0);
  setNeedsLayout();
}

void QZDMChatInputExtendView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  if (backgroundImageView_) backgroundImageView_->setFrame(b);
  Size box{0, 0};
  if (checkBoxButton_) {
    if (auto image = checkBoxButton_->backgroundImageForState(kControlStateNormal)) box = image->size();
    checkBoxButton_->setFrame(Rect(kCheckBoxX, (b.height() - box.height) / 2, box.width, box.height));
  }
  if (textLabel_) {
    // A box 20 wide puts the label at 13 + 20 + 14 = 47. In a strip narrower than that the label's
    // width is held at 0 instead of going negative.
    const double x = kCheckBoxX + box.width + kLabelGap;
    textLabel_->setFrame(Rect(x, 0, std::max(0.0, b.width() - x), b.height()));
  }
}
