#pragma once
// The device's locale and time zone. Both are settable (platform start-up
// and tests); formatters and calendars that were not given their own follow
// the current ones.
#include "platform/core/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Locale {
 public:
  // An identifier such as "zh_CN" or "en_US".
  explicit Locale(std::string identifier);

  const std::string& localeIdentifier() const { return identifier_; }
  std::string languageCode() const;  // "zh"
  std::string countryCode() const;   // "CN"; empty when the identifier has none

  // The device's locale ("zh_CN" until set).
  static Locale current();
  static void setCurrent(const Locale& locale);

  // The user's languages, most preferred first, in the phone's form
  // ("zh-Hans", "en"). Unless set, the current locale's language alone.
  static std::vector<std::string> preferredLanguages();
  // An empty list goes back to following the current locale.
  static void setPreferredLanguages(std::vector<std::string> languages);

  bool operator==(const Locale&) const = default;

 private:
  std::string identifier_;
};

class TimeZone {
 public:
  // A zone database name ("Asia/Shanghai", "UTC") or "GMT+0800"; nothing for
  // a name the zone database does not know.
  static std::optional<TimeZone> timeZoneWithName(std::string_view name);
  static TimeZone timeZoneForSecondsFromGMT(int seconds);
  static TimeZone utc();

  // The device's zone: the host's until set.
  static TimeZone current();
  static void setCurrent(const TimeZone& zone);

  const std::string& name() const { return name_; }
  int secondsFromGMTForDate(Date date) const;
  int secondsFromGMT() const { return secondsFromGMTForDate(Date::now()); }

  bool operator==(const TimeZone&) const = default;

 private:
  explicit TimeZone(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

}  // namespace platform
