#pragma once
// A time picker view: the wheels at its bottom, a black tool bar with Cancel
// and Done at its top; both only call back.
#include "platform/ui/DatePicker.h"
#include "platform/ui/Toolbar.h"

#include <functional>

class QZTimePicker : public platform::ui::View {
 public:
  static std::shared_ptr<QZTimePicker> initWithFrame(const platform::ui::Rect& frame);

  void cancel();
  void done();
  platform::Date date() const { return datePicker_->date(); }
  void setDate(platform::Date d) { datePicker_->setDate(d); }
  void setLeftEventHandler(std::function<void()> fn) { leftEventHandler_ = std::move(fn); }
  void setRightEventHandler(std::function<void()> fn) { rightEventHandler_ = std::move(fn); }
  const std::shared_ptr<platform::ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<platform::ui::Toolbar>& toolbar() const { return toolbar_; }

 private:
  std::shared_ptr<platform::ui::DatePicker> datePicker_;
  std::shared_ptr<platform::ui::Toolbar> toolbar_;
  std::function<void()> leftEventHandler_, rightEventHandler_;
};
