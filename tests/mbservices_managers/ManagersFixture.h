#pragma once
// The fixture of the microblog managers: the shipped configuration pointed
// at a fake microblog server (with its account routes) on loopback, the
// shipped allowed action paths and handlers, and fresh process-wide
// objects per test.
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <memory>
#include <optional>
#include <string>

class CompanyDataModel;
class QZAuthToken;
class QZAuthorization;

namespace mbmanagers {

using platform::Value;
using platform::testing::FakeMicroblogAccountRoutes;
using platform::testing::FakeMicroblogServer;
using platform::testing::runFor;
using platform::testing::runUntil;

inline constexpr const char* kConsumerKey = "managers-consumer-key";
inline constexpr const char* kConsumerSecret = "managers-consumer-secret";
// The demo company of the data set: its number is also its network id.
inline constexpr const char* kEid = "10109";

// What a finish block of the sign-in service received.
struct Finish {
  int calls = 0;
  bool ok = false;
  std::optional<std::string> message;
};

class ManagersTest : public PlatformTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static QZManagerContext& managers() { return QZManagerContext::globalManagerContext(); }
  // As a new start of the process: fresh process-wide objects and managers
  // made from what is stored.
  static void restart();
  // A company record of the demo company (or another network) for a person.
  static std::shared_ptr<CompanyDataModel> company(const std::string& eid, const std::string& networkId,
                                                   const std::string& userId);
  // Joins the demo company and connects to it.
  void connectDemoCompany(const std::string& personId = "p01");
  // A token pair from the fake for a person, held and installed.
  std::shared_ptr<QZAuthToken> signInAs(const std::string& personId);
  // The services' authorisation now.
  static std::shared_ptr<QZAuthorization> installedAuthorization();
  // A finish block that records into `f`.
  static std::function<void(bool, const std::optional<std::string>&)> recorder(const std::shared_ptr<Finish>& f);
  size_t requests(const std::string& action) const;

  std::unique_ptr<FakeMicroblogServer> microblog_;
  std::shared_ptr<FakeMicroblogAccountRoutes> routes_;
};

}  // namespace mbmanagers
