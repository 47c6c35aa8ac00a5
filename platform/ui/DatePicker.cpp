/*
 * Shows a date or a duration as columns of text computed from the current value, with no stored
 * rows. wheels() describes the columns for the mode and locale, rowText() gives the text some rows
 * from the middle, and drawRect() and endTrackingWithTouch() share wheelRect() so that taps match
 * what is drawn. A tap becomes a new value that goes through pickDate() or
 * pickCountDownDuration(), the two methods that send value-changed.
 */
#include "platform/ui/DatePicker.h"

#include "platform/core/Calendar.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Format.h"
#include "platform/ui/ControlStyle.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/UiLog.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr double kRowHeight = PickerView::kDefaultRowHeight;
// 23:59 in seconds, 86340.
constexpr double kLongestCountDown = 23 * 3600 + 59 * 60;
// Count-down wheels count these instead of calendar units.
constexpr unsigned kDurationHours = 1u << 30;
// These go in Wheel::unit beside the calendar units, so code must test for them before it casts
// the unit to CalendarUnit.
constexpr unsigned kDurationMinutes = 1u << 31;
}  // namespace

std::shared_ptr<DatePicker> DatePicker::initWithFrame(const Rect& frame) {
  auto p = std::make_shared<DatePicker>();
  p->setFrame(frame);
  return p;
}

DatePicker::DatePicker() : date_(Date::now()) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  // Rows past the band fade out at the edges, never beyond them.
  setClipsToBounds(true);
}

// Defined here because the header only declares Calendar and DateFormatter, and destroying the
// unique pointers needs the complete types.
DatePicker::~DatePicker() = default;

// The calendar and the formatters are built for one zone, so they are dropped together when the
// key changes. Callers build the key anew on each call, which also catches a change of the
// device's locale or zone.
void DatePicker::dropFormattersUnlessFor(const std::string& localeAndZone) const {
  if (cachedFor_ == localeAndZone) return;
  cachedFor_ = localeAndZone;
  formatters_.clear();
  calendar_.reset();
}

DateFormatter& DatePicker::formatter(const std::string& pattern) const {
  TimeZone zone = effectiveTimeZone();
  dropFormattersUnlessFor(effectiveLocale().localeIdentifier() + "|" + zone.name());
  // The first use of a pattern inserts a null pointer, which is filled below.
  auto& f = formatters_[pattern];
  if (!f) {
    f = std::make_unique<DateFormatter>(pattern, effectiveLocale());
    f->setTimeZone(zone);
  }
  return *f;
}

Calendar& DatePicker::calendar() const {
  TimeZone zone = effectiveTimeZone();
  dropFormattersUnlessFor(effectiveLocale().localeIdentifier() + "|" + zone.name());
  if (!calendar_) {
    calendar_ = std::make_unique<Calendar>();
    calendar_->setTimeZone(zone);
  }
  return *calendar_;
}

void DatePicker::setDatePickerMode(DatePickerMode m) {
  mode_ = m;
  setNeedsDisplay();
}

Date DatePicker::clamped(Date d) const {
  // Limits that contradict each other are both ignored.
  if (minimum_ && maximum_ && *minimum_ > *maximum_) return d;
  if (minimum_ && d < *minimum_) d = *minimum_;
  if (maximum_ && d > *maximum_) d = *maximum_;
  return d;
}

// Rounds down in local time, because a zone's offset need not be a multiple of the interval. With
// an offset of 5:45 and 30 minutes, 10:50 local becomes 10:30, where rounding 05:05 GMT down to
// 05:00 would give 10:45. Date and count-down modes return the date as it is.
Date DatePicker::onInterval(Date d) const {
  if (mode_ != DatePickerMode::Time && mode_ != DatePickerMode::DateAndTime) return d;
  double offset = effectiveTimeZone().secondsFromGMTForDate(d);
  double step = minuteInterval_ * 60.0;
  double local = d.timeIntervalSince1970() + offset;
  return Date(std::floor(local / step) * step - offset);
}

// Clamps first and then rounds down, so the longest duration also lands on the interval: with 15
// minutes, 86340 becomes 85500, which is 23:45.
double DatePicker::durationOnInterval(double seconds) const {
  double step = minuteInterval_ * 60.0;
  return std::floor(std::clamp(seconds, 0.0, kLongestCountDown) / step) * step;
}

void DatePicker::setDateAnimated(Date d, bool) {
  if (!detail::acceptFinite(d.timeIntervalSince1970(), "DatePicker::setDate")) return;
  // The date is not moved to the minute interval here: 10:47 set from code stays 10:47 even at 15
  // minutes.
  date_ = clamped(d);
  setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<Date> d) {
  minimum_ = d;
  date_ = clamped(date_);
  setNeedsDisplay();
}

void DatePicker::setMaximumDate(std::optional<Date> d) {
  maximum_ = d;
  date_ = clamped(date_);
  setNeedsDisplay();
}

void DatePicker::setMinuteInterval(int minutes) {
  if (minutes < 1 || minutes > 30 || 60 % minutes != 0) {
    detail::log("DatePicker: a minute interval of " + std::to_string(minutes) + " does not divide the hour; 1 is used");
    minutes = 1;
  }
  minuteInterval_ = minutes;
  // The duration is fitted to the new interval at once, while the date keeps its minutes until the
  // next pick.
  countDown_ = durationOnInterval(countDown_);
  setNeedsDisplay();
}

void DatePicker::setCountDownDuration(double seconds) {
  if (!detail::acceptFinite(seconds, "DatePicker::setCountDownDuration")) return;
  countDown_ = durationOnInterval(seconds);
  setNeedsDisplay();
}

void DatePicker::setLocale(std::optional<Locale> l) {
  locale_ = std::move(l);
  setNeedsDisplay();
}

void DatePicker::setTimeZone(std::optional<TimeZone> z) {
  timeZone_ = std::move(z);
  setNeedsDisplay();
}

Locale DatePicker::effectiveLocale() const { return locale_ ? *locale_ : Locale::current(); }
TimeZone DatePicker::effectiveTimeZone() const { return timeZone_ ? *timeZone_ : TimeZone::current(); }

void DatePicker::pickDate(Date d) {
  if (!detail::acceptFinite(d.timeIntervalSince1970(), "DatePicker::pickDate")) return;
  // The limits are applied last and win over the interval: with a minimum of 10:05 and 15 minutes,
  // a pick of 10:10 goes to 10:00 and then to 10:05.
  Date picked = clamped(onInterval(d));
  if (picked == date_) return;
  date_ = picked;
  setNeedsDisplay();
  sendActionsForControlEvents(kControlEventValueChanged);
}

void DatePicker::pickCountDownDuration(double seconds) {
  if (!detail::acceptFinite(seconds, "DatePicker::pickCountDownDuration")) return;
  double picked = durationOnInterval(seconds);
  if (picked == countDown_) return;
  countDown_ = picked;
  setNeedsDisplay();
  sendActionsForControlEvents(kControlEventValueChanged);
}

// Built anew on each call, so changes of mode, locale or interval need no update beyond a redraw.
// The order of the entries is the order on screen from left to right.
std::vector<DatePicker::Wheel> DatePicker::wheels() const {
  // Chinese and Japanese read year, month, day; others month, day, year.
  std::string lang = effectiveLocale().languageCode();
  bool eastern = lang == "zh" || lang == "ja";
  switch (mode_) {
    case DatePickerMode::Time:
      return {{kCalendarUnitHour, 1, "HH", 1}, {kCalendarUnitMinute, minuteInterval_, "mm", 1}};
    case DatePickerMode::Date:
      if (eastern)
        return {{kCalendarUnitYear, 1, "yyyy年", 1.2}, {kCalendarUnitMonth, 1, "M月", 1}, {kCalendarUnitDay, 1, "d日", 1}};
      return {{kCalendarUnitMonth, 1, "MMMM", 1.6}, {kCalendarUnitDay, 1, "d", 0.7}, {kCalendarUnitYear, 1, "yyyy", 1}};
    case DatePickerMode::DateAndTime:
      return {{kCalendarUnitDay, 1, eastern ? "M月d日 EEE" : "EEE MMM d", 2.2},
              {kCalendarUnitHour, 1, "HH", 0.8},
              {kCalendarUnitMinute, minuteInterval_, "mm", 0.8}};
    case DatePickerMode::CountDownTimer:
      return {{kDurationHours, 1, eastern ? "%d 小时" : "%d hours", 1},
              {kDurationMinutes, minuteInterval_, eastern ? "%d 分钟" : "%d min", 1}};
  }
  return {};
}

// Steps from the current date in the wheel's unit. A result that clamping would change lies past a
// limit and gives nothing, so its row stays blank and a tap on it does nothing.
std::optional<Date> DatePicker::dateRowsAway(const Wheel& w, int rows) const {
  auto d = calendar().dateByAddingUnit(static_cast<CalendarUnit>(w.unit), rows * w.step, date_);
  if (!d || clamped(*d) != *d) return std::nullopt;
  return d;
}

std::optional<std::string> DatePicker::rowText(const Wheel& w, int rows) const {
  if (w.unit == kDurationHours || w.unit == kDurationMinutes) {
    // 5400 seconds give 1 hour and 30 minutes.
    int hours = platform::saturatingCast<int>(countDown_) / 3600;
    int minutes = platform::saturatingCast<int>(countDown_) % 3600 / 60;
    int value = w.unit == kDurationHours ? hours + rows : minutes + rows * w.step;
    // The wheels do not wrap: with 50 minutes and a step of 10, the next row would be 60 and stays
    // blank.
    if (value < 0 || value >= (w.unit == kDurationHours ? 24 : 60)) return std::nullopt;
    return format(w.pattern, {value});
  }
  auto d = dateRowsAway(w, rows);
  if (!d) return std::nullopt;
  return formatter(w.pattern).stringFromDate(*d);
}

std::vector<std::string> DatePicker::selectedRowTexts() const {
  std::vector<std::string> out;
  // A blank middle row gives an empty string, so the result has one entry for each wheel.
  for (auto& w : wheels()) out.push_back(rowText(w, 0).value_or(""));
  return out;
}

// Weights are relative to their sum: in date and time mode 2.2 of 3.8 gives the day wheel about
// 58% of the inset width. The index must be less than the number of wheels.
Rect DatePicker::wheelRect(size_t index, const std::vector<Wheel>& all) const {
  double total = 0;
  for (auto& w : all) total += w.weight;
  Rect b = bounds().insetBy(9, 0);
  double x = b.minX();
  for (size_t i = 0; i < index; ++i) x += b.width() * all[i].weight / total;
  return {x, b.minY(), b.width() * all[index].weight / total, b.height()};
}

void DatePicker::endTrackingWithTouch(const Touch* touch, const Event*) {
  // A cancelled touch arrives as null and must not change the value.
  if (!touch || !isTouchInside()) return;
  Point p = touch->locationInView(this);
  auto all = wheels();
  for (size_t i = 0; i < all.size(); ++i) {
    if (!wheelRect(i, all).containsPoint(p)) continue;
    // Rounding finds the row whose centre is nearest: a tap 0.6 of a row below the middle gives 1,
    // and one above gives a negative number. drawRect() counts rows the same way.
    int rows = platform::saturatingCast<int>(std::round((p.y - bounds().midY()) / kRowHeight));
    if (rows == 0) return;
    const Wheel& w = all[i];
    if (w.unit == kDurationHours) pickCountDownDuration(countDown_ + rows * 3600.0);
    else if (w.unit == kDurationMinutes) pickCountDownDuration(countDown_ + rows * w.step * 60.0);
    else if (auto d = dateRowsAway(w, rows)) pickDate(*d);
    return;
  }
}

void DatePicker::drawRect(GraphicsContext& g, const Rect&) {
  Rect b = bounds();
  auto all = wheels();
  // Rounded up so that rows only partly in view at the edges are drawn too.
  int reach = platform::saturatingCast<int>(std::ceil(b.height() / 2 / kRowHeight));
  for (size_t i = 0; i < all.size(); ++i) {
    Rect col = wheelRect(i, all);
    for (int r = -reach; r <= reach; ++r) {
      auto text = rowText(all[i], r);
      if (!text) continue;
      // Falls from 1 at the middle to 0 at the edge. Halfway out it is 0.5, and the text's alpha
      // is 0.35 + 0.65 * 0.5 = 0.675.
      double fade = 1 - std::min(1.0, std::abs(r) * kRowHeight / (b.height() / 2));
      Color color = r == 0 ? Color::blackColor() : Color::colorWithWhiteAlpha(0.55, 0.35 + 0.65 * fade);
      detail::drawCentredLine(g, *text, r == 0 ? font_ : font_.fontWithSize(font_.pointSize() - 2), color,
                              {col.minX(), b.midY() + r * kRowHeight - kRowHeight / 2, col.width(), kRowHeight});
    }
  }
  // Two thin lines mark the band of the middle row, drawn last so that they lie over the text.
  g.setFillColor(Color(200 / 255.0, 199 / 255.0, 204 / 255.0));
  g.fillRect({b.minX(), b.midY() - kRowHeight / 2, b.width(), 0.5});
  g.fillRect({b.minX(), b.midY() + kRowHeight / 2, b.width(), 0.5});
}

}  // namespace platform::ui
