// What reaches the microblog managers from outside without a handler: a
// remote notification's user info, the IM poll's per-user unread counts
// and the platform's text form of a device token.
#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZJXUnread.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzzsupport::text(data, size));
  (void)QZAPNSManager::normalisedToken(text);
  auto json = platform::json::parse(text);
  if (!json) return 0;
  if (const platform::Value* nested = platform::find(*json, "userinfo"))
    (void)QZAPNSManager::formatUserInfoInRemoteNotification(*nested);
  (void)QZAPNSManager::formatUserInfoInRemoteNotification(*json);
  auto unread = QZJXUnread::initWithDictionary(*json);
  if (json->is_object())
    for (const auto& item : json->items()) (void)unread->unreadCountForUserId(item.key());
  (void)unread->unreadCountForUserId(std::string("p01"));
  return 0;
}
