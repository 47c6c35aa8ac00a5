/*
 * Takes the stored account into a company through three chained requests, where each answer
 * handler either starts the next step or ends the service through finish. The eId and the stored
 * user name open the chain; the first answer gives the user, the second the company's URL and
 * identity, and the third request needs both, so acccess() must not run before user_ and auth_ are
 * filled. A set in this file keeps a running service alive, and finish takes it out before the
 * block hears the outcome. Shared settings are written only from the third answer on, first by
 * commitCompanySwitch and then with the new tokens.
 */
#include "lorvist_common/net/JXLoginService.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist/Utils/ContactConfig.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/ContactLoginDataModel.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/OVRServerClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "foundation/AppWideState.h"
#include "platform/core/Testing.h"
#include "platform/device/Device.h"

#include <set>

namespace {

// Every service between its start and its end; the only owner of each.
std::set<std::shared_ptr<JXLoginService>>& loginServiceRunning() {
  // Built on first use, so the registration below and early callers do not depend on static
  // initialisation order.
  static std::set<std::shared_ptr<JXLoginService>> services;
  return services;
}
// Only the side effect of the initialiser matters, not the value. The reset drops running services
// without going through finish, so their blocks are not called.
[[maybe_unused]] const bool registered = [] {
  platform::testing::registerSingletonReset("JXLoginService.running", [] { loginServiceRunning().clear(); });
  return true;
}();

// The checks run from left to right: the envelope is tested for presence before success() is read
// from it. A missing client, a client error, a missing envelope and a refusal by the server all
// count as failure alike.
bool goodEnvelope(const std::shared_ptr<PUXConnect>& client, const PUXConnectResult& result) {
  return client && !client->hasError() && result.envelope && result.envelope->success();
}

std::string loginServiceT(const std::optional<std::string>& s) { return s.value_or(""); }

}  // namespace

size_t JXLoginService::runningCount() { return loginServiceRunning().size(); }

// Each call makes its own service, so two calls with the same eId run side by side and each
// reports to its own block. The insert comes before login() so that the set already owns the
// service when the first request starts, and finish always has an entry to erase.
void JXLoginService::jxLoginInEIdFinishBlock(const std::string& eId, std::function<void(bool)> block) {
  auto service = std::make_shared<JXLoginService>();
  service->eId_ = eId;
  service->block_ = std::move(block);
  loginServiceRunning().insert(service);
  service->login();
}

// The local self keeps the object alive once the set lets go of it. The block is moved out and the
// member cleared before the call, so a second finish would find nothing to call. Erasing first
// means that runningCount() no longer counts this service while the block runs, and the block may
// start a new sign-in.
void JXLoginService::finish(bool success) {
  auto self = shared_from_this();
  loginServiceRunning().erase(self);
  auto block = std::move(block_);
  block_ = nullptr;
  if (block) block(success);
}

void JXLoginService::login() {
  auto settings = PUXSetting::sharedSetting();
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      shared_from_this(), puxAction(shared_from_this(), &JXLoginService::getTokenDidReceivedResult,
                                    "getTokenDidReceived:result:"));
  // The stored password travels enciphered with the user name, never plain.
  std::string password = AlgorithmHelper::des_EncryptKey(settings->password, settings->userName).value_or("");
  // The company goes in as eId_, the one asked for, while the user name is still the stored one.
  // If enciphering yields nothing, the password is sent as empty text.
  openClient_->loginWithCust3gNoUserNamePasswordAppClientIdDeviceIdDeviceType(
      eId_, settings->userName, password, kAppClientId, UIDevice_Additions::uniqueDeviceIdentifier(),
      platform::device::Device::currentDevice().model());
}

void JXLoginService::getTokenDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                               const PUXConnectResult& result) {
  if (!goodEnvelope(client, result)) {
    openClient_.reset();
    finish(false);
    return;
  }
  openClient_.reset();
  user_ = UserDataModel::initWithDictionary(result.envelope->data());
  // From here on the user's phone and mail are the bound ones, replacing whatever the dictionary
  // gave for them.
  user_->setPhone(user_->bindedPhone());
  user_->setEmail(user_->bindedEmail());
  auth();
}

void JXLoginService::auth() {
  clientCloud_ = TesselClient::initWithTargetAction(
      shared_from_this(), puxAction(shared_from_this(), &JXLoginService::authDidReceivedResult, "authDidReceived:result:"));
  clientCloud_->authWithCust3gNoUserName(eId_, PUXSetting::sharedSetting()->userName);
}

void JXLoginService::authDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result) {
  // No usable answer at all, as opposed to the refusal handled further down, where an envelope did
  // arrive but reports no success. Both end the service with false.
  if (!client || client->connectedHostError() || client->hasError() || !result.envelope) {
    clientCloud_.reset();
    user_.reset();
    finish(false);
    return;
  }
  clientCloud_.reset();
  if (!result.envelope->success()) {
    finish(false);
    return;
  }
  auth_ = AuthDataModel::initWithDictionary(result.envelope->data());
  // The token sign-in already speaks as the new company's client.
  previousUserAgent_ = PUXConnect::extendedUserAgent();
  // The old user agent has to be saved before this call overwrites it, because
  // loginDidReceivedResult puts it back when the third step fails.
  PUXConnect::setUAWithAppIdName(auth_->appId(), auth_->instanceName());
  acccess();
}

void JXLoginService::acccess() {
  clientServer_ = OVRServerClient::initWithTargetAction(
      shared_from_this(), puxAction(shared_from_this(), &JXLoginService::loginDidReceivedResult, "loginDidReceived:result:"));
  // The server of the new company, not yet written to the settings.
  clientServer_->setBaseUrlString(auth_->url());
  // An absent token is sent as empty text, and it is then up to the server to refuse it.
  clientServer_->authTokenWithTokenAppClientIdDeviceIdDeviceToken(
      loginServiceT(user_->token()), kAppClientId, UIDevice_Additions::uniqueDeviceIdentifier(),
      PUXConfig::sharedConfig()->deviceToken);
}

// Needs user_ and auth_ from the first two answers, and runs only after the third succeeded. The
// settings are saved before the configuration is updated and saved.
void JXLoginService::commitCompanySwitch() {
  auto config = PUXConfig::sharedConfig();
  auto settings = PUXSetting::sharedSetting();
  config->setUser(user_);
  settings->cust3gNo = loginServiceT(user_->eid());
  JXDataBaseDao::sharedDatabaseDaoInstance()->setOpenIdEId(loginServiceT(user_->openId()), loginServiceT(user_->eid()));
  JXSetting::sharedSetting()->setOpenIdEId(loginServiceT(user_->openId()), loginServiceT(user_->eid()));
  settings->customerName = loginServiceT(user_->companyName());
  settings->setParams(auth_->params());
  settings->setUrl(auth_->url());
  settings->jxOpen = auth_->jxOpen();
  settings->saveSetting();
  // The current person is cleared together with the company change; until it is set again,
  // currentUser() gives null and callers must allow for that.
  config->setCurrentUser(nullptr);
  config->loginUser = auth_->loginUser();
  config->appId = auth_->appId();
  config->instanceName = auth_->instanceName();
  config->updateConfig4Param();
  config->saveConfig();
}

void JXLoginService::loginDidReceivedResult(const std::shared_ptr<OVRServerClient>& client,
                                            const PUXConnectResult& result) {
  clientServer_.reset();
  if (!goodEnvelope(client, result)) {
    // The only shared state touched before this point is the user agent, so restoring it is all
    // the undoing a failed third step needs.
    PUXConnect::restoreExtendedUserAgent(previousUserAgent_);
    finish(false);
    return;
  }
  // The company is committed first and the session values are stored on top of it, which is why
  // the settings and the configuration are each saved a second time below.
  commitCompanySwitch();

  const platform::Value& data = result.envelope->data();
  auto login = LoginDataModel::initWithDictionary(data);
  auto settings = PUXSetting::sharedSetting();
  settings->accessToken = login->accessToken();
  settings->hasFinishLogin = true;
  settings->saveSetting();

  auto config = PUXConfig::sharedConfig();
  config->ssoToken = login->ssoToken();
  config->loginToken = login->loginToken();
  config->homePage = login->homePage();
  config->saveConfig();

  auto contactLogin = ContactLoginDataModel::initWithDictionary(data);
  const auto& extra = contactLogin->extraData();
  auto contactConfig = ContactConfig::sharedConfig();
  // Without extra data the list becomes null, and below grammarId becomes empty and orgTree false,
  // so values of the previous company do not survive the switch.
  contactConfig->publicAccountList = extra ? extra->pubAccount() : nullptr;
  contactConfig->saveConfig();

  auto imSetting = JXSetting::sharedSetting();
  imSetting->grammarId = extra ? extra->grammarId() : std::string();
  imSetting->orgTree = extra ? extra->orgTree() : false;
  imSetting->saveSetting();

  // Initialisation starts after all the saves, and before the block is told of the success.
  AppWideState::current()->startInitialize();
  finish(true);
}
