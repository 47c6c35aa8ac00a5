#pragma once
// The process-wide property store of the microblog side: values kept in
// memory and, persistently, in the user defaults.
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QZSession {
 public:
  static std::shared_ptr<QZSession> globalSession();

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

 private:
  std::mutex mutex_;
  std::map<std::string, platform::Value> memory_;
};
