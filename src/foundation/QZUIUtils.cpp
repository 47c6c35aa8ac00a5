/*
 * Tells whether the device can handle a link, judging by the link's scheme alone. The URL is
 * parsed, its scheme is lowercased, and the result is compared with the device facts read at that
 * moment. The call and SMS checks take the same path with a bare scheme, while the message compose
 * check reads its fact directly.
 */
#include "foundation/QZUIUtils.h"

#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/device/Device.h"

#include <algorithm>

namespace {

constexpr const char* kTelephoneURL = "tel:";
constexpr const char* kMessageURL = "sms:";

// Which schemes the device opens: the web always, calls, messages and mail
// when it has them, and the schemes of the applications installed.
bool deviceOpens(const std::string& scheme) {
  const platform::device::DeviceFacts facts = platform::device::Device::currentDevice().facts();
  if (scheme == "http" || scheme == "https") return true;
  if (scheme == "tel") return facts.canMakeCalls;
  if (scheme == "sms") return facts.canSendText;
  if (scheme == "mailto") return facts.canSendMail;
  // The scheme passed in is already lowercase, so the installed ones are lowered too: an
  // application registered as "MyApp" answers for "myapp".
  return std::any_of(facts.installedApplicationSchemes.begin(), facts.installedApplicationSchemes.end(),
                     [&](const std::string& s) { return platform::text::lowercase(s) == scheme; });
}

}  // namespace

bool QZUIUtils::isSupportedURLSchema(const std::string& url) {
  if (url.empty()) return false;
  std::optional<platform::URL> parsed = platform::URL::URLWithString(url);
  if (!parsed || !parsed->scheme()) return false;
  return deviceOpens(platform::text::lowercase(*parsed->scheme()));
}

bool QZUIUtils::isSupportedPhoneCall() { return isSupportedURLSchema(kTelephoneURL); }

bool QZUIUtils::isSupportedSendSMS() { return isSupportedURLSchema(kMessageURL); }

bool QZUIUtils::canSendTextViaMessageCompose() { return platform::device::Device::currentDevice().facts().canSendText; }
