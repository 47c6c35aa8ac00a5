#include "dazarur_common/Classes/Services/Model/QZSession.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/UserDefaults.h"

std::shared_ptr<QZSession> QZSession::globalSession() {
  static auto* slot = new ResettableShared<QZSession>("QZSession");
  return slot->get([] { return std::make_shared<QZSession>(); });
}

std::optional<platform::Value> QZSession::getPropertyForKeyFromMemoryCache(const std::optional<std::string>& key,
                                                                           bool fromMemoryCache) {
  if (!key) return std::nullopt;
  if (fromMemoryCache) {
    std::lock_guard lock(mutex_);
    if (auto it = memory_.find(*key); it != memory_.end()) return it->second;
  }
  return platform::UserDefaults::standardUserDefaults()->objectForKey(*key);
}

void QZSession::savePropertyForKeyStoreToMemoryCache(const std::optional<platform::Value>& value,
                                                     const std::optional<std::string>& key, bool storeToMemoryCache) {
  if (!value || !key) return;
  auto defaults = platform::UserDefaults::standardUserDefaults();
  if (defaults->setObjectForKey(value, *key)) (void)defaults->synchronize();
  if (storeToMemoryCache) {
    std::lock_guard lock(mutex_);
    memory_[*key] = *value;
  }
}

void QZSession::removePropertyForKeyClearCache(const std::optional<std::string>& key, bool clearCache) {
  if (!key) return;
  {
    std::lock_guard lock(mutex_);
    memory_.erase(*key);
  }
  if (clearCache) {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(*key);
    (void)defaults->synchronize();
  }
}
