#pragma once
// The process-wide property store of the microblog side with two levels:
// memory, and persistently the user defaults. The signed user's password
// is the one entry whose persistent level is the secure credential store.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QZQuery;
class QZStatus;

class QZSession : public QZObject {
 public:
  static constexpr const char* kTimelineTypeKey = "qz:user_selected_timeline_type";
  static constexpr const char* kReadPatternKey = "qz:read_pattern";
  static constexpr const char* kCurrentUserNameKey = "qz:current_user_name_key";
  static constexpr const char* kCurrentUserPasswordKey = "qz:current_user_password_key";
  static constexpr const char* kUserIsSigningKey = "qz:user_is_signing";
  static constexpr const char* kUnsendedStatusFormat = "%@_un_sended";
  static constexpr const char* kRemoteNotificationUserInfoKey = "com.marnoke.remote_notification.userinfo";
  static constexpr const char* kThirdAuthQueryKey = "qz:3rd_auth_query";
  // The credential-store service of the session's secret entry.
  static constexpr const char* kCredentialService = "qz.session";

  static std::shared_ptr<QZSession> globalSession();
  static void setGlobalSession(const std::shared_ptr<QZSession>& session);
  // Loads the stored presentation pattern.
  static std::shared_ptr<QZSession> init();

  // With the flag, the value in memory when there is one; otherwise the
  // persistent one. Nothing for no key.
  std::optional<platform::Value> getPropertyForKeyFromMemoryCache(const std::optional<std::string>& key,
                                                                  bool fromMemoryCache);
  // With a value and a key, writes the persistent value; with the flag also
  // the one in memory.
  void savePropertyForKeyStoreToMemoryCache(const std::optional<platform::Value>& value,
                                            const std::optional<std::string>& key, bool storeToMemoryCache);
  // Removes the value in memory; with the flag the persistent one too.
  void removePropertyForKeyClearCache(const std::optional<std::string>& key, bool clearCache);
  // Memory level only (records are kept as objects there).
  void setProperty(const std::optional<platform::Value>& value, const std::string& key);
  std::optional<platform::Value> property(const std::string& key) const;
  void setObjectProperty(const std::shared_ptr<void>& object, const std::string& key);
  std::shared_ptr<void> objectProperty(const std::string& key) const;

  bool getTimelineType(unsigned* type);
  // Types 3 and 4 are never kept; `timelineType` is not changed.
  void saveTimelineType(unsigned type);
  bool getTimelinePresentaionPattern(unsigned* pattern);
  void saveTimelinePresentationPattern(unsigned pattern);
  // The global session's type: the stored one, else 1.
  void resetTimelineTypeFromLocal();

  // Kept per community (the current company's network).
  void setUnsendedStatus(const std::shared_ptr<QZStatus>& status);
  std::shared_ptr<QZStatus> unsendedStatus() const;
  std::shared_ptr<QZQuery> thirdAuthQuery() const;

  void clearSessionOnSignOut();

  unsigned timelineType() const { return timelineType_; }
  void setTimelineType(unsigned t) { timelineType_ = t; }
  unsigned timelinePresentationPattern() const { return timelinePresentationPattern_; }
  void setTimelinePresentationPattern(unsigned p) { timelinePresentationPattern_ = p; }

 private:
  static std::string unsendedStatusKey();

  mutable std::mutex mutex_;
  std::map<std::string, platform::Value> memory_;
  std::map<std::string, std::shared_ptr<void>> objects_;
  unsigned timelineType_ = 0;
  unsigned timelinePresentationPattern_ = 0;
};
