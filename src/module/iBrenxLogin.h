#pragma once
// The module's password-less sign-in: the bridge between the shell's entry
// and the module. Four server steps, each started from the answer of the one
// before:
//   1. the open-system login ("openaccess/user/loginWithoutPass.action")
//      with the entry's company number and application client id (settings),
//   2. the microblog token sign-in with the pair that answer carries, then
//      the IM database and settings of the user,
//   3. the cloud authentication ("/auth.action"), which fills the account
//      settings and posts "loginSucess" with the name dictionary,
//   4. the IM token login ("/authToken.action") on the company's IM server.
// Every failure of steps 1, 3 and 4 ends in one alert (empty title, "确定");
// a cloud host that keeps failing is asked again at most kMaxAuthRetries
// times. All of it runs on the main thread.
//
// The answer readers below are pure: they turn a client's outcome into what
// the step does next, and never trust the shape of the server's JSON.
#include "auth/OVRLoginDelegate.h"
#include "lorvist_common/net/PUXConnect.h"
#include "module/JXBaseLogic.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class AuthDataModel;
class InstructionsDataModel;
class JXOpenSystemClient;
class LoginDataModel;
class OVRServerClient;
class TesselClient;
class UserDataModel;

namespace ibrenx_sign_in {

inline constexpr const char* kFormatError = "返回值格式错误";
inline constexpr const char* kLoginFailServerExceptionKey = "LOGIN_FAIL_SERVER_EXCEPTION";
inline constexpr const char* kOKTitle = "确定";
inline constexpr const char* kLoginSucessNotification = "loginSucess";
inline constexpr const char* kLoginUserIdKey = "loginUserId";
inline constexpr const char* kLastOpenIdKey = "dazarur_last_openid";
// Info.plist keys of the company number and application client id the
// entry signs in with, and their values when the keys are absent.
inline constexpr const char* kEntryCust3gNoInfoKey = "PUXEntryCust3gNo";
inline constexpr const char* kEntryAppClientIdInfoKey = "PUXEntryAppClientId";
inline constexpr const char* kDefaultEntryCust3gNo = "102";
inline constexpr const char* kDefaultEntryAppClientId = "10200";

std::string entryCust3gNo();
std::string entryAppClientId();

// How a step ends: go on, stop without a word, or stop with an alert.
struct StepEnd {
  enum Kind { kProceed, kStopSilently, kAlert } kind = kStopSilently;
  std::string alert;
  static StepEnd proceed() { return {kProceed, {}}; }
  static StepEnd silent() { return {kStopSilently, {}}; }
  static StepEnd alertWith(std::string text) { return {kAlert, std::move(text)}; }
};

// Step 1: the open-system login's answer. `loginUserId` is what
// "loginUserId" becomes (nothing: removed) whenever the answer is an
// envelope; `user` is set only when the step goes on, and then holds both
// "openId" and "eid".
struct OpenLoginReading {
  StepEnd end;
  bool writesLoginUserId = false;
  std::optional<std::string> loginUserId;
  std::shared_ptr<UserDataModel> user;
};
OpenLoginReading readOpenLoginAnswer(bool clientError, const std::string& clientErrorText,
                                     const PUXConnectResult& result);

// Step 3: the cloud authentication's answer (the host error is decided
// before, by the client). `instructions` is set for code 3 with a list.
struct AuthReading {
  StepEnd end;
  std::shared_ptr<AuthDataModel> auth;
  std::shared_ptr<InstructionsDataModel> instructions;
};
AuthReading readAuthAnswer(bool clientError, const std::string& clientErrorText, const PUXConnectResult& result);

// Step 4: the IM token login's answer. `failedWithResult` says the
// delegate's loginFailed: gets the envelope rather than nothing.
struct TokenLoginReading {
  StepEnd end;
  bool failedWithResult = false;
  std::shared_ptr<LoginDataModel> login;
};
TokenLoginReading readTokenLoginAnswer(bool clientError, const std::string& clientErrorText,
                                       const PUXConnectResult& result);

}  // namespace ibrenx_sign_in

// The bridge answers none of the IM logic's delegate operations, so its own
// IM logic never shows the main view; the module controller does that.
class iBrenxLogin : public PUXConnect, public JXBaseLogicDelegate {
 public:
  static constexpr int kMaxAuthRetries = 3;

  static std::shared_ptr<iBrenxLogin> init();

  // Steps 0 to 4; returns at once.
  void loginwithUsername(const std::string& name);
  // Not reached from the entry: the same first step with a password, sent
  // enciphered with the user name as key.
  void loginwithUsernameWithPassWord(const std::string& name, const std::string& password);

  void getTokenDidReceivedsResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void saveLoginDate(const std::shared_ptr<UserDataModel>& user);
  void auth1();
  void authDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);
  void login();
  void loginDidReceivedResult(const std::shared_ptr<OVRServerClient>& client, const PUXConnectResult& result);

  bool hasChangedAccount() const;
  void saveLastAccount();

  void showGetTokenError(const std::string& text);
  void showAuthError(const std::string& text);
  void showLoginError(const std::string& text);

  // The object of "loginSucess": { "key": the entry's arguments }.
  const std::shared_ptr<const platform::Value>& nameDic() const { return nameDic_; }
  void setNameDic(std::shared_ptr<const platform::Value> d) { nameDic_ = std::move(d); }

  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }
  const std::shared_ptr<TesselClient>& clientCloud() const { return clientCloud_; }
  const std::shared_ptr<OVRServerClient>& clientServer() const { return clientServer_; }
  const std::shared_ptr<JXBaseLogic>& JX() const { return JX_; }
  // The sign-in delegate (the one JXOpenConfig holds); not retained.
  std::shared_ptr<OVRLoginDelegate> delegate() const { return delegate_.lock(); }
  int authRetries() const { return authRetries_; }

  // Sign-ins started and not yet ended; each is held here while it runs.
  static size_t runningCount();
  // The line both sign-ins log once an account is in: "signed in as <user
  // name> (<name>, company <company number>)".
  static std::string signedInLogLine();

 protected:
  iBrenxLogin() = default;

 private:
  void startOpenLogin(const std::string& name, const std::string& password);
  // After step 3: what the microblog side keeps of the sign-in, then "loginSucess".
  void storeSignInAndAnnounce();
  void setupXT();
  // Step 0: the previous account signed out when the name is another, the
  // IM logic set up and the name stored.
  void prepareFor(const std::string& name);
  void end();

  std::shared_ptr<const platform::Value> nameDic_;
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<TesselClient> clientCloud_;
  std::shared_ptr<OVRServerClient> clientServer_;
  std::shared_ptr<JXBaseLogic> JX_;
  std::weak_ptr<OVRLoginDelegate> delegate_;
  int authRetries_ = 0;
  // Another account than the stored one is only signed out once the
  // open-system login has accepted the new name: a refused name leaves the
  // previous account, its data and caches as they were.
  std::optional<std::string> preparesAfterOpenLogin_;
  // From step 3's success to "loginSucess": the IM token login's answer,
  // and the end of the sign-in, wait for the announcement.
  bool announcing_ = false;
  bool endAfterAnnouncing_ = false;
  std::optional<std::pair<std::shared_ptr<OVRServerClient>, PUXConnectResult>> tokenAnswerWaiting_;
};
