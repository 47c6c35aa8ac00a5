/*
 * Feeds small JSON texts to the sign-in records' initWithDictionary factories and checks the
 * fields that come out, with attention to odd spellings, wrong value kinds and keys that are not
 * there. The texts go through one parsing helper, and the tests share no other state, so their
 * order does not matter. The public account list is also sent through KeyedArchiver and back,
 * which shows that an absent value and an empty one stay distinct.
 */
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/AuthTOSDataModel.h"
#include "lorvist_common/net/BaseAppDataModel.h"
#include "lorvist_common/net/CheckVersionDataModel.h"
#include "lorvist_common/net/ContactLoginDataModel.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {
// The result is unwrapped without a check, so the text must be valid JSON. The bad inputs in these
// tests are wrong in shape, not in syntax.
Value signInRecordsTestParsed(const char* text) { return platform::json::parse(text).value(); }
}  // namespace

TEST(AuthDataModel, NormalisesTheServerURLAndTakesOnlyDictionaryParams) {
  const struct {
    const char* json;
    std::string url;
  } cases[] = {
      {R"({"url":"im.example.com/lorvist"})", "http://im.example.com/lorvist"},
      {R"({"url":"HtTpS://im.example.com"})", "HtTpS://im.example.com"},
      {R"({"url":"http://im"})", "http://im"},
      {R"({"url":null})", ""},
      {R"({"url":7})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AuthDataModel::initWithDictionary(signInRecordsTestParsed(c.json))->url(), c.url) << c.json;

  // Here params is an array, which must be replaced by an empty object so that readers can look up
  // keys in it. Numeric texts are converted where the field is a number: appId "12" becomes 12,
  // while jxOpen stays the text "1".
  auto auth = AuthDataModel::initWithDictionary(signInRecordsTestParsed(R"({"params":["a"],"appId":"12","security":"2",
    "instanceName":"i","customerName":"c","authToken":"t","loginUser":"l","jxOpen":"1","welcome":"w"})"));
  EXPECT_EQ(auth->params(), Value::object());
  EXPECT_EQ(auth->appId(), 12);
  EXPECT_EQ(auth->security(), 2);
  EXPECT_EQ(auth->jxOpen(), "1");
  EXPECT_EQ(AuthDataModel::initWithDictionary(signInRecordsTestParsed(R"({"params":{"autoLogin":"1"}})"))->params(),
            signInRecordsTestParsed(R"({"autoLogin":"1"})"));
}

TEST(AuthTOSDataModel, SignedFlag) {
  EXPECT_EQ(AuthTOSDataModel::initWithDictionary(signInRecordsTestParsed(R"({"signed":"1"})"))->tosTag(), 1);
  // The flag sits inside an array, which is not a dictionary, so it is not looked for and the tag
  // stays 0.
  EXPECT_EQ(AuthTOSDataModel::initWithDictionary(signInRecordsTestParsed(R"([{"signed":1}])"))->tosTag(), 0);
}

TEST(ContactLoginDataModel, TokensAndExtras) {
  auto bare = ContactLoginDataModel::initWithDictionary(signInRecordsTestParsed(R"({"ssoToken":"s","accessToken":"a",
    "loginToken":"l","homePage":"/h"})"));
  EXPECT_EQ(bare->ssoToken(), "s");
  EXPECT_EQ(bare->homePage(), "/h");
  // Without an extraData key the pointer is null, not an empty record, so users of it must test it
  // first.
  EXPECT_EQ(bare->extraData(), nullptr);

  auto full = ContactLoginDataModel::initWithDictionary(signInRecordsTestParsed(R"({"accessToken":"a","extraData":{
    "user":{"id":"p1","contact":[{"type":1,"value":"138"}]},"grammarId":"g","orgTree":"true",
    "pubAccount":{"list":[{"publicId":"JX-1","name":"号","manager":1},{"publicId":"JX-2"}]}}})"));
  ASSERT_NE(full->extraData(), nullptr);
  const auto& extra = *full->extraData();
  ASSERT_NE(extra.user(), nullptr);
  EXPECT_EQ(extra.user()->contact().size(), 1u);
  EXPECT_EQ(extra.grammarId(), "g");
  // The answer carries the text "true" here, not a JSON boolean, and it still has to count as
  // true.
  EXPECT_TRUE(extra.orgTree());
  ASSERT_NE(extra.pubAccount(), nullptr);
  // The list is optional and holds pointers, so its presence and then its size are asserted before
  // an element is read.
  ASSERT_TRUE(extra.pubAccount()->list().has_value());
  ASSERT_EQ(extra.pubAccount()->list()->size(), 2u);
  EXPECT_EQ((*extra.pubAccount()->list())[1]->publicId(), "JX-2");
}

TEST(PubAccountListDataModel, ListAndArchive) {
  // A list of the wrong kind gives a present but empty vector. The unchecked dereference relies on
  // that.
  EXPECT_TRUE(PubAccountListDataModel::initWithDictionary(signInRecordsTestParsed(R"({"list":"x"})"))->list()->empty());

  auto accounts = PubAccountListDataModel::initWithDictionary(
      signInRecordsTestParsed(R"({"list":[{"publicId":"JX-1","name":"号","photoUrl":"p","manager":true},{"publicId":"JX-2"}]})"));
  auto data = platform::KeyedArchiver::archivedDataWithRootObject(*accounts);
  ASSERT_TRUE(data.has_value());
  auto restored = platform::KeyedArchiver::unarchiveObjectWithData(*data).objectOfClass<PubAccountListDataModel>();
  ASSERT_NE(restored, nullptr);
  ASSERT_TRUE(restored->list().has_value());
  ASSERT_EQ(restored->list()->size(), 2u);
  EXPECT_TRUE((*restored->list())[0]->manager());
  EXPECT_EQ((*restored->list())[0]->name(), "号");
  // The second account had no manager key, so false must come back for it while the first keeps
  // true.
  EXPECT_FALSE((*restored->list())[1]->manager());

  // Fields missing from an archive stay absent.
  auto nameless = PubAccountDataModel::init();
  // Clearing the name leaves nothing to archive under its key, whatever init() put there.
  nameless->setName(std::nullopt);
  auto back = platform::KeyedArchiver::unarchiveObjectWithData(
                  *platform::KeyedArchiver::archivedDataWithRootObject(*nameless))
                  .objectOfClass<PubAccountDataModel>();
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->name().has_value());
  auto emptyList = PubAccountListDataModel::init();
  emptyList->setList(std::nullopt);
  auto noList = platform::KeyedArchiver::unarchiveObjectWithData(
                    *platform::KeyedArchiver::archivedDataWithRootObject(*emptyList))
                    .objectOfClass<PubAccountListDataModel>();
  ASSERT_NE(noList, nullptr);
  // An absent list must not come back as the empty vector that a list of the wrong kind gives
  // above.
  EXPECT_FALSE(noList->list().has_value());
}

TEST(JXOpenCompanyListDataModel, InvitedCompanyCheck) {
  auto list = JXOpenCompanyListDataModel::initWithDictionary(signInRecordsTestParsed(R"({"openId":"o1",
    "companys":[{"id":"e1","name":"甲"}],"authstrCompanys":[{"id":"e2"}]})"));
  EXPECT_TRUE(list->checkInvitedCompany("e1"));
  // Only companys is searched: e2 is listed under authstrCompanys alone and so does not count.
  EXPECT_FALSE(list->checkInvitedCompany("e2"));
  EXPECT_EQ(list->invitedPersonInfo(), "o1");
  // Calling through the interface type shows that code which knows only QZLinkInviteDataSource
  // reaches the same check.
  const QZLinkInviteDataSource& source = *list;
  EXPECT_TRUE(source.checkInvitedCompany("e1"));

  // A single object in place of the array is not wrapped into a list. The companies stay absent,
  // and the check must then answer false instead of reading a missing list.
  auto none = JXOpenCompanyListDataModel::initWithDictionary(signInRecordsTestParsed(R"({"companys":{"id":"e1"}})"));
  EXPECT_FALSE(none->companys().has_value());
  EXPECT_FALSE(none->checkInvitedCompany("e1"));
}

TEST(CheckVersionDataModel, TheVersionKeyHasACapitalV) {
  auto version = CheckVersionDataModel::initWithDictionary(signInRecordsTestParsed(R"({"updateFlag":"1","newVersion":"2.0.1",
    "iosURL":"u","message":"m","updateNote":"n"})"));
  EXPECT_EQ(version->updateFlag(), 1);
  EXPECT_EQ(version->newversion(), "2.0.1");
  // Keys are matched by exact case, so the spelling that equals the accessor's name is ignored and
  // the field stays empty.
  EXPECT_EQ(CheckVersionDataModel::initWithDictionary(signInRecordsTestParsed(R"({"newversion":"2.0.1"})"))->newversion(), "");
}

TEST(BaseAppDataModel, NumbersBecomeWholeTextsAndNonDictionariesGiveNoRecord) {
  // The ids are kept as texts of whole numbers: 1000001 becomes "1000001" and "10200.0" loses its
  // fraction to become "10200". The type goes the other way, from the text "2" to 2.
  auto app = BaseAppDataModel::initWithDictionary(signInRecordsTestParsed(R"({"appId":1000001,"appClientId":"10200.0",
    "appName":"审批","appType":"2","appDesc":"d","appLogo":"l"})"));
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->appID(), "1000001");
  EXPECT_EQ(app->appClientID(), "10200");
  EXPECT_EQ(app->appType(), 2);
  EXPECT_EQ(app->appDescribe(), "d");
  EXPECT_EQ(app->getData()["appName"], "审批");
  // Bad values inside a dictionary still give a record. Only the fields that cannot be read as
  // numbers are absent.
  auto wrong = BaseAppDataModel::initWithDictionary(signInRecordsTestParsed(R"({"appId":"abc","appClientId":[1]})"));
  ASSERT_NE(wrong, nullptr);
  EXPECT_FALSE(wrong->appID().has_value());
  EXPECT_FALSE(wrong->appClientID().has_value());
  // Input that is no dictionary gives a null pointer here, unlike AuthTOSDataModel above, which
  // answers an array with a default record.
  for (const char* json : {"null", "[]", "\"x\""}) EXPECT_EQ(BaseAppDataModel::initWithDictionary(signInRecordsTestParsed(json)), nullptr);
}
