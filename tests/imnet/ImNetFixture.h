#pragma once
// The fixture of the IM client tests: the fake company IM server on loopback,
// the settings pointing at it, and a target that records its callbacks.
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "support/FakeImServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <memory>
#include <string>
#include <vector>

namespace imnet {

using platform::Value;
using platform::testing::FakeImServer;
using platform::testing::FakeServer;
using platform::testing::runUntil;

struct Recorder {
  struct Call {
    std::shared_ptr<PUXConnect> client;
    PUXConnectResult result;
    int code = 0;
  };
  std::vector<Call> calls;
  void didReceivedResult(const std::shared_ptr<PUXConnect>& client, const PUXConnectResult& result) {
    calls.push_back({client, result, client ? client->errorCode() : -1});
  }
  static std::pair<std::shared_ptr<Recorder>, PUXAction> make() {
    auto r = std::make_shared<Recorder>();
    return {r, puxAction(r, &Recorder::didReceivedResult, "didReceived:result:")};
  }
};

inline void signIn(const std::string& userId, const std::string& token) {
  auto user = UserDataModel::init();
  user->setUserId(userId);
  user->setToken(token);
  PUXConfig::sharedConfig()->setUser(user);
}

class ImNetTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(im.start());
    // The server URL ends with "/", as the paths beginning "lorvist/" need.
    PUXSetting::sharedSetting()->setUrl(im.baseURL() + "/");
    PUXSetting::sharedSetting()->cust3gNo = "10109";
    signIn("p01", im.tokenOf("p01"));
  }
  void TearDown() override {
    im.stop();
    PlatformTest::TearDown();
  }
  // The last request the server saw, with the body read as JSON.
  FakeServer::Request last() { return *im.server().lastRequest(); }

  FakeImServer im;
};

}  // namespace imnet
