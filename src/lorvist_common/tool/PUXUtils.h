#pragma once
// Class helpers of the IM side: percent coding of query values, the login
// hand-over from an opening URL, orientation support, shipped property lists
// and the module's version texts.
#include "platform/core/Value.h"

#include <optional>
#include <string>

class PUXUtils {
 public:
  // Percent-encoded UTF-8; only letters, digits and "-._" stay as they are.
  static std::string urlEncode(const std::string& text);
  // Every escape replaced; the empty text when the escapes are broken.
  static std::string urlDecode(const std::string& text);
  // A login hand-over in the URL's query ("cust3gNo", "userName" and either
  // "password" or "token" with "token_type"): true and the entries in `result`.
  [[nodiscard]] static bool analysisURLResult(const std::string& url, platform::Value& result);
  static bool appShouldAutorotateToInterfaceOrientation(int orientation);
  // The application's "<name>.plist"; nothing when missing or unreadable.
  static std::optional<platform::Value> getBundlePlist(const std::string& name);
  static std::string ovrVersion() { return "2.0.1"; }
  static std::string ovrSupportOSMiniVersion() { return "5.0"; }
};
