#pragma once
// A date picker laid over another view: a panel with Cancel and Confirm
// above the wheels slides up over a dimmed backdrop. The buttons only call
// back; the owner reads the date and hides the picker.
//
// States: hidden (panel below the view) --showInView--> shown --hide--> detached.
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>

class QZDatePickerViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZDatePickerViewController> initWithNibNameBundle(const std::string& nibName = {},
                                                                           const std::string& bundle = {});

  // The whole screen, so that the panel sits at its bottom.
  void loadView() override;
  // Taken when the view is built.
  void setDate(platform::Date d) { date_ = d; }
  // The picker's date once built.
  platform::Date date() const;
  int datePickerMode() const { return datePickerMode_; }
  // Before the view is built.
  void setDatePickerMode(int mode) { datePickerMode_ = mode; }
  void showInView(const std::shared_ptr<platform::ui::View>& view);
  void hide();
  void cancleBtnTapped();
  void confirmBtnTapped();

  void setLeftbtnTappedEventHander(std::function<void()> fn) { leftbtnTappedEventHander_ = std::move(fn); }
  void setRightTappedEventHander(std::function<void()> fn) { rightTappedEventHander_ = std::move(fn); }
  const std::shared_ptr<platform::ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::ui::Button>& confirmButton() const { return confirmButton_; }

  static constexpr double kPickerHeight = 216;
  static constexpr double kButtonHeight = 60;

 private:
  std::optional<platform::Date> date_;
  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<platform::ui::DatePicker> datePicker_;
  std::shared_ptr<platform::ui::Button> cancelButton_, confirmButton_;
  std::function<void()> leftbtnTappedEventHander_, rightTappedEventHander_;
  int datePickerMode_ = 1;
};
