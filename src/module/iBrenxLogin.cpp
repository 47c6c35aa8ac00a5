/*
 * Signs a user in through a chain of requests, where one answer's callback starts the next: the
 * open login, the opening of the local databases, the cloud authentication and the server's token
 * login. The free read functions turn an answer into a reading and write no settings; the
 * iBrenxLogin methods act on its StepEnd. PUXSetting and PUXConfig carry results between steps, so
 * the order of writes matters. A running sign-in stays in a set until end() erases it. While
 * announcing_ is set, both the ending and the token answer are held back until the success
 * notification is posted.
 */
#include "module/iBrenxLogin.h"

#include "auth/JXOpenConfig.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Services/Model/QZDudizLoginService.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/InstructionsDataModel.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/LoginDataModel.h"
#include "lorvist_common/net/OVRServerClient.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Device.h"
#include "platform/ui/AlertView.h"

#include <set>

using platform::Value;

namespace ibrenx_sign_in {

namespace {

// A key that is missing, not text or empty in the info dictionary falls back.
std::string iBrenxLoginInfoText(const char* key, const char* fallback) {
  const Value* v = platform::find(platform::Bundle::mainBundle()->infoDictionary(), key);
  return v && v->is_string() && !v->get<std::string>().empty() ? v->get<std::string>() : std::string(fallback);
}

bool nonEmptyText(const std::optional<std::string>& s) { return s && !s->empty(); }

// What ends every step before its envelope is read: the client's failure
// with its text, or an answer that is no envelope.
std::optional<StepEnd> endBeforeTheEnvelope(bool clientError, const std::string& clientErrorText,
                                            const PUXConnectResult& result) {
  if (clientError) return StepEnd::alertWith(clientErrorText);
  if (!result.envelope) return StepEnd::alertWith(kFormatError);
  return std::nullopt;
}

}  // namespace

std::string entryCust3gNo() { return iBrenxLoginInfoText(kEntryCust3gNoInfoKey, kDefaultEntryCust3gNo); }
std::string entryAppClientId() { return iBrenxLoginInfoText(kEntryAppClientIdInfoKey, kDefaultEntryAppClientId); }

OpenLoginReading readOpenLoginAnswer(bool clientError, const std::string& clientErrorText,
                                     const PUXConnectResult& result) {
  OpenLoginReading r;
  if (auto end = endBeforeTheEnvelope(clientError, clientErrorText, result)) {
    r.end = *end;
    return r;
  }
  const Value& data = result.envelope->data();
  // Set before success is tested, so a refused answer also asks for the write; a missing or
  // non-text id leaves loginUserId unset, which tells the caller to remove the stored key.
  r.writesLoginUserId = true;
  if (const Value* id = data.is_object() ? platform::find(data, "id") : nullptr; id && id->is_string())
    r.loginUserId = id->get<std::string>();
  // A refused name says why: the server's text, else that the data could
  // not be loaded.
  if (!result.envelope->success()) {
    const std::string& why = result.envelope->error();
    r.end = StepEnd::alertWith(
        why.empty() ? platform::Bundle::mainBundle()->localizedString(PUXConnect::kDataLoadFailKey) : why);
    return r;
  }
  // The IM stores are opened for the user's openId and eid: an answer
  // without both cannot go on.
  auto user = UserDataModel::initWithDictionary(data.is_object() ? data : Value::object());
  // For data that is no object, user was built from an empty one, so this test comes before any
  // use of it. An eid without an openId ends in the format error too.
  if (!data.is_object() || !nonEmptyText(user->openId()) || !nonEmptyText(user->eid())) {
    r.end = StepEnd::alertWith(kFormatError);
    return r;
  }
  // The bound phone and email replace the plain ones, whatever those held.
  user->setPhone(user->bindedPhone());
  user->setEmail(user->bindedEmail());
  r.user = user;
  r.end = StepEnd::proceed();
  return r;
}

// Maps an answer to one of three ends. Success with an object proceeds; error 3 with instructions
// stops silently and hands them over, and without any it shows the envelope's error; error 2 stops
// silently with nothing to hand over; other codes alert.
AuthReading readAuthAnswer(bool clientError, const std::string& clientErrorText, const PUXConnectResult& result) {
  AuthReading r;
  if (auto end = endBeforeTheEnvelope(clientError, clientErrorText, result)) {
    r.end = *end;
    return r;
  }
  const auto& envelope = *result.envelope;
  if (envelope.success()) {
    if (!envelope.data().is_object()) {
      r.end = StepEnd::alertWith(kFormatError);
      return r;
    }
    r.auth = AuthDataModel::initWithDictionary(envelope.data());
    r.end = StepEnd::proceed();
    return r;
  }
  switch (envelope.errorCode()) {
    case 3: {
      auto instructions = InstructionsDataModel::initWithDictionary(
          envelope.data().is_object() ? envelope.data() : Value::object());
      if (!instructions->instructions().empty()) {
        r.instructions = instructions;
        r.end = StepEnd::silent();
      } else {
        r.end = StepEnd::alertWith(envelope.error());
      }
      return r;
    }
    case 2:
      r.end = StepEnd::silent();
      return r;
    default:
      r.end = StepEnd::alertWith(envelope.error());
      return r;
  }
}

TokenLoginReading readTokenLoginAnswer(bool clientError, const std::string& clientErrorText,
                                       const PUXConnectResult& result) {
  TokenLoginReading r;
  if (auto end = endBeforeTheEnvelope(clientError, clientErrorText, result)) {
    r.end = *end;
    return r;
  }
  if (!result.envelope->success()) {
    // Set for the server's own refusal alone, so the caller can tell it from a network or format
    // failure.
    r.failedWithResult = true;
    r.end = StepEnd::alertWith(result.envelope->error());
    return r;
  }
  if (!result.envelope->data().is_object()) {
    r.end = StepEnd::alertWith(kFormatError);
    return r;
  }
  r.login = LoginDataModel::initWithDictionary(result.envelope->data());
  r.end = StepEnd::proceed();
  return r;
}

}  // namespace ibrenx_sign_in

using namespace ibrenx_sign_in;

namespace {

constexpr const char* kiBrenxLoginTag = "iBrenxLogin";

// These strong references keep a sign-in alive between callbacks, whatever the starter does with
// its pointer. The tests' reset clears them.
std::set<std::shared_ptr<iBrenxLogin>>& iBrenxLoginRunning() {
  static std::set<std::shared_ptr<iBrenxLogin>> sign_ins;
  return sign_ins;
}
[[maybe_unused]] const bool iBrenxLoginRegistered = [] {
  platform::testing::registerSingletonReset("iBrenxLogin.running", [] { iBrenxLoginRunning().clear(); });
  return true;
}();

std::string iBrenxLoginT(const std::optional<std::string>& s) { return s.value_or(""); }

void showAlert(const std::string& text) {
  auto alert = platform::ui::AlertView::initWithTitleMessage("", text, {}, std::string(kOKTitle), {});
  alert->show();
}

QZUserManager& userManager() { return QZManagerContext::globalManagerContext().userManager(); }

// Runs `fn` on a later turn of the main loop (a timer, never in the batch
// of the main queue that is running): the sign-in's store writes each get a
// turn of their own, so no turn stays long.
void later(std::function<void()> fn) { platform::Timer::scheduledTimerWithTimeInterval(0, false, std::move(fn)); }

}  // namespace

size_t iBrenxLogin::runningCount() { return iBrenxLoginRunning().size(); }

std::shared_ptr<iBrenxLogin> iBrenxLogin::init() { return std::shared_ptr<iBrenxLogin>(new iBrenxLogin()); }

// While announcing_ is set the wish to end is only noted, and storeSignInAndAnnounce carries it
// out. Otherwise the set's reference goes, and self holds the object until this method returns.
void iBrenxLogin::end() {
  if (announcing_) {
    endAfterAnnouncing_ = true;
    return;
  }
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  iBrenxLoginRunning().erase(self);
}

// JX_ is made once and reused, while the login view is opened and the delegate read again on each
// call.
void iBrenxLogin::setupXT() {
  if (!JX_) {
    JX_ = JXBaseLogic::init();
    JX_->setDelegate(std::static_pointer_cast<iBrenxLogin>(shared_from_this()));
  }
  JX_->openLoginViewController();
  delegate_ = JXOpenConfig::sharedConfig()->loginDelegate();
}

// With another name stored, nothing of the old account is touched yet: the new name waits in
// preparesAfterOpenLogin_ until the server accepts it. With "ann" stored, "ann" prepares at once
// and "bob" waits; with no stored name, either prepares at once.
void iBrenxLogin::loginwithUsername(const std::string& name) {
  auto settings = PUXSetting::sharedSetting();
  if (!settings->userName.empty() && settings->userName != name) {
    // The stored name may be only that of a refused try (a fresh home):
    // an account is signed in once the IM user is kept.
    if (PUXConfig::sharedConfig()->user())
      platform::log::info(kiBrenxLoginTag, "signing in another account; the signed-in one stays until the new name is accepted");
    preparesAfterOpenLogin_ = name;
  } else {
    prepareFor(name);
  }
  startOpenLogin(name, "");
}

// signOut runs while the settings still hold the old name, and the new name is written last. auth1
// later takes the name from the settings.
void iBrenxLogin::prepareFor(const std::string& name) {
  auto settings = PUXSetting::sharedSetting();
  if (!settings->userName.empty() && settings->userName != name) {
    DIVadovOduZedorida::getAppDelegate()->signOut();
    // Must come before saveLoginDate stores the new user, or it would clear that one's token.
    if (auto user = PUXConfig::sharedConfig()->user()) user->setToken(std::nullopt);
    settings->userName.clear();
  }
  setupXT();
  settings->userName = name;
}

// Stores both values before the server answers; storeSignInAndAnnounce later reads them from the
// settings. The request itself carries the password encrypted with the name.
void iBrenxLogin::loginwithUsernameWithPassWord(const std::string& name, const std::string& password) {
  auto settings = PUXSetting::sharedSetting();
  settings->userName = name;
  settings->password = password;
  startOpenLogin(name, AlgorithmHelper::des_EncryptKey(password, name).value_or(""));
}

void iBrenxLogin::startOpenLogin(const std::string& name, const std::string& password) {
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  // Registered before the request goes out, so that the answer finds the object alive. A second
  // insert of the same object changes nothing.
  iBrenxLoginRunning().insert(self);
  // Each new start gets the full number of retries.
  authRetries_ = 0;
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self, puxAction(self, &iBrenxLogin::getTokenDidReceivedsResult, "getTokenDidReceiveds:result:"));
  openClient_->loginWithCust3gNoUserNamePasswordAppClientIdDeviceIdDeviceType(
      entryCust3gNo(), name, password, entryAppClientId(), UIDevice_Additions::uniqueDeviceIdentifier(),
      platform::device::Device::currentDevice().model());
}

void iBrenxLogin::getTokenDidReceivedsResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                             const PUXConnectResult& result) {
  bool clientError = !client || client->hasError();
  auto reading = readOpenLoginAnswer(clientError, client ? client->errorMessage() : std::string(), result);
  // A refused other name leaves the signed-in account's id too.
  const bool keepsPreviousAccount = preparesAfterOpenLogin_ && reading.end.kind != StepEnd::kProceed;
  if (reading.writesLoginUserId && !keepsPreviousAccount) {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    if (reading.loginUserId) defaults->setObjectForKey(Value(*reading.loginUserId), kLoginUserIdKey);
    else defaults->removeObjectForKey(kLoginUserIdKey);
  }
  switch (reading.end.kind) {
    case StepEnd::kAlert:
      platform::log::warning(kiBrenxLoginTag, "the sign-in was refused: " + reading.end.alert);
      showGetTokenError(reading.end.alert);
      end();
      return;
    case StepEnd::kStopSilently:
      end();
      return;
    case StepEnd::kProceed:
      if (preparesAfterOpenLogin_) {
        // The old account goes now, before saveLoginDate writes the new user. The reset comes
        // after, as prepareFor takes the held name by reference.
        prepareFor(*preparesAfterOpenLogin_);
        preparesAfterOpenLogin_.reset();
      }
      saveLoginDate(reading.user);
      return;
  }
}

// Passes through three places: the microblog sign-in, a background queue that opens the databases,
// then the main queue, which writes the shared settings and starts the cloud authentication. A
// failed microblog sign-in skips its community database and the user refresh, not the rest.
void iBrenxLogin::saveLoginDate(const std::shared_ptr<UserDataModel>& user) {
  auto token = QZAuthToken::initWithKeySecret(user->oauthToken(), user->oauthTokenSecret());
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  QZDudizLoginService::signInTokenFinishBlock(token, [self, user](bool succeeded, const std::optional<std::string>&) {
    if (!succeeded) platform::log::warning(kiBrenxLoginTag, "the microblog sign-in failed; the IM sign-in goes on");
    // Opening (and on first use setting up) the company's microblog
    // database and the user's IM database takes longer than a turn of the
    // main loop may: both open on a background queue, and the sign-in goes
    // on on the main thread after them.
    platform::dispatch::globalQueue().async([self, user, succeeded] {
      if (succeeded) QZDBManager::sharedDBManager().tryConnectToCommunity(user->eid());
      JXDataBaseDao::sharedDatabaseDaoInstance()->setOpenIdEId(iBrenxLoginT(user->openId()), iBrenxLoginT(user->eid()));
      platform::dispatch::mainQueue().async([self, user, succeeded] {
        if (succeeded) {
          // Set again, so that what the setter does runs for the new company.
          auto& users = userManager();
          // The user is held here while the setter gets null, so the same one can be put back.
          auto current = users.currentUser();
          users.setCurrentUser(nullptr);
          users.setCurrentUser(current);
        }
        // User and cust3gNo must be in place before auth1, which sends cust3gNo at once; login()
        // later reads the user's token.
        PUXConfig::sharedConfig()->setUser(user);
        PUXSetting::sharedSetting()->cust3gNo = iBrenxLoginT(user->eid());
        self->auth1();
        JXSetting::sharedSetting()->setOpenIdEId(iBrenxLoginT(user->openId()), iBrenxLoginT(user->eid()));
      });
    });
  });
}

void iBrenxLogin::auth1() {
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  // One client serves the first call and every retry.
  if (!clientCloud_)
    clientCloud_ = TesselClient::initWithTargetAction(
        self, puxAction(self, &iBrenxLogin::authDidReceivedResult, "authDidReceived:result:"));
  auto settings = PUXSetting::sharedSetting();
  clientCloud_->authWithCust3gNoUserName(settings->cust3gNo, settings->userName);
}

void iBrenxLogin::authDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result) {
  // Host errors are handled apart from other failures. When connected by domain, login() goes on
  // with the stored address; otherwise auth1 is sent again up to kMaxAuthRetries times, so the
  // error shows after kMaxAuthRetries + 1 tries.
  if (client && client->connectedHostError()) {
    if (client->connectedByDomain()) {
      // The built-in host: go on with the server address of an earlier sign-in.
      login();
      return;
    }
    if (authRetries_ < kMaxAuthRetries) {
      ++authRetries_;
      auth1();
      return;
    }
    showAuthError(client->errorMessage());
    end();
    return;
  }
  bool clientError = !client || client->hasError();
  auto reading = readAuthAnswer(clientError, client ? client->errorMessage() : std::string(), result);
  if (reading.end.kind == StepEnd::kAlert) {
    platform::log::warning(kiBrenxLoginTag, "the cloud authentication failed: " + reading.end.alert);
    showAuthError(reading.end.alert);
    end();
    return;
  }
  if (reading.end.kind == StepEnd::kStopSilently) {
    // Instructions for a device in a bad state go to the sign-in delegate.
    if (reading.instructions)
      if (auto d = delegate()) d->instructionsWhenDeviceStateError(reading.instructions);
    end();
    return;
  }
  const auto& auth = *reading.auth;
  auto settings = PUXSetting::sharedSetting();
  auto config = PUXConfig::sharedConfig();
  if (auto user = config->user()) settings->customerName = iBrenxLoginT(user->companyName());
  settings->setParams(auth.params());
  // The new address has to be stored before login(), which reads it and gives up when it is empty.
  settings->setUrl(auth.url());
  settings->jxOpen = auth.jxOpen();
  config->loginUser = auth.loginUser();
  config->appId = auth.appId();
  config->instanceName = auth.instanceName();
  config->updateConfig4Param();
  PUXConnect::setUAWithAppIdName(auth.appId(), auth.instanceName());
  // Step 4 starts; the stores and the announcement follow, each on a later
  // turn, while it is under way.
  announcing_ = true;
  login();
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  later([self] {
    PUXConfig::sharedConfig()->saveConfig();
    // Nested rather than queued side by side, so that the second starts after the first has
    // finished.
    later([self] { self->storeSignInAndAnnounce(); });
  });
}

// Writes the account into the verify cache and the session, then stores the user data on one turn
// and posts the notification on the next. Only then does it clear announcing_ and settle what was
// held back.
void iBrenxLogin::storeSignInAndAnnounce() {
  auto settings = PUXSetting::sharedSetting();
  auto user = PUXConfig::sharedConfig()->user();
  userManager().setVerifyCache(
      {{"eid", user ? iBrenxLoginT(user->eid()) : ""}, {"userName", settings->userName}, {"password", settings->password}});
  auto session = QZSession::globalSession();
  session->savePropertyForKeyStoreToMemoryCache(Value(settings->userName), QZSession::kCurrentUserNameKey, true);
  session->savePropertyForKeyStoreToMemoryCache(Value(settings->password), QZSession::kCurrentUserPasswordKey, true);
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  later([self] {
    userManager().storeUserData();
    later([self] {
      platform::NotificationCenter::defaultCenter().postNotification(kLoginSucessNotification, self->nameDic_);
      self->announcing_ = false;
      // announcing_ is already false, or loginDidReceivedResult would park the answer again. A
      // moved-from optional stays engaged, so it is reset by hand before the call.
      if (auto waiting = std::move(self->tokenAnswerWaiting_)) {
        self->tokenAnswerWaiting_.reset();
        self->loginDidReceivedResult(waiting->first, waiting->second);
      }
      // Comes last: with an empty server address no answer is waiting, and this is what ends the
      // sign-in.
      if (self->endAfterAnnouncing_) self->end();
    });
  });
}

// Also reached without a fresh authentication, when the cloud host gave an error but an address
// may be stored. Without a user the request goes out with no token.
void iBrenxLogin::login() {
  auto settings = PUXSetting::sharedSetting();
  if (settings->url().empty()) {
    showAlert(platform::Bundle::mainBundle()->localizedString(kLoginFailServerExceptionKey));
    end();
    return;
  }
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  clientServer_ = OVRServerClient::initWithTargetAction(
      self, puxAction(self, &iBrenxLogin::loginDidReceivedResult, "loginDidReceived:result:"));
  auto user = PUXConfig::sharedConfig()->user();
  clientServer_->authTokenWithTokenAppClientIdDeviceIdDeviceToken(
      user ? user->token() : std::nullopt, entryAppClientId(), UIDevice_Additions::uniqueDeviceIdentifier(),
      PUXConfig::sharedConfig()->deviceToken);
}

void iBrenxLogin::loginDidReceivedResult(const std::shared_ptr<OVRServerClient>& client,
                                         const PUXConnectResult& result) {
  // Handled too early, this answer could finish the sign-in before the success notification is
  // posted, so client and result are parked, the result by copy.
  if (announcing_) {
    tokenAnswerWaiting_.emplace(client, result);
    return;
  }
  bool clientError = !client || client->hasError();
  auto reading = readTokenLoginAnswer(clientError, client ? client->errorMessage() : std::string(), result);
  if (reading.end.kind != StepEnd::kProceed) {
    platform::log::warning(kiBrenxLoginTag, "the IM sign-in failed: " + reading.end.alert);
    // The delegate gets null when the answer never reached the server's own verdict, so it must
    // cope with both.
    if (auto d = delegate()) d->loginFailed(reading.failedWithResult ? result.envelope : nullptr);
    showLoginError(reading.end.alert);
    end();
    return;
  }
  auto settings = PUXSetting::sharedSetting();
  settings->accessToken = reading.login->accessToken();
  // Compared before saveLastAccount overwrites the stored openId; in the other order no change
  // would ever be seen.
  if (hasChangedAccount())
    if (auto d = delegate()) d->loginByChangeAccount();
  saveLastAccount();
  settings->hasFinishLogin = true;
  auto config = PUXConfig::sharedConfig();
  config->ssoToken = reading.login->ssoToken();
  config->loginToken = reading.login->loginToken();
  config->homePage = reading.login->homePage();
  settings->saveSetting();
  // The configuration's store and the IM logic's after-login work each on
  // a later turn.
  auto self = std::static_pointer_cast<iBrenxLogin>(shared_from_this());
  // Copied out, since result is a reference that may end with this call while the timers run
  // later.
  auto envelope = result.envelope;
  later([self, envelope] {
    PUXConfig::sharedConfig()->saveConfig();
    later([self, envelope] {
      auto user = PUXConfig::sharedConfig()->user();
      platform::log::info(kiBrenxLoginTag, signedInLogLine());
      if (auto d = self->delegate()) d->loginFinished(envelope);
      self->end();
    });
  });
}

// Without a stored openId the comparison is with "", so a first sign-in with openId "u1" counts as
// a change.
bool iBrenxLogin::hasChangedAccount() const {
  auto user = PUXConfig::sharedConfig()->user();
  auto last = platform::UserDefaults::standardUserDefaults()->stringForKey(kLastOpenIdKey);
  return iBrenxLoginT(user ? user->openId() : std::nullopt) != last.value_or("");
}

void iBrenxLogin::saveLastAccount() {
  auto user = PUXConfig::sharedConfig()->user();
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(Value(iBrenxLoginT(user ? user->openId() : std::nullopt)), kLastOpenIdKey);
  defaults->synchronize();
}

void iBrenxLogin::showGetTokenError(const std::string& text) { showAlert(text); }
void iBrenxLogin::showAuthError(const std::string& text) { showAlert(text); }
void iBrenxLogin::showLoginError(const std::string& text) { showAlert(text); }

// With userName "ann", name "Ann" and cust3gNo "100" this gives "signed in as ann (Ann, company
// 100)".
std::string iBrenxLogin::signedInLogLine() {
  auto user = PUXConfig::sharedConfig()->user();
  return "signed in as " + PUXSetting::sharedSetting()->userName + " (" +
         iBrenxLoginT(user ? user->name() : std::nullopt) + ", company " + PUXSetting::sharedSetting()->cust3gNo + ")";
}
