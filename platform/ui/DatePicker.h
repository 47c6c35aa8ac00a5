#pragma once
// Wheels for a date, a time, both, or a count-down duration. The date stays
// within the minimum and maximum (both ignored when the minimum is the
// later); a user's pick lands on the minute interval and sends
// value-changed, setting the date from code sends nothing.
#include "platform/core/Date.h"
#include "platform/core/Locale.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Calendar;
class DateFormatter;
}  // namespace platform

namespace platform::ui {

enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
 public:
  static std::shared_ptr<DatePicker> init() { return initWithFrame({0, 0, 320, 216}); }
  static std::shared_ptr<DatePicker> initWithFrame(const Rect& frame);
  // Date and time, starting at the clock's now.
  DatePicker();
  ~DatePicker() override;

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode m);
  Date date() const { return date_; }
  // Clamped to the limits; no value-changed.
  void setDate(Date d) { setDateAnimated(d, false); }
  void setDateAnimated(Date d, bool animated);
  const std::optional<Date>& minimumDate() const { return minimum_; }
  // The date moves into new limits at once.
  void setMinimumDate(std::optional<Date> d);
  const std::optional<Date>& maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<Date> d);
  // 1 to 30 and dividing 60; anything else is refused (logged) and 1 used.
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes);
  // Seconds in [0, 23:59], down to the minute interval.
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);
  // nullopt: the device's.
  const std::optional<Locale>& locale() const { return locale_; }
  void setLocale(std::optional<Locale> l);
  const std::optional<TimeZone>& timeZone() const { return timeZone_; }
  void setTimeZone(std::optional<TimeZone> z);

  // The user spins the wheels to `d`: it lands on the minute interval (time
  // modes), stays within the limits, and value-changed is sent when the
  // date changed.
  void pickDate(Date d);
  void pickCountDownDuration(double seconds);

  // The texts of the wheels' middle rows, left to right (what a person
  // reads in the band).
  std::vector<std::string> selectedRowTexts() const;

  Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : 320, 216}; }
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 protected:
  // A tap on a row above or below the band spins that wheel to it.
  void endTrackingWithTouch(const Touch* touch, const Event* event) override;

 private:
  struct Wheel {
    unsigned unit;        // a CalendarUnit; minutes or hours of the duration in count-down mode
    int step;             // units per row
    std::string pattern;  // date pattern, or a printf pattern of the count-down number
    double weight;        // share of the width
  };
  std::vector<Wheel> wheels() const;
  Rect wheelRect(size_t index, const std::vector<Wheel>& all) const;
  // The wheel's text `rows` rows away from the middle, or nothing past a limit.
  std::optional<std::string> rowText(const Wheel& w, int rows) const;
  std::optional<Date> dateRowsAway(const Wheel& w, int rows) const;
  Date clamped(Date d) const;
  Date onInterval(Date d) const;
  double durationOnInterval(double seconds) const;
  Locale effectiveLocale() const;
  TimeZone effectiveTimeZone() const;
  // Made once for the locale and zone in use: the wheels are drawn on every
  // frame of the display.
  DateFormatter& formatter(const std::string& pattern) const;
  Calendar& calendar() const;
  void dropFormattersUnlessFor(const std::string& localeAndZone) const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  Date date_;
  std::optional<Date> minimum_, maximum_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
  std::optional<Locale> locale_;
  std::optional<TimeZone> timeZone_;
  Font font_ = Font::systemFontOfSize(21);
  mutable std::string cachedFor_;
  mutable std::map<std::string, std::unique_ptr<DateFormatter>> formatters_;
  mutable std::unique_ptr<Calendar> calendar_;
};

}  // namespace platform::ui
