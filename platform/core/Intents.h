#pragma once
// Every outgoing action (open URL, mail, SMS, share, call, sound, vibration,
// notification) is recorded as an intent, so it can be checked headless.
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <string>
#include <vector>

namespace platform {

struct Intent {
  std::string kind;  // "openURL", "mail", "sms", "share", "call", "sound", "vibrate", "notification", …
  std::string url;
  Value payload;     // null when there is none
  Date date;         // from the installed clock
};

// Records one intent (any thread). The log line names only the kind: URLs
// and payloads may carry credentials or message text.
void recordIntent(const std::string& kind, const std::string& url = {}, const Value& payload = nullptr);

}  // namespace platform

namespace platform::testing {

// The intents recorded since the start or the last clear, oldest first.
std::vector<Intent> intents();
void clearIntents();

}  // namespace platform::testing
