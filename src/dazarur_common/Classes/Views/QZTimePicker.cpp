/*
 * Assembles a time-only date picker and a tool bar inside one view and turns the two bar buttons
 * into calls of the stored handlers.
 */
#include "dazarur_common/Classes/Views/QZTimePicker.h"

#include "platform/device/Device.h"

using namespace platform::ui;

std::shared_ptr<QZTimePicker> QZTimePicker::initWithFrame(const Rect& f) {
  auto p = std::make_shared<QZTimePicker>();
  p->setFrame(f);
  // The wheels hang from the bottom edge: a frame 260 high puts them at y = 44, exactly under the
  // 44 point bar, while a lower frame makes the two overlap.
  p->datePicker_ = DatePicker::initWithFrame({0, f.height() - 216, f.width(), 216});
  p->datePicker_->setBackgroundColor(Color::whiteColor());
  p->datePicker_->setDatePickerMode(DatePickerMode::Time);
  p->addSubview(p->datePicker_);

  p->toolbar_ = Toolbar::initWithFrame({0, 0, f.width(), 44});
  bool old = platform::device::Device::currentDevice().systemVersionFloat() < 7;
  p->toolbar_->setBarStyle(old ? BarStyle::BlackTranslucent : BarStyle::Black);
  auto cancel = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Cancel);
  cancel->setTargetAction(p, &QZTimePicker::cancel, "cancel:");
  auto done = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Done);
  done->setTargetAction(p, &QZTimePicker::done, "done:");
  p->toolbar_->setItems({cancel, BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace), done});
  // Added after the wheels, so the bar stays on top where they overlap.
  p->addSubview(p->toolbar_);
  return p;
}

// Without a handler the tap does nothing, and the view does not hide itself; that is left to the
// handler.
void QZTimePicker::cancel() {
  if (leftEventHandler_) leftEventHandler_();
}

void QZTimePicker::done() {
  if (rightEventHandler_) rightEventHandler_();
}
