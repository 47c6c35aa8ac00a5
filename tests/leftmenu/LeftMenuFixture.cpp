/*
 * Builds the surroundings of a left menu test and takes them down again. SetUp() serves the demo
 * company's JSON from a fake cloud and a fake microblog server, writes configuration files that
 * name them, and signs p01 in to company 102. The order counts: the servers start before their
 * addresses are written, and the process-wide objects are reset after that, so they are made anew
 * from these files. Tests then use company() and join() to put their own companies into the
 * managers.
 */
#include "LeftMenuFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "support/FakeMicroblogAccountRoutes.h"

namespace leftmenu {
namespace {

constexpr const char* kLeftMenuFixtureConsumerKey = "leftmenu-consumer-key";
constexpr const char* kLeftMenuFixtureConsumerSecret = "leftmenu-consumer-secret";

}  // namespace

void LeftMenuTest::SetUp() {
  PlatformTest::SetUp();
  auto parsed = platform::json::parse(projectFile("tools/demo_backend/data/demo-company.json"));
  ASSERT_TRUE(parsed && parsed->is_object());
  data_ = *parsed;
  cloud_ = std::make_unique<FakeCloudServer>(data_);
  // Shares data_ with the server; a test that changes data_ later installs the routes again.
  routes_ = FakeLeftMenuRoutes::install(*cloud_, data_);
  ASSERT_TRUE(cloud_->start());
  microblog_ = std::make_unique<FakeMicroblogServer>(kLeftMenuFixtureConsumerKey, kLeftMenuFixtureConsumerSecret, data_);
  accountRoutes_ = platform::testing::FakeMicroblogAccountRoutes::install(*microblog_);
  ASSERT_TRUE(microblog_->start());

  ASSERT_TRUE(platform::PropertyList::write({{"PUXCloudAuthDefaultHost", cloud_->host()}, {"CFBundleShortVersionString", "4.4.4"}},
                                            platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
  // Drops what the bundle has read so far, so that the Info.plist just written counts.
  platform::Bundle::resetForTesting();
  writeMicroblogConf(microblog_->baseURL(), kLeftMenuFixtureConsumerKey, kLeftMenuFixtureConsumerSecret);
  copyAppResource("Common.bundle/Conf/action_paths.plist");
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
  QZLeftTopNavBarButtonView_testing::resetCounters();

  auto user = UserDataModel::init();
  user->setUserId("p01");
  user->setName("林晓明");
  user->setEid(kDemoEid);
  user->setToken("demo-token-p01");
  // User and settings are filled in after resetSingletons(), which would otherwise throw them
  // away.
  PUXConfig::sharedConfig()->setUser(user);
  auto settings = PUXSetting::sharedSetting();
  settings->cust3gNo = kDemoEid;
  settings->customerName = "蓝河科技有限公司";
  // The download address is known, so no menu asks for it unless a test wants it.
  settings->appDownloadURL = "http://127.0.0.1/download";
  managers().userManager().setCurrentUserId("p01");
}

void LeftMenuTest::TearDown() {
  // The timer is stopped while the managers that own it still exist; recreate() below replaces
  // them. The servers stop after the objects that talk to them are gone.
  managers().unreadManager().invalidateRepeatTimer();
  QZDBManager::sharedDBManager().close();
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
  QZLeftTopNavBarButtonView_testing::resetCounters();
  microblog_->stop();
  cloud_->stop();
  PlatformTest::TearDown();
}

std::shared_ptr<CompanyDataModel> LeftMenuTest::company(const std::string& eid, const std::string& name, int status,
                                                        int unread, int wbUnread) {
  auto c = CompanyDataModel::init();
  c->setEid(eid);
  c->setName(name);
  // The microblog fake names a company's network by its number.
  c->setWbNetworkId(eid);
  auto user = UserDataModel::init();
  // Company 103 gives "p01-103", so the user's id inside a company differs from the plain "p01"
  // that is signed in.
  user->setUserId("p01-" + eid);
  user->setStatus(status);
  c->setUser(user);
  c->setUnreadCount(unread);
  c->setWbUnreadCount(wbUnread);
  return c;
}

void LeftMenuTest::join(const std::vector<std::shared_ptr<CompanyDataModel>>& companies) {
  auto& communities = managers().communityManager();
  communities.setJoinedCommpanies(companies);
  // front() is not allowed on an empty vector, so no companies means no current company.
  communities.setCurrentCompany(companies.empty() ? nullptr : companies.front());
}

// Counts from the start of the server, so the fetch of each menu made so far is included; compare
// with an earlier count.
size_t LeftMenuTest::elistRequests() const {
  size_t n = 0;
  for (const auto& r : cloud_->server().requests())
    if (r.path == FakeLeftMenuRoutes::kElistPath) ++n;
  return n;
}

}  // namespace leftmenu
