/*
 * Loads the kept login record when a manager is created, and writes it back only when store is
 * called. The methods take their own shared pointer through the locked accessors, so archiving and
 * logging run outside the lock; the lock guards the pointer, not the record's fields.
 */
#include "auth/QZSVNManager.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

namespace {
constexpr const char* kSvnTag = "QZSVNManager";

std::shared_ptr<QZAppUserDefaultsAdapter> svnSettingsStore() {
  return QZDudizServicesContext::defaultContext()->userDefaultsAdapter();
}
}  // namespace

std::shared_ptr<QZSVNManager> QZSVNManager::init() {
  auto manager = std::make_shared<QZSVNManager>();
  manager->retrieveUserData();
  return manager;
}

// With no store or no saved data the record in memory stays as it is. Saved data that fails to
// unarchive replaces it with null.
void QZSVNManager::retrieveUserData() {
  auto store = svnSettingsStore();
  if (!store) return;
  auto data = store->dataForKey(kSettingKey);
  if (!data) return;
  platform::log::info(kSvnTag, kRetrievedLog);
  auto result = platform::KeyedArchiver::unarchiveObjectWithData(*data);
  setSvnLoginItem(result.ok() ? result.objectOfClass<QZSVNLoginItem>() : nullptr);
}

bool QZSVNManager::isSign(const std::shared_ptr<QZSVNLoginItem>& other) const {
  auto kept = svnLoginItem();
  // The record's description leaves its password out.
  platform::log::debug(kSvnTag, "svnloginItem_ = " + (kept ? kept->description() : std::string("(none)")));
  platform::log::debug(kSvnTag, "svnloginItme_.userName = " + (kept ? kept->userName.value_or("") : std::string()));
  platform::log::debug(kSvnTag, "svnloginItmeuserName = " + (other ? other->userName.value_or("") : std::string()));
  return kept && other && kept->userName == other->userName;
}

void QZSVNManager::store() {
  auto item = svnLoginItem();
  std::optional<platform::Data> data;
  if (item) data = platform::KeyedArchiver::archivedDataWithRootObject(*item);
  // Without a record, or when archiving fails, the earlier saved value is left in place; setting a
  // null record and storing it therefore does not erase anything.
  if (!data) {
    platform::log::info(kSvnTag, kStoreFailedLog);
    return;
  }
  if (auto store = svnSettingsStore()) {
    store->storeObjectForKey(platform::valueFromData(*data), kSettingKey);
    platform::log::info(kSvnTag, kStoredLog);
  }
}
