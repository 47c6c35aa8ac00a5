// Feeds arbitrary texts to the reading of a stored time ("yyyy-MM-dd
// HH:mm:ss"), which reads the common form by its digits, and checks it
// against ICU's reading of the same pattern quoted, in a zone with summer
// time and one without: the same date or none for both.
#include "platform/core/DateFormatter.h"
#include "platform/core/Locale.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::DateFormatter;
  using platform::Locale;
  static DateFormatter* stores[2];
  static DateFormatter* icu[2];
  if (!stores[0]) {
    const char* zones[] = {"Europe/London", "Asia/Shanghai"};
    for (int i = 0; i < 2; ++i) {
      stores[i] = new DateFormatter("yyyy-MM-dd HH:mm:ss", Locale("en_US"));
      icu[i] = new DateFormatter("yyyy'-'MM'-'dd' 'HH':'mm':'ss", Locale("en_US"));
      stores[i]->setTimeZone(*platform::TimeZone::timeZoneWithName(zones[i]));
      icu[i]->setTimeZone(*platform::TimeZone::timeZoneWithName(zones[i]));
    }
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 2; ++i) {
    const auto got = stores[i]->dateFromString(text), want = icu[i]->dateFromString(text);
    if (got.has_value() != want.has_value()) abort();
    if (got && got->timeIntervalSince1970() != want->timeIntervalSince1970()) abort();
  }
  return 0;
}
