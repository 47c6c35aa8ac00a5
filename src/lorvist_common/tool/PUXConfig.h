#pragma once
// The process-wide IM connection configuration: "PUXConfig.archive" in the
// module folder holds the plain fields; the sign-in tokens and the signed-in
// user record (which carries the IM and OAuth tokens) live in the
// credential store.
#include "platform/core/Value.h"

#include <memory>
#include <string>
#include <vector>

class PersonSimpleDataModel;
class UserDataModel;

class PUXConfig {
 public:
  static constexpr const char* kArchiveFileName = "PUXConfig.archive";
  static constexpr const char* kUserItem = "config_user";
  static constexpr const char* kLoginTokenItem = "loginToken";
  static constexpr const char* kSsoTokenItem = "ssoToken";
  static constexpr const char* kDefaultHomePage = "/index.html";

  static std::shared_ptr<PUXConfig> sharedConfig();

  void initProperties();
  bool saveConfig();
  // Sign-out: forgets the tokens (the user record's too) and the server state.
  void clearConfig();
  void updateConfig4Param();

  // The signed-in user's person record, looked up in the IM store on demand.
  std::shared_ptr<PersonSimpleDataModel> currentUser();
  void setCurrentUser(std::shared_ptr<PersonSimpleDataModel> person) { currentUser_ = std::move(person); }

  // Orientation names of the information list as the platform's numbers.
  static std::vector<int> parseInterfaceOrientations(const platform::Value& names);

  static int intValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static bool boolValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static std::string stringValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value dictionaryValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value arrayValueInSettingForKey(const platform::Value& dict, const std::string& key);

  // The signed-in user, or none.
  const std::shared_ptr<UserDataModel>& user() const { return user_; }
  void setUser(std::shared_ptr<UserDataModel> user) { user_ = std::move(user); }

  std::string deviceToken;
  std::vector<int> supportedOrientations;
  bool bAutoLogin = true;
  bool bSecurity = false;
  std::string secretKey;
  bool bDemoLogin = false;
  std::string loginToken;
  std::string ssoToken;
  std::string homePage = kDefaultHomePage;
  std::string loginUser;
  int appId = 0;
  std::string instanceName;
  bool TopPeople = false;
  bool isLoginWithOpenAccount = true;

  std::string filePath() const;

 private:
  void load();

  std::shared_ptr<UserDataModel> user_;
  std::shared_ptr<PersonSimpleDataModel> currentUser_;
};
