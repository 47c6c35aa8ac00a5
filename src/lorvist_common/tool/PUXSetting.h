#pragma once
// The process-wide settings of the signed-in account, kept in the keyed
// archive "PUXSetting.archive" in the module folder; the password and the
// access token live in the credential store, never in the file. Setters do
// not save: callers call saveSetting.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class PUXSetting {
 public:
  static constexpr const char* kArchiveFileName = "PUXSetting.archive";
  static constexpr const char* kParamChangedNotification = "PUXSettingParamChangedNotification";
  // The credential-store service of the IM account's secrets.
  static constexpr const char* kCredentialService = "lorvist.im.account";

  static std::shared_ptr<PUXSetting> sharedSetting();
  static std::shared_ptr<PUXSetting> getSetting() { return sharedSetting(); }

  void initProperties();
  // Nothing is written while the demo account is signed in.
  bool saveSetting();
  void clearSetting();
  // Sign-out: forgets the secrets and the server state, keeps company and user name.
  void cleanUpAccount();

  // Nothing when there are no parameters at all.
  const std::shared_ptr<const platform::Value>& params() const { return params_; }
  // Posts the change notification unless it is the dictionary already held.
  void setParams(std::shared_ptr<const platform::Value> params);
  void setParams(const platform::Value& params) { setParams(std::make_shared<const platform::Value>(params)); }

  // Switches derived from the server parameters and application configurations.
  bool isIntergrationMode() const;
  bool isNetworkAddress() const;
  bool isInviteApprove() const;
  std::optional<platform::Value> hasInvitePermission() const;
  std::optional<std::string> bossTalkShowId() const;
  std::optional<std::string> funcswitch() const;
  bool contactStyle() const;
  bool allowCopyFromDudiz() const;
  bool allowCopyFromChat() const;
  bool allowShareFromChat() const;
  bool allowMobileShare() const;
  bool openWaterMark() const;
  std::string groupManageAppId() const;
  std::string mySignAppId() const;
  std::string assistantPubAccId() const;

  // Typed readers: the value when it has the asked kind, else 0, NO, "", {} or [].
  static int intValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static bool boolValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static std::string stringValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value dictionaryValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value arrayValueInSettingForKey(const platform::Value& dict, const std::string& key);

  std::string cust3gNo;
  std::string customerName;
  std::string userName;
  std::string password;
  std::string welcome;
  int security = 0;
  platform::Value logoUpdateTimes = platform::Value::object();
  std::string accessToken;
  std::string jxOpen;
  bool MDMhasFinishLogin = false;
  bool isLoginCheck = false;
  platform::Value publicKeys = platform::Value::object();
  bool hasFinishLogin = false;
  std::string appDownloadURL;
  std::string feedBackUpdateTime;
  int bindPhoneFlag = 0;
  int bindEmailFlag = 0;
  int showAvatarFlag = 0;
  platform::Value appConfigs = platform::Value::object();

  // Base URL of the company IM server; empty after sign-out.
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }

  std::string filePath() const;

 private:
  void load();
  bool paramIsSet(const char* key) const;
  bool shareSwitch(size_t position) const;

  std::shared_ptr<const platform::Value> params_ = std::make_shared<const platform::Value>(platform::Value::object());
  std::string url_;
};
