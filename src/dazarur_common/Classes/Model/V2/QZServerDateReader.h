#pragma once
// The microblog server's date texts, "EEE MMM d HH:mm:ss ZZZZ yyyy" and the
// same with ".SSS" after the seconds, read as the parsers need them. Texts in
// the plain form the server writes ("Tue Nov 14 10:13:20 +0800 2023") are
// read directly, with no formatter and no lock, so parsing threads do not
// queue on the shared ICU formatter; any other text goes to that formatter,
// which has the last word on what it means.
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

class QZServerDateReader {
 public:
  // Nothing when the text reads as no date.
  static std::optional<platform::Date> dateFromText(std::string_view text, bool withMilliseconds);
  // The direct reading alone: nothing also for every text it leaves to the
  // formatter (other zone forms, names in other cases, out-of-range fields,
  // a weekday that does not fit the date).
  static std::optional<platform::Date> directDateFromText(std::string_view text, bool withMilliseconds);
  // The text under `key`; nothing when it is absent, null or not a text.
  static std::optional<platform::Date> dateForKey(const platform::Value& dict, const std::string& key,
                                                  bool withMilliseconds);
};
