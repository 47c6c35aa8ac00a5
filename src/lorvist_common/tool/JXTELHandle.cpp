#include "lorvist_common/tool/JXTELHandle.h"

#include "foundation/QZUIUtils.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Format.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/ui/AlertView.h"
#include "platform/web/WebView.h"

std::shared_ptr<JXTELHandle> JXTELHandle::sharedTELHandle() {
  static auto* slot = new ResettableShared<JXTELHandle>("JXTELHandle");
  return slot->get([] { return std::make_shared<JXTELHandle>(); });
}

std::shared_ptr<platform::web::WebView> JXTELHandle::webView() {
  if (!webView_) webView_ = platform::web::WebView::initWithFrame({});
  return webView_;
}

std::string JXTELHandle::cleanPhoneNumber(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '-' && c != '(' && c != ')') out += c;
  return out;
}

std::string JXTELHandle::dialableNumber(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
    else if (c == '+' && out.empty()) out += c;
  }
  return out;
}

void JXTELHandle::telWithPhoneNumbel(const std::string& number) {
  // A number taken from a message may carry the dialler's service
  // characters (";", ",", "*", "#") or a query: only digits go out.
  const std::string dialable = dialableNumber(cleanPhoneNumber(number));
  const std::string url = platform::format(kTelFormat, {dialable});
  if (!dialable.empty() && QZUIUtils::isSupportedURLSchema(url)) {
    // A desktop places no call itself: the link goes to the program it
    // opens such links with, and where none takes it the user is told, as
    // the text and mail composers do.
    if (platform::device::desktopHandOff()) {
      platform::device::handOffToDesktop(url, [](bool handedOver) {
        if (!handedOver) showCannotCall();
      });
      return;
    }
    platform::web::URLRequest request;
    request.URL = url;
    webView()->loadRequest(request);
    return;
  }
  showCannotCall();
}

void JXTELHandle::showCannotCall() {
  platform::ui::AlertView::initWithTitleMessage("", kCannotCallMessage, {}, std::string(kOkButton), {})->show();
}
