/*
 * Drives the sign-in service against the fake server: sign-in by password, by login token and by
 * token pair, then the network list step and sign-out. Most tests start the asynchronous call
 * through run(), which waits for the finish block, and then compare the user manager, the
 * installed authorization and the requests the server recorded. Some call restart() to tell stored
 * state from state held only in memory.
 */
#include "ManagersFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizLoginService.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "module/QZDudizGlobals.h"
#include "platform/core/Testing.h"
#include "platform/ui/Application.h"

#include <regex>

namespace mbmanagers {
namespace {

class LoginServiceTest : public ManagersTest {
 protected:
  QZUserManager& users() { return managers().userManager(); }
  // Waits for the first finish call, then keeps the loop running a little longer so that a second
  // call would be counted too. The checks are non-fatal because the method returns a value, so
  // after a timeout the caller still gets a record, with zero calls.
  std::shared_ptr<Finish> run(const std::function<void(QZDudizLoginService::FinishBlock)>& start) {
    auto f = std::make_shared<Finish>();
    start(recorder(f));
    EXPECT_TRUE(runUntil([&] { return f->calls > 0; }));
    runFor(0.05);
    EXPECT_EQ(f->calls, 1);
    return f;
  }
  // The device token upload that follows a successful sign-in.
  std::optional<platform::testing::FakeServer::Request> deviceUpload() {
    const std::string path = "/snsapi/client/store_device.json";
    // The upload may come after the finish block, so it is polled for. A timeout gives nullopt,
    // which callers catch with ASSERT_TRUE before reading any field.
    if (!runUntil([&] { return microblog_->server().requestCount(path) > 0; })) return std::nullopt;
    return microblog_->server().lastRequest(path);
  }
};

TEST_F(LoginServiceTest, APasswordSignInVerifiesTheAccountStoresItAndRegistersPush) {
  auto f = run([](auto finish) {
    QZDudizLoginService::signInUserPasswordFinishBlock(std::string("ZhangSan"), std::string("123456"), finish);
  });
  EXPECT_TRUE(f->ok);
  EXPECT_FALSE(f->message);
  auto signIn = microblog_->server().lastRequest("/snsapi/oauth/access_token");
  ASSERT_TRUE(signIn);
  EXPECT_EQ(signIn->method, "POST");
  // The name is sent in lower case, "ZhangSan" as "zhangsan", while the password goes out as
  // typed.
  EXPECT_EQ(signIn->formValue("x_auth_username"), "zhangsan");
  EXPECT_EQ(signIn->formValue("x_auth_password"), "123456");
  EXPECT_EQ(signIn->formValue("x_auth_mode"), "client_auth");
  // No access token exists at this point, so the request must not name one in its header.
  EXPECT_EQ(signIn->header("Authorization").find("oauth_token="), std::string::npos);
  EXPECT_TRUE(users().isSigned());
  ASSERT_TRUE(users().currentUserId());
  EXPECT_EQ(users().currentUserCompanyDomain(), kEid);
  ASSERT_TRUE(users().currentUser());
  EXPECT_EQ(users().currentUser()->userId, users().currentUserId());

  auto upload = deviceUpload();
  ASSERT_TRUE(upload);
  const std::string token = upload->formValue("device_token").value_or("");
  // 64 hex digits stand for 32 token bytes. A missing field turns into an empty string above,
  // which fails the match.
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;
  EXPECT_EQ(upload->formValue("product"), "false");
  EXPECT_TRUE(upload->formValue("app_version"));
  EXPECT_TRUE(std::regex_match(upload->formValue("app_buildno").value_or(""), std::regex("[0-9]+")));
  EXPECT_EQ(managers().APNSManager().token(), token);
  EXPECT_TRUE(platform::ui::Application::sharedApplication().isRegisteredForRemoteNotifications());

  // Stored: a restart is still signed in as the same user.
  const auto id = users().currentUserId();
  restart();
  EXPECT_EQ(managers().userManager().currentUserId(), id);
  EXPECT_TRUE(managers().userManager().isSigned());
}

TEST_F(LoginServiceTest, AFailedSignInPutsBackWhatWasInstalledBefore) {
  auto before = signInAs("p02");
  auto installed = installedAuthorization();
  struct Case {
    const char* name;
    std::function<void(QZDudizLoginService::FinishBlock)> start;
  };
  // The cases fail at different stages. The first two are refused when asking for a token pair;
  // the last already brings a pair, so it gets as far as the account check.
  const Case cases[] = {
      {"wrong password",
       [](auto finish) {
         QZDudizLoginService::signInUserPasswordFinishBlock(std::string("zhangsan"), std::string("nope"), finish);
       }},
      {"unknown login token",
       [](auto finish) { QZDudizLoginService::thirdPartAuthorizeFinishBlock(std::string("sso-forged"), finish); }},
      {"rejected token pair",
       [](auto finish) {
         QZDudizLoginService::signInTokenFinishBlock(
             QZAuthToken::initWithKeySecret(std::string("forged"), std::string("pair")), finish);
       }},
  };
  // The state is not set up again between cases, so each failure has to restore it fully for the
  // next one to pass.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = run(k.start);
    EXPECT_FALSE(f->ok);
    EXPECT_EQ(users().accessToken(), before);
    // Shared pointers compare by address: the very same authorization object must be back, not an
    // equal copy.
    EXPECT_EQ(installedAuthorization(), installed);
  }
  // The rejected account check says why (the strings table has no text: "").
  auto f = run([](auto finish) {
    QZDudizLoginService::signInTokenFinishBlock(QZAuthToken::initWithKeySecret(std::string("x"), std::string("y")),
                                                finish);
  });
  EXPECT_EQ(f->message, "");
  EXPECT_FALSE(users().currentUserId());
}

TEST_F(LoginServiceTest, MissingCredentialsFailAtOnceWithoutARequest) {
  struct Case {
    std::optional<std::string> name, password;
  };
  // An absent value and an empty one count alike as missing, for the name as well as the password.
  const Case cases[] = {{std::nullopt, "1"}, {"", "1"}, {"a", std::nullopt}, {"a", ""}};
  for (const Case& k : cases) {
    auto f = std::make_shared<Finish>();
    QZDudizLoginService::signInUserPasswordFinishBlock(k.name, k.password, recorder(f));
    // There is no run() here on purpose: the finish block must already have been called when the
    // method returns.
    EXPECT_EQ(f->calls, 1);
    EXPECT_FALSE(f->ok);
  }
  auto f = std::make_shared<Finish>();
  QZDudizLoginService::signInTokenFinishBlock(nullptr, recorder(f));
  QZDudizLoginService::thirdPartAuthorize_finishBlock(recorder(f));  // no stored query
  // Both calls above report into the same record, hence two.
  EXPECT_EQ(f->calls, 2);
  // A null finish block must be tolerated on this failure path.
  QZDudizLoginService::signInTokenFinishBlock(nullptr, nullptr);
  EXPECT_EQ(microblog_->server().requestCount(), 0u);
}

TEST_F(LoginServiceTest, ATokenPairFromTheIMSignInIsCheckedAndKept) {
  auto [key, secret] = microblog_->issueTokenFor("p05");
  auto f = run([&](auto finish) {
    QZDudizLoginService::signInTokenFinishBlock(QZAuthToken::initWithKeySecret(key, secret), finish);
  });
  EXPECT_TRUE(f->ok);
  EXPECT_EQ(users().currentUserId(), "p05");
  // The pair was issued directly by the fake server, so a count of zero shows it was used as it
  // is, without an exchange.
  EXPECT_EQ(requests("oauth/access_token"), 0u);
  auto installed = std::dynamic_pointer_cast<QZXAuthAuthorization>(installedAuthorization());
  // The cast gives null both when nothing is installed and when the authorization is of another
  // type, so this guards the dereference below.
  ASSERT_TRUE(installed && installed->accessToken());
  EXPECT_EQ(installed->accessToken()->keyToken(), key);
}

TEST_F(LoginServiceTest, ALoginTokenIsExchangedForATokenPair) {
  const std::string login = microblog_->issueLoginTokenFor("p03");
  auto f = run([&](auto finish) { QZDudizLoginService::thirdPartAuthorizeFinishBlock(login, finish); });
  EXPECT_TRUE(f->ok);
  auto exchange = microblog_->server().lastRequest("/snsapi/oauth/access_token");
  ASSERT_TRUE(exchange);
  EXPECT_EQ(exchange->formValue("ex_auth_logintoken"), login);
  // This exchange uses the same path as a password sign-in; the mode field differs,
  // "exchange_auth" here against "client_auth" there.
  EXPECT_EQ(exchange->formValue("ex_auth_mode"), "exchange_auth");
  EXPECT_EQ(users().currentUserId(), "p03");
}

TEST_F(LoginServiceTest, TheStoredSingleSignOnQueryPrefersTheToken) {
  const std::string login = microblog_->issueLoginTokenFor("p04");
  auto query = QZQuery::query();
  // The query carries two ways to sign in that lead to different users. Ending up as p04, with no
  // x_auth_username in the last request, shows that the login token was used and the password was
  // not.
  query->setParameterStringValue("third_token", login);
  query->setParameterStringValue("user_name", std::string("zhangsan"));
  query->setParameterStringValue("password", std::string("123456"));
  QZSession::globalSession()->setObjectProperty(query, QZSession::kThirdAuthQueryKey);
  auto f = run([](auto finish) { QZDudizLoginService::thirdPartAuthorize_finishBlock(finish); });
  EXPECT_TRUE(f->ok);
  EXPECT_EQ(users().currentUserId(), "p04");
  EXPECT_FALSE(microblog_->server().lastRequest("/snsapi/oauth/access_token")->formValue("x_auth_username"));
}

TEST_F(LoginServiceTest, ListingTheNetworksFinishesTheSignIn) {
  signInAs("p01");
  // Sets up by hand a signed-in p01 whose company domain is kEid; the current community after
  // listing is expected to carry that same domain.
  managers().communityManager().setJoinedCommpanies({company(kEid, kEid, "p01")});
  managers().communityManager().setCurrentCompany(managers().communityManager().joinedCommpanies()[0]);
  auto me = QZUser::init();
  me->userId = "p01";
  users().setCurrentUserId(me->userId);
  users().setCurrentUserCompanyDomain(std::string(kEid));
  users().setCurrentUser(me);
  auto f = run([](auto finish) { QZDudizLoginService::listJoinedCommunities_finishBlock(finish); });
  EXPECT_TRUE(f->ok);
  ASSERT_TRUE(managers().communityManager().currentCommunity());
  EXPECT_EQ(managers().communityManager().currentCommunity()->subDomainName, kEid);
  EXPECT_TRUE(QZDBManager::sharedDBManager().isConnectingWithCommunity(std::string(kEid)));
  EXPECT_EQ(QZSession::globalSession()->property(QZSession::kUserIsSigningKey), Value(true));
  restart();
  // Managers built after the restart can only know the community from storage.
  EXPECT_EQ(managers().communityManager().joinedCommunities().size(), 1u);
}

TEST_F(LoginServiceTest, ABadNetworkListFailsWithTheReason) {
  signInAs("p01");
  routes_->setNetworkListStatus(500);
  auto f = run([](auto finish) { QZDudizLoginService::listJoinedCommunities_finishBlock(finish); });
  EXPECT_FALSE(f->ok);
  EXPECT_TRUE(f->message);
  // Back to a good status, so the failures that follow come from the body alone.
  routes_->setNetworkListStatus(200);
  // Each body is valid JSON, yet none is a list with at least one entry; an empty list fails as
  // well.
  for (const char* body : {"[]", "{}", "\"list\"", "null", "17"}) {
    SCOPED_TRACE(body);
    routes_->overrideAnswer("network/list.json", body);
    auto g = run([](auto finish) { QZDudizLoginService::listJoinedCommunities_finishBlock(finish); });
    EXPECT_FALSE(g->ok);
  }
  // Must be checked before the successful listing below, since success is what sets this flag.
  EXPECT_FALSE(QZSession::globalSession()->property(QZSession::kUserIsSigningKey));
  // Entries of the wrong types are records with empty fields, never a crash.
  routes_->overrideAnswer("network/list.json", "[1,\"a\",null]");
  auto g = run([](auto finish) { QZDudizLoginService::listJoinedCommunities_finishBlock(finish); });
  EXPECT_TRUE(g->ok);
  // None of the odd entries is dropped: a number, a string and a null give three records.
  EXPECT_EQ(managers().communityManager().joinedCommunities().size(), 3u);
}

TEST_F(LoginServiceTest, SignOutLeavesNothingThatSignsTheUserBackIn) {
  auto f = run([](auto finish) {
    QZDudizLoginService::signInUserPasswordFinishBlock(std::string("zhangsan"), std::string("123456"), finish);
  });
  ASSERT_TRUE(f->ok);
  // Puts a password into the cache and stores it, so that sign-out has something to strip; the
  // account and user name are expected to remain.
  users().setVerifyCache({{"eid", kEid}, {"userName", "zhangsan"}, {"password", "123456"}});
  users().storeUserData();
  connectDemoCompany(*users().currentUserId());
  // Waits until the device is registered, so the upload is not still under way when sign-out asks
  // for its removal.
  ASSERT_TRUE(deviceUpload());
  const size_t signIns = requests("oauth/access_token");

  QZDudizLoginService::signOut();
  EXPECT_FALSE(users().currentUserId());
  EXPECT_FALSE(users().accessToken());
  EXPECT_EQ(users().verifyCache(), Value({{"eid", kEid}, {"userName", "zhangsan"}}));
  EXPECT_FALSE(installedAuthorization());
  EXPECT_FALSE(QZDBManager::sharedDBManager().databaseQueue());
  EXPECT_FALSE(platform::ui::Application::sharedApplication().isRegisteredForRemoteNotifications());
  ASSERT_TRUE(runUntil([&] { return requests("client/remove_device.json") == 1; }));

  // A community request after sign-out is not signed and signs nobody in.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string("/users/:show"), nullptr, nullptr, nullptr);
  // The absence of a request cannot be polled for, so a fixed wait gives a renewed sign-in time to
  // show up in the count.
  runFor(0.3);
  EXPECT_EQ(requests("oauth/access_token"), signIns);
  // The user data was stored before sign-out, so this shows that the stored copy is gone as well
  // as the one in memory.
  restart();
  EXPECT_FALSE(managers().userManager().currentUserId());
  EXPECT_FALSE(managers().userManager().accessToken());
}

}  // namespace
}  // namespace mbmanagers
