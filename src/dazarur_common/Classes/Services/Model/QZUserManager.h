#pragma once
// Who is signed in to the microblog side: the user id and company domain,
// the OAuth access token, the signed user's record, an in-memory cache of
// other users, and the verify cache ("eid", "userName", "password" of the
// last sign-in) that the silent re-sign-in reads.
//
// Persistent form: the id, the domain and the verify cache without its
// password are a keyed archive under "qz.um.accountSettings" in the user
// defaults; the access token and the password live only in the secure
// credential store.
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QZAuthToken;
class QZUser;

class QZUserManager : public std::enable_shared_from_this<QZUserManager> {
 public:
  static constexpr const char* kAccountSettingsKey = "qz.um.accountSettings";
  static constexpr const char* kSignedUserIdKey = "qz.um.signedUserId";
  static constexpr const char* kSignedUserCompanyDomainKey = "qz.um.signedUserCompanyDomain";
  static constexpr const char* kSignedUserInfoCacheKey = "qz.um.signedUserInfoCache";
  static constexpr const char* kSignedUserAccessTokenKey = "qz.um.signedUserAccessToken";
  // The credential-store service of these entries (one per owner).
  static constexpr const char* kCredentialService = "qz.um";
  static constexpr const char* kUserShowAction = "/users/:show";

  // Loads the account settings and empties the user cache on memory warnings.
  static std::shared_ptr<QZUserManager> init();
  QZUserManager() = default;
  ~QZUserManager();
  QZUserManager(const QZUserManager&) = delete;
  QZUserManager& operator=(const QZUserManager&) = delete;

  void retrieveUserData();
  void storeUserData();
  // Removes the stored settings and both secret entries; memory stays.
  void cleanUserData();
  // Fetches the signed user again; a failure changes nothing.
  void updateCurrentUser();

  std::optional<std::string> currentUserId() const;
  void setCurrentUserId(const std::optional<std::string>& userId);
  std::optional<std::string> currentUserCompanyDomain() const;
  void setCurrentUserCompanyDomain(const std::optional<std::string>& domain);
  // The held user, else the cached one of the current id, else (on the main
  // thread) the stored row of the open database.
  std::shared_ptr<QZUser> currentUser();
  // Holds and caches the user and saves it into the open database.
  void setCurrentUser(const std::shared_ptr<QZUser>& user);
  bool isCurrentUserId(const std::optional<std::string>& userId) const;
  bool isPublicUser() const;
  bool isSigned() const;
  // Signs every later authorised request with `accessToken`.
  void updateAuthorizationForServicesContext();

  std::shared_ptr<QZUser> userWithUserId(const std::optional<std::string>& userId) const;
  std::shared_ptr<QZUser> userWithUsername(const std::optional<std::string>& username) const;
  void addUser(const std::shared_ptr<QZUser>& user);
  void removeUser(const std::shared_ptr<QZUser>& user);
  void removeUserWithId(const std::optional<std::string>& userId);
  std::map<std::string, std::shared_ptr<QZUser>> userCache() const;
  void setUserCache(std::map<std::string, std::shared_ptr<QZUser>> cache);

  // Nobody signed in; the verify cache stays.
  void reset();
  void didReceiveMemoryWarning();

  std::shared_ptr<QZAuthToken> accessToken() const;
  void setAccessToken(const std::shared_ptr<QZAuthToken>& token);
  platform::Value verifyCache() const;
  void setVerifyCache(const platform::Value& cache);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> currentUserId_;
  std::optional<std::string> currentUserCompanyDomain_;
  std::shared_ptr<QZUser> currentUser_;
  std::map<std::string, std::shared_ptr<QZUser>> users_;
  std::shared_ptr<QZAuthToken> accessToken_;
  platform::Value verifyCache_ = platform::Value::object();
};

// Callers reach the managers through the context.
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
