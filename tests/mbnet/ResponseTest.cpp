/*
 * Checks how an HTTP answer becomes a response object, a diagnosis and the text shown to the user,
 * and pins down the small value objects used around a request. The ResponseTest cases send real
 * requests to the fixture's local server: a wrapper goes through the global dispatcher, the test
 * pumps until the completion block has stored the response, and then queries it. The remaining
 * suites call the progress monitor, token, authorization and diagnosis classes directly, without a
 * request.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZBasicAuthorization.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "platform/core/Json.h"
#include "platform/net/Reachability.h"

namespace mbnet {
namespace {

// SetUp writes the same words into the string table, so the two texts have to change together.
constexpr const char* kRetry = "数据加载失败，请重试";

class ResponseTest : public MbNetTest {
 protected:
  // Without this table a lookup gives back the key itself, which is what the ResponseDiagnosisTest
  // cases below expect.
  void SetUp() override {
    MbNetTest::SetUp();
    writeResource("zh-Hans.lproj/Localizable.strings",
                  "\"DATALOAD_FAIL_PLZ_RETRY\" = \"数据加载失败，请重试\";\n\"UNKNOWN_CONTENT_LENGTH\" = \"未知大小\";\n");
  }
  // Sends one GET through the dispatcher and returns its response, or null if the wait runs out.
  // Each call registers "/r" again, and the loops depend on the newest registration being the one
  // that answers.
  std::shared_ptr<QZResponseWrapper> answer(int status, const std::string& body) {
    plain_.on("GET", "/r", [status, body](const FakeServer::Request&) {
      return FakeServer::text(body, status, "application/json");
    });
    auto w = QZRequestWrapper::initWithURLMethodParametersRequestHeaders(plain_.baseURL() + "/r", QZRequestMethod::GET(),
                                                                        {}, {});
    std::shared_ptr<QZResponseWrapper> out;
    w->setDidCompleteBlock([&out](const auto&, const std::shared_ptr<QZResponseWrapper>& r, bool) { out = r; });
    QZRequestDispatcher::globalRequestDispatcher()->dispatchType(w, 2);
    // EXPECT is needed here because the ASSERT macros return without a value and so compile only
    // in functions returning void.
    EXPECT_TRUE(runUntil([&] { return out != nullptr; }));
    return out;
  }
};

// A status is valid from 200 to 299, with 199 and 300 as the nearest failures. A diagnosis exists
// exactly when the response is invalid.
TEST_F(ResponseTest, ValidityAndTheUserFacingText) {
  struct Case {
    int status;
    std::string body;
    bool valid;
    std::string message;
  };
  // A known code in the body decides first, whether number or string, so 40361 wins over the
  // reason "busy". Without one, a reason or message is shown if it contains Chinese, and "busy"
  // alone falls back to the retry text.
  const Case cases[] = {
      {199, "{}", false, kRetry},
      {200, "[]", true, ""},
      {299, "{}", true, ""},
      {300, "{}", false, kRetry},
      {500, R"({"code":40361,"reason":"busy"})", false, "创建团队失败，最多只允许创建3个团队!"},
      {500, R"({"code":"40362"})", false, "申请加入团队失败，您已经申请加入该团队啦!"},
      {500, R"({"reason":"服务器忙"})", false, "服务器忙"},
      {500, R"({"reason":"busy","message":"请稍后再试"})", false, "请稍后再试"},
      {500, R"({"reason":"busy"})", false, kRetry},
      {403, R"({"message":"denied"})", false, kRetry},  // the table goes by the body's code only
      {400, R"({"code":null,"reason":null,"message":["中"]})", false, kRetry},
      {502, "not json", false, kRetry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    auto r = answer(c.status, c.body);
    EXPECT_EQ(r->isValidResponse(), c.valid);
    EXPECT_FALSE(r->isCancelled());
    auto d = r->responseDiagnosis();
    ASSERT_EQ(d == nullptr, c.valid);
    if (d) {
      EXPECT_EQ(d->networkErrorMessage(), c.message);
    }
  }
}

// A failed status does not stop the body from being parsed, but a bare JSON string or null does
// not count as a JSON object.
TEST_F(ResponseTest, JsonBodiesAndCauses) {
  auto r = answer(404, R"({"error":"gone"})");
  ASSERT_TRUE(r->responseAsJSONObject());
  EXPECT_EQ((*r->responseAsJSONObject())["error"], "gone");
  auto d = r->responseDiagnosis();
  EXPECT_TRUE(d->resourceNotFound());
  EXPECT_EQ(d->getCauseDescription(),
            "404:The URI requested is invalid or the resource requested, such as a user, does not exist.");
  auto log = d->getErrorMessage();
  ASSERT_TRUE(log);
  // Only fragments are compared, which leaves the rest of the log text free to change.
  EXPECT_NE(log->find("caused by:404:"), std::string::npos);
  EXPECT_NE(log->find("request - /r"), std::string::npos);
  // A status without a description of its own still gives the number and the colon.
  EXPECT_EQ(answer(418, "{}")->responseDiagnosis()->getCauseDescription(), "418:");
  EXPECT_FALSE(answer(200, "\"text\"")->responseAsJSONObject());
  EXPECT_FALSE(answer(200, "null")->responseAsJSONObject());
  EXPECT_EQ(answer(200, "ok")->getResponseHeader("Content-Type"), "application/json");
}

// The request goes to a local port where no server is expected, so it fails without any HTTP
// status.
TEST_F(ResponseTest, ATimeOutReadsAsTheRetryTextWhateverTheNetwork) {
  auto w = QZRequestWrapper::initWithURLMethodParametersRequestHeaders(std::string("http://127.0.0.1:1/closed"),
                                                                      QZRequestMethod::GET(), {}, {});
  std::shared_ptr<QZResponseWrapper> out;
  bool failed = false;
  w->setDidCompleteBlock([&](const auto&, const std::shared_ptr<QZResponseWrapper>& r, bool f) {
    out = r;
    failed = f;
  });
  QZRequestDispatcher::globalRequestDispatcher()->dispatchType(w, 2);
  ASSERT_TRUE(runUntil([&] { return out != nullptr; }));
  EXPECT_TRUE(failed);
  EXPECT_TRUE(out->isNetworkUnavailable());
  EXPECT_EQ(out->responseDiagnosis()->networkErrorMessage(), kRetry);
  // The same response is asked again after the status changes, which shows that the text does not
  // depend on reachability at that moment.
  platform::net::testing::setNetworkStatus(platform::net::NotReachable);
  EXPECT_EQ(out->responseDiagnosis()->networkErrorMessage(), kRetry);
  platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
}

// One character from U+4E00 to U+9FFF is enough. U+3000, the ideographic space, lies outside the
// block and does not count, and an absent string gives false.
TEST(ResponseDiagnosisTest, ChineseIsTheUnifiedIdeographsBlock) {
  EXPECT_TRUE(QZResponseDiagnosis::hasChineseInString(std::string("a\u4E00")));
  EXPECT_TRUE(QZResponseDiagnosis::hasChineseInString(std::string("\u9FFF")));
  EXPECT_FALSE(QZResponseDiagnosis::hasChineseInString(std::string("a\u3000b")));
  EXPECT_FALSE(QZResponseDiagnosis::hasChineseInString(std::nullopt));
}

// Answers of the wrong shape give the general text, never a crash.
TEST(ResponseDiagnosisTest, WrongTypesGiveTheGeneralText) {
  // These cover containers in place of scalars, an object wrapped in a list, text in front of the
  // digits, and 4036100000000, which does not fit in 32 bits and must not be taken for a known
  // code.
  const char* answers[] = {R"({"code":[],"reason":{},"message":5})", R"({"code":{"a":1}})", R"([{"code":40361}])",
                           R"({"code":"x40361"})", R"({"code":4036100000000})", R"({"reason":null})", "7"};
  for (const char* a : answers) {
    SCOPED_TRACE(a);
    EXPECT_EQ(QZResponseDiagnosis::errorMessageForAnswer(platform::json::parse(a)), "DATALOAD_FAIL_PLZ_RETRY");
  }
  EXPECT_EQ(QZResponseDiagnosis::errorMessageForAnswer(std::nullopt), "DATALOAD_FAIL_PLZ_RETRY");
}

class ProgressMonitorTest : public PlatformTest {};

// The percentage is rounded: 1 of 3 gives 33%, and 456 of 1000, or 45.6, gives 46%. A count above
// the maximum is dropped and the previous one stays.
TEST_F(ProgressMonitorTest, PercentSizesAndSpeed) {
  useManualClock();
  auto m = QZRequestProgressMonitor::initWithNameSourceMaxBytes(std::nullopt, std::string("http://h/f"), 3);
  m->setCurrentBytes(1);
  EXPECT_EQ(m->finishedPercentAsString(), "33%");
  m->setMaxBytes(1000);
  m->setCurrentBytes(456);
  EXPECT_EQ(m->finishedPercentAsString(), "46%");
  m->setCurrentBytes(1001);
  EXPECT_EQ(m->currentBytes(), 456);
  EXPECT_EQ(m->finishedByteToMaxByteAsString(), "456.00 B/1000.00 B");
  // With no maximum set, byte counts are not taken over, so the percentage stays 0 and its text
  // becomes the unknown-size key.
  auto unknown = QZRequestProgressMonitor::init();
  unknown->setCurrentBytes(10);
  EXPECT_EQ(unknown->currentBytes(), 0);
  EXPECT_TRUE(unknown->isUnknownResponseLength());
  EXPECT_EQ(unknown->finishedPercent(), 0);
  EXPECT_EQ(unknown->finishedPercentAsString(), "UNKNOWN_CONTENT_LENGTH");

  auto s = QZRequestProgressMonitor::initWithNameSourceMaxBytes(std::nullopt, std::nullopt, 1 << 20);
  s->requestWillStart();
  advance(5);
  s->setCurrentBytes(10240);
  // 10240 bytes in 5 seconds are 2048 bytes a second, hence 2.00 KB/s.
  EXPECT_EQ(s->speed(), "2.00 KB/s");
  advance(1);
  s->setCurrentBytes(20480);
  // One second later the figure is unchanged although 10240 more bytes came in, so not every
  // update recalculates the speed.
  EXPECT_EQ(s->speed(), "2.00 KB/s");
  EXPECT_EQ(QZRequestProgressMonitor::init()->speed(), "0.00 B/s");
}

// Both fields are required, in either order. Values are percent-decoded, so A%2BC becomes A+C,
// extra fields are ignored, and a name must match as a whole, which rules out "xoauth_token".
TEST(AuthTokenTest, TokenAnswers) {
  struct Case {
    std::optional<std::string> text;
    bool parses;
    const char* key;
    const char* secret;
  };
  const Case cases[] = {
      {"oauth_token=A&oauth_token_secret=B", true, "A", "B"},
      {"oauth_token_secret=B&oauth_token=A", true, "A", "B"},
      {"oauth_token=A%2BC&oauth_token_secret=B&x=1", true, "A+C", "B"},
      {"oauth_token=A", false, "", ""},
      {"xoauth_token=A&oauth_token_secret=B", false, "", ""},
      {"", false, "", ""},
      {std::nullopt, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    auto t = QZAuthToken::authTokenWithString(c.text);
    ASSERT_EQ(t != nullptr, c.parses);
    if (!t) continue;
    EXPECT_EQ(t->keyToken(), c.key);
    EXPECT_EQ(t->secretToken(), c.secret);
  }
  // A missing secret survives archiving as missing, which leaves the token invalid. Archived
  // values of the wrong type are read as absent.
  auto archived = QZAuthToken::initWithCoder(QZAuthToken::initWithKeySecret(std::string("k"), std::nullopt)->encodeWithCoder());
  EXPECT_EQ(archived->keyToken(), "k");
  EXPECT_FALSE(archived->isValid());
  EXPECT_FALSE(QZAuthToken::initWithCoder(Value{{"keyToken", 5}, {"secretToken", {1}}})->keyToken());
}

// Equality still holds after b gets another password, because the comparison follows what was
// built at creation. Without a password the object is enabled but has no basic value.
TEST(BasicAuthorizationTest, HeaderIsFixedAtCreation) {
  auto a = QZBasicAuthorization::initWithIdentifierPassword(std::string("u"), std::string("p"));
  auto b = QZBasicAuthorization::initWithIdentifierPassword(std::string("u"), std::string("p"));
  EXPECT_TRUE(a->isEqual(*b));
  b->setPassword(std::string("other"));
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->description().find("p'"), std::string::npos);
  auto none = QZBasicAuthorization::initWithIdentifierPassword(std::string("u"), std::nullopt);
  EXPECT_TRUE(none->isEnabled());
  EXPECT_FALSE(none->basic());
}

}  // namespace
}  // namespace mbnet
