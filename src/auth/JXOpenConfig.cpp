/*
 * Keeps one shared config for the phone flows and joins its country code and number.
 */
#include "auth/JXOpenConfig.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Log.h"

std::shared_ptr<JXOpenConfig> JXOpenConfig::sharedConfig() {
  static auto* slot = new ResettableShared<JXOpenConfig>("JXOpenConfig");
  return slot->get([] { return std::make_shared<JXOpenConfig>(); });
}

std::string JXOpenConfig::longPhoneNumber() const {
  if (!countryCode) platform::log::warning("JXOpenConfig", "self.countryCode is not set");
  if (!phoneNumber) platform::log::warning("JXOpenConfig", "self.phoneNumber is not set");
  const std::string country = countryCode.value_or(""), number = phoneNumber.value_or("");
  // "+1" and "5550100" give "+15550100"; with "+86" or no country code the result is the number
  // alone.
  return country == kChinaCountryCode ? number : country + number;
}
