/*
 * Builds a date panel in code and slides it in and out of a host view. loadView lays the panel out
 * in its final place and then moves it down by its own height; showInView and hide move it by that
 * same distance while fading the backdrop. The buttons run the owner's handlers and change nothing
 * else, so the panel stays until the owner calls hide.
 */
#include "dazarur_common/Classes/Views/QZDatePickerViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

using namespace platform::ui;

std::shared_ptr<QZDatePickerViewController> QZDatePickerViewController::initWithNibNameBundle(const std::string&,
                                                                                             const std::string&) {
  // Both names are ignored, since loadView creates every view itself.
  auto c = std::make_shared<QZDatePickerViewController>();
  c->datePickerMode_ = 1;
  return c;
}

platform::Date QZDatePickerViewController::date() const {
  if (datePicker_) return datePicker_->date();
  // Before the view is built and with no date set, each call answers the current time.
  return date_.value_or(platform::Date::now());
}

void QZDatePickerViewController::loadView() {
  setView(View::initWithFrame(Screen::mainScreen().bounds()));
  auto V = view();
  Rect b = V->bounds();
  V->setBackgroundColor(Color::clearColor());

  contentView_ = View::initWithFrame(b);
  contentView_->setBackgroundColor(Color::clearColor());
  V->addSubview(contentView_);

  // On a screen 480 points high the picker starts at 480 - 216 = 264 and the buttons at 264 - 60 =
  // 204.
  datePicker_ = DatePicker::initWithFrame({0, b.height() - kPickerHeight, b.width(), kPickerHeight});
  datePicker_->setBackgroundColor(Color::whiteColor());
  datePicker_->setDate(date_.value_or(platform::Date::now()));
  datePicker_->setDatePickerMode(static_cast<DatePickerMode>(datePickerMode_));
  datePicker_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  contentView_->addSubview(datePicker_);

  auto bg = Image::imageNamed("date_picker_btn_bg");
  if (bg) bg = bg->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(bg->size().width), 0);
  // shared_from_this needs a controller already owned by a shared_ptr, as the creator above
  // returns.
  auto self = std::static_pointer_cast<QZDatePickerViewController>(shared_from_this());
  double top = datePicker_->frame().minY() - kButtonHeight;

  cancelButton_ = Button::buttonWithType(ButtonType::Custom);
  cancelButton_->setBackgroundColor(Color::clearColor());
  cancelButton_->setTitleForState("取消", kControlStateNormal);
  cancelButton_->setFrame({0, top, b.width() / 2, kButtonHeight});
  cancelButton_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  cancelButton_->addTargetActionForControlEvents(self, &QZDatePickerViewController::cancleBtnTapped,
                                                 kControlEventTouchUpInside, "cancleBtnTapped:");
  cancelButton_->setBackgroundImageForState(bg, kControlStateNormal);
  contentView_->addSubview(cancelButton_);

  confirmButton_ = Button::buttonWithType(ButtonType::Custom);
  confirmButton_->setTitleForState("确定", kControlStateNormal);
  confirmButton_->setBackgroundColor(Color::clearColor());
  Rect c = cancelButton_->frame();
  // Taken from the Cancel frame, so the two halves meet: at a width of 320 Cancel covers 0 to 160
  // and Confirm 160 to 320.
  confirmButton_->setFrame({c.maxX(), c.y(), c.width(), c.height()});
  confirmButton_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  confirmButton_->addTargetActionForControlEvents(self, &QZDatePickerViewController::confirmBtnTapped,
                                                  kControlEventTouchUpInside, "confirmBtnTapped:");
  confirmButton_->setBackgroundImageForState(bg, kControlStateNormal);
  contentView_->addSubview(confirmButton_);

  auto separator = ImageView::initWithImage(Image::imageNamed("date_picker_separator_bg"));
  separator->sizeToFit();
  // The left edge lies on the line where the two buttons meet.
  separator->setFrame({datePicker_->center().x, c.y(), separator->frame().width(), kButtonHeight});
  contentView_->addSubview(separator);

  // The panel starts below the visible area.
  Rect p = contentView_->frame();
  // 216 + 60 = 276 points, the same distance showInView takes back.
  contentView_->setFrame(p.offsetBy(0, kPickerHeight + kButtonHeight));
}

void QZDatePickerViewController::showInView(const std::shared_ptr<View>& host) {
  if (!host) return;
  // view() comes before contentView_ is read, because that member is set only once loadView has
  // run.
  auto V = view();
  host->addSubview(V);
  auto content = contentView_;
  View::animateWithDurationAnimations(0.25, [V, content] {
    // The move is relative to the current frame, so showInView and hide must alternate: a second
    // show in a row would lift the panel another 276 points.
    content->setFrame(content->frame().offsetBy(0, -(kPickerHeight + kButtonHeight)));
    V->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.7));
  });
}

void QZDatePickerViewController::hide() {
  auto V = view();
  auto content = contentView_;
  View::animateWithDurationAnimationsCompletion(
      0.25,
      [V, content] {
        content->setFrame(content->frame().offsetBy(0, kPickerHeight + kButtonHeight));
        V->setBackgroundColor(Color::clearColor());
      },
      [V](bool) { V->removeFromSuperview(); });
}

void QZDatePickerViewController::confirmBtnTapped() {
  // The handler is optional, and without one a tap does nothing.
  if (rightTappedEventHander_) rightTappedEventHander_();
}

void QZDatePickerViewController::cancleBtnTapped() {
  if (leftbtnTappedEventHander_) leftbtnTappedEventHander_();
}
