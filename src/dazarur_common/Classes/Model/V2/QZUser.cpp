#include "dazarur_common/Classes/Model/V2/QZUser.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"

namespace {
constexpr const char* kAvatarCacheKey = "avatarCacheKey";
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
  auto memo = propertyForKey(kAvatarCacheKey);
  if (memo.is_string()) return memo.get<std::string>();
  auto loadURL = getAvatarLoadURL();
  if (!loadURL) return std::nullopt;
  std::string key = QZCache::cacheKeyForURL(*loadURL);
  if (key.empty()) return std::nullopt;
  setPropertyForKey(key, kAvatarCacheKey);
  return key;
}

void QZUser::removeAvatarCacheKey() { setPropertyForKey(nullptr, kAvatarCacheKey); }

bool QZUser::hasImageSource() const { return profileImageUrl && profileImageUrl->size() > 1; }

std::optional<std::string> QZUser::middleImageURL() const {
  return hasImageSource() ? profileImageUrl : std::nullopt;
}

QZImageDataSource::URLs QZUser::middleImageURLs() const {
  if (!hasImageSource()) return std::nullopt;
  return std::vector<std::string>{*profileImageUrl};
}
