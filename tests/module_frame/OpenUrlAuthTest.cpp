/*
 * Drives the handling of login links from another app: an optional URL string becomes a QZQuery, a
 * handler built on that query accepts or refuses it, and a failed authorize answer becomes a
 * message with a retry flag. The message texts come from a strings resource written in SetUp.
 * Whether the device counts as online is a process-wide status, which the fixture sets before and
 * after each test. One test fetches its failed answer from a local server, so the message is also
 * read from a response object and not just from loose status and JSON values.
 */
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "module/QZThirdPartAppAuthActionHandler.h"
#include "platform/net/Reachability.h"
#include "support/FakeServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using Handler = QZThirdPartAppAuthActionHandler;
using platform::Value;
using platform::testing::FakeServer;

namespace {

class OpenUrlAuthTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Each key has its own short text, so a message test that reaches the wrong key fails instead
    // of matching by chance.
    writeResource("zh-Hans.lproj/Localizable.strings",
                  "\"USERNAME_OR_PASSWORD_BROKEN\" = \"密码错\";\n\"AUTHORIZATION_TOKEN_DID_EXPIRED\" = \"过期\";\n"
                  "\"NETWORK_ERROR_UNREACHABLE\" = \"无网络\";\n\"NETWORK_ERROR_OVERTIME\" = \"超时\";\n");
    platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
  }
  void TearDown() override {
    // The status outlives the fixture, so a test that ended offline would otherwise pass that
    // state on to whatever runs next in the process.
    platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
    PlatformTest::TearDown();
  }
  static std::optional<std::string> param(const std::shared_ptr<QZQuery>& q, const char* name) {
    return q->genericParameterForName(std::string(name));
  }
};

}  // namespace

TEST_F(OpenUrlAuthTest, OnlyTheModuleSchemesWithTheAuthHostAndATokenOrUserPass) {
  struct Case {
    std::optional<std::string> url;
    bool valid;
  };
  // Scheme and host are compared without regard to case, but as whole words: DAZARUR4IPAD passes
  // and dazarurx does not. An empty parameter counts as missing, so "third_token=&user_name=" is
  // refused just like a URL with neither name.
  const Case cases[] = {
      {"dazarur://auth?source=crm&third_token=t1", true},
      {"DAZARUR4IPAD://AUTH?third_token=t1", true},
      {"QZWeiboAvailable://Auth?user_name=li", true},
      {"dazarur://auth?source=crm&callback=crm://back", false},  // neither token nor user name
      {"dazarur://auth?third_token=&user_name=", false},
      {"dazarur://auth", false},
      {"dazarur://login?third_token=t1", false},
      {"http://auth?third_token=t1", false},
      {"dazarurx://auth?third_token=t1", false},
      {"", false},
      {"not a url at all", false},
      {std::nullopt, false},
  };
  for (const Case& c : cases) {
    // A missing URL still yields a query object, so each row hands the handler a query. The state
    // without one is reached through init() below.
    auto handler = Handler::initWithQuery(Handler::toQueryWithOpenURL(c.url));
    EXPECT_EQ(handler->validate(), c.valid) << c.url.value_or("<nil>");
    EXPECT_EQ(handler->execute(), c.valid) << c.url.value_or("<nil>");
  }
  EXPECT_FALSE(Handler::init()->validate());  // no query at all
}

TEST_F(OpenUrlAuthTest, TheUrlBecomesTheQueryParameters) {
  // The text is split at its separators before the percent codes are decoded. Decoding first would
  // turn p%26w into p&w too early and cut the password to "p".
  auto q = Handler::toQueryWithOpenURL(
      "dazarur://auth?source=crm&third_token=a%2Bb%20c&callback=crm%3A%2F%2Fback&user_name=%E6%9D%8E&password=p%26w");
  EXPECT_EQ(param(q, "schema"), "dazarur");
  EXPECT_EQ(param(q, "host"), "auth");
  EXPECT_EQ(param(q, "source"), "crm");
  EXPECT_EQ(param(q, "third_token"), "a+b c");
  EXPECT_EQ(param(q, "callback"), "crm://back");
  EXPECT_EQ(param(q, "user_name"), "李");
  EXPECT_EQ(param(q, "password"), "p&w");
  // Names match whole: neither a longer name nor a value that holds "name=" counts.
  struct Case {
    const char* url;
    const char* name;
    std::optional<std::string> expected;
  };
  // A pair ends at the next "&" and its name ends at the first "=". In the second row the callback
  // value therefore swallows "?third_token=injected", and the token is "real". Names are decoded
  // too, so user%5Fname is found as user_name. The first of two equal names wins. A name without
  // "=" has no value, while "password=" has an empty one.
  const Case cases[] = {
      {"dazarur://auth?x_third_token=injected&third_token=real", "third_token", "real"},
      {"dazarur://auth?callback=crm://back?third_token=injected&third_token=real", "third_token", "real"},
      {"dazarur://auth?callback=crm://back?third_token=injected", "third_token", std::nullopt},
      {"dazarur://auth?user%5Fname=li", "user_name", "li"},
      {"dazarur://auth?third_token=first&third_token=second", "third_token", "first"},
      {"dazarur://auth?third_token", "third_token", std::nullopt},
      {"dazarur://auth?third_token=a=b", "third_token", "a=b"},
      {"dazarur://auth?source=crm&&password=", "password", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(param(Handler::toQueryWithOpenURL(c.url), c.name), c.expected) << c.url;
  // Without a query only scheme and host are read.
  auto bare = Handler::toQueryWithOpenURL("dazarur://auth");
  EXPECT_EQ(param(bare, "host"), "auth");
  // This tests whether the optional holds a value, so an empty string here would fail.
  EXPECT_FALSE(param(bare, "third_token"));
  EXPECT_FALSE(param(Handler::toQueryWithOpenURL(std::nullopt), "schema"));
}

TEST_F(OpenUrlAuthTest, SecretsOfTheUrlReachNoLogAndNoFile) {
  const std::string url = "dazarur://auth?user_name=li&password=Secr3tPass&third_token=Tok3nValue";
  auto handler = Handler::initWithQuery(Handler::toQueryWithOpenURL(url));
  // The searches below would prove nothing if the handler had not run, hence the assertion. An
  // accepted and a refused link are both executed, since either path could write the URL out.
  ASSERT_TRUE(handler->execute());
  ASSERT_FALSE(Handler::initWithQuery(Handler::toQueryWithOpenURL("dazarur://login?password=Secr3tPass"))->execute());
  EXPECT_FALSE(logs().contains("Secr3tPass"));
  EXPECT_FALSE(logs().contains("Tok3nValue"));
  // Files are searched as raw bytes, so a value inside a binary file is found as well as one in
  // plain text.
  for (auto& entry : std::filesystem::recursive_directory_iterator(appHome())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    EXPECT_EQ(body.str().find("Secr3tPass"), std::string::npos) << entry.path();
    EXPECT_EQ(body.str().find("Tok3nValue"), std::string::npos) << entry.path();
  }
}

TEST_F(OpenUrlAuthTest, MessagesSettleRetryOnlyForNetworkTrouble) {
  struct Case {
    int status;
    std::optional<Value> json;
    bool online;
    std::string message;
    bool retry;
  };
  // Both 401 rows give the password text, with or without a code. For the other 4xx rows the code
  // decides: 40111, 40112 and 40116 mean expired, while 40113 falls through to the timeout text. A
  // code may be a number or a string of digits, but must be whole and in range: 40112.0 counts,
  // 40112.5 is not cut down to 40112. The value 9223372036854775808.0 is 2^63, one above the
  // largest signed 64-bit integer, so the range has to be checked before converting.
  const Case cases[] = {
      {401, std::nullopt, true, "密码错", false},
      {401, Value{{"code", 40112}}, true, "密码错", false},
      {403, Value{{"code", 40112}}, true, "过期", false},
      {400, Value{{"code", 40111}}, true, "过期", false},
      {499, Value{{"code", 40116}}, true, "过期", false},
      {403, Value{{"code", 40113}}, true, "超时", true},
      {500, Value{{"code", 40112}}, true, "超时", true},  // not a 4xx
      {500, std::nullopt, true, "超时", true},
      {0, std::nullopt, false, "无网络", true},
      {0, std::nullopt, true, "超时", true},
      {404, std::nullopt, false, "超时", true},  // an answer came: no network trouble
      // Answers of the wrong shape give no token message.
      {403, Value{{"code", "40112"}}, true, "过期", false},
      {403, Value{{"code", 40112.0}}, true, "过期", false},
      {403, Value{{"code", 40112.5}}, true, "超时", true},
      {403, Value{{"code", 1e300}}, true, "超时", true},
      {403, Value{{"code", -1e19}}, true, "超时", true},
      {403, Value{{"code", 9223372036854775808.0}}, true, "超时", true},
      {403, Value{{"code", true}}, true, "超时", true},
      {403, Value{{"code", Value::array({40112})}}, true, "超时", true},
      {403, Value{{"code", nullptr}}, true, "超时", true},
      {403, Value{{"code", "40112x"}}, true, "超时", true},
      {403, Value{{"code", "99999999999999999999999"}}, true, "超时", true},
      {403, Value::array({Value{{"code", 40112}}}), true, "超时", true},
      {403, Value("40112"), true, "超时", true},
  };
  for (const Case& c : cases) {
    platform::net::testing::setNetworkStatus(c.online ? platform::net::ReachableViaWiFi : platform::net::NotReachable);
    // Starts as the opposite of the expected value, so a call that never writes the flag fails.
    bool retry = !c.retry;
    EXPECT_EQ(Handler::messageForAuthorizeDidFailStatusJSONCanRetry(c.status, c.json, &retry), c.message)
        << c.status << " " << (c.json ? c.json->dump() : "none");
    EXPECT_EQ(retry, c.retry) << c.status << " " << (c.json ? c.json->dump() : "none");
    // Without a place for the flag the message is the same.
    EXPECT_EQ(Handler::messageForAuthorizeDidFailStatusJSONCanRetry(c.status, c.json, nullptr), c.message);
  }
}

TEST_F(OpenUrlAuthTest, AFailedAnswerFromTheServerGivesItsMessage) {
  FakeServer server;
  ASSERT_TRUE(server.start());
  server.on("POST", "/oauth", [](const FakeServer::Request&) { return FakeServer::json({{"code", 40116}}, 403); });
  auto request = QZRequestWrapper::initWithURLMethodParametersRequestHeaders(server.baseURL() + "/oauth",
                                                                            QZRequestMethod::POST(), {}, {});
  // Stays null until the completion block runs, which is what the wait below polls for.
  std::shared_ptr<QZResponseWrapper> response;
  request->setDidCompleteBlock([&](const auto&, const std::shared_ptr<QZResponseWrapper>& r, bool) { response = r; });
  QZRequestDispatcher::globalRequestDispatcher()->dispatchType(request, 2);
  ASSERT_TRUE(platform::testing::runUntil([&] { return response != nullptr; }));
  bool retry = true;
  EXPECT_EQ(Handler::messageForAuthorizeDidFailResponseCanRetry(response, &retry), "过期");
  EXPECT_FALSE(retry);
  // A null response gives the same result as status 0 without JSON while online. The flag goes
  // from false back to true, which shows that both calls write it.
  EXPECT_EQ(Handler::messageForAuthorizeDidFailResponseCanRetry(nullptr, &retry), "超时");
  EXPECT_TRUE(retry);
  server.stop();
}

TEST_F(OpenUrlAuthTest, MessagesAreKeptByKey) {
  auto handler = Handler::init();
  EXPECT_FALSE(handler->messageForKey("a"));
  handler->setMessageForKey("first", "a");
  // Setting no message keeps the stored "first" instead of erasing it, and a missing key is
  // ignored on both writing and reading.
  handler->setMessageForKey(std::nullopt, "a");
  handler->setMessageForKey("ignored", std::nullopt);
  EXPECT_EQ(handler->messageForKey("a"), "first");
  EXPECT_FALSE(handler->messageForKey(std::nullopt));
  EXPECT_FALSE(handler->messageForKey("b"));
}
