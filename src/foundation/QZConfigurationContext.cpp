/*
 * Chooses the current context and serves configurations from it. A context installed by the setter
 * takes precedence; otherwise one is made on first demand. Within a context, requests by path go
 * through a map from path to configuration, and the factory is asked only on a miss or when
 * caching is declined. Two separate locks are used: one for the installed context, one per context
 * for its map and plist path.
 */
#include "foundation/QZConfigurationContext.h"

#include "foundation/QZConfigurationBase.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Bundle.h"

namespace {

// The slot is allocated once and not deleted, so it stays usable while other static objects are
// destroyed at exit.
ResettableShared<QZConfigurationContext>& currentSlot() {
  static auto* slot = new ResettableShared<QZConfigurationContext>("QZConfigurationContext");
  return *slot;
}

std::mutex& replacedMutex() {
  static std::mutex m;
  return m;
}

// Set by setCurrentConfigurationContext; wins over the lazily made one.
std::shared_ptr<QZConfigurationContext>& replaced() {
  // The reset hook is registered once, on first use. It calls replaced() only when it runs later;
  // calling it during this initialization would re-enter the static being initialized.
  static std::shared_ptr<QZConfigurationContext> slot = [] {
    platform::testing::registerSingletonReset("QZConfigurationContext.replaced", [] {
      std::lock_guard lock(replacedMutex());
      replaced().reset();
    });
    return std::shared_ptr<QZConfigurationContext>();
  }();
  return slot;
}

}  // namespace

QZConfigurationContext::QZConfigurationContext() : factory_(std::make_shared<QZPropertyConfigurationFactory>()) {}

std::shared_ptr<QZConfigurationContext> QZConfigurationContext::init() {
  return std::make_shared<QZConfigurationContext>();
}

std::shared_ptr<QZConfigurationContext> QZConfigurationContext::getCurrentConfigurationContext() {
  {
    std::lock_guard lock(replacedMutex());
    if (auto& r = replaced()) return r;
  }
  return currentSlot().get([] { return init(); });
}

// Passing null removes the installed context, and the lazily made one answers again.
void QZConfigurationContext::setCurrentConfigurationContext(const std::shared_ptr<QZConfigurationContext>& context) {
  std::lock_guard lock(replacedMutex());
  replaced() = context;
}

std::shared_ptr<QZConfiguration> QZConfigurationContext::getDefaultPlistInstance() {
  // The inner block releases mutex_ before getInstanceShouldCache takes it again; std::mutex is
  // not recursive, so holding it across that call would deadlock.
  std::optional<std::string> path;
  {
    std::lock_guard lock(mutex_);
    // A missing file is looked for again next time.
    if (!defaultPlistPath_)
      defaultPlistPath_ = platform::Bundle::mainBundle()->pathForResource(QZConfigurationBase::kPlistName,
                                                                          QZConfigurationBase::kPlistType);
    path = defaultPlistPath_;
  }
  return getInstanceShouldCache(path, true);
}

std::shared_ptr<QZConfiguration> QZConfigurationContext::getInstanceShouldCache(const std::optional<std::string>& path,
                                                                              bool shouldCache) {
  if (!path) return nullptr;
  if (!shouldCache) return factory_->getInstance(path);
  std::lock_guard lock(mutex_);
  if (cached_) {
    auto it = cached_->find(*path);
    if (it != cached_->end()) return it->second;
  }
  // Runs with mutex_ held, so the factory must not call back into this context's locking methods.
  auto configuration = factory_->getInstance(path);
  if (!cached_) cached_.emplace();
  (*cached_)[*path] = configuration;
  return configuration;
}

std::shared_ptr<QZConfiguration> QZConfigurationContext::getInstance() { return factory_->getInstance(); }

// Shares the map with path lookups: an entry stored under a path is what getInstanceShouldCache
// returns for that path, and an existing entry is replaced.
void QZConfigurationContext::cacheConfigurationForKey(const std::shared_ptr<QZConfiguration>& configuration,
                                                      const std::string& key) {
  if (!configuration) return;
  std::lock_guard lock(mutex_);
  if (!cached_) cached_.emplace();
  (*cached_)[key] = configuration;
}

// Objects already handed out live on with their holders. The remembered plist path stays, so the
// next default request loads from it without a new bundle lookup.
void QZConfigurationContext::clearAllCachedConfigurations() {
  std::lock_guard lock(mutex_);
  cached_.reset();
}

std::optional<std::map<std::string, std::shared_ptr<QZConfiguration>>> QZConfigurationContext::cachedConfigurations()
    const {
  std::lock_guard lock(mutex_);
  return cached_;
}
