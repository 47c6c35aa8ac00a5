/*
 * Sends three session requests as POSTs through PUXConnect. Each method turns its optional texts
 * into Values with the helpers and hands them to postBodyHeader, which sends with the default
 * time-out; the answer comes back through the action given to the factory.
 */
#include "lorvist_common/net/OVRServerClient.h"

#include "lorvist_common/tool/PUXSetting.h"

using platform::Value;

namespace {
// An absent token still yields the header entry, with an empty text as its value.
Value tokenHeader(const std::optional<std::string>& token) { return Value{{"openToken", token.value_or("")}}; }
// Token exchange and push registration share this body, so a change here alters both requests.
// Absent ids are sent as empty texts and not left out.
Value deviceBody(const std::optional<std::string>& appClientId, const std::optional<std::string>& deviceId,
                 const std::optional<std::string>& deviceToken) {
  return Value{{"appClientId", appClientId.value_or("")},
               {"deviceId", deviceId.value_or("")},
               {"deviceToken", deviceToken.value_or("")},
               {"deviceTokenVer", "1"}};
}
}  // namespace

std::shared_ptr<OVRServerClient> OVRServerClient::initWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  auto c = std::shared_ptr<OVRServerClient>(new OVRServerClient);
  // The leading 1 is the connect type: the action path is appended to the base URL and does not
  // travel as a "url" field in the body.
  c->setUpWithTargetActionConnectionFlags(std::move(target), std::move(action), {1, 0, 0, 0, false});
  c->setBaseUrlString(PUXSetting::sharedSetting()->url());
  return c;
}

void OVRServerClient::authTokenWithTokenAppClientIdDeviceIdDeviceToken(const Text& token, const Text& appClientId,
                                                                       const Text& deviceId, const Text& deviceToken) {
  postBodyHeader(kAuthTokenPath, deviceBody(appClientId, deviceId, deviceToken), tokenHeader(token));
}

void OVRServerClient::registerDeviceTokenWithTokenAppClientIdDeviceIdDeviceToken(const Text& token,
                                                                                 const Text& appClientId,
                                                                                 const Text& deviceId,
                                                                                 const Text& deviceToken) {
  postBodyHeader(kRegisterDeviceTokenPath, deviceBody(appClientId, deviceId, deviceToken), tokenHeader(token));
}

void OVRServerClient::logoutWithToken(const Text& token) {
  // Having no body does not mean an empty request: the base class still posts a JSON object
  // holding "ua".
  postBodyHeader(kLogoutPath, std::nullopt, tokenHeader(token));
}
