#include "ManagersFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "support/MicroblogSignedIn.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Testing.h"

#include <fstream>
#include <sstream>

namespace mbmanagers {

void ManagersTest::SetUp() {
  PlatformTest::SetUp();
  microblog_ = std::make_unique<FakeMicroblogServer>(kConsumerKey, kConsumerSecret);
  routes_ = FakeMicroblogAccountRoutes::install(*microblog_);
  ASSERT_TRUE(microblog_->start());
  writeResource("dazarur_conf.plist", platform::testing::microblogConfPlist(microblog_->baseURL(), kConsumerKey, kConsumerSecret));
  std::ifstream in(std::string(getenv("PROJECT_SOURCE_DIR")) + "/app/resources/Common.bundle/Conf/action_paths.plist");
  std::stringstream paths;
  paths << in.rdbuf();
  writeResource("Common.bundle/Conf/action_paths.plist", paths.str());
  restart();
}

void ManagersTest::restart() {
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
}

void ManagersTest::TearDown() {
  managers().unreadManager().invalidateRepeatTimer();
  QZDBManager::sharedDBManager().close();
  restart();
  microblog_->stop();
  PlatformTest::TearDown();
}

std::shared_ptr<CompanyDataModel> ManagersTest::company(const std::string& eid, const std::string& networkId,
                                                        const std::string& userId) {
  auto c = CompanyDataModel::init();
  c->setEid(eid);
  c->setWbNetworkId(networkId);
  auto user = UserDataModel::init();
  user->setUserId(userId);
  c->setUser(user);
  return c;
}

void ManagersTest::connectDemoCompany(const std::string& personId) {
  auto& communities = managers().communityManager();
  communities.setJoinedCommpanies({company(kEid, kEid, personId)});
  managers().userManager().setCurrentUserId(personId);
  communities.connectToCompany(nullptr);
}

std::shared_ptr<QZAuthToken> ManagersTest::signInAs(const std::string& personId) {
  auto [key, secret] = microblog_->issueTokenFor(personId);
  auto token = QZAuthToken::initWithKeySecret(key, secret);
  managers().userManager().setAccessToken(token);
  managers().userManager().updateAuthorizationForServicesContext();
  return token;
}

std::shared_ptr<QZAuthorization> ManagersTest::installedAuthorization() {
  auto services =
      std::dynamic_pointer_cast<QZDudizServicesImpl>(QZDudizServicesContext::defaultContext()->getQZDudizServices());
  return services ? services->authorization() : nullptr;
}

std::function<void(bool, const std::optional<std::string>&)> ManagersTest::recorder(const std::shared_ptr<Finish>& f) {
  return [f](bool ok, const std::optional<std::string>& message) {
    EXPECT_TRUE(platform::isMainThread());
    ++f->calls;
    f->ok = ok;
    f->message = message;
  };
}

size_t ManagersTest::requests(const std::string& action) const {
  return microblog_->server().requestCount(std::string(FakeMicroblogServer::kBasePath) + "/" + action);
}

}  // namespace mbmanagers
