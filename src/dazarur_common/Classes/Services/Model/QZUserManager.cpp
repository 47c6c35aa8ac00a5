/*
 * Holds the signed-in state behind one mutex and moves it between memory, the user defaults and
 * the credential store. Loading fills the fields once at init; after that the setters change
 * memory only, until storeUserData writes a snapshot out. Signing out therefore takes two calls,
 * reset for memory and cleanUserData for the stores. User records take another path:
 * setCurrentUser puts them in the map and the database, and currentUser looks through the same
 * layers in turn. The mutex is not recursive, so store, database and service calls, and calls
 * between locking methods, are made with it released.
 */
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"

#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"

namespace {

// The one entry of the verify cache that must stay out of the archive: storeUserData moves it to
// the credential store, retrieveUserData puts it back and reset drops it.
constexpr const char* kPasswordKey = "password";

// A missing key and a value that is not a text both give nothing, so a damaged archive or token
// reads as absent fields instead of failing in get.
std::optional<std::string> userManagerTextOf(const platform::Value& map, const char* key) {
  const platform::Value* v = platform::find(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// An adapter of its own over the same store: the managers are made before
// the services context may be (which reads the allowed action paths).
QZAppUserDefaultsAdapter& userManagerDefaults() {
  // Made on the first call and never freed, so a manager destroyed late at exit can still reach
  // it.
  static auto* adapter = new std::shared_ptr<QZAppUserDefaultsAdapter>(QZAppUserDefaultsAdapter::init());
  return **adapter;
}

platform::CredentialStore& credentials() { return *platform::CredentialStore::shared(); }

// The access token and the password together, in one write of the store;
// a missing one is removed.
void storeSecrets(const std::optional<std::string>& token, const std::optional<std::string>& password) {
  auto change = [](const char* account, const std::optional<std::string>& value) {
    return platform::CredentialStore::Change{
        QZUserManager::kCredentialService, account,
        value ? std::optional<platform::Data>(platform::Data::fromString(*value)) : std::nullopt};
  };
  // A refusal is only logged: callers get no result, and the values in memory stay as they were.
  if (!credentials().apply({change(QZUserManager::kSignedUserAccessTokenKey, token),
                            change(QZUserManager::kSignedUserInfoCacheKey, password)}))
    platform::log::error("QZUserManager", "The credential store refused an account entry");
}

}  // namespace

std::shared_ptr<QZUserManager> QZUserManager::init() {
  auto manager = std::make_shared<QZUserManager>();
  manager->retrieveUserData();
  // The observer holds a weak pointer, so the notification centre does not keep the manager alive.
  std::weak_ptr<QZUserManager> weak = manager;
  platform::NotificationCenter::defaultCenter().addObserver(
      manager.get(), platform::kApplicationDidReceiveMemoryWarningNotification, {},
      [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->didReceiveMemoryWarning();
      });
  return manager;
}

QZUserManager::~QZUserManager() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Without an archive in the defaults this returns before touching any field or reading the
// secrets. An archive that does not decode to a map counts as an empty one: the id and domain
// become nothing, but the token is still loaded.
void QZUserManager::retrieveUserData() {
  auto data = userManagerDefaults().dataForKey(kAccountSettingsKey);
  if (!data) return;
  auto archive = platform::KeyedArchiver::unarchiveObjectWithData(*data);
  platform::Value map = archive.ok() && archive.value && archive.value->is_object() ? *archive.value
                                                                                     : platform::Value::object();
  std::optional<std::string> tokenText = credentials().string(kCredentialService, kSignedUserAccessTokenKey);
  std::optional<std::string> password = credentials().string(kCredentialService, kSignedUserInfoCacheKey);
  std::shared_ptr<QZAuthToken> token;
  // The token is stored as a JSON object with its two halves. Text that does not parse to an
  // object leaves the token null, and isSigned then answers false.
  if (tokenText) {
    auto json = platform::json::parse(*tokenText);
    if (json && json->is_object())
      token = QZAuthToken::initWithKeySecret(userManagerTextOf(*json, QZAuthToken::kKeyTokenKey),
                                             userManagerTextOf(*json, QZAuthToken::kSecretTokenKey));
  }
  std::lock_guard lock(mutex_);
  currentUserId_ = userManagerTextOf(map, kSignedUserIdKey);
  currentUserCompanyDomain_ = userManagerTextOf(map, kSignedUserCompanyDomainKey);
  const platform::Value* cache = platform::find(map, kSignedUserInfoCacheKey);
  // The verify cache is kept an object, whatever the archive held. The password is put back only
  // into a cache that was really stored, not into the empty substitute.
  verifyCache_ = cache && cache->is_object() ? *cache : platform::Value::object();
  if (cache && cache->is_object() && password) verifyCache_[kPasswordKey] = *password;
  accessToken_ = token;
}

void QZUserManager::storeUserData() {
  platform::Value map = platform::Value::object();
  std::optional<std::string> password;
  std::shared_ptr<QZAuthToken> token;
  {
    // The fields are copied out together under the lock, so the archive and the secrets describe
    // the same moment. An absent id or domain gets no key at all and reads back as nothing.
    std::lock_guard lock(mutex_);
    if (currentUserId_) map[kSignedUserIdKey] = *currentUserId_;
    if (currentUserCompanyDomain_) map[kSignedUserCompanyDomainKey] = *currentUserCompanyDomain_;
    // A copy, because the password is erased from what is archived while the live cache must keep
    // it for the silent sign-in.
    platform::Value cache = verifyCache_;
    password = userManagerTextOf(cache, kPasswordKey);
    if (cache.is_object()) cache.erase(kPasswordKey);
    map[kSignedUserInfoCacheKey] = cache;
    token = accessToken_;
  }
  if (auto data = platform::KeyedArchiver::archivedDataWithRootValue(map))
    userManagerDefaults().storeObjectForKey(platform::valueFromData(*data), kAccountSettingsKey);
  // No token leaves this empty, which makes storeSecrets remove the entry. A token with one half
  // missing is written with "" for that half.
  std::optional<std::string> tokenText;
  if (token)
    tokenText = platform::json::write(platform::Value{{QZAuthToken::kKeyTokenKey, token->keyToken().value_or("")},
                                                      {QZAuthToken::kSecretTokenKey, token->secretToken().value_or("")}});
  storeSecrets(tokenText, password);
}

// A storeUserData after this would write back whatever memory still holds, so reset has to come
// before any further store.
void QZUserManager::cleanUserData() {
  userManagerDefaults().removeObjectForKey(kAccountSettingsKey);
  storeSecrets(std::nullopt, std::nullopt);
}

void QZUserManager::updateCurrentUser() {
  auto query = QZQuery::query();
  query->setParameterStringValue("user_id", currentUserId());
  std::weak_ptr<QZUserManager> weak = weak_from_this();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kUserShowAction), query, nullptr,
      [weak](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        // The pointer form of any_cast gives null instead of throwing when the answer holds
        // something else. Together with the check for a null user, this keeps the held user on a
        // failed fetch.
        const auto* user = std::any_cast<std::shared_ptr<QZUser>>(&results);
        if (auto self = weak.lock(); self && user && *user) self->setCurrentUser(*user);
      });
}

std::optional<std::string> QZUserManager::currentUserId() const {
  std::lock_guard lock(mutex_);
  return currentUserId_;
}

// Changes the id alone. A user record already held stays, and currentUser goes on returning it
// until setCurrentUser or reset.
void QZUserManager::setCurrentUserId(const std::optional<std::string>& userId) {
  std::lock_guard lock(mutex_);
  currentUserId_ = userId;
}

std::optional<std::string> QZUserManager::currentUserCompanyDomain() const {
  std::lock_guard lock(mutex_);
  return currentUserCompanyDomain_;
}

void QZUserManager::setCurrentUserCompanyDomain(const std::optional<std::string>& domain) {
  std::lock_guard lock(mutex_);
  currentUserCompanyDomain_ = domain;
}

// Each step that finds a user also holds it in currentUser_, so later calls end at the first
// check. When no step finds one, the next call searches again.
std::shared_ptr<QZUser> QZUserManager::currentUser() {
  std::optional<std::string> id;
  {
    std::lock_guard lock(mutex_);
    if (currentUser_) return currentUser_;
    if (!currentUserId_) return nullptr;
    if (auto it = users_.find(*currentUserId_); it != users_.end()) return currentUser_ = it->second;
    id = currentUserId_;
  }
  // The database is read only from the main thread: a caller already on
  // the database queue would wait for itself.
  if (!platform::isMainThread()) return nullptr;
  std::shared_ptr<QZUser> stored;
  // This must be the waiting form: the completion block writes the local `stored` by reference,
  // and it is read right below.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [id](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().userDAO()->queryUserWithIdDatabase(id, db);
      },
      [&stored](const std::any& result) {
        if (const auto* user = std::any_cast<std::shared_ptr<QZUser>>(&result)) stored = *user;
      });
  std::lock_guard lock(mutex_);
  // The lock was open during the query, so another thread may have set a user meanwhile; that
  // newer one wins over the stored row.
  if (!currentUser_) currentUser_ = stored;
  return currentUser_;
}

void QZUserManager::setCurrentUser(const std::shared_ptr<QZUser>& user) {
  {
    std::lock_guard lock(mutex_);
    // Compares pointers, not contents: setting the held object again after editing it neither
    // caches nor saves it. Null only clears the held user; the map and the database keep their
    // records.
    if (user == currentUser_) return;
    currentUser_ = user;
  }
  // Called after the lock scope has closed, since addUser takes the same mutex.
  addUser(user);
  // The user is taken now, on the caller's thread: the database block must
  // not go back through the lazy getter (that would wait on its own queue).
  if (!user) return;
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [user](platform::db::Database& db) -> std::any {
        QZDudizDAOManager::globalDudizDAOManager().userDAO()->saveUserDatabase(user, db);
        return {};
      },
      nullptr);
}

// Two missing ids do not match: with nobody signed in the answer is false for every argument.
bool QZUserManager::isCurrentUserId(const std::optional<std::string>& userId) const {
  std::lock_guard lock(mutex_);
  return userId && currentUserId_ && *userId == *currentUserId_;
}

bool QZUserManager::isPublicUser() const {
  std::lock_guard lock(mutex_);
  return !currentUserCompanyDomain_ || currentUserCompanyDomain_->empty();
}

bool QZUserManager::isSigned() const {
  std::lock_guard lock(mutex_);
  return accessToken_ && accessToken_->isValid();
}

// Hands over the token held at this moment. A token set later reaches the context only through
// another call.
void QZUserManager::updateAuthorizationForServicesContext() {
  auto authorization = QZXAuthAuthorization::init();
  authorization->setAccessToken(accessToken());
  QZDudizServicesContext::defaultContext()->updateAuthorization(authorization);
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
  // A walk over the whole map in order of user id, where the first match wins. Records are
  // dereferenced unchecked, so a map given to setUserCache must hold no null users.
  for (const auto& [id, user] : users_)
    if (user->username == username) return user;
  return nullptr;
}

// A user without an id has no key and is dropped; a record already under the same id is replaced.
void QZUserManager::addUser(const std::shared_ptr<QZUser>& user) {
  if (!user || !user->userId) return;
  std::lock_guard lock(mutex_);
  users_[*user->userId] = user;
}

// Goes by the id alone, so it removes whichever record is cached under it, even another object.
// The held current user is not affected.
void QZUserManager::removeUser(const std::shared_ptr<QZUser>& user) {
  if (user) removeUserWithId(user->userId);
}

void QZUserManager::removeUserWithId(const std::optional<std::string>& userId) {
  if (!userId) return;
  std::lock_guard lock(mutex_);
  users_.erase(*userId);
}

std::map<std::string, std::shared_ptr<QZUser>> QZUserManager::userCache() const {
  std::lock_guard lock(mutex_);
  return users_;
}

void QZUserManager::setUserCache(std::map<std::string, std::shared_ptr<QZUser>> cache) {
  std::lock_guard lock(mutex_);
  users_ = std::move(cache);
}

void QZUserManager::reset() {
  std::lock_guard lock(mutex_);
  currentUserId_.reset();
  currentUserCompanyDomain_.reset();
  currentUser_.reset();
  accessToken_.reset();
  users_.clear();
  // The user name and company stay for the next sign-in screen; the
  // password goes, so nothing signs the user back in on its own.
  if (verifyCache_.is_object()) verifyCache_.erase(kPasswordKey);
}

void QZUserManager::didReceiveMemoryWarning() {
  std::lock_guard lock(mutex_);
  // The current user is held apart from the map and survives; the others must be added again.
  users_.clear();
}

std::shared_ptr<QZAuthToken> QZUserManager::accessToken() const {
  std::lock_guard lock(mutex_);
  return accessToken_;
}

void QZUserManager::setAccessToken(const std::shared_ptr<QZAuthToken>& token) {
  std::lock_guard lock(mutex_);
  accessToken_ = token;
}

// The copy includes the password while one is held, so it must not be archived as it is.
platform::Value QZUserManager::verifyCache() const {
  std::lock_guard lock(mutex_);
  return verifyCache_;
}

void QZUserManager::setVerifyCache(const platform::Value& cache) {
  std::lock_guard lock(mutex_);
  verifyCache_ = cache.is_object() ? cache : platform::Value::object();
}
