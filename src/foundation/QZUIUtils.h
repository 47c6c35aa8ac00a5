#pragma once
// What the device can do for a link: open it, call, send a text message.
#include <string>

class QZUIUtils {
 public:
  // False for an empty text or one that is no URL; otherwise whether the
  // device can open it.
  static bool isSupportedURLSchema(const std::string& url);
  static bool isSupportedPhoneCall();
  static bool isSupportedSendSMS();
  static bool canSendTextViaMessageCompose();
};
