#pragma once
// Places a phone call for a number shown in the module, or tells the user
// that the device cannot call.
#include <memory>
#include <optional>
#include <string>

namespace platform::web {
class WebView;
}

class JXTELHandle {
 public:
  static constexpr const char* kTelFormat = "tel://%@";
  static constexpr const char* kCannotCallMessage = "您的设备不支持打电话";
  static constexpr const char* kOkButton = "确定";

  static std::shared_ptr<JXTELHandle> sharedTELHandle();

  void telWithPhoneNumbel(const std::string& number);
  // Without blanks, "-", "(" and ")".
  static std::string cleanPhoneNumber(const std::string& text);
  // What may go into a "tel" link: the digits, after one leading "+".
  static std::string dialableNumber(const std::string& text);

  // Never shown; it only loads "tel" links. Made on first use.
  std::shared_ptr<platform::web::WebView> webView();

 private:
  static void showCannotCall();
  std::shared_ptr<platform::web::WebView> webView_;
};
