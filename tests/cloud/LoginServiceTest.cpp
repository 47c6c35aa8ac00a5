// The company sign-in: three steps in order, the settings written in order
// once the last one succeeded, and a failed sign-in that changes nothing.
#include "CloudFixture.h"

#include "lorvist/Utils/ContactConfig.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/JXLoginService.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Data.h"
#include "platform/core/NotificationCenter.h"

#include <atomic>
#include <functional>

using namespace cloud;

namespace {

// Everything a sign-in may write, as it stands.
struct AccountState {
  std::string cust3gNo, customerName, url, jxOpen, accessToken;
  Value params;
  bool hasFinishLogin = false;
  // Compared as a pointer: two states are equal only if they hold the same user object, not merely
  // one with the same contents.
  std::shared_ptr<UserDataModel> user;
  int appId = 0;
  std::string instanceName, loginUser, ssoToken, homePage, agent;
  std::optional<std::string> daoOpenId, daoEId, settingOpenId, settingEId, settingGrammar;
  // The saved bytes are kept beside the values in memory, so a sign-in that wrote to disk or to
  // the credential store and then failed is noticed as well.
  std::optional<platform::Data> settingFile, configFile, storedUser;

  static AccountState now() {
    AccountState s;
    auto settings = PUXSetting::sharedSetting();
    auto config = PUXConfig::sharedConfig();
    s.cust3gNo = settings->cust3gNo;
    s.customerName = settings->customerName;
    s.url = settings->url();
    s.jxOpen = settings->jxOpen;
    s.accessToken = settings->accessToken;
    // Missing parameters are recorded as null, which keeps the comparison simple.
    s.params = settings->params() ? *settings->params() : Value();
    s.hasFinishLogin = settings->hasFinishLogin;
    s.user = config->user();
    s.appId = config->appId;
    s.instanceName = config->instanceName;
    s.loginUser = config->loginUser;
    s.ssoToken = config->ssoToken;
    s.homePage = config->homePage;
    s.agent = PUXConnect::userAgent();
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    s.daoOpenId = dao->openId();
    s.daoEId = dao->eId();
    auto im = JXSetting::sharedSetting();
    s.settingOpenId = im->openId();
    s.settingEId = im->eId();
    s.settingGrammar = im->grammarId;
    s.settingFile = platform::Data::dataWithContentsOfFile(settings->filePath());
    s.configFile = platform::Data::dataWithContentsOfFile(config->filePath());
    s.storedUser = platform::CredentialStore::shared()->item(PUXSetting::kCredentialService, PUXConfig::kUserItem);
    return s;
  }
  // Compares member by member, so a field added above joins the check as soon as now() fills it.
  bool operator==(const AccountState&) const = default;
};

class LoginServiceTest : public CloudTest {
 protected:
  void SetUp() override {
    // The base fixture has set the user name and password, and both stay, since step 1 of the
    // switch needs them.
    CloudTest::SetUp();
    // Signed into another company before the switch.
    auto settings = PUXSetting::sharedSetting();
    settings->cust3gNo = "20001";
    settings->customerName = "旧公司";
    // Names under .invalid never resolve, so a step that still went to the old company's server
    // could not succeed.
    settings->setUrl("http://old.invalid/");
    settings->setParams(Value{{"old", 1}});
    settings->jxOpen = "0";
    // Saved as well as set, so the snapshots have a file from before the switch to compare with.
    ASSERT_TRUE(settings->saveSetting());
    auto old = UserDataModel::init();
    old->setUserId("u-old");
    old->setOpenId("open-old");
    old->setEid("20001");
    old->setToken("old-token");
    auto config = PUXConfig::sharedConfig();
    config->setUser(old);
    config->appId = 7;
    config->instanceName = "old";
    config->loginUser = "olduser";
    ASSERT_TRUE(config->saveConfig());
    // The database and the IM settings each hold their own copy of the account, so both need the
    // old one for a change to show.
    JXDataBaseDao::sharedDatabaseDaoInstance()->setOpenIdEId("open-old", "20001");
    JXSetting::sharedSetting()->setOpenIdEId("open-old", "20001");
    JXSetting::sharedSetting()->grammarId = "g-old";
    // Gives the user agent the old company's ending, so the tests can see whether a sign-in
    // replaced it or left it alone.
    PUXConnect::setUAWithAppIdName(7, "old");
  }
  void TearDown() override {
    // The observer's block writes to a local of the test body, so it must not stay registered
    // after the test.
    platform::NotificationCenter::defaultCenter().removeObserver(this, PUXSetting::kParamChangedNotification);
    CloudTest::TearDown();
  }

  // Runs a sign-in into 10109 to its end; the outcomes the block received.
  std::vector<bool> signIn() {
    // Shared with the block, so a call that came after this function returned would still find the
    // vector alive.
    auto outcomes = std::make_shared<std::vector<bool>>();
    JXLoginService::jxLoginInEIdFinishBlock("10109", [outcomes](bool ok) { outcomes->push_back(ok); });
    // The ASSERT macros cannot be used in a function that returns a value, so a timeout is
    // recorded here and the empty vector then fails the caller's comparison.
    EXPECT_TRUE(runUntil([&] { return !outcomes->empty(); }));
    // Runs on a little, so that a second call of the block would be in the result.
    platform::testing::runFor(0.2);
    EXPECT_EQ(JXLoginService::runningCount(), 0u);
    return *outcomes;
  }

  // Counted in the replaced token routes and read by the test; being atomic, it does not depend on
  // which thread runs the handlers.
  std::atomic<size_t> tokenSignIns{0};
};

TEST_F(LoginServiceTest, ThreeStepsInOrderThenEverySettingInOrder) {
  // Stays empty if the notification never comes, which the test checks before it reads the
  // snapshot.
  std::optional<AccountState> atParams;
  // Takes the snapshot inside the notification, so it holds just what had been written by that
  // moment and shows the order of the writes.
  platform::NotificationCenter::defaultCenter().addObserver(this, PUXSetting::kParamChangedNotification, {},
                                                            [&](const auto&) { atParams = AccountState::now(); });
  EXPECT_EQ(signIn(), std::vector<bool>{true});

  // Step 1 sends the stored password enciphered with the user name.
  auto login = *cloudServer.server().lastRequest("/openaccess/user/loginWithoutPass.action");
  auto sent = (*login.json())["password"].get<std::string>();
  EXPECT_EQ(sent, *AlgorithmHelper::des_EncryptKey(cloudServer.openSystem().password(), "zhangsan"));
  // Guards against the comparison above passing with a cipher that returns its input.
  EXPECT_NE(sent, cloudServer.openSystem().password());
  EXPECT_EQ((*login.json())["eid"], "10109");
  EXPECT_EQ((*login.json())["appClientId"], "10200");
  auto auth = *cloudServer.server().lastRequest("/3vav/auth.action");
  EXPECT_EQ((*auth.json())["cust3gNo"], "10109");
  EXPECT_EQ((*auth.json())["userName"], "zhangsan");
  // Step 3 goes to the new company's server with the new user's token, as the new company's client.
  auto token = *im.server().lastRequest("//authToken.action");
  EXPECT_EQ(token.header("openToken"), im.tokenOf("p01"));
  // The request already names the new company's client, although the settings are written only
  // after this step has succeeded.
  EXPECT_NE((*token.json())["ua"].get<std::string>().find(";101/lanhe"), std::string::npos);

  // The parameters are written after the user, company, database and IM
  // settings and the company name, before the server URL.
  ASSERT_TRUE(atParams);
  EXPECT_EQ(*atParams->user->openId(), "open-p01");
  EXPECT_EQ(atParams->cust3gNo, "10109");
  EXPECT_EQ(atParams->daoEId, "10109");
  EXPECT_EQ(atParams->settingEId, "10109");
  EXPECT_EQ(atParams->customerName, "蓝河科技有限公司");
  // Still the old address: the server URL is written after the parameters, and the finished flag
  // is not set yet either.
  EXPECT_EQ(atParams->url, "http://old.invalid/");
  EXPECT_FALSE(atParams->hasFinishLogin);

  auto after = AccountState::now();
  EXPECT_EQ(after.url, im.baseURL() + "/");
  EXPECT_EQ(after.params, cloudServer.companyParams());
  EXPECT_EQ(after.jxOpen, "1");
  EXPECT_EQ(after.appId, 101);
  EXPECT_EQ(after.instanceName, "lanhe");
  EXPECT_EQ(after.loginUser, "zhangsan");
  EXPECT_EQ(after.accessToken, im.tokenOf("p01"));
  EXPECT_TRUE(after.hasFinishLogin);
  EXPECT_EQ(after.homePage, "/index.html");
  EXPECT_EQ(*after.user->phone(), "13800000001") << "the phone is the bound phone";
  EXPECT_EQ(after.daoOpenId, "open-p01");
  EXPECT_EQ(after.settingOpenId, "open-p01");
  // The old value was "g-old", so an answer without extras must clear the grammar and not leave
  // that of the former company.
  EXPECT_EQ(after.settingGrammar, "") << "the answer has no extras";
  EXPECT_FALSE(ContactConfig::sharedConfig()->publicAccountList);
  EXPECT_TRUE(PUXConnect::userAgent().ends_with(";101/lanhe"));
  // The path is optional, so it is checked before the file behind it is read.
  EXPECT_TRUE(JXSetting::sharedSetting()->filePath() &&
              platform::Data::dataWithContentsOfFile(*JXSetting::sharedSetting()->filePath()));
}

TEST_F(LoginServiceTest, AFailureAtAnyStepAnswersNoOnceAndChangesNothing) {
  // Sent with a normal HTTP status; only the envelope says no, which is a different path from the
  // cases that answer 500.
  const Value refused = {{"success", false}, {"error", "不行"}, {"errorCode", 1}, {"data", nullptr}};
  struct Case {
    const char* name;
    std::function<void(LoginServiceTest&)> arrange;
    // One for a failure in step 3 and none for a failure before it, which proves that the later
    // steps are not tried.
    size_t imRequests;  // token sign-ins the IM server sees
  } cases[] = {
      // Later steps first: the cases of earlier steps replace the routes the later ones need.
      {"step 3 HTTP 500",
       [&](auto&) {
         im.server().on("POST", "//authToken.action", [&](const auto&) {
           tokenSignIns++;
           return FakeServer::statusOnly(500);
         });
       },
       1},
      {"step 3 refused",
       [&](auto&) {
         im.server().on("POST", "//authToken.action", [&](const auto&) {
           tokenSignIns++;
           return FakeServer::json(refused);
         });
       },
       1},
      {"step 2 HTTP 500", [&](auto&) { cloudServer.failAction("/auth.action", 500); }, 0},
      {"step 2 refused",
       [&](auto&) {
         cloudServer.server().on("POST", "/3vav/auth.action", [&](const auto&) { return FakeServer::json(refused); });
       },
       0},
      {"step 1 refused", [](auto&) { PUXSetting::sharedSetting()->password = "wrong"; }, 0},
      {"step 1 not an envelope",
       [&](auto&) {
         cloudServer.server().on("POST", "/openaccess/user/loginWithoutPass.action",
                                   [](const auto&) { return FakeServer::json({{"success", true}, {"data", "x"}}); });
       },
       0},
      {"step 1 not JSON",
       [&](auto&) {
         cloudServer.server().on("POST", "/openaccess/user/loginWithoutPass.action",
                                   [](const auto&) { return FakeServer::text("<html/>", 200, "text/html"); });
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counting route put in by the first case, or the one that replaces it, stays for all the
    // later cases. That is why a count of 0 there means that no token sign-in was made.
    tokenSignIns = 0;
    c.arrange(*this);
    // Taken after the arrangement and before the sign-in, so that only what the sign-in changes
    // can make a difference.
    auto before = AccountState::now();
    EXPECT_EQ(signIn(), std::vector<bool>{false});
    EXPECT_TRUE(AccountState::now() == before);
    // The snapshot holds the agent too; comparing it alone names the culprit when the whole
    // differs. It matters because step 3 is sent under the new company's agent.
    EXPECT_EQ(PUXConnect::userAgent(), before.agent);
    EXPECT_EQ(tokenSignIns, c.imRequests);
    // The changed password and the forced status are undone after each case, whereas replaced
    // routes stay. This is why the cases run from the last step back to the first.
    PUXSetting::sharedSetting()->password = cloudServer.openSystem().password();
    cloudServer.failAction("/auth.action", 0);
  }
}

}  // namespace
