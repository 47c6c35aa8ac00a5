#pragma once
// The fixture of the left menu: the demo company's data set served by the
// fake cloud host (with the left menu's routes) and the fake microblog
// server, the application's cloud host and microblog configuration naming
// them, the demo user "demo" (p01) signed in to the demo company, and fresh
// process-wide objects per test.
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "support/FakeCloudServer.h"
#include "support/FakeLeftMenuRoutes.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/ModuleResourcesTest.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <memory>
#include <string>

class CompanyDataModel;

namespace leftmenu {

using platform::Value;
using platform::testing::FakeCloudServer;
using platform::testing::FakeLeftMenuRoutes;
using platform::testing::FakeMicroblogServer;
using platform::testing::FakeServer;
using platform::testing::runFor;
using platform::testing::runUntil;

inline constexpr const char* kDemoEid = "102";
inline constexpr const char* kOtherEid = "103";
inline constexpr const char* kWaitingEid = "104";

class LeftMenuTest : public platform::testing::ModuleResourcesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static QZManagerContext& managers() { return QZManagerContext::globalManagerContext(); }
  // A company of status 1 or 3 with the user's id in it and its counters.
  static std::shared_ptr<CompanyDataModel> company(const std::string& eid, const std::string& name, int status,
                                                   int unread = 0, int wbUnread = 0);
  // The joined companies, the first one current.
  static void join(const std::vector<std::shared_ptr<CompanyDataModel>>& companies);
  size_t elistRequests() const;

  Value data_;
  std::unique_ptr<FakeCloudServer> cloud_;
  std::shared_ptr<FakeLeftMenuRoutes> routes_;
  std::unique_ptr<FakeMicroblogServer> microblog_;
  std::shared_ptr<platform::testing::FakeMicroblogAccountRoutes> accountRoutes_;
};

}  // namespace leftmenu
