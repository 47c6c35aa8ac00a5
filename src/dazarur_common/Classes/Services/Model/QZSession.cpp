#include "dazarur_common/Classes/Services/Model/QZSession.h"

#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Format.h"
#include "platform/core/Saturating.h"

namespace {

ResettableShared<QZSession>& slot() {
  static auto* s = new ResettableShared<QZSession>("QZSession");
  return *s;
}
std::mutex& replacedLock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<QZSession>& replaced() {
  static auto* s = [] {
    auto* held = new std::shared_ptr<QZSession>;
    platform::testing::registerSingletonReset("QZSession.replaced", [held] {
      std::lock_guard lock(replacedLock());
      held->reset();
    });
    return held;
  }();
  return *s;
}

QZAppUserDefaultsAdapter& defaults() { return *QZDudizServicesContext::defaultContext()->userDefaultsAdapter(); }

bool isSecretKey(const std::string& key) { return key == QZSession::kCurrentUserPasswordKey; }

std::optional<platform::Value> persistentValue(const std::string& key) {
  if (isSecretKey(key)) {
    auto secret = platform::CredentialStore::shared()->string(QZSession::kCredentialService, key);
    return secret ? std::optional<platform::Value>(*secret) : std::nullopt;
  }
  return defaults().objectForKey(key);
}

void storePersistentValue(const platform::Value& value, const std::string& key) {
  if (isSecretKey(key)) {
    if (value.is_string())
      (void)platform::CredentialStore::shared()->setString(QZSession::kCredentialService, key, value.get<std::string>());
    return;
  }
  defaults().storeObjectForKey(value, key);
}

void removePersistentValue(const std::string& key) {
  if (isSecretKey(key)) {
    (void)platform::CredentialStore::shared()->removeItem(QZSession::kCredentialService, key);
    return;
  }
  defaults().removeObjectForKey(key);
}

bool unsignedOf(const std::optional<platform::Value>& v, unsigned* out) {
  if (!v || !v->is_number()) return false;
  if (out) *out = platform::saturatingCast<unsigned>(v->get<double>());
  return true;
}

}  // namespace

std::shared_ptr<QZSession> QZSession::init() {
  auto session = std::make_shared<QZSession>();
  unsigned pattern = 0;
  if (session->getTimelinePresentaionPattern(&pattern)) session->timelinePresentationPattern_ = pattern;
  return session;
}

std::shared_ptr<QZSession> QZSession::globalSession() {
  {
    std::lock_guard lock(replacedLock());
    if (replaced()) return replaced();
  }
  return slot().get([] { return init(); });
}

void QZSession::setGlobalSession(const std::shared_ptr<QZSession>& session) {
  std::lock_guard lock(replacedLock());
  replaced() = session;
}

std::optional<platform::Value> QZSession::getPropertyForKeyFromMemoryCache(const std::optional<std::string>& key,
                                                                           bool fromMemoryCache) {
  if (!key) return std::nullopt;
  if (fromMemoryCache)
    if (auto v = property(*key)) return v;
  return persistentValue(*key);
}

void QZSession::savePropertyForKeyStoreToMemoryCache(const std::optional<platform::Value>& value,
                                                     const std::optional<std::string>& key, bool storeToMemoryCache) {
  if (!key) return;
  const bool hasValue = value && !value->is_null();
  if (hasValue) storePersistentValue(*value, *key);
  if (storeToMemoryCache) setProperty(hasValue ? value : std::nullopt, *key);
}

void QZSession::removePropertyForKeyClearCache(const std::optional<std::string>& key, bool clearCache) {
  if (!key) return;
  setProperty(std::nullopt, *key);
  if (clearCache) removePersistentValue(*key);
}

void QZSession::setProperty(const std::optional<platform::Value>& value, const std::string& key) {
  std::lock_guard lock(mutex_);
  if (value && !value->is_null())
    memory_[key] = *value;
  else
    memory_.erase(key);
  if (!value) objects_.erase(key);
}

std::optional<platform::Value> QZSession::property(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = memory_.find(key);
  if (it == memory_.end()) return std::nullopt;
  return it->second;
}

void QZSession::setObjectProperty(const std::shared_ptr<void>& object, const std::string& key) {
  std::lock_guard lock(mutex_);
  if (object)
    objects_[key] = object;
  else
    objects_.erase(key);
}

std::shared_ptr<void> QZSession::objectProperty(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = objects_.find(key);
  return it == objects_.end() ? nullptr : it->second;
}

bool QZSession::getTimelineType(unsigned* type) { return unsignedOf(persistentValue(kTimelineTypeKey), type); }

void QZSession::saveTimelineType(unsigned type) {
  if (type == 3 || type == 4) return;
  storePersistentValue(platform::Value(type), kTimelineTypeKey);
}

bool QZSession::getTimelinePresentaionPattern(unsigned* pattern) {
  return unsignedOf(persistentValue(kReadPatternKey), pattern);
}

void QZSession::saveTimelinePresentationPattern(unsigned pattern) {
  timelinePresentationPattern_ = pattern;
  storePersistentValue(platform::Value(pattern), kReadPatternKey);
}

void QZSession::resetTimelineTypeFromLocal() {
  unsigned type = 1;
  if (!getTimelineType(&type)) type = 1;
  globalSession()->timelineType_ = type;
}

std::string QZSession::unsendedStatusKey() {
  auto community = QZManagerContext::globalManagerContext().communityManager().currentCommunity();
  return platform::format(kUnsendedStatusFormat, {community ? community->communityId : std::nullopt});
}

void QZSession::setUnsendedStatus(const std::shared_ptr<QZStatus>& status) {
  setObjectProperty(std::static_pointer_cast<void>(status), unsendedStatusKey());
}

std::shared_ptr<QZStatus> QZSession::unsendedStatus() const {
  return std::static_pointer_cast<QZStatus>(objectProperty(unsendedStatusKey()));
}

std::shared_ptr<QZQuery> QZSession::thirdAuthQuery() const {
  return std::static_pointer_cast<QZQuery>(objectProperty(kThirdAuthQueryKey));
}

void QZSession::clearSessionOnSignOut() {
  timelineType_ = 1;
  timelinePresentationPattern_ = 0;
  for (const char* key : {kTimelineTypeKey, kReadPatternKey, kCurrentUserNameKey, kCurrentUserPasswordKey})
    removePropertyForKeyClearCache(std::string(key), true);
  removePropertyForKeyClearCache(std::string(kUserIsSigningKey), false);
}
