/*
 * Turns each account call into one request: a fixed path and a body of named texts handed to the
 * inherited send, or to a post variant where a header or no body is wanted. The answer goes to the
 * target and action given at creation, so these methods return nothing themselves. Absent texts
 * are sent as empty ones, not left out. Most tokens come from the caller, but a few methods take
 * the signed-in user's token from the shared configuration.
 */
#include "lorvist_common/net/JXOpenSystemClient.h"

#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/Json.h"

using platform::Value;
using OpenSystemClientText = TesselClient::Text;

namespace {

// The path word that separates the cloud base from the root of the host.
constexpr std::string_view kCloudPathWord = "3vav";

// Keeps every key in the body even when the caller has no value for it; the server then sees an
// empty text.
std::string openSystemClientT(const OpenSystemClientText& s) { return s.value_or(""); }

// The signed-in user's token, or the empty text.
std::string userToken() {
  // Read anew at each call, so after JXLoginService commits another user the next request carries
  // that user's token. The phone update, phone lookup and mail binding methods rely on this
  // instead of a token argument.
  auto user = PUXConfig::sharedConfig()->user();
  return user ? openSystemClientT(user->token()) : std::string();
}

}  // namespace

// The inherited set-up has to come first, because the next step reads the base URL it left and
// rewrites it. The constructor is protected, hence the plain new instead of make_shared.
std::shared_ptr<JXOpenSystemClient> JXOpenSystemClient::initWithTargetAction(std::shared_ptr<void> target,
                                                                             PUXAction action) {
  auto c = std::shared_ptr<JXOpenSystemClient>(new JXOpenSystemClient);
  c->setUpTesselWithTargetAction(std::move(target), std::move(action));
  c->setBaseUrlString(openSystemBaseFromCloudBase(c->baseUrlString()));
  return c;
}

std::string JXOpenSystemClient::openSystemBaseFromCloudBase(const std::string& cloudBase) {
  std::string out;
  out.reserve(cloudBase.size());
  for (size_t i = 0; i < cloudBase.size();) {
    // Close to the end compare() uses only the characters that are left, so a shorter tail simply
    // fails to match and is copied.
    if (cloudBase.compare(i, kCloudPathWord.size(), kCloudPathWord) == 0) {
      i += kCloudPathWord.size();
    } else {
      out += cloudBase[i++];
    }
  }
  return out;
}

void JXOpenSystemClient::loginWithCust3gNoUserNamePasswordAppClientIdDeviceIdDeviceType(
    const OpenSystemClientText& cust3gNo, const OpenSystemClientText& userName, const OpenSystemClientText& password, const OpenSystemClientText& appClientId, const OpenSystemClientText& deviceId,
    const OpenSystemClientText& deviceType) {
  // The company number travels under "eid". All six keys are sent, even when their text is empty.
  send("openaccess/user/loginWithoutPass.action", {{"eid", openSystemClientT(cust3gNo)},
                                                   {"userName", openSystemClientT(userName)},
                                                   {"password", openSystemClientT(password)},
                                                   {"appClientId", openSystemClientT(appClientId)},
                                                   {"deviceId", openSystemClientT(deviceId)},
                                                   {"deviceType", openSystemClientT(deviceType)}});
}

void JXOpenSystemClient::phoneCheckWithPhone(const OpenSystemClientText& phone) {
  send("openaccess/user/phonecheck", {{"phone", openSystemClientT(phone)}});
}
// Asks for a code on a different path from smsGetCodeWithPhone; the bodies are the same, so the
// path alone tells the two apart.
void JXOpenSystemClient::getCodeWithPhone(const OpenSystemClientText& phone) {
  send("openaccess/user/phonegetcode", {{"phone", openSystemClientT(phone)}});
}
void JXOpenSystemClient::smsGetCodeWithPhone(const OpenSystemClientText& phone) { send("openaccess/user/getcode", {{"phone", openSystemClientT(phone)}}); }
void JXOpenSystemClient::smsValiCheckCodeWithPhoneToken(const OpenSystemClientText& phone, const OpenSystemClientText& token) {
  send("openaccess/user/valicheckcode", {{"phone", openSystemClientT(phone)}, {"token", openSystemClientT(token)}});
}
void JXOpenSystemClient::activeWithPhoneCheckCode(const OpenSystemClientText& phone, const OpenSystemClientText& checkCode) {
  send("openaccess/user/phoneactive", {{"phone", openSystemClientT(phone)}, {"checkCode", openSystemClientT(checkCode)}});
}
// Both the password and its repetition are sent as given; they are not compared here, so a caller
// that wants an early check must make it first.
void JXOpenSystemClient::changepwdWithPhoneCheckCodePasswordPasswordack(const OpenSystemClientText& phone, const OpenSystemClientText& checkCode,
                                                                        const OpenSystemClientText& password, const OpenSystemClientText& passwordack) {
  send("openaccess/user/phonechangepwd",
       {{"phone", openSystemClientT(phone)}, {"checkCode", openSystemClientT(checkCode)}, {"password", openSystemClientT(password)}, {"passwordack", openSystemClientT(passwordack)}});
}
void JXOpenSystemClient::createCompanyWithEIdPhoneName(const OpenSystemClientText& eId, const OpenSystemClientText& phone, const OpenSystemClientText& name) {
  send("openaccess/user/phonecreatecompany", {{"eid", openSystemClientT(eId)}, {"phone", openSystemClientT(phone)}, {"name", openSystemClientT(name)}});
}

// The inviter's openid comes from the signed-in user, not from an argument, and is empty when
// nobody is signed in.
void JXOpenSystemClient::inviteWithEIdENamePersonsNameURL(const OpenSystemClientText& eId, const OpenSystemClientText& eName,
                                                          const std::optional<Value>& persons, const OpenSystemClientText& name,
                                                          const OpenSystemClientText& url) {
  auto user = PUXConfig::sharedConfig()->user();
  Value body = {{"eid", openSystemClientT(eId)},
                {"eName", openSystemClientT(eName)},
                {"name", openSystemClientT(name)},
                {"openid", user ? openSystemClientT(user->openId()) : std::string()},
                {"inviteUrl", openSystemClientT(url)}};
  // Here "invite" is JSON text inside the body, so a list of two persons arrives as one string.
  // Without an array the key is left out; if writing fails, the text "[]" is sent.
  if (persons && persons->is_array()) body["invite"] = platform::json::write(*persons).value_or("[]");
  send("openaccess/person/mobileinvite", body);
}

void JXOpenSystemClient::phoneInviteWithEIdENamePersonsNameOpenIdURL(const OpenSystemClientText& eId, const OpenSystemClientText& eName,
                                                                     const std::optional<Value>& persons,
                                                                     const OpenSystemClientText& name, const OpenSystemClientText&, const OpenSystemClientText&) {
  Value body = {{"eid", openSystemClientT(eId)}, {"eName", openSystemClientT(eName)}, {"name", openSystemClientT(name)}};
  // Unlike the mobile invitation above, the array goes into the body as a nested value, not as
  // text. The two forms are not interchangeable.
  if (persons && persons->is_array()) body["invite"] = *persons;
  send("openaccess/user/phoneinvite", body);
}

void JXOpenSystemClient::updatePersonWithTokenName(const OpenSystemClientText& token, const OpenSystemClientText& name) {
  send("openaccess/user/phoneupdateperson", {{"token", openSystemClientT(token)}, {"name", openSystemClientT(name)}});
}
void JXOpenSystemClient::elistWithToken(const OpenSystemClientText& token) { send("openaccess/user/elist", {{"token", openSystemClientT(token)}}); }
void JXOpenSystemClient::fetchCodeWithPhoneOpenId(const OpenSystemClientText& phone, const OpenSystemClientText& openId) {
  send("openaccess/user/phonebind/fetchcode", {{"phone", openSystemClientT(phone)}, {"openId", openSystemClientT(openId)}});
}
// The token is the signed-in user's, so a user must be set in the configuration before this call
// for it to carry one.
void JXOpenSystemClient::verifyCodeWithPhoneCheckCodeOpenId(const OpenSystemClientText& phone, const OpenSystemClientText& checkCode,
                                                            const OpenSystemClientText& openId) {
  send("openaccess/user/phoneupdate/updatePhoneAccount",
       {{"phone", openSystemClientT(phone)}, {"openId", openSystemClientT(openId)}, {"checkCode", openSystemClientT(checkCode)}, {"token", userToken()}});
}
void JXOpenSystemClient::updatePhoneAccountWithOpenIdPhoneCheckCode(const OpenSystemClientText& openId, const OpenSystemClientText& phone,
                                                                    const OpenSystemClientText& checkCode) {
  send("openaccess/user/phoneupdate/updatePhoneAccount",
       {{"token", userToken()}, {"openId", openSystemClientT(openId)}, {"phone", openSystemClientT(phone)}, {"checkCode", openSystemClientT(checkCode)}});
}
void JXOpenSystemClient::getPhoneByOpenId(const OpenSystemClientText& openId) {
  send("openaccess/user/getPhoneByOpenId", {{"openId", openSystemClientT(openId)}, {"token", userToken()}});
}
// The secret is sent under "password" exactly as passed in; any enciphering is the caller's task.
void JXOpenSystemClient::bindEmailSecrectOpenId(const OpenSystemClientText& email, const OpenSystemClientText& secret, const OpenSystemClientText& openId) {
  send("openaccess/user/bindemail",
       {{"openId", openSystemClientT(openId)}, {"token", userToken()}, {"email", openSystemClientT(email)}, {"password", openSystemClientT(secret)}});
}
// The keys of this call are all lower case ("opentoken", "openid"), while other calls use
// "openId". The spelling belongs to each path, so do not unify it.
void JXOpenSystemClient::getPubAccTokenWithOpenTokenPubAccIdDeviceIdMenuIdOpenId(const OpenSystemClientText& openToken,
                                                                                 const OpenSystemClientText& pubAccId,
                                                                                 const OpenSystemClientText& deviceId,
                                                                                 const OpenSystemClientText& menuId, const OpenSystemClientText& openId) {
  send("openauth/getpubacctoken", {{"opentoken", openSystemClientT(openToken)},
                                   {"pubaccid", openSystemClientT(pubAccId)},
                                   {"deviceid", openSystemClientT(deviceId)},
                                   {"menuid", openSystemClientT(menuId)},
                                   {"openid", openSystemClientT(openId)}});
}
void JXOpenSystemClient::getNewOAuthTokenWithOpenTokenEidAppId(const OpenSystemClientText& openToken, const OpenSystemClientText& eid,
                                                               const OpenSystemClientText& appId) {
  // Posted directly rather than through send because the open token belongs in a header; the body
  // holds only the company and the application.
  postBodyHeaderTimeout("openauth2/api/createcontext", Value{{"eid", openSystemClientT(eid)}, {"appid", openSystemClientT(appId)}},
                        Value{{"openToken", openSystemClientT(openToken)}}, kDefaultTimeout);
}
void JXOpenSystemClient::getPersonByEidAndOpenIdToken(const OpenSystemClientText& eid, const OpenSystemClientText& openId, const OpenSystemClientText& token) {
  send("openaccess/user/getPersonByEidAndOpenIdForMobile",
       {{"eid", openSystemClientT(eid)}, {"openId", openSystemClientT(openId)}, {"token", openSystemClientT(token)}});
}
void JXOpenSystemClient::getPersonsByOidsToken(const std::optional<Value>& oids, const OpenSystemClientText& token) {
  // The ids are a JSON value rather than text, so they go through checkNullOrNil instead of the
  // text helper.
  send("openaccess/user/getPersonsByOids", {{"oids", checkNullOrNil(oids)}, {"token", openSystemClientT(token)}});
}
void JXOpenSystemClient::getPhotoUrlByOid(const OpenSystemClientText& oid) { send("openaccess/person/getPhotoUrlByOid", {{"oid", openSystemClientT(oid)}}); }
void JXOpenSystemClient::getOrgByEid(const OpenSystemClientText& eid) { send("openaccess/org/getorgbyeid", {{"eid", openSystemClientT(eid)}}); }

// Builds a list of exactly one person. With eid "7", longName "Sales" and openId "a1" the content
// is an array holding {"openId":"a1"}, eid "7" and longName "Sales". It is static and free of side
// effects, so the text can be had without sending anything. If writing fails, the result is "{}".
std::string JXOpenSystemClient::moveOrgData(const OpenSystemClientText& eid, const OpenSystemClientText& longName, const OpenSystemClientText& openId) {
  Value data = {{"array", Value::array({Value{{"openId", openSystemClientT(openId)}}})}, {"eid", openSystemClientT(eid)}, {"longName", openSystemClientT(longName)}};
  return platform::json::write(data).value_or("{}");
}

// The eid goes out twice, once beside the nonce and once inside the "data" text; both come from
// the same argument and so agree.
void JXOpenSystemClient::moveOrgWithEidNonceLongNameOpenId(const OpenSystemClientText& eid, const OpenSystemClientText& nonce, const OpenSystemClientText& longName,
                                                          const OpenSystemClientText& openId) {
  send(kMoveOrgPath, {{"eid", openSystemClientT(eid)}, {"nonce", openSystemClientT(nonce)}, {"data", moveOrgData(eid, longName, openId)}});
}

// Shares its path with getCompanyConfigurationToken; the "method" value picks the question. Note
// the argument order: openId comes before eid, and all are texts, so the compiler will not catch a
// swap.
void JXOpenSystemClient::checkIsAdminEidToken(const OpenSystemClientText& openId, const OpenSystemClientText& eid, const OpenSystemClientText& token) {
  send("openaccess/getAdminValue", {{"method", "isadmin"}, {"openid", openSystemClientT(openId)}, {"eid", openSystemClientT(eid)}, {"token", openSystemClientT(token)}});
}
void JXOpenSystemClient::getCompanyConfigurationToken(const OpenSystemClientText& eid, const OpenSystemClientText& token) {
  // Same path as the admin check, but with "getParam" and no openid, since the question is about
  // the company and not a person.
  send("openaccess/getAdminValue", {{"method", "getParam"}, {"eid", openSystemClientT(eid)}, {"token", openSystemClientT(token)}});
}
void JXOpenSystemClient::joinToDefaultCompany(const OpenSystemClientText& phone) {
  send("openaccess/person/joindefaultcompany", {{"phone", openSystemClientT(phone)}});
}
void JXOpenSystemClient::getAppConfig() { post(kAppConfigPath); }

// Takes no arguments: the company comes from the community manager and the name from the
// configuration's current person. Either may be missing, and its field is then empty; the name is
// missing right after a company switch, which clears the current person.
void JXOpenSystemClient::sendAdminMessageForNotOrganization() {
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  auto me = PUXConfig::sharedConfig()->currentUser();
  send("openaccess/sendAdminMessage", {{"eid", company ? openSystemClientT(company->eid()) : std::string()},
                                       {"type", "1"},
                                       {"userName", me ? me->personName() : std::string()}});
}
