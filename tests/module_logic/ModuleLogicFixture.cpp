/*
 * Builds the surroundings of the IM tests: two local servers, settings that point at them and a
 * signed-in user. SetUp follows the dependencies, since a server's address is used only after it
 * has started and the bundle is reset only after its Info.plist is written. TearDown goes the
 * other way and stops the poll before the servers. The remaining helpers sign in another person or
 * count requests and alerts.
 */
#include "ModuleLogicFixture.h"

#include "support/GuideSeen.h"

#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "platform/ui/AlertView.h"

namespace modulelogic {

void ModuleLogicTest::SetUp() {
  ManagersTest::SetUp();
  useManualClock();
  ASSERT_TRUE(im.start());
  ASSERT_TRUE(cloudServer.start());
  cloudServer.setImServerURL(im.baseURL() + "/");
  Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloudServer.host()}};
  ASSERT_TRUE(platform::PropertyList::write(info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
  // Drops what the bundle has already read, so the host written just above is picked up.
  platform::Bundle::resetForTesting();
  auto settings = PUXSetting::sharedSetting();
  settings->cust3gNo = mbmanagers::kEid;
  settings->userName = "zhangsan";
  settings->setUrl(im.baseURL() + "/");
  signInIm("p01");
  platform::testing::recordGuideSeen();
}

void ModuleLogicTest::TearDown() {
  // Cancelled first, so the poll cannot fire at a server that has stopped.
  JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->cancelTimer();
  for (auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
  cloudServer.stop();
  im.stop();
  ManagersTest::TearDown();
}

void ModuleLogicTest::signInIm(const std::string& personId, const std::optional<std::string>& token) {
  auto user = UserDataModel::init();
  user->setUserId(personId);
  user->setOpenId("open-" + personId);
  user->setEid(std::string(mbmanagers::kEid));
  user->setWbNetworkId(std::string(mbmanagers::kEid));
  // Without a given token the fake server's own token for this person is used, so its requests are
  // recognised.
  user->setToken(token.value_or(im.tokenOf(personId)));
  PUXConfig::sharedConfig()->setUser(user);
  JXSetting::sharedSetting()->setOpenIdEId("open-" + personId, mbmanagers::kEid);
}

std::vector<FakeServer::Request> ModuleLogicTest::imRequestsTo(const std::string& action) const {
  std::vector<FakeServer::Request> out;
  for (auto& r : const_cast<FakeImServer&>(im).server().requests()) {
    // Runs of slashes are reduced to one, because the base URL ends in a slash: "//logout.action"
    // is counted as "/logout.action".
    std::string path;
    for (char c : r.path)
      if (c != '/' || path.empty() || path.back() != '/') path += c;
    if (path == action) out.push_back(r);
  }
  return out;
}

size_t ModuleLogicTest::imRequests(const std::string& action) const { return imRequestsTo(action).size(); }

size_t ModuleLogicTest::alertsWithMessage(const std::string& message) {
  size_t n = 0;
  for (auto& alert : platform::ui::AlertView::visibleAlerts())
    if (alert->message() == message) ++n;
  return n;
}

}  // namespace modulelogic
