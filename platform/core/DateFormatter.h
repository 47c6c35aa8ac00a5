#pragma once
// Date texts with the phone's patterns ("yyyy-MM-dd HH:mm:ss", "EEE", and
// "YYYY" for the week-based year), over ICU. A formatter may be shared by
// threads: every call locks it, and the paired calls that set a pattern and
// use it run as one step.
#include "platform/core/Date.h"
#include "platform/core/Locale.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DateFormatter {
 public:
  // The phone's style numbers.
  enum class Style { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

  // Follows the device's locale and time zone until they are set on it.
  DateFormatter();
  explicit DateFormatter(std::string pattern);
  DateFormatter(std::string pattern, Locale locale);
  ~DateFormatter();
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  // A pattern replaces the styles; styles replace the pattern.
  void setDateFormat(std::string pattern);
  std::string dateFormat() const;
  void setDateStyle(Style style);
  void setTimeStyle(Style style);
  void setLocale(Locale locale);
  Locale locale() const;
  void setTimeZone(TimeZone zone);
  TimeZone timeZone() const;

  std::string stringFromDate(Date date) const;
  // Nothing unless the whole text matches the pattern.
  std::optional<Date> dateFromString(std::string_view text) const;

  // Set the pattern, then format or read, with no other thread in between:
  // for process-wide formatters whose pattern changes with each use.
  std::string stringFromDateWithFormat(Date date, std::string pattern);
  std::optional<Date> dateFromStringWithFormat(std::string_view text, std::string pattern);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
