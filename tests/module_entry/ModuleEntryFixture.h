#pragma once
// The fixture of the module entry: the fake IM, cloud (with the open-system
// API) and microblog servers on loopback, the application's cloud host and
// the entry's company number naming them, the microblog client's
// configuration pointed at its fake, and a watch on the sign-in's alerts
// and "loginSucess".
#include "support/FakeCloudServer.h"
#include "support/FakeImServer.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/ModuleResourcesTest.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace module_entry {

using platform::Value;
using platform::testing::FakeCloudServer;
using platform::testing::FakeImServer;
using platform::testing::FakeMicroblogServer;
using platform::testing::FakeServer;
using platform::testing::runFor;
using platform::testing::runUntil;

inline constexpr const char* kConsumerKey = "entry-consumer-key";
inline constexpr const char* kConsumerSecret = "entry-consumer-secret";
// The fakes' company and its first person.
inline constexpr const char* kEid = "10109";
inline constexpr const char* kUser = "zhangsan";

class ModuleEntryTest : public platform::testing::ModuleResourcesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Info.plist with the fakes' cloud host, the entry's company number and
  // `extra` keys.
  void writeInfo(const Value& extra = Value::object());
  // Runs the sign-in of `name` until it ended (or `timeout`).
  bool signIn(const std::string& name, double timeout = 10);
  // The messages of the alerts on screen now, oldest first.
  static std::vector<std::string> alertMessages();
  static void dismissAlerts();

  FakeImServer im;
  FakeCloudServer cloud;
  std::unique_ptr<FakeMicroblogServer> microblog;
  std::shared_ptr<platform::testing::FakeMicroblogAccountRoutes> microblogRoutes;
  // Each "loginSucess", with its object.
  struct Posted {
    std::shared_ptr<const Value> object;
  };
  std::vector<Posted> posted;
};

}  // namespace module_entry
