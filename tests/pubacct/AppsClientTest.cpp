/*
 * Runs each call of the apps client against two local fake servers and compares the path, body and
 * token header that arrive. Public account calls are expected at the IM server and application
 * centre calls at the cloud server. Answers come back through a shared recorder, and a helper
 * makes a new client for each request because one public account call moves a client to the IM
 * server for good. The last test checks that the fake account directory itself behaves as these
 * callers assume.
 */
#include "PubAcctFixture.h"

#include "lorvist_common/net/QZAppDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "platform/core/UserDefaults.h"
#include "support/FakeCloudServer.h"
#include "web/AppsClient.h"

#include "foundation/UIDevice+Additions.h"

#include <functional>

using namespace pubacct;

namespace {

// The target the client reports to. One entry goes into each list per answer, so the size of
// results tells a waiting test that its answer has come. The code is -1 when no client is passed
// along.
struct Calls {
  std::vector<PUXConnectResult> results;
  std::vector<int> codes;
  void didReceive(const std::shared_ptr<AppsClient>& client, const PUXConnectResult& result) {
    results.push_back(result);
    codes.push_back(client ? client->errorCode() : -1);
  }
};

class AppsClientTest : public PubAcctTest {
 protected:
  void SetUp() override {
    PubAcctTest::SetUp();
    // The public account routes are added to the IM server and share its data set with the cloud
    // fake.
    platform::testing::FakePublicAccountRoutes::install(*im, cloud, im->dataSet());
    // The server has to be running before its host is read for the preference below. The assertion
    // ends the set-up here if it cannot start.
    ASSERT_TRUE(cloud.start());
    // The cloud base is the configured host.
    platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value(cloud.host()), TesselClient::kPreferenceIPKey);
    // These values come back in the expected bodies: zhangsan as the user name, 蓝河科技 as eidname,
    // lanhe as the instance name, and open-p01 and 张三 as the user's open id and name.
    PUXSetting::sharedSetting()->userName = "zhangsan";
    PUXSetting::sharedSetting()->customerName = "蓝河科技";
    PUXConfig::sharedConfig()->instanceName = "lanhe";
    auto user = PUXConfig::sharedConfig()->user();
    user->setOpenId("open-p01");
    user->setName("张三");
  }
  void TearDown() override {
    // The cloud server is stopped before the base class takes down what the fixture owns.
    cloud.stop();
    PubAcctTest::TearDown();
  }
  std::shared_ptr<AppsClient> client() {
    return AppsClient::initWithTargetAction(calls, puxAction(calls, &Calls::didReceive, "didReceive:result:"));
  }
  // Runs one call and waits for its answer; the request as the server saw it.
  FakeServer::Request run(FakeServer& server, const std::function<void(AppsClient&)>& call) {
    // The count is taken before the call, so the wait ends only for a new answer. The server's log
    // is cleared as well, which makes its last request the one sent by this call.
    size_t before = calls->results.size();
    server.clearRequests();
    // A new client for each call keeps the rows of a table independent, since a client that has
    // made a public account call no longer uses the cloud base.
    auto c = client();
    call(*c);
    EXPECT_TRUE(runUntil([&] { return calls->results.size() > before; }));
    auto last = server.lastRequest();
    return last ? *last : FakeServer::Request{};
  }
  static Value withoutUa(const FakeServer::Request& r) {
    // A body that is not JSON turns into an empty object, so it fails the check for "ua" instead
    // of stopping the test. The entry is then removed because only its presence matters here.
    Value body = r.json().value_or(Value::object());
    EXPECT_TRUE(body.contains("ua")) << r.path;
    body.erase("ua");
    return body;
  }

  platform::testing::FakeCloudServer cloud{FakeImServer::defaultDataSet()};
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();
};

TEST_F(AppsClientTest, PublicAccountActionsGoToTheImServerWithTheToken) {
  struct Row {
    const char* path;
    std::function<void(AppsClient&)> call;
    Value body;
  };
  // The double slash at the start is part of the expected path. The subscribe rows show how
  // arguments are converted: the number 1 is sent as the text "1", a missing id as an empty string
  // and missing data as "0".
  const std::vector<Row> rows = {
      {"//rxLite/convers/pubacct/publicAccountList.action", [](auto& c) { c.getPublicList(); }, Value::object()},
      {"//rxLite/convers/pubacct/publicAccountsInfo.action",
       [](auto& c) { c.getPublicListWithPublicIds(Value::array({"JX-a", "JX-b"})); }, {{"ids", {"JX-a", "JX-b"}}}},
      {"//rxLite/convers/pubacct/subscribePublicAccount.action",
       [](auto& c) { c.attentionWithdata("JX-a", Value(1)); }, {{"id", "JX-a"}, {"data", "1"}}},
      {"//rxLite/convers/pubacct/subscribePublicAccount.action",
       [](auto& c) { c.attentionWithdata(std::nullopt, std::nullopt); }, {{"id", ""}, {"data", "0"}}},
      {"//rxLite/convers/pubacct/publicAccountInfo.action", [](auto& c) { c.getPublicAccount("JX-a"); },
       {{"id", "JX-a"}}},
  };
  for (const auto& row : rows) {
    auto r = run(im->server(), row.call);
    EXPECT_EQ(r.path, row.path);
    EXPECT_EQ(withoutUa(r), row.body) << row.path;
    // The token must be the one the server holds for p01, so a header that is merely present is
    // not enough.
    EXPECT_EQ(r.header("openToken"), im->tokenOf("p01")) << row.path;
  }
}

TEST_F(AppsClientTest, WithoutATokenTheHeaderIsEmpty) {
  // With no token the header is still built, with an empty value.
  PUXConfig::sharedConfig()->user()->setToken(std::nullopt);
  EXPECT_EQ(AppsClient::wfHeader(), Value({{"openToken", ""}}));
  auto r = run(im->server(), [](auto& c) { c.getPublicList(); });
  EXPECT_EQ(r.header("openToken"), "");
  // The fake refuses an unknown user as the server does; the caller is told.
  ASSERT_EQ(calls->results.size(), 1u);
  // The refusal comes as a normal answer whose envelope reports no success, so callers have to
  // look at the envelope and not only wait for the callback.
  ASSERT_TRUE(calls->results[0].envelope);
  EXPECT_FALSE(calls->results[0].envelope->success());
}

TEST_F(AppsClientTest, ApplicationCentreActionsKeepTheCloudBase) {
  // The id is read from the same device helper and not written out, because it depends on the
  // machine running the test.
  const std::string device = UIDevice_Additions::uniqueDeviceIdentifier();
  const Value apps = {{"mID", "10109"},     {"appClientId", "10200"}, {"appId", "102"},   {"userName", "zhangsan"},
                      {"deviceId", device}, {"instanceName", "lanhe"}, {"platform", "1"}};
  // The hot list sends the same body as the application list plus the requested type.
  Value hot = apps;
  hot["type"] = "2";
  // Builds an application from its type and its three possible ids; std::nullopt leaves an id
  // unset. The type decides which of them is sent, so the rows vary both.
  auto app = [](int type, std::optional<std::string> appId, std::optional<std::string> clientId,
                std::optional<std::string> pid) {
    auto a = QZAppDataModel::init();
    a->setAppType(type);
    a->setAppID(std::move(appId));
    a->setAppClientID(std::move(clientId));
    a->setPid(std::move(pid));
    return a;
  };
  struct Row {
    const char* path;
    std::function<void(AppsClient&)> call;
    Value body;
    bool header;
  };
  // The openid entry is not the same everywhere: the recommended, complete and user lists send
  // open-p01, while the class and search calls send p01. Only the first two rows carry the token
  // header.
  const std::vector<Row> rows = {
      {"/3vav/portal/appsJX.action", [](auto& c) { c.getApps(); }, apps, true},
      {"/3vav/portal/hotApps.action", [](auto& c) { c.getHotApps("2"); }, hot, true},
      {"/3vav/appRecommendJX2.action", [](auto& c) { c.getRecommendApps(); },
       {{"type", "1"}, {"mID", "10109"}, {"userName", "zhangsan"}, {"openid", "open-p01"}}, false},
      {"/3vav/appRecommendJX2.action", [](auto& c) { c.getAllApps(); },
       {{"type", "0"}, {"mID", "10109"}, {"userName", "zhangsan"}, {"openid", "open-p01"}}, false},
      {"/3vav/appsJX2.action", [](auto& c) { c.getclassApps("c1"); },
       {{"type", "0"}, {"mID", "10109"}, {"userName", "zhangsan"}, {"classifyId", "c1"}, {"openid", "p01"}}, false},
      {"/3vav/appsClassify.action", [](auto& c) { c.getclass(); },
       {{"type", "/appsClassify.action"}, {"mID", "10109"}, {"userName", "zhangsan"}, {"classify", "classify"}}, false},
      {"/3vav/appsJX2.action", [](auto& c) { c.searchAppsWithKey("报"); },
       {{"mID", "10109"}, {"userName", "zhangsan"}, {"key", "报"}, {"openid", "p01"}}, false},
      {"/3vav/addAppToUser.action", [&](auto& c) { c.postOneApp(app(1, "102", "10200", std::nullopt)); },
       {{"personId", "p01"}, {"appIds", "102"}, {"deviceId", device}}, false},
      {"/3vav/addAppToUser.action", [&](auto& c) { c.postOneApp(app(5, "1", "100", "pid-9")); },
       {{"personId", "p01"}, {"appIds", "pid-9"}, {"deviceId", device}}, false},
      // A web application has no id to add by.
      {"/3vav/addAppToUser.action", [&](auto& c) { c.postOneApp(app(2, "205", "20500", std::nullopt)); },
       {{"personId", "p01"}, {"deviceId", device}}, false},
      {"/3vav/addAppToUser.action", [](auto& c) { c.postAllLocalApps(Value("102,205")); },
       {{"personId", "p01"}, {"appIds", "102,205"}, {"deviceId", device}}, false},
      {"/3vav/delAppFromUser.action", [&](auto& c) { c.deleteOneApp(app(1, std::nullopt, "10230", std::nullopt)); },
       {{"personId", "p01"}, {"appIds", "102"}, {"deviceId", device}}, false},
      {"/3vav/delAppFromUser.action", [&](auto& c) { c.deleteOneApp(app(5, std::nullopt, "10230", "pid-3")); },
       {{"personId", "p01"}, {"appIds", "pid-3"}, {"deviceId", device}}, false},
      {"/3vav/delAppFromUser.action", [&](auto& c) { c.deleteOneApp(app(1, std::nullopt, std::nullopt, std::nullopt)); },
       {{"personId", "p01"}, {"deviceId", device}}, false},
      {"/3vav/delAppFromUser.action", [](auto& c) { c.deleteFromNSUserDefaultWithApps(std::nullopt); },
       {{"personId", "p01"}, {"appIds", ""}, {"deviceId", device}}, false},
      {"/3vav/queryUserAppList.action", [](auto& c) { c.queryAppList(); },
       {{"personId", "p01"}, {"mID", "10109"}, {"openid", "open-p01"}}, false},
      {"/3vav/portal/countQuery.action", [](auto& c) { c.countQueryWithappflag("102", "1"); },
       {{"eid", "10109"}, {"eidname", "蓝河科技"}, {"FAppid", "102"}, {"userid", "zhangsan"}, {"username", "张三"},
        {"appclassify", "1"}},
       false},
  };
  // When adding, type 1 sends the application id, 102, and type 5 sends the pid. When deleting,
  // type 1 works from the client id, so 10230 goes out as 102. With no usable id the appIds entry
  // is left out altogether, but deleting with no list given sends it empty.
  for (const auto& row : rows) {
    auto r = run(cloud.server(), row.call);
    EXPECT_EQ(r.path, row.path);
    EXPECT_EQ(withoutUa(r), row.body) << row.path;
    // Only the presence of the header is compared, since the rows differ in whether the call sends
    // one at all.
    EXPECT_EQ(r.hasHeader("openToken"), row.header) << row.path;
    ASSERT_TRUE(calls->results.back().envelope) << row.path;
    EXPECT_TRUE(calls->results.back().envelope->success()) << row.path;
  }
}

TEST_F(AppsClientTest, AnEmptySearchKeySendsNothingAndCallsNobody) {
  auto c = client();
  c->searchAppsWithKey(std::nullopt);
  c->searchAppsWithKey("");
  // There is no answer to wait for, so the loop runs for a moment to let a wrongly sent request or
  // callback show itself.
  platform::testing::runFor(0.2);
  EXPECT_EQ(cloud.server().requestCount(), 0u);
  EXPECT_TRUE(calls->results.empty());
}

TEST_F(AppsClientTest, OnePublicCallMovesTheObjectToTheImServer) {
  // One client is kept on purpose here, because run() would make a new one for the second call and
  // hide the change of server.
  auto c = client();
  c->getPublicAccount("JX-a");
  ASSERT_TRUE(runUntil([&] { return calls->results.size() == 1; }));
  // Later calls on the same object stay on the IM server.
  c->getApps();
  ASSERT_TRUE(runUntil([&] { return calls->results.size() == 2; }));
  EXPECT_EQ(cloud.server().requestCount("/3vav/portal/appsJX.action"), 0u);
  // Only the base has changed: the call that went to /3vav/portal/appsJX.action on the cloud
  // server now arrives as //portal/appsJX.action on the IM server.
  EXPECT_EQ(im->server().requestCount("//portal/appsJX.action"), 1u);
}

TEST_F(AppsClientTest, TheDirectoryFakeAnswersWhatTheCallersRelyOn) {
  Value data = FakeImServer::defaultDataSet();
  data["publicAccounts"] = Value::array({accountJson("JX-a", "1", "1", true), accountJson("JX-b", "0", "1")});
  // The server is started with this data before the client is made, so that the client's calls
  // meet the two accounts defined here.
  startServer(data);
  auto c = client();
  c->getPublicList();
  ASSERT_TRUE(runUntil([&] { return calls->results.size() == 1; }));
  const Value& list = calls->results[0].envelope->data();
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["subscribe"], "1");
  EXPECT_EQ(list[0]["manager"], true);

  // Subscribing changes the fake's stored data, so the lookup that follows must report JX-b with
  // subscribe "1".
  c->attentionWithdata("JX-b", Value(1));
  ASSERT_TRUE(runUntil([&] { return calls->results.size() == 2; }));
  EXPECT_TRUE(calls->results[1].envelope->success());
  c->getPublicListWithPublicIds(Value::array({"JX-b", "JX-none"}));
  ASSERT_TRUE(runUntil([&] { return calls->results.size() == 3; }));
  const Value& info = calls->results[2].envelope->data();
  // An unknown id in a list request is left out without failing the call, so two ids give one
  // entry.
  ASSERT_EQ(info["list"].size(), 1u);
  EXPECT_EQ(info["list"][0]["subscribe"], "1");
  c->getPublicAccount("JX-none");
  ASSERT_TRUE(runUntil([&] { return calls->results.size() == 4; }));
  // Asking for a single unknown account does fail, unlike the list request above.
  EXPECT_FALSE(calls->results[3].envelope->success());
}

}  // namespace
