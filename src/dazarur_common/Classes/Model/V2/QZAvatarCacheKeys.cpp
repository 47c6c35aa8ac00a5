/*
 * Answers from the record's memo when it holds a string, and otherwise derives the key and stores
 * it.
 */
#include "dazarur_common/Classes/Model/V2/QZAvatarCacheKeys.h"

#include "dazarur_common/Classes/Database/QZCache.h"

namespace QZAvatarCacheKeys {

std::optional<std::string> memoCacheKey(QZObject& record, const std::string& memoKey,
                                        const std::optional<std::string>& url) {
  auto memo = record.propertyForKey(memoKey);
  if (memo.is_string()) return memo.get<std::string>();
  if (!url) return std::nullopt;
  std::string key = QZCache::cacheKeyForURL(*url);
  // An empty key is not stored, so a later call tries again.
  if (key.empty()) return std::nullopt;
  record.setPropertyForKey(key, memoKey);
  return key;
}

}  // namespace QZAvatarCacheKeys
