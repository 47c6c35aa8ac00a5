#pragma once
// The signed-in user and the in-memory cache of users met so far.
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"

#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"

class QZAuthToken;
class QZUser;

class QZUserManager {
 public:
  std::optional<std::string> currentUserId() const;
  void setCurrentUserId(const std::optional<std::string>& userId);
  // The held user, else the cached user of the current id.
  std::shared_ptr<QZUser> currentUser() const;
  void setCurrentUser(const std::shared_ptr<QZUser>& user);
  bool isCurrentUserId(const std::optional<std::string>& userId) const;

  std::shared_ptr<QZUser> userWithUserId(const std::optional<std::string>& userId) const;
  std::shared_ptr<QZUser> userWithUsername(const std::optional<std::string>& username) const;
  void addUser(const std::shared_ptr<QZUser>& user);

  // The signed-in user has no company domain.
  bool isPublicUser() const;

  // The OAuth access token of the signed-in user.
  std::shared_ptr<QZAuthToken> accessToken() const;
  void setAccessToken(const std::shared_ptr<QZAuthToken>& token);
  // "eid", "userName" and "password" of the last sign-in, for the silent
  // re-sign-in; kept in memory here (the store writes the password only to
  // the secure credential store).
  platform::Value verifyCache() const;
  void setVerifyCache(const platform::Value& cache);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> currentUserId_;
  std::shared_ptr<QZUser> currentUser_;
  std::map<std::string, std::shared_ptr<QZUser>> users_;
  std::shared_ptr<QZAuthToken> accessToken_;
  platform::Value verifyCache_ = platform::Value::object();
};

class QZManagerContext {
 public:
  static QZManagerContext& globalManagerContext();
  QZUserManager& userManager() { return userManager_; }
  QZCommunityManager& communityManager() { return communityManager_; }

 private:
  QZUserManager userManager_;
  QZCommunityManager communityManager_;
};
