#include "platform/core/DateFormatter.h"

#include "platform/core/CivilDate.h"
#include "platform/core/IcuTime.h"
#include "platform/core/Log.h"

#include <unicode/basictz.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/tztrans.h>

#include <cstdint>
#include <mutex>

namespace platform {
namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style s) {
  switch (s) {
    case DateFormatter::Style::None: return icu::DateFormat::kNone;
    case DateFormatter::Style::Short: return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long: return icu::DateFormat::kLong;
    case DateFormatter::Style::Full: return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

// The phone reads two-digit years as 1950 to 2049, whatever the clock says.
constexpr double kTwoDigitYearStart = -631152000000.0;  // 1950-01-01 00:00 UTC, in ms

// The stores' and servers' own form of a time. Reading it is most of the
// work of building a chat's rows, and ICU's reading costs tens of times
// what its digits do.
constexpr std::string_view kStoreForm = "yyyy-MM-dd HH:mm:ss";

// "2026-12-28 09:05:00" read by its digits, as the local time of `f`, or
// nothing where ICU must read it: another shape or digits, a calendar
// other than the Gregorian one, a year outside 1900 to 9999, or a change
// of the zone's offset within a day of the time (where a wall time may be
// skipped or come twice). What it reads, ICU reads the same.
std::optional<double> readStoreForm(std::string_view t, icu::DateFormat& f) {
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
  auto number = [&](size_t at, size_t digits, int& out) {
    out = 0;
    for (size_t i = at; i < at + digits; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
      !number(14, 2, minute) || !number(17, 2, second))
    return std::nullopt;
  if (year < 1900 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  if (day < 1 || day > civil::daysInMonth(year, month)) return std::nullopt;

  const icu::Calendar* calendar = f.getCalendar();
  if (!calendar || std::string_view(calendar->getType()) != "gregorian") return std::nullopt;
  const auto* digits = dynamic_cast<const icu::DecimalFormat*>(f.getNumberFormat());
  if (!digits || digits->getDecimalFormatSymbols()->getConstSymbol(icu::DecimalFormatSymbols::kZeroDigitSymbol) != u"0")
    return std::nullopt;
  const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&f.getTimeZone());
  if (!zone) return std::nullopt;

  constexpr double kDayMs = 86400000.0;
  const double local =
      (static_cast<double>(civil::daysFromCivil(year, month, day)) * 86400.0 + hour * 3600 + minute * 60 + second) * 1000.0;
  // No change of offset from a day before to a day after: the time reads
  // one way only.
  icu::TimeZoneTransition next;
  if (zone->getNextTransition(local - kDayMs, false, next) && next.getTime() <= local + kDayMs) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  zone->getOffset(local, false, raw, dst, status);
  if (U_FAILURE(status)) return std::nullopt;
  return local - raw - dst;
}

}  // namespace

struct DateFormatter::Impl {
  mutable std::mutex mutex;
  std::optional<Locale> locale;  // nothing: follow the device's
  std::optional<TimeZone> zone;
  std::string pattern;
  Style dateStyle = Style::None;
  Style timeStyle = Style::None;
  bool styled = false;  // styles chose the form, not a pattern

  // The ICU formatter, made for `builtFor` and kept until the form or locale changes.
  mutable std::unique_ptr<icu::DateFormat> icu;
  mutable std::optional<Locale> builtFor;
  mutable std::optional<TimeZone> zoneSet;

  void invalidate() { icu.reset(); }

  // Caller holds the mutex.
  icu::DateFormat* formatter() const {
    Locale loc = locale.value_or(Locale::current());
    TimeZone tz = zone.value_or(TimeZone::current());
    if (icu && builtFor != loc) icu.reset();
    if (!icu) {
      UErrorCode status = U_ZERO_ERROR;
      icu::Locale l = icu_time::toIcu(loc);
      if (styled) {
        if (dateStyle == Style::None && timeStyle == Style::None) {
          icu = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), l, status);
        } else {
          icu.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), l));
        }
      } else {
        icu = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), l, status);
      }
      if (!icu || U_FAILURE(status)) {
        log::error("DateFormatter", "cannot make a formatter for pattern \"" + pattern + "\": " + u_errorName(status));
        icu.reset();
        return nullptr;
      }
      icu->setLenient(false);
      if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(icu.get())) {
        UErrorCode s2 = U_ZERO_ERROR;
        simple->set2DigitYearStart(kTwoDigitYearStart, s2);
      }
      builtFor = loc;
      zoneSet.reset();
    }
    if (zoneSet != tz) {
      icu->adoptTimeZone(icu_time::toIcu(tz).release());
      zoneSet = tz;
    }
    return icu.get();
  }

  void setPattern(std::string p) {
    if (!styled && p == pattern && icu) return;
    pattern = std::move(p);
    styled = false;
    // Re-apply to the formatter we have rather than making a new one.
    if (icu) {
      if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(icu.get())) {
        simple->applyPattern(icu::UnicodeString::fromUTF8(pattern));
        return;
      }
      invalidate();
    }
  }

  std::string format(Date date) const {
    icu::DateFormat* f = formatter();
    if (!f) return {};
    icu::UnicodeString out;
    f->format(icu_time::toUDate(date), out);
    return icu_time::utf8(out);
  }

  std::optional<Date> parse(std::string_view text) const {
    icu::DateFormat* f = formatter();
    if (!f) return std::nullopt;
    if (!styled && pattern == kStoreForm)
      if (auto ms = readStoreForm(text, *f)) return icu_time::fromUDate(*ms);
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (s.isEmpty()) return std::nullopt;
    icu::ParsePosition pos(0);
    UDate d = f->parse(s, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != s.length()) return std::nullopt;
    return icu_time::fromUDate(d);
  }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}

DateFormatter::DateFormatter(std::string pattern) : DateFormatter() { impl_->pattern = std::move(pattern); }

DateFormatter::DateFormatter(std::string pattern, Locale locale) : DateFormatter(std::move(pattern)) {
  impl_->locale = std::move(locale);
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern) {
  std::lock_guard lock(impl_->mutex);
  impl_->setPattern(std::move(pattern));
}

std::string DateFormatter::dateFormat() const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->styled) return impl_->pattern;
  icu::DateFormat* f = impl_->formatter();
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(f);
  if (!simple) return {};
  icu::UnicodeString p;
  simple->toPattern(p);
  return icu_time::utf8(p);
}

void DateFormatter::setDateStyle(Style style) {
  std::lock_guard lock(impl_->mutex);
  impl_->dateStyle = style;
  impl_->styled = true;
  impl_->invalidate();
}

void DateFormatter::setTimeStyle(Style style) {
  std::lock_guard lock(impl_->mutex);
  impl_->timeStyle = style;
  impl_->styled = true;
  impl_->invalidate();
}

void DateFormatter::setLocale(Locale locale) {
  std::lock_guard lock(impl_->mutex);
  impl_->locale = std::move(locale);
}

Locale DateFormatter::locale() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->locale.value_or(Locale::current());
}

void DateFormatter::setTimeZone(TimeZone zone) {
  std::lock_guard lock(impl_->mutex);
  impl_->zone = std::move(zone);
}

TimeZone DateFormatter::timeZone() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->zone.value_or(TimeZone::current());
}

std::string DateFormatter::stringFromDate(Date date) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->format(date);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->parse(text);
}

std::string DateFormatter::stringFromDateWithFormat(Date date, std::string pattern) {
  std::lock_guard lock(impl_->mutex);
  impl_->setPattern(std::move(pattern));
  return impl_->format(date);
}

std::optional<Date> DateFormatter::dateFromStringWithFormat(std::string_view text, std::string pattern) {
  std::lock_guard lock(impl_->mutex);
  impl_->setPattern(std::move(pattern));
  return impl_->parse(text);
}

}  // namespace platform
