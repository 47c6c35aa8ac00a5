#include "auth/QZLockControl.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/UserDefaults.h"

std::shared_ptr<QZLockControl> QZLockControl::shared() {
  static auto* slot = new ResettableShared<QZLockControl>("QZLockControl");
  return slot->get([] { return std::make_shared<QZLockControl>(); });
}

bool QZLockControl::isSetDone() const { return platform::UserDefaults::standardUserDefaults()->boolForKey(kIsSetDoneKey); }

void QZLockControl::setIsSetDone(bool done) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setBoolForKey(done, kIsSetDoneKey);
  defaults->synchronize();
}
