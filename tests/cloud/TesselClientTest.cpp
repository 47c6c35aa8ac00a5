// The cloud client's host choice, its kept base, host errors and its actions.
#include "CloudFixture.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <functional>

using namespace cloud;

namespace {

// The client chooses its base from the user-set host or the built-in one, and the chosen base can
// be kept for the whole process, beyond the client that found it. The tests therefore check the
// static state as well as the client, and those that change the network status put it back.
class TesselClientTest : public CloudTest {
 protected:
  // No host removes the key altogether instead of storing an empty text.
  void setPreference(const std::optional<std::string>& host) {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    if (host) defaults->setObjectForKey(Value(*host), TesselClient::kPreferenceIPKey);
    else defaults->removeObjectForKey(TesselClient::kPreferenceIPKey);
  }
  std::pair<std::shared_ptr<Recorder>, std::shared_ptr<TesselClient>> client() {
    auto [recorder, action] = Recorder::make();
    return {recorder, TesselClient::initWithTargetAction(recorder, action)};
  }
};

TEST_F(TesselClientTest, AHostBecomesABaseKeepingAGivenScheme) {
  struct Case {
    const char* host;
    const char* base;
  } cases[] = {
      {"10.0.0.8:8080", "http://10.0.0.8:8080/3vav"},
      {"cloud.example.com", "http://cloud.example.com/3vav"},
      {"https://cloud.example.com", "https://cloud.example.com/3vav"},
      {"HTTPS://cloud.example.com/", "HTTPS://cloud.example.com/3vav"},
      {"http://cloud.example.com:81", "http://cloud.example.com:81/3vav"},
  };
  for (const auto& c : cases) EXPECT_EQ(TesselClient::baseForHost(c.host), c.base) << c.host;
  // A server-given "https" address stays as it is.
  EXPECT_EQ(AuthDataModel::checkURL("https://im.example.com/"), "https://im.example.com/");
  EXPECT_EQ(AuthDataModel::initWithDictionary({{"url", "HTTPS://im.example.com"}})->url(), "HTTPS://im.example.com");
}

TEST_F(TesselClientTest, AUserSetHostIsKeptForTheProcess) {
  // A host with a port, as the user types it: the fake cloud server itself.
  setPreference(cloudServer.host());
  auto [recorder, c] = client();
  EXPECT_EQ(c->baseUrlString(), "http://" + cloudServer.host() + "/3vav");
  // Built-in host and user-set host name the same server here: pick another built-in one.
  writeInfo({{TesselClient::kCloudAuthDefaultHostInfoKey, "cloud.invalid"}});
  // The built-in host is now "cloud.invalid", so the client's base differs from it. The answer
  // below comes from the user-set host, which is why this stays true afterwards.
  EXPECT_TRUE(c->connectedByIP());
  c->checkVersion();
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  EXPECT_EQ(lastCloud().path, "/3vav/checkVersion.action");
  EXPECT_EQ(*lastCloud().json(), (Value{{"ua", PUXConnect::userAgent()}}));
  EXPECT_TRUE(c->connectedByIP());

  setPreference(std::nullopt);
  auto [r2, later] = client();
  // With the preference gone and the built-in host invalid, neither could give this address. It
  // can only come from the base kept earlier, which a new client takes over.
  EXPECT_EQ(later->baseUrlString(), "http://" + cloudServer.host() + "/3vav") << "kept after the default was emptied";
}

// A base is kept on the first answer, not when the client is made. Until then connectedByDomain()
// is false and connectedByIP() is true even though the client already uses the built-in base; the
// answer turns both round.
TEST_F(TesselClientTest, TheBuiltInBaseIsKeptAtTheFirstAnswerWithTheNetworkUp) {
  auto [recorder, c] = client();
  EXPECT_EQ(c->baseUrlString(), TesselClient::builtInBaseUrl());
  EXPECT_EQ(TesselClient::tesseloBaseUrl(), TesselClient::builtInBaseUrl());
  EXPECT_FALSE(TesselClient::connectedByDomain()) << "nothing kept before an answer";
  EXPECT_TRUE(c->connectedByIP());
  c->demoAccount();
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  EXPECT_TRUE(TesselClient::connectedByDomain());
  EXPECT_FALSE(c->connectedByIP());
}

TEST_F(TesselClientTest, TheBuiltInBaseIsNotKeptWhileTheNetworkIsDown) {
  // Only the reported status changes. The fake server still answers, so the test separates "an
  // answer came" from "the network counts as up".
  platform::net::testing::setNetworkStatus(platform::net::NotReachable);
  auto [recorder, c] = client();
  c->appInfo();
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  EXPECT_FALSE(TesselClient::connectedByDomain());
  // The status is global to the process, so it is put back for the tests that follow.
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
}

// A host error needs two things: the request failed without an HTTP answer, and the network is
// reported up. The same failure with the network down is not blamed on the host.
TEST_F(TesselClientTest, AHostErrorIsAFailedConnectionWhileTheNetworkIsUp) {
  FakeServer stalling;
  stalling.setFallback([](const FakeServer::Request&) {
    FakeServer::Response r;
    // The request is accepted but never answered, so only the client's timeout of 0.3 ends it,
    // with code 2.
    r.stall = true;
    return r;
  });
  ASSERT_TRUE(stalling.start());
  // No route is set, so it answers 404. An answer, even a bad one, shows that the host was
  // reached, and the row expects no host error although the network is up.
  FakeServer notFound;
  ASSERT_TRUE(notFound.start());
  FakeServer closed;
  ASSERT_TRUE(closed.start());
  // The address is taken while the server runs, and the server is then stopped. That leaves a port
  // nobody listens on, so the connection fails with code 1 well before the 30 second timeout.
  const std::string closedBase = closed.baseURL();
  closed.stop();

  struct Case {
    std::string base;
    double timeout;
    platform::net::NetworkStatus network;
    int code;
    bool hostError;
  } cases[] = {
      {stalling.baseURL(), 0.3, platform::net::ReachableViaWiFi, 2, true},
      {stalling.baseURL(), 0.3, platform::net::NotReachable, 2, false},
      {closedBase, 30, platform::net::ReachableViaWWAN, 1, true},
      {closedBase, 30, platform::net::NotReachable, 1, false},
      {notFound.baseURL(), 30, platform::net::ReachableViaWiFi, 404, false},
  };
  for (const auto& c : cases) {
    // Set before the request is sent, so the status is in place when the failure is judged.
    platform::net::testing::setNetworkStatus(c.network);
    auto [recorder, client] = this->client();
    // Replaces the base the client chose for itself, so each row reaches the server it names.
    client->setBaseUrlString(c.base);
    client->postBodyHeaderTimeout("/auth.action", Value::object(), std::nullopt, c.timeout);
    ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
    EXPECT_EQ(client->errorCode(), c.code) << c.base;
    EXPECT_EQ(client->connectedHostError(), c.hostError) << c.base << " code " << c.code;
  }
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
}

// As each row's body is compared whole, it fixes defaults as well as arguments. Missing text is
// sent as "", and numbers go as text, so a count of -1 becomes "-1".
TEST_F(TesselClientTest, EveryActionPostsItsBody) {
  auto user = PUXConfig::sharedConfig()->user();
  // Only the group row with the flag "S" expects this name, as "userName"; the "Y" row sends no
  // such key. The flag also decides "userid": p05 as passed for "Y", p01 for "S".
  user->setName("张三");
  // A recognisable stored password, so that the search at the end of the loop can tell whether it
  // got into a request. The group rows expect "userloginpassword" to be empty despite it.
  PUXSetting::sharedSetting()->password = "secret-pass";
  // Several rows expect this identifier although their calls don't pass it; the client adds it
  // itself.
  const std::string device = UIDevice_Additions::uniqueDeviceIdentifier();
  const std::string token = im.tokenOf("p01");
  using C = TesselClient;
  struct Case {
    std::function<void(C&)> call;
    std::string path;
    Value body;  // without "ua"
    // The default lets rows leave the timeout out. Only the checkSurvey row gives its own, 5
    // seconds.
    double timeout = 30;
  } cases[] = {
      {[](C& c) { c.authWithCust3gNoUserName("10109", std::nullopt); }, "/auth.action",
       {{"cust3gNo", "10109"}, {"userName", ""}, {"deviceId", device}}},
      {[](C& c) { c.getAppParamsWithCust3gNo("10109"); }, "/appParamsJX.action", {{"mID", "10109"}, {"deviceId", device}}},
      {[](C& c) { c.instructionsWithCust3gNoUserName("10109", "zhangsan"); }, "/instructions.action",
       {{"cust3gNo", "10109"}, {"deviceId", device}, {"userName", "zhangsan"}}},
      {[](C& c) { c.checkVersion(); }, "/checkVersion.action", Value::object()},
      {[](C& c) { c.customerSearchWithWord("蓝河"); }, "/customerSearch.action", {{"word", "蓝河"}}},
      {[](C& c) { c.signtosWithCust3gNoUserName("10109", "zhangsan"); }, "/signtos.action",
       {{"cust3gNo", "10109"}, {"userName", "zhangsan"}}},
      {[](C& c) { c.customerLogoDownloadWithCust3gNoLastUpdateTime("10109", std::nullopt); },
       "/customerLogoDownload.action", {{"cust3gNo", "10109"}, {"lastUpdateTime", ""}}},
      {[](C& c) { c.customerPublicKeyWithCust3gNo("10109"); }, "/customerPublicKey.action", {{"cust3gNo", "10109"}}},
      {[](C& c) { c.demoAccount(); }, "/demoAccount.action", Value::object()},
      {[](C& c) { c.appInfo(); }, "/appInfo.action", Value::object()},
      {[](C& c) { c.appRecommendationsWithTypeBeginCount(2, 0, -1); }, "/appRecommendations.action",
       {{"type", "2"}, {"begin", "0"}, {"count", "-1"}}},
      {[](C& c) { c.appRecommendWithTypeCust3gUserNameSearchKey(1, "10109", "zhangsan", std::nullopt); },
       "/appRecommendJX.action", {{"type", "1"}, {"mID", "10109"}, {"userName", "zhangsan"}, {"key", ""}}},
      {[](C& c) { c.appDefaultCust3gUserName("10109", "zhangsan"); }, "/appTabJX2.action",
       {{"mID", "10109"}, {"userName", "zhangsan"}}},
      {[](C& c) { c.evaluationswithCust3gNoUserName("10109", "zhangsan"); }, "/checkSurvey.action",
       {{"cust3gNo", "10109"}, {"userName", "zhangsan"}, {"deviceId", device}}, 5},
      {[](C& c) { c.registerWithCustNamePhoneName("新公司", "13900000000", "王"); }, "/register.action",
       {{"custName", "新公司"}, {"phone", "13900000000"}, {"name", "王"}}},
      {[](C& c) { c.getLightAppURLWithMidAppidOpenTokenUrlParam("10109", "app1", "tok", "a=1"); },
       "/getLightAppURL.action", {{"mid", "10109"}, {"appid", "app1"}, {"openToken", "tok"}, {"urlParam", "a=1"}}},
      {[](C& c) { c.appopenToken("x-1"); }, "/appOpenToken.action",
       {{"deviceId", device}, {"deviceType", "iphone"}, {"salt", "x-1"}, {"openId", "x-1"}}},
      {[](C& c) { c.AddGroupWithGroupIdEidCreatidGroupnameUpdatFlagAddid("g9", "10109", "p02", "项目组", "Y", "p05"); },
       "/aPPPushMessage.action",
       {{"groupid", "g9"}, {"eid", "10109"}, {"creatorid", "p02"}, {"updateFlag", "Y"}, {"userloginname", "zhangsan"},
        {"userloginpassword", ""}, {"openToken", token}, {"userid", "p05"}, {"uuid", "项目组"}}},
      {[](C& c) { c.AddGroupWithGroupIdEidCreatidGroupnameUpdatFlagAddid("g9", "10109", "p02", "项目组", "S", "p05"); },
       "/aPPPushMessage.action",
       {{"groupid", "g9"}, {"eid", "10109"}, {"creatorid", "p02"}, {"updateFlag", "S"}, {"userloginname", "zhangsan"},
        {"userloginpassword", ""}, {"openToken", token}, {"userid", "p01"}, {"groupName", "项目组"}, {"userName", "张三"}}},
  };
  for (const auto& c : cases) {
    auto [recorder, client] = this->client();
    c.call(*client);
    // The request exists as soon as the action returns, so it is checked before the wait. ASSERT
    // stops the test here if it is null, since the next line dereferences it.
    ASSERT_TRUE(client->httpRequest());
    EXPECT_EQ(client->httpRequest()->timeOutSeconds(), c.timeout) << c.path;
    ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; })) << c.path;
    auto rec = lastCloud();
    // The base already ends in "/3vav", so the row's path starts with a slash, and the server sees
    // for example "/3vav/auth.action".
    EXPECT_EQ(rec.path, std::string("/3vav") + c.path);
    Value expected = {{"ua", PUXConnect::userAgent()}};
    // The row's keys are laid over the agent, so a row with an empty object, such as checkVersion,
    // expects "ua" alone.
    for (const auto& [k, v] : c.body.items()) expected[k] = v;
    EXPECT_EQ(*rec.json(), expected) << c.path;
    // Whatever the action, the reply must have been read as an envelope; whether it reports
    // success is not checked here.
    EXPECT_TRUE(recorder->calls[0].result.envelope) << c.path;
    // The raw text of the body is searched, not chosen fields, so the password would be found
    // under whatever key it was sent.
    EXPECT_EQ(rec.body.find("secret-pass"), std::string::npos) << "no stored password in " << c.path;
  }
}

}  // namespace
