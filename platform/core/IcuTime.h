#pragma once
// Internal to platform/core: our locale and zone as ICU objects. Not for
// public headers (it brings in ICU).
#include "platform/core/Locale.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace platform::icu_time {

inline icu::Locale toIcu(const Locale& locale) { return icu::Locale::createFromName(locale.localeIdentifier().c_str()); }

inline std::unique_ptr<icu::TimeZone> toIcu(const TimeZone& zone) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.name())));
}

inline std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Seconds since 1970 <-> ICU's milliseconds.
inline double toUDate(Date d) { return d.timeIntervalSince1970() * 1000.0; }
inline Date fromUDate(double ms) { return Date(ms / 1000.0); }

}  // namespace platform::icu_time
