#pragma once
// The fixture of the module controller, IM logic and poll tests: the
// microblog managers' fixture (fake microblog server, shipped
// configuration) plus the fake IM and cloud servers on loopback, the IM
// account of p01 of the demo company signed in, and a manual clock.
#include "ManagersFixture.h"
#include "support/FakeCloudServer.h"
#include "support/FakeImPollRoutes.h"
#include "support/FakeImServer.h"

#include <memory>
#include <string>

namespace modulelogic {

using platform::Value;
using platform::testing::FakeCloudServer;
using platform::testing::FakeImPollRoutes;
using platform::testing::FakeImServer;
using platform::testing::FakeServer;

class ModuleLogicTest : public mbmanagers::ManagersTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The IM account of a person of the data set, with its token (or another).
  void signInIm(const std::string& personId, const std::optional<std::string>& token = std::nullopt);
  // Requests that reached the IM server for an action, however many slashes
  // lead it.
  size_t imRequests(const std::string& action) const;
  std::vector<FakeServer::Request> imRequestsTo(const std::string& action) const;
  size_t polls() const { return imRequests(FakeImPollRoutes::kPollAction); }
  // Alerts on screen or waiting, with this message.
  static size_t alertsWithMessage(const std::string& message);

  FakeImServer im;
  FakeCloudServer cloudServer;
};

}  // namespace modulelogic
