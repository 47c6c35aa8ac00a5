#pragma once
// Suites that enter the module after a sign-in and look at its main screens
// record the animated guide of the client's version as seen first, as a
// second run of the same version would find it; the guide then shows nothing.
// For tests that link the system.
#include "auth/QZAnimateGuidViewController.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "foundation/QZCommon.h"
#include "platform/core/UserDefaults.h"

#include <string>

namespace platform::testing {

inline void recordGuideSeen() {
  QZSession::globalSession()->savePropertyForKeyStoreToMemoryCache(
      platform::Value(QZCommon::clientVersion()), std::string(QZAnimateGuidViewController::kLastShowGuideVersionKey),
      true);
  platform::UserDefaults::standardUserDefaults()->synchronize();
}

}  // namespace platform::testing
