#pragma once
// The fixture of the cloud client tests: the fake IM, cloud (with its
// open-system API) and document servers on loopback, the application's
// cloud host naming the cloud fake, and the account of "zhangsan" (p01) in
// the settings.
#include "imnet/ImNetFixture.h"
#include "lorvist_common/net/TesselClient.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "support/FakeCloudServer.h"
#include "support/FakeDocumentServer.h"

namespace cloud {

using imnet::Recorder;
using imnet::signIn;
using platform::Value;
using platform::testing::FakeCloudServer;
using platform::testing::FakeDocumentServer;
using platform::testing::FakeImServer;
using platform::testing::FakeServer;
using platform::testing::runUntil;

class CloudTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(im.start());
    ASSERT_TRUE(cloudServer.start());
    cloudServer.setImServerURL(im.baseURL() + "/");
    writeInfo({});
    auto settings = PUXSetting::sharedSetting();
    settings->cust3gNo = "10109";
    settings->userName = "zhangsan";
    settings->password = cloudServer.openSystem().password();
    settings->setUrl(im.baseURL() + "/");
    signIn("p01", im.tokenOf("p01"));
  }
  void TearDown() override {
    cloudServer.stop();
    im.stop();
    PlatformTest::TearDown();
  }
  // Info.plist with the cloud host and `extra` keys; read again at next use.
  void writeInfo(const Value& extra) {
    Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloudServer.host()}};
    for (const auto& [k, v] : extra.items()) info[k] = v;
    ASSERT_TRUE(platform::PropertyList::write(info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
    platform::Bundle::resetForTesting();
  }
  FakeServer::Request lastCloud() { return *cloudServer.server().lastRequest(); }

  FakeImServer im;
  FakeCloudServer cloudServer;
};

}  // namespace cloud
