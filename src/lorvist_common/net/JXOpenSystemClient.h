#pragma once
// The client of the open-system account API, on the root of the cloud host:
// password-less sign-in, phone checks and SMS codes, company creation,
// invitations, phone and mail binding, person and organisation lookups,
// tokens for public-account pages and light applications, and the
// application configuration.
#include "lorvist_common/net/TesselClient.h"

class JXOpenSystemClient : public TesselClient {
 public:
  // The cloud base without its "3vav": "http://host/3vav" -> "http://host/".
  static std::shared_ptr<JXOpenSystemClient> initWithTargetAction(std::shared_ptr<void> target, PUXAction action);
  static std::string openSystemBaseFromCloudBase(const std::string& cloudBase);

  // "password" is the caller's text, sent as it is (the sign-in service sends it enciphered).
  void loginWithCust3gNoUserNamePasswordAppClientIdDeviceIdDeviceType(const Text& cust3gNo, const Text& userName,
                                                                      const Text& password, const Text& appClientId,
                                                                      const Text& deviceId, const Text& deviceType);
  void phoneCheckWithPhone(const Text& phone);
  void getCodeWithPhone(const Text& phone);
  void smsGetCodeWithPhone(const Text& phone);
  void smsValiCheckCodeWithPhoneToken(const Text& phone, const Text& token);
  void activeWithPhoneCheckCode(const Text& phone, const Text& checkCode);
  void changepwdWithPhoneCheckCodePasswordPasswordack(const Text& phone, const Text& checkCode, const Text& password,
                                                      const Text& passwordack);
  void createCompanyWithEIdPhoneName(const Text& eId, const Text& phone, const Text& name);
  void inviteWithEIdENamePersonsNameURL(const Text& eId, const Text& eName, const std::optional<platform::Value>& persons,
                                        const Text& name, const Text& url);
  void phoneInviteWithEIdENamePersonsNameOpenIdURL(const Text& eId, const Text& eName,
                                                   const std::optional<platform::Value>& persons, const Text& name,
                                                   const Text& openId, const Text& url);
  void updatePersonWithTokenName(const Text& token, const Text& name);
  void elistWithToken(const Text& token);
  void fetchCodeWithPhoneOpenId(const Text& phone, const Text& openId);
  void verifyCodeWithPhoneCheckCodeOpenId(const Text& phone, const Text& checkCode, const Text& openId);
  void updatePhoneAccountWithOpenIdPhoneCheckCode(const Text& openId, const Text& phone, const Text& checkCode);
  void getPhoneByOpenId(const Text& openId);
  void bindEmailSecrectOpenId(const Text& email, const Text& secret, const Text& openId);
  void getPubAccTokenWithOpenTokenPubAccIdDeviceIdMenuIdOpenId(const Text& openToken, const Text& pubAccId,
                                                              const Text& deviceId, const Text& menuId,
                                                              const Text& openId);
  // The open token goes in the "openToken" header.
  void getNewOAuthTokenWithOpenTokenEidAppId(const Text& openToken, const Text& eid, const Text& appId);
  void getPersonByEidAndOpenIdToken(const Text& eid, const Text& openId, const Text& token);
  void getPersonsByOidsToken(const std::optional<platform::Value>& oids, const Text& token);
  void getPhotoUrlByOid(const Text& oid);
  void getOrgByEid(const Text& eid);
  // "data" is compact JSON text; no "ua".
  void moveOrgWithEidNonceLongNameOpenId(const Text& eid, const Text& nonce, const Text& longName, const Text& openId);
  void checkIsAdminEidToken(const Text& openId, const Text& eid, const Text& token);
  void getCompanyConfigurationToken(const Text& eid, const Text& token);
  void joinToDefaultCompany(const Text& phone);
  // To the application-configuration base, which the client then keeps.
  void getAppConfig();
  void sendAdminMessageForNotOrganization();

  // The "data" text of the move: {"array":[{"openId":…}],"eid":…,"longName":…}.
  static std::string moveOrgData(const Text& eid, const Text& longName, const Text& openId);

 protected:
  JXOpenSystemClient() = default;
};
