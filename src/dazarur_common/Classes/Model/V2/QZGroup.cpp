/*
 * Gives a group its avatar size and a cache key for its profile image, held as a property of the
 * group, so setting that property to null drops the key.
 */
#include "dazarur_common/Classes/Model/V2/QZGroup.h"

#include "dazarur_common/Classes/Model/V2/QZAvatarCacheKeys.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"

namespace {
constexpr const char* kGroupAvatarCacheKey = "avatarCacheKey";
}  // namespace

std::shared_ptr<QZImageSize> QZGroup::avatarScaleToSize() const { return QZImageSize::defaultGroupAvatarSize(); }

std::optional<std::string> QZGroup::getAvatarCacheKey() {
  return QZAvatarCacheKeys::memoCacheKey(*this, kGroupAvatarCacheKey, profileImageURL);
}

void QZGroup::removeAvatarCacheKey() { setPropertyForKey(nullptr, kGroupAvatarCacheKey); }
