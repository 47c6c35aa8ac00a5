#pragma once
// The microblog side's sign-out: closes its database, stops and clears the
// managers and the session, drops queued requests, caches and the push
// token. One process-wide instance.
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <memory>

class QZDudizGlobals : public QZObject {
 public:
  static constexpr const char* kRefreshDateKey = "dazarur_refresh_date";

  static std::shared_ptr<QZDudizGlobals> defaultDudizGlobals();

  void signOut();
  void disconnectDatabaseConnection();
};
