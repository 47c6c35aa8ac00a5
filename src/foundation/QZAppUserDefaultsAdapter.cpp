/*
 * Creates the store that the adapter forwards to, and logs a fixed line before each removal is
 * passed on.
 */
#include "foundation/QZAppUserDefaultsAdapter.h"

#include "foundation/QZAppUserDefaultsCache.h"
#include "platform/core/Log.h"

QZAppUserDefaultsAdapter::QZAppUserDefaultsAdapter() : store_(QZAppUserDefaultsCache::init()) {}

void QZAppUserDefaultsAdapter::removeObjectForKey(const std::string& key) {
  platform::log::debug("QZAppUserDefaultsAdapter", kRemoveLogLine);
  store_->removeObjectForKey(key);
}
