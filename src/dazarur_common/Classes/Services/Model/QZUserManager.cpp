#include "dazarur_common/Classes/Services/Model/QZUserManager.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"

std::optional<std::string> QZUserManager::currentUserId() const {
  std::lock_guard lock(mutex_);
  return currentUserId_;
}

void QZUserManager::setCurrentUserId(const std::optional<std::string>& userId) {
  std::lock_guard lock(mutex_);
  currentUserId_ = userId;
  if (currentUser_ && currentUser_->userId != userId) currentUser_.reset();
}

std::shared_ptr<QZUser> QZUserManager::currentUser() const {
  std::lock_guard lock(mutex_);
  if (currentUser_) return currentUser_;
  if (!currentUserId_) return nullptr;
  auto it = users_.find(*currentUserId_);
  return it == users_.end() ? nullptr : it->second;
}

void QZUserManager::setCurrentUser(const std::shared_ptr<QZUser>& user) {
  std::lock_guard lock(mutex_);
  currentUser_ = user;
  if (user) currentUserId_ = user->userId;
}

bool QZUserManager::isCurrentUserId(const std::optional<std::string>& userId) const {
  std::lock_guard lock(mutex_);
  return userId && currentUserId_ && *userId == *currentUserId_;
}

std::shared_ptr<QZUser> QZUserManager::userWithUserId(const std::optional<std::string>& userId) const {
  if (!userId) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = users_.find(*userId);
  return it == users_.end() ? nullptr : it->second;
}

std::shared_ptr<QZUser> QZUserManager::userWithUsername(const std::optional<std::string>& username) const {
  if (!username) return nullptr;
  std::lock_guard lock(mutex_);
  for (const auto& [id, user] : users_)
    if (user->username == username) return user;
  return nullptr;
}

void QZUserManager::addUser(const std::shared_ptr<QZUser>& user) {
  if (!user || !user->userId) return;
  std::lock_guard lock(mutex_);
  users_[*user->userId] = user;
}

bool QZUserManager::isPublicUser() const {
  auto user = currentUser();
  return !user || !user->domain || user->domain->empty();
}

QZManagerContext& QZManagerContext::globalManagerContext() {
  static QZManagerContext* context = new QZManagerContext;
  return *context;
}

std::shared_ptr<QZAuthToken> QZUserManager::accessToken() const {
  std::lock_guard lock(mutex_);
  return accessToken_;
}

void QZUserManager::setAccessToken(const std::shared_ptr<QZAuthToken>& token) {
  std::lock_guard lock(mutex_);
  accessToken_ = token;
}

platform::Value QZUserManager::verifyCache() const {
  std::lock_guard lock(mutex_);
  return verifyCache_;
}

void QZUserManager::setVerifyCache(const platform::Value& cache) {
  std::lock_guard lock(mutex_);
  verifyCache_ = cache.is_object() ? cache : platform::Value::object();
}
