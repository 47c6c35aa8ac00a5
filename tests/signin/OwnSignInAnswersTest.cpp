// The own sign-in's answer readers, and its readers of opening URLs, on
// inputs of every wrong shape: each ends in going on or in its alert, never
// in a half-read user, an empty company choice or a key read inside another.
#include "auth/QZLinkInviteConfig.h"
#include "auth/QZSVNLoginItem.h"
#include "auth/QZSignInAnswers.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/KeyedArchive.h"
#include "support/PlatformTest.h"

#include <optional>
#include <string>

namespace {

// Sends the text through the real reader of answers as a JSON reply with status 200. The code must
// stay 0 even for bodies such as "{}" or "[true]": they are valid JSON, and refusing their shape
// is left to the sign-in readers under test.
PUXConnectResult ownSignInAnswer(const std::string& body) {
  int code = 0;
  auto result =
      PUXConnect::resultFromAnswer(200, std::string("application/json"), platform::Data::fromString(body), code);
  EXPECT_EQ(code, 0) << body;
  return result;
}

// The argument is put in as raw JSON, so a text has to bring its own quotes: "null" gives a null,
// and a quoted t gives a string.
std::string ownSignInOk(const std::string& data) {
  return R"({"success":true,"error":"","errorCode":0,"data":)" + data + "}";
}
// The fixed error text lets the tests see whether an alert shows the server's words or one of the
// reader's own.
std::string ownSignInRefused(int code, const std::string& data) {
  return R"({"success":false,"error":"拒绝","errorCode":)" + std::to_string(code) + R"(,"data":)" + data + "}";
}

}  // namespace

class OwnSignInAnswersTest : public PlatformTest {};

// Two rules decide the alert. A success with unusable data, or a body that is no envelope, gives
// the format error; a refusal whose data cannot be used falls back to the server's text.
TEST_F(OwnSignInAnswersTest, OpenLoginEndsInAUserAWholeChoiceOrItsAlert) {
  using K = qz_sign_in::OpenLoginAnswer;
  // Code 2024 offers a choice only with a list that has at least one company: an empty list, a
  // text or no data at all ends in the alert. The code may also come as the text "2024" and still
  // count.
  struct Case {
    const char* name;
    std::string body;
    K::Kind kind;
    std::string alert;
  } cases[] = {
      {"a whole user", ownSignInOk(R"({"openId":"o1","eid":"10001","token":"t","bindedPhone":"138"})"), K::kUser, ""},
      {"ids of other types", ownSignInOk(R"({"openId":["o"],"eid":10001})"), K::kAlert, qz_sign_in::kFormatError},
      {"data a list", ownSignInOk("[1]"), K::kAlert, qz_sign_in::kFormatError},
      {"data null", ownSignInOk("null"), K::kAlert, qz_sign_in::kFormatError},
      {"not an envelope", R"({"data":{}})", K::kAlert, qz_sign_in::kFormatError},
      {"a choice", ownSignInRefused(2024, R"({"companys":[{"eid":"10001","name":"蓝河"}]})"), K::kChooseCompany, ""},
      {"a choice of nothing", ownSignInRefused(2024, R"({"companys":[]})"), K::kAlert, "拒绝"},
      {"a choice of a text", ownSignInRefused(2024, R"({"companys":"10001"})"), K::kAlert, "拒绝"},
      {"a choice without data", ownSignInRefused(2024, "null"), K::kAlert, "拒绝"},
      {"no company at all", ownSignInRefused(2025, R"({"otherCompanies":[]})"), K::kAlert, "拒绝"},
      {"code a text", R"({"success":false,"error":"错误","errorCode":"2024","data":{"companys":[{"eid":"1"}]}})",
       K::kChooseCompany, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = qz_sign_in::readOpenLoginAnswer(false, "", ownSignInAnswer(c.body));
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.alert, c.alert);
    // The pointers follow the kind: a user only with kUser, companies only with kChooseCompany,
    // and neither with an alert. Callers can therefore use the one that belongs to the kind
    // without another check.
    EXPECT_EQ(a.user != nullptr, c.kind == K::kUser);
    EXPECT_EQ(a.companies != nullptr, c.kind == K::kChooseCompany);
  }
  // When the request itself failed, the text passed in becomes the alert and the result, here a
  // default one, has no say.
  auto failed = qz_sign_in::readOpenLoginAnswer(true, "网络不给力", PUXConnectResult{});
  EXPECT_EQ(failed.kind, K::kAlert);
  EXPECT_EQ(failed.alert, "网络不给力");
}

TEST_F(OwnSignInAnswersTest, CloudAuthTellsUpgradeInstructionsAndAlertsApart) {
  using K = qz_sign_in::CloudAuthAnswer;
  // Codes 2 and 3 have their own meaning only if their data has the right type: an address that is
  // a text, instructions that are a list. Otherwise they end like any other refusal, as code 7
  // does here.
  struct Case {
    const char* name;
    std::string body;
    K::Kind kind;
  } cases[] = {
      {"granted", ownSignInOk(R"({"token":"t"})"), K::kProceed},
      {"granted with a text", ownSignInOk(R"("t")"), K::kAlert},
      {"too old with an address", ownSignInRefused(2, R"({"iosURL":"https://dl.example.test/a"})"), K::kUpgrade},
      {"too old, address a number", ownSignInRefused(2, R"({"iosURL":5})"), K::kAlert},
      {"instructions", ownSignInRefused(3, R"({"instructions":[{"code":"erase"}]})"), K::kInstructions},
      {"instructions a text", ownSignInRefused(3, R"({"instructions":"erase"})"), K::kAlert},
      {"terms to sign", ownSignInRefused(7, R"({"tag":"tos"})"), K::kAlert},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = qz_sign_in::readCloudAuthAnswer(false, "", ownSignInAnswer(c.body));
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.auth != nullptr, c.kind == K::kProceed);
    // The text is compared only for refusals, which carry the server's own words. A success with
    // wrong data also ends in an alert, but that one is not compared here.
    if (c.kind == K::kAlert && c.body.find("\"success\":false") != std::string::npos) {
      EXPECT_EQ(a.alert, "拒绝");
    }
  }
}

TEST_F(OwnSignInAnswersTest, TokenAndPlainAnswersOfWrongShapes) {
  auto token = qz_sign_in::readTokenAnswer(false, "", ownSignInAnswer(ownSignInOk("[]")));
  EXPECT_FALSE(token.ok);
  EXPECT_EQ(token.alert, qz_sign_in::kFormatError);
  // A well-formed refusal sets failedWithEnvelope, so the caller can tell that the server itself
  // said no.
  token = qz_sign_in::readTokenAnswer(false, "", ownSignInAnswer(ownSignInRefused(1, "null")));
  EXPECT_FALSE(token.ok);
  EXPECT_TRUE(token.failedWithEnvelope);

  auto plain = qz_sign_in::readPlainAnswer(false, "", ownSignInAnswer(ownSignInRefused(2051, "null")));
  EXPECT_FALSE(plain.ok);
  // The code is handed on next to the alert, so a caller can react to this one case while the
  // server's text is still there to show.
  EXPECT_EQ(plain.errorCode, qz_sign_in::kPhoneNotImportedCode);
  EXPECT_EQ(plain.alert, "拒绝");
  plain = qz_sign_in::readPlainAnswer(false, "", ownSignInAnswer("[true]"));
  EXPECT_FALSE(plain.ok);
  EXPECT_EQ(plain.alert, qz_sign_in::kFormatError);
  // A failed request is marked apart from a refusal and keeps the text it was given.
  plain = qz_sign_in::readPlainAnswer(true, "超时", PUXConnectResult{});
  EXPECT_TRUE(plain.transportFailure);
  EXPECT_EQ(plain.alert, "超时");
}

TEST_F(OwnSignInAnswersTest, ReverseSmsOpensTheComposerOnlyWithACodeAndANumber) {
  // Recipients are counted without repeats: 1069, 1069 and 1065 make 2. Only numbers given as text
  // count. A missing number is reported before a missing code, as data that is just a text lacks
  // both and gives the alert about the number.
  struct Case {
    const char* name;
    std::string body;
    std::string alert;
    size_t recipients;
  } cases[] = {
      {"three numbers, two alike",
       ownSignInOk(R"({"code":"C1","token":"t","cmAccessNumber":"1069","cuAccessNumber":"1069","ctAccessNumber":"1065"})"),
       "", 2},
      {"numbers of other types", ownSignInOk(R"({"code":"C1","cmAccessNumber":1069,"cuAccessNumber":["1"]})"),
       qz_sign_in::kNoGatewayNumber, 0},
      {"no code", ownSignInOk(R"({"code":7,"cmAccessNumber":"1069"})"), qz_sign_in::kReverseSmsFailed, 1},
      {"data a text", ownSignInOk(R"("C1")"), qz_sign_in::kNoGatewayNumber, 0},
      {"refused without a reason", R"({"success":false,"error":"","errorCode":1,"data":null})",
       qz_sign_in::kReverseSmsFailed, 0},
      {"not an envelope", "{}", qz_sign_in::kReverseSmsFailed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = qz_sign_in::readReverseSmsAnswer(false, ownSignInAnswer(c.body));
    EXPECT_EQ(a.alert, c.alert);
    // Checked next to the alert because the two are independent: an answer without a usable code
    // still yields its one number, though the alert keeps the composer closed.
    EXPECT_EQ(a.recipients().size(), c.recipients);
  }
  EXPECT_TRUE(qz_sign_in::readReverseSmsArrived(false, ownSignInAnswer(ownSignInOk(R"({"message":true})"))));
  // Only a JSON true in "message" means that the text message has arrived. The string "true", the
  // number 1 and a bare true as the data must all count as not yet.
  for (const char* data : {R"({"message":"true"})", R"({"message":1})", "true", "null", R"({"message":false})"}) {
    SCOPED_TRACE(data);
    EXPECT_FALSE(qz_sign_in::readReverseSmsArrived(false, ownSignInAnswer(ownSignInOk(data))));
  }
}

// The key is passed with its "=" and must stand at the start of the query or right after an "&".
// In the third case the longer key is passed over and the search goes on to the real one.
TEST_F(OwnSignInAnswersTest, HandOverKeysAreReadOnlyAtAKeysStart) {
  // A key with nothing after it gives an empty text, a missing key gives no value. Decoding comes
  // after the cut, so "p%26q" ends at the real "&" before b and becomes "p&q".
  struct Case {
    const char* query;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"user_name=lin&password=p", "user_name=", "lin"},
      {"x=1&user_name=%E6%9E%97", "user_name=", "林"},
      {"old_user_name=eve&user_name=lin", "user_name=", "lin"},
      {"old_user_name=eve", "user_name=", std::nullopt},
      {"user_name=", "user_name=", ""},
      {"a=1&password=p%26q&b=2", "password=", "p&q"},
      {"", "user_name=", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(QZSVNLoginItem::valueOfQueryKey(c.query, c.key), c.value);
  }
  auto item = QZSVNLoginItem::initWithUrlString("app://login?user_name=lin&password=s3cret&TerminalID=T9");
  EXPECT_EQ(item->password, "s3cret");
  EXPECT_EQ(item->description().find("s3cret"), std::string::npos);
  // The item goes through a whole round of archiving. The name and the terminal come back, while
  // the password is gone, although the item in memory still has it.
  auto archived = platform::KeyedArchiver::archivedDataWithRootObject(*item);
  ASSERT_TRUE(archived);
  auto back = platform::KeyedArchiver::unarchiveObjectWithData(*archived).objectOfClass<QZSVNLoginItem>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->userName, "lin");
  EXPECT_EQ(back->terminalID, "T9");
  EXPECT_FALSE(back->password);
}

TEST_F(OwnSignInAnswersTest, InviteLinkKeysAndPageAddress) {
  // The longer key comes first on purpose, so a plain search for the token would find "zz". The
  // escape in the token, "t%31", has to come out as "t1".
  const std::string link = "zizodezi4://invite.example.test/j?access_token=zz&marnoke_invite_eid=10001&token=t%31";
  // linkValue() works on decoded text, so the link is decoded once here and used for both keys.
  const std::string decoded = QZLinkInviteConfig::decodedLink(link);
  EXPECT_EQ(QZLinkInviteConfig::linkValue(decoded, QZLinkInviteConfig::kEidNeedle), "10001");
  EXPECT_EQ(QZLinkInviteConfig::linkValue(decoded, QZLinkInviteConfig::kTokenNeedle), "t1");
  // Escapes first, then every "+" is a space.
  EXPECT_EQ(QZLinkInviteConfig::decodedLink("%E6%9E%97+a%2Bb"), "林 a b");
  EXPECT_FALSE(QZLinkInviteConfig::linkValue(QZLinkInviteConfig::decodedLink("zizodezi4://h/j?access_token=zz"),
                                             QZLinkInviteConfig::kTokenNeedle));
  // The page address is taken from the raw link and decoded on the way: the end of the token reads
  // "t1" here as well.
  EXPECT_EQ(QZLinkInviteConfig::pageAddressOf(link),
            "http://invite.example.test/j?access_token=zz&marnoke_invite_eid=10001&token=t1");
  EXPECT_EQ(QZLinkInviteConfig::pageAddressOf("zizodezi4://https%3A%2F%2Fi.example.test%2Fj%3Fmarnoke_invite_eid%3D2"),
            "https://i.example.test/j?marnoke_invite_eid=2");
}
