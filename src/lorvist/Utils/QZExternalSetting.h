#pragma once
// Sync times of external contacts, the last-read time of their messages and
// the count of pending friend requests of one user: "external.archive" in the
// user's folder. Setters do not save; callers call saveSetting.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZExternalSetting {
 public:
  static constexpr const char* kCountChangedNotification = "ExtFriendsApplyCountChangedNotification";
  static constexpr const char* kCountKey = "extFriendsApplyCount";

  static std::shared_ptr<QZExternalSetting> sharedSetting();

  // Binds the setting to a user and reads its file. An id that is empty or
  // not a single file name is refused.
  void setOpenId(const std::string& openId);
  // Points the file at the open user's folder again (after the module folder
  // moved); nothing when no user is open.
  void updateFilePath();
  void readSetting();
  void initProperties();
  bool saveSetting();
  void cleanSetting();

  int extFriendsApplyCount() const { return extFriendsApplyCount_; }
  // Posts kCountChangedNotification with {"extFriendsApplyCount": count}
  // when the count changes.
  void setExtFriendsApplyCount(int count);

  static int intValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static long long longValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static bool boolValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static std::string stringValueInSettingForKey(const platform::Value& dict, const std::string& key);
  // The number as stored, else the number 0.
  static platform::Value numberValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value dictionaryValueInSettingForKey(const platform::Value& dict, const std::string& key);
  static platform::Value arrayValueInSettingForKey(const platform::Value& dict, const std::string& key);

  std::string extPersonUpdateTime;
  std::string extGroupUpdateTime;
  std::string extMsgLastReadUpdateTime;

  const std::optional<std::string>& openId() const { return openId_; }
  const std::optional<std::string>& filePath() const { return filePath_; }

 private:
  int extFriendsApplyCount_ = 0;
  std::optional<std::string> openId_;
  std::optional<std::string> filePath_;
};
