// The sign-in's answer readers on bodies of every wrong shape: each ends in
// going on, a silent stop or its alert, never in a half-read user.
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/LoginDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/UserDataModel.h"
#include "module/iBrenxLogin.h"
#include "support/PlatformTest.h"

using namespace ibrenx_sign_in;

namespace {

// Sends the body through the client's own parsing as a 200 JSON answer, so the readers get the
// result a live request would give them. The code comes back through the reference: 0 for a body
// that parses, another value for a cut one.
PUXConnectResult answerReadersTestAnswer(const std::string& body, int& code) {
  return PUXConnect::resultFromAnswer(200, std::string("application/json"), platform::Data::fromString(body), code);
}

// One body with the end expected of each of the three readers. They share a single alert text, so
// a case cannot expect different texts from two readers.
struct AnswerReadersTestCase {
  const char* name;
  std::string body;
  StepEnd::Kind open, auth, token;
  std::string alert;  // of every step that alerts, when not the client's text
};

class AnswerReadersTest : public PlatformTest {};

TEST_F(AnswerReadersTest, EveryWrongShapeEndsInAStopOrItsAlert) {
  const auto go = StepEnd::kProceed, stop = StepEnd::kStopSilently, alert = StepEnd::kAlert;
  const std::string user =
      R"({"id":"p01","eid":"10109","openId":"open-p01","token":"t","oauth_token":"o","oauth_token_secret":"s"})";
  // Pastes the data in as raw JSON, so a text has to bring its own quotes, as "p01" does.
  auto ok = [](const std::string& data) { return R"({"success":true,"error":"","errorCode":0,"data":)" + data + "}"; };
  const AnswerReadersTestCase cases[] = {
      {"a whole answer", ok(user), go, go, go, ""},
      {"no openId", ok(R"({"id":"p01","eid":"10109"})"), alert, go, go, kFormatError},
      {"no eid", ok(R"({"id":"p01","openId":"o"})"), alert, go, go, kFormatError},
      {"empty ids", ok(R"({"id":"p01","openId":"","eid":""})"), alert, go, go, kFormatError},
      {"ids of other types", ok(R"({"id":1,"openId":["o"],"eid":{"e":1}})"), alert, go, go, kFormatError},
      {"data a list", ok("[1,2]"), alert, alert, alert, kFormatError},
      {"data a text", ok(R"("p01")"), alert, alert, alert, kFormatError},
      {"data null", ok("null"), alert, alert, alert, kFormatError},
      {"not an envelope", R"({"data":{}})", alert, alert, alert, kFormatError},
      {"a bare list", "[]", alert, alert, alert, kFormatError},
      // A true text counts as success, as everywhere in the envelope.
      {"success a text", R"({"success":"yes","error":"x","errorCode":0,"data":{}})", alert, go, go, kFormatError},
      {"refused, code 2", R"({"success":false,"error":"已注销","errorCode":2,"data":null})", stop, stop, alert,
       "已注销"},
      {"refused, code a text", R"({"success":false,"error":"错误","errorCode":"3","data":null})", stop, alert, alert,
       "错误"},
      {"instructions of another type", R"({"success":false,"error":"设备异常","errorCode":3,"data":{"instructions":"x"}})",
       stop, alert, alert, "设备异常"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int code = 0;
    auto result = answerReadersTestAnswer(c.body, code);
    // Wrong shapes are still valid JSON, so the client must report no failure here; otherwise the
    // readers would not be tested on the shape at all.
    ASSERT_EQ(code, 0);
    auto open = readOpenLoginAnswer(false, "", result);
    EXPECT_EQ(open.end.kind, c.open);
    // Checked in both directions: with no eid, the id and openId that did arrive must not leave a
    // user behind the alert.
    EXPECT_EQ(open.user != nullptr, c.open == go);
    // The text is compared only where an alert is due. For code 2 the case holds 已注销, yet only the
    // token login is expected to show it.
    if (c.open == alert) {
      EXPECT_EQ(open.end.alert, c.alert);
    }
    auto auth = readAuthAnswer(false, "", result);
    EXPECT_EQ(auth.end.kind, c.auth);
    // This reader is expected to go on with any data object, even the empty one under "success a
    // text", where the open login alerts for its missing ids.
    EXPECT_EQ(auth.auth != nullptr, c.auth == go);
    if (c.auth == alert) {
      EXPECT_EQ(auth.end.alert, c.alert);
    }
    auto token = readTokenLoginAnswer(false, "", result);
    EXPECT_EQ(token.end.kind, c.token);
    EXPECT_EQ(token.login != nullptr, c.token == go);
    if (c.token == alert) {
      EXPECT_EQ(token.end.alert, c.alert);
    }
  }
}

TEST_F(AnswerReadersTest, ACutBodyIsTheClientsFailureWithItsText) {
  int code = 0;
  auto result = answerReadersTestAnswer(R"({"success":true,"data":{"id":)", code);
  ASSERT_NE(code, 0);
  EXPECT_TRUE(result.empty());
  // The true flag marks the client's failure, so each reader must alert with the text passed in,
  // not with kFormatError.
  for (auto end : {readOpenLoginAnswer(true, "服务器异常", result).end, readAuthAnswer(true, "服务器异常", result).end,
                   readTokenLoginAnswer(true, "服务器异常", result).end}) {
    EXPECT_EQ(end.kind, StepEnd::kAlert);
    EXPECT_EQ(end.alert, "服务器异常");
  }
}

TEST_F(AnswerReadersTest, TheOpenLoginTakesTheIdAndTheBoundPhoneAndMail) {
  int code = 0;
  auto result = answerReadersTestAnswer(R"({"success":false,"error":"x","errorCode":1,"data":{"id":"p09"}})", code);
  auto refused = readOpenLoginAnswer(false, "", result);
  // A refusal that carries data still hands over its id.
  EXPECT_TRUE(refused.writesLoginUserId);
  EXPECT_EQ(refused.loginUserId, "p09");
  result = answerReadersTestAnswer(R"({"success":true,"error":"","errorCode":0,"data":{"id":5,"openId":"o","eid":"e",)"
                  R"("bindedPhone":"138","bindedEmail":"a@b.cn","phone":"old"}})",
                  code);
  auto read = readOpenLoginAnswer(false, "", result);
  // Writing with no value means removal: the id 5 is a number, so the stored one is to be cleared,
  // not left as it was.
  EXPECT_TRUE(read.writesLoginUserId);
  EXPECT_FALSE(read.loginUserId) << "an id that is not a text is removed";
  ASSERT_TRUE(read.user);
  // The bound number 138 wins over the plain phone, "old", in the same answer.
  EXPECT_EQ(read.user->phone(), "138");
  EXPECT_EQ(read.user->email(), "a@b.cn");
}

}  // namespace
