#include "lorvist_common/net/JXOpenSystemClient.h"

#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/Json.h"

using platform::Value;
using Text = TesselClient::Text;

namespace {

constexpr std::string_view kCloudPathWord = "3vav";

std::string t(const Text& s) { return s.value_or(""); }

// The signed-in user's token, or the empty text.
std::string userToken() {
  auto user = PUXConfig::sharedConfig()->user();
  return user ? t(user->token()) : std::string();
}

}  // namespace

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
    if (cloudBase.compare(i, kCloudPathWord.size(), kCloudPathWord) == 0) {
      i += kCloudPathWord.size();
    } else {
      out += cloudBase[i++];
    }
  }
  return out;
}

void JXOpenSystemClient::loginWithCust3gNoUserNamePasswordAppClientIdDeviceIdDeviceType(
    const Text& cust3gNo, const Text& userName, const Text& password, const Text& appClientId, const Text& deviceId,
    const Text& deviceType) {
  send("openaccess/user/loginWithoutPass.action", {{"eid", t(cust3gNo)},
                                                   {"userName", t(userName)},
                                                   {"password", t(password)},
                                                   {"appClientId", t(appClientId)},
                                                   {"deviceId", t(deviceId)},
                                                   {"deviceType", t(deviceType)}});
}

void JXOpenSystemClient::phoneCheckWithPhone(const Text& phone) {
  send("openaccess/user/phonecheck", {{"phone", t(phone)}});
}
void JXOpenSystemClient::getCodeWithPhone(const Text& phone) {
  send("openaccess/user/phonegetcode", {{"phone", t(phone)}});
}
void JXOpenSystemClient::smsGetCodeWithPhone(const Text& phone) { send("openaccess/user/getcode", {{"phone", t(phone)}}); }
void JXOpenSystemClient::smsValiCheckCodeWithPhoneToken(const Text& phone, const Text& token) {
  send("openaccess/user/valicheckcode", {{"phone", t(phone)}, {"token", t(token)}});
}
void JXOpenSystemClient::activeWithPhoneCheckCode(const Text& phone, const Text& checkCode) {
  send("openaccess/user/phoneactive", {{"phone", t(phone)}, {"checkCode", t(checkCode)}});
}
void JXOpenSystemClient::changepwdWithPhoneCheckCodePasswordPasswordack(const Text& phone, const Text& checkCode,
                                                                        const Text& password, const Text& passwordack) {
  send("openaccess/user/phonechangepwd",
       {{"phone", t(phone)}, {"checkCode", t(checkCode)}, {"password", t(password)}, {"passwordack", t(passwordack)}});
}
void JXOpenSystemClient::createCompanyWithEIdPhoneName(const Text& eId, const Text& phone, const Text& name) {
  send("openaccess/user/phonecreatecompany", {{"eid", t(eId)}, {"phone", t(phone)}, {"name", t(name)}});
}

void JXOpenSystemClient::inviteWithEIdENamePersonsNameURL(const Text& eId, const Text& eName,
                                                          const std::optional<Value>& persons, const Text& name,
                                                          const Text& url) {
  auto user = PUXConfig::sharedConfig()->user();
  Value body = {{"eid", t(eId)},
                {"eName", t(eName)},
                {"name", t(name)},
                {"openid", user ? t(user->openId()) : std::string()},
                {"inviteUrl", t(url)}};
  if (persons && persons->is_array()) body["invite"] = platform::json::write(*persons).value_or("[]");
  send("openaccess/person/mobileinvite", body);
}

void JXOpenSystemClient::phoneInviteWithEIdENamePersonsNameOpenIdURL(const Text& eId, const Text& eName,
                                                                     const std::optional<Value>& persons,
                                                                     const Text& name, const Text&, const Text&) {
  Value body = {{"eid", t(eId)}, {"eName", t(eName)}, {"name", t(name)}};
  if (persons && persons->is_array()) body["invite"] = *persons;
  send("openaccess/user/phoneinvite", body);
}

void JXOpenSystemClient::updatePersonWithTokenName(const Text& token, const Text& name) {
  send("openaccess/user/phoneupdateperson", {{"token", t(token)}, {"name", t(name)}});
}
void JXOpenSystemClient::elistWithToken(const Text& token) { send("openaccess/user/elist", {{"token", t(token)}}); }
void JXOpenSystemClient::fetchCodeWithPhoneOpenId(const Text& phone, const Text& openId) {
  send("openaccess/user/phonebind/fetchcode", {{"phone", t(phone)}, {"openId", t(openId)}});
}
void JXOpenSystemClient::verifyCodeWithPhoneCheckCodeOpenId(const Text& phone, const Text& checkCode,
                                                            const Text& openId) {
  send("openaccess/user/phoneupdate/updatePhoneAccount",
       {{"phone", t(phone)}, {"openId", t(openId)}, {"checkCode", t(checkCode)}, {"token", userToken()}});
}
void JXOpenSystemClient::updatePhoneAccountWithOpenIdPhoneCheckCode(const Text& openId, const Text& phone,
                                                                    const Text& checkCode) {
  send("openaccess/user/phoneupdate/updatePhoneAccount",
       {{"token", userToken()}, {"openId", t(openId)}, {"phone", t(phone)}, {"checkCode", t(checkCode)}});
}
void JXOpenSystemClient::getPhoneByOpenId(const Text& openId) {
  send("openaccess/user/getPhoneByOpenId", {{"openId", t(openId)}, {"token", userToken()}});
}
void JXOpenSystemClient::bindEmailSecrectOpenId(const Text& email, const Text& secret, const Text& openId) {
  send("openaccess/user/bindemail",
       {{"openId", t(openId)}, {"token", userToken()}, {"email", t(email)}, {"password", t(secret)}});
}
void JXOpenSystemClient::getPubAccTokenWithOpenTokenPubAccIdDeviceIdMenuIdOpenId(const Text& openToken,
                                                                                 const Text& pubAccId,
                                                                                 const Text& deviceId,
                                                                                 const Text& menuId, const Text& openId) {
  send("openauth/getpubacctoken", {{"opentoken", t(openToken)},
                                   {"pubaccid", t(pubAccId)},
                                   {"deviceid", t(deviceId)},
                                   {"menuid", t(menuId)},
                                   {"openid", t(openId)}});
}
void JXOpenSystemClient::getNewOAuthTokenWithOpenTokenEidAppId(const Text& openToken, const Text& eid,
                                                               const Text& appId) {
  postBodyHeaderTimeout("openauth2/api/createcontext", Value{{"eid", t(eid)}, {"appid", t(appId)}},
                        Value{{"openToken", t(openToken)}}, kDefaultTimeout);
}
void JXOpenSystemClient::getPersonByEidAndOpenIdToken(const Text& eid, const Text& openId, const Text& token) {
  send("openaccess/user/getPersonByEidAndOpenIdForMobile",
       {{"eid", t(eid)}, {"openId", t(openId)}, {"token", t(token)}});
}
void JXOpenSystemClient::getPersonsByOidsToken(const std::optional<Value>& oids, const Text& token) {
  send("openaccess/user/getPersonsByOids", {{"oids", checkNullOrNil(oids)}, {"token", t(token)}});
}
void JXOpenSystemClient::getPhotoUrlByOid(const Text& oid) { send("openaccess/person/getPhotoUrlByOid", {{"oid", t(oid)}}); }
void JXOpenSystemClient::getOrgByEid(const Text& eid) { send("openaccess/org/getorgbyeid", {{"eid", t(eid)}}); }

std::string JXOpenSystemClient::moveOrgData(const Text& eid, const Text& longName, const Text& openId) {
  Value data = {{"array", Value::array({Value{{"openId", t(openId)}}})}, {"eid", t(eid)}, {"longName", t(longName)}};
  return platform::json::write(data).value_or("{}");
}

void JXOpenSystemClient::moveOrgWithEidNonceLongNameOpenId(const Text& eid, const Text& nonce, const Text& longName,
                                                          const Text& openId) {
  send(kMoveOrgPath, {{"eid", t(eid)}, {"nonce", t(nonce)}, {"data", moveOrgData(eid, longName, openId)}});
}

void JXOpenSystemClient::checkIsAdminEidToken(const Text& openId, const Text& eid, const Text& token) {
  send("openaccess/getAdminValue", {{"method", "isadmin"}, {"openid", t(openId)}, {"eid", t(eid)}, {"token", t(token)}});
}
void JXOpenSystemClient::getCompanyConfigurationToken(const Text& eid, const Text& token) {
  send("openaccess/getAdminValue", {{"method", "getParam"}, {"eid", t(eid)}, {"token", t(token)}});
}
void JXOpenSystemClient::joinToDefaultCompany(const Text& phone) {
  send("openaccess/person/joindefaultcompany", {{"phone", t(phone)}});
}
void JXOpenSystemClient::getAppConfig() { post(kAppConfigPath); }

void JXOpenSystemClient::sendAdminMessageForNotOrganization() {
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  auto me = PUXConfig::sharedConfig()->currentUser();
  send("openaccess/sendAdminMessage", {{"eid", company ? t(company->eid()) : std::string()},
                                       {"type", "1"},
                                       {"userName", me ? me->personName() : std::string()}});
}
