#pragma once
// The IM settings of one user in one company: "JXSetting_<eId>.archive" in
// the user's folder. Setters do not save; callers call saveSetting.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class JXSetting {
 public:
  static std::shared_ptr<JXSetting> sharedSetting();

  // Binds the settings to a user and a company and reads their file. Ids
  // that are empty or not a single file name are refused.
  void setOpenIdEId(const std::string& openId, const std::string& eId);
  void readSetting();
  void initProperties();
  bool saveSetting();
  void cleanSetting();

  static int intValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static bool boolValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static std::string stringValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value dictionaryValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value arrayValueInSettingForKey(const platform::Value& dict, const std::string& key);

  std::string updateTime;
  platform::Value pubAccountsUpdateTimeDict = platform::Value::object();
  std::string t9UpdateTime;
  std::string grammarId;
  bool orgTree = false;
  int defaultSearchKeyboardType = 0;
  int defaultChatKeyboardType = 0;
  bool isCreate = false;
  std::string paramFetchUpdateTime;
  std::string pubAcctUpdateTime;

  const std::optional<std::string>& openId() const { return openId_; }
  const std::optional<std::string>& eId() const { return eId_; }
  const std::optional<std::string>& filePath() const { return filePath_; }

 private:
  std::optional<std::string> openId_;
  std::optional<std::string> eId_;
  std::optional<std::string> filePath_;
};
