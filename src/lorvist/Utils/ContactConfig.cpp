/*
 * Carries the public-account list between memory and the user defaults. Building the shared object
 * unarchives the stored entry, if there is one; a list changed in memory afterwards is not stored
 * until a save archives it. Clearing is a save made without a list.
 */
#include "lorvist/Utils/ContactConfig.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"

namespace {

constexpr const char* kContactConfigTag = "ContactConfig";

ResettableShared<ContactConfig>& shared() {
  static ResettableShared<ContactConfig> instance("ContactConfig");
  return instance;
}

std::shared_ptr<PubAccountListDataModel> storedList() {
  auto data = platform::UserDefaults::standardUserDefaults()->dataForKey(ContactConfig::kPubAccountKey);
  // No entry is an ordinary state, as after a clear, so it gives no warning, unlike an entry that
  // cannot be read.
  if (!data) return nullptr;
  auto list = platform::KeyedArchiver::unarchiveObjectWithData(*data).objectOfClass<PubAccountListDataModel>();
  // A damaged entry is as good as none; the next sign-in writes it again.
  if (!list) platform::log::warning(kContactConfigTag, "stored public-account list is unreadable; starting without one");
  return list;
}

}  // namespace

std::shared_ptr<ContactConfig> ContactConfig::sharedConfig() {
  return shared().get([] {
    auto config = std::make_shared<ContactConfig>();
    config->publicAccountList = storedList();
    return config;
  });
}

bool ContactConfig::saveConfig() {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  if (publicAccountList) {
    auto data = platform::KeyedArchiver::archivedDataWithRootObject(*publicAccountList);
    // Leaving here keeps the entry stored before as it was, and nothing is flushed.
    if (!data) {
      platform::log::error(kContactConfigTag, "could not archive the public-account list");
      return false;
    }
    defaults->setObjectForKey(platform::valueFromData(*data), kPubAccountKey);
  } else {
    defaults->removeObjectForKey(kPubAccountKey);
  }
  return defaults->synchronize();
}

void ContactConfig::clearConfig() {
  // The list has to go first: saveConfig removes the key only when there is none, and would
  // otherwise archive the old list again.
  publicAccountList.reset();
  saveConfig();
}
