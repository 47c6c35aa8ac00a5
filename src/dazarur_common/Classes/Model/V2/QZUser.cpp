#include "dazarur_common/Classes/Model/V2/QZUser.h"

#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"

namespace {
constexpr const char* kUserAvatarCacheKey = "avatarCacheKey";
constexpr const char* kVirtualNetwork = "VIRTUAL";
constexpr const char* kCompanyNetwork = "COMPANY";
}  // namespace

bool QZUser::isCurrentSignedUserWithId(const Text& userId) {
  return QZManagerContext::globalManagerContext().userManager().isCurrentUserId(userId);
}

bool QZUser::isInNetwork() const {
  return defaultNetworkType && !defaultNetworkType->empty() && *defaultNetworkType != kVirtualNetwork;
}

bool QZUser::isCompany() const { return isInNetwork() && *defaultNetworkType == kCompanyNetwork; }

bool QZUser::isDefaultAvatar() const {
  return !profileImageUrl || profileImageUrl->find("id=null") != std::string::npos;
}

std::shared_ptr<QZImageSize> QZUser::avatarScaleToSize() const { return QZImageSize::defaultUserAvatarSize(); }

std::optional<std::string> QZUser::getAvatarCacheKey() {
  auto memo = propertyForKey(kUserAvatarCacheKey);
  if (memo.is_string()) return memo.get<std::string>();
  auto loadURL = getAvatarLoadURL();
  if (!loadURL) return std::nullopt;
  std::string key = QZCache::cacheKeyForURL(*loadURL);
  if (key.empty()) return std::nullopt;
  setPropertyForKey(key, kUserAvatarCacheKey);
  return key;
}

void QZUser::removeAvatarCacheKey() { setPropertyForKey(nullptr, kUserAvatarCacheKey); }

bool QZUser::hasImageSource() const { return profileImageUrl && profileImageUrl->size() > 1; }

std::optional<std::string> QZUser::middleImageURL() const {
  return hasImageSource() ? profileImageUrl : std::nullopt;
}

QZImageDataSource::URLs QZUser::middleImageURLs() const {
  if (!hasImageSource()) return std::nullopt;
  return std::vector<std::string>{*profileImageUrl};
}

namespace {
QZUserManager& userUsers() { return QZManagerContext::globalManagerContext().userManager(); }
}  // namespace

// The user manager's cache is shared by the database queue and the main
// thread; it guards itself with its own lock.
std::shared_ptr<QZUser> QZUser::userWithIdDatabase(const Text& userId, platform::db::Database& db) {
  if (!userId) return nullptr;
  if (auto cached = userUsers().userWithUserId(userId)) return cached;
  auto user = QZDudizDAOManager::globalDudizDAOManager().userDAO()->queryUserWithIdDatabase(userId, db);
  if (user) userUsers().addUser(user);
  return user;
}

std::shared_ptr<QZUser> QZUser::userWithNameDatabase(const Text& name, platform::db::Database& db) {
  if (!name) return nullptr;
  if (auto cached = userUsers().userWithUsername(name)) return cached;
  auto user = QZDudizDAOManager::globalDudizDAOManager().userDAO()->queryUserWithNameDatabase(name, db);
  if (user) userUsers().addUser(user);
  return user;
}

void QZUser::syncUserWithIdCompletionBlock(const Text& userId, const UserCompletion& completion) {
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [userId](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().userDAO()->queryUserWithIdDatabase(userId, db);
      },
      [completion](const std::any& result) {
        if (!completion) return;
        auto user = result.has_value() ? std::any_cast<std::shared_ptr<QZUser>>(result) : nullptr;
        completion(user);
      });
}

void QZUser::syncUserWithNameCompletionBlock(const Text& name, const UserCompletion& completion) {
  if (auto cached = userUsers().userWithUsername(name)) {
    if (completion) completion(cached);
    return;
  }
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [name](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().userDAO()->queryUserWithNameDatabase(name, db);
      },
      [completion](const std::any& result) {
        if (!completion) return;
        auto user = result.has_value() ? std::any_cast<std::shared_ptr<QZUser>>(result) : nullptr;
        completion(user);
      });
}
