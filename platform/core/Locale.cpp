/*
 * Keeps one process-wide locale, language list and time zone behind a single mutex, and answers
 * questions about them through ICU. Getters of the current settings return copies made under the
 * lock, so a caller's value stays as it was when another thread sets a new one. An explicit
 * language list wins over the locale's language, and a set zone wins over the host's. Locale and
 * TimeZone hold just a string, which is turned into an ICU object for each question.
 */
#include "platform/core/Locale.h"

#include "platform/core/IcuTime.h"
#include "platform/core/Log.h"

#include <unicode/ucal.h>

#include <mutex>

namespace platform {
namespace {

struct Settings {
  std::mutex mutex;
  Locale locale{"zh_CN"};
  std::vector<std::string> languages;  // empty: follow the locale
  std::optional<TimeZone> zone;        // empty: the host's
  // The phone's language of the locale last asked about, and that locale.
  std::string phoneLanguageOf, phoneLanguage;
};

Settings& settings() {
  static Settings* s = new Settings;  // never destroyed: read from any thread until exit
  return *s;
}

// The phone's language form for a locale: Chinese of China in simplified script.
std::string phoneLanguage(const Locale& locale) {
  icu::Locale l = icu_time::toIcu(locale);
  std::string language = l.getLanguage();
  if (language == "zh") {
    std::string script = l.getScript();
    std::string country = l.getCountry();
    // A script in the identifier wins over the country: zh_Hans_HK gives "zh-Hans", while plain
    // zh_HK gives "zh-Hant".
    if (script.empty()) script = (country == "TW" || country == "HK" || country == "MO") ? "Hant" : "Hans";
    return "zh-" + script;
  }
  return language.empty() ? std::string("en") : language;
}

bool knownZone(const icu::TimeZone& tz) {
  icu::UnicodeString id;
  tz.getID(id);
  // ICU answers an unknown name with a placeholder zone instead of an error, so the ID has to be
  // compared.
  return id != UCAL_UNKNOWN_ZONE_ID;
}

}  // namespace

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {}

std::string Locale::languageCode() const { return icu_time::toIcu(*this).getLanguage(); }

std::string Locale::countryCode() const { return icu_time::toIcu(*this).getCountry(); }

Locale Locale::current() {
  std::lock_guard lock(settings().mutex);
  return settings().locale;
}

void Locale::setCurrent(const Locale& locale) {
  std::lock_guard lock(settings().mutex);
  settings().locale = locale;
}

std::vector<std::string> Locale::preferredLanguages() {
  std::lock_guard lock(settings().mutex);
  Settings& s = settings();
  if (!s.languages.empty()) return s.languages;
  // Strings lookups ask at every call; the locale seldom changes.
  if (s.phoneLanguage.empty() || s.phoneLanguageOf != s.locale.localeIdentifier()) {
    // The cached pair is checked by identifier, so setCurrent need not clear it; both halves
    // change under the lock.
    s.phoneLanguage = phoneLanguage(s.locale);
    s.phoneLanguageOf = s.locale.localeIdentifier();
  }
  return {s.phoneLanguage};
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
  std::lock_guard lock(settings().mutex);
  settings().languages = std::move(languages);
}

std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  TimeZone zone{std::string(name)};
  auto tz = icu_time::toIcu(zone);
  if (!tz || !knownZone(*tz)) return std::nullopt;
  return zone;
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(int seconds) {
  // Leftover seconds are dropped: -12630 gives 210 minutes and so "GMT-0330".
  int minutes = (seconds < 0 ? -seconds : seconds) / 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60 % 100, minutes % 60);
  return TimeZone(buf);
}

TimeZone TimeZone::utc() { return TimeZone("UTC"); }

TimeZone TimeZone::current() {
  {
    // The lock ends with this block, so host detection and its warning run without it.
    std::lock_guard lock(settings().mutex);
    if (settings().zone) return *settings().zone;
  }
  // Detected once per process, at the first call that finds no zone set; a later change of the
  // host's zone goes unnoticed.
  static const TimeZone host = [] {
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::detectHostTimeZone());
    if (tz && knownZone(*tz)) {
      icu::UnicodeString id;
      tz->getID(id);
      return TimeZone(icu_time::utf8(id));
    }
    log::warning("TimeZone", "the host's time zone is unknown; using UTC");
    return TimeZone::utc();
  }();
  return host;
}

void TimeZone::setCurrent(const TimeZone& zone) {
  std::lock_guard lock(settings().mutex);
  settings().zone = zone;
}

int TimeZone::secondsFromGMTForDate(Date date) const {
  auto tz = icu_time::toIcu(*this);
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  // The false says the date is in UTC, not local time. Both offsets come back in milliseconds:
  // -18000000 raw plus 3600000 for summer time gives -14400 seconds.
  tz->getOffset(icu_time::toUDate(date), false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

}  // namespace platform
