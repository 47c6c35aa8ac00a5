// The records that reach the chooser and the application centre: share
// payloads with their media, forward records, application entries, and the
// small rules the sending half applies to outside values.
#include "lorvist_common/net/MFAppDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/QZAppDataModel.h"
#include "support/PlatformTest.h"
#include "web/JXChooseContentViewController.h"
#include "web/JXForwardDataModel.h"
#include "web/JXShareDataModel.h"

#include <gtest/gtest.h>

namespace {

using platform::Value;

// Feeds small dictionaries to the builders of the share, forward and application records and
// compares the fields that come out, then calls the chooser's static helpers directly. The fixture
// holds no state, so the tests do not depend on each other. Together they fix how outside values
// are read: a number may come as text, and a value of the wrong kind leaves its field unset or at
// its default. Whether a payload that is no dictionary gives null or an empty record depends on
// the builder.
class ShareRecordsTest : public PlatformTest {};

TEST_F(ShareRecordsTest, PayloadsBuildTheMediaRecordOfTheirKind) {
  auto text = JXShareDataModel::initWithDictionary(
      {{"appId", "notes"}, {"appName", "便签"}, {"shareType", "1"}, {"text", "本周进展"}, {"theme", "周报"}});
  EXPECT_EQ(text->shareType, 1);
  EXPECT_EQ(text->appName, "便签");
  ASSERT_TRUE(text->media<JXShareTextDataModel>());
  EXPECT_EQ(text->media<JXShareTextDataModel>()->text, "本周进展");
  EXPECT_EQ(text->theme, "周报");

  // A text share without its text opens all the same, without a media record.
  EXPECT_FALSE(JXShareDataModel::initWithDictionary({{"shareType", 1}})->mediaObject);
  // A number is no picture data, so the share record is built without a media record.
  EXPECT_FALSE(JXShareDataModel::initWithDictionary({{"shareType", 2}, {"imageData", 5}})->mediaObject);

  auto news = JXShareDataModel::initWithDictionary(
      {{"shareType", 3}, {"title", "公司新闻"}, {"thumbURL", nullptr}, {"thumbData", "aGk="}, {"webpageUrl", "http://n/1"}});
  auto item = news->media<JXShareNewsDataModel>();
  ASSERT_TRUE(item);
  // Kept as the base64 text it came as, not decoded here.
  EXPECT_EQ(item->thumbData, "aGk=");
  EXPECT_FALSE(item->thumbURL);
  EXPECT_EQ(item->webpageUrl, "http://n/1");

  // An application share ignores "thumbURL"; "group" sends to a group only.
  auto app = JXShareDataModel::initWithDictionary({{"shareType", 4}, {"thumbURL", "http://t"}, {"sharedObject", "group"},
                                                   {"callbackUrl", "http://cb"}, {"cellContent", "卡片"}, {"lightAppId", "7"}});
  auto card = app->media<JXShareApplicationDataModel>();
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->thumbURL);
  EXPECT_TRUE(card->sharedToGroup());
  EXPECT_EQ(card->callbackUrl, "http://cb");
  EXPECT_EQ(card->cellContent, "卡片");
  // Only the exact lower-case text counts, so "Group" is refused along with other words, numbers
  // and null.
  for (const Value& other : {Value("person"), Value("Group"), Value(1), Value()}) {
    auto c = JXShareDataModel::initWithDictionary({{"shareType", 4}, {"sharedObject", other}});
    EXPECT_FALSE(c->media<JXShareApplicationDataModel>()->sharedToGroup()) << other.dump();
  }
}

// A single bar does not separate but stays part of the id, so "p02|p03" is one participant.
TEST_F(ShareRecordsTest, ParticipantIdsSplitAtDoubleBars) {
  auto two = JXShareDataModel::initWithDictionary({{"shareType", 1}, {"participantIds", "p02||p03"}, {"system", "oa"}});
  ASSERT_TRUE(two->participantIds);
  EXPECT_EQ(*two->participantIds, (std::vector<std::string>{"p02", "p03"}));
  EXPECT_EQ(two->system, "oa");
  auto one = JXShareDataModel::initWithDictionary({{"shareType", 1}, {"participantIds", "p02|p03"}});
  EXPECT_EQ(*one->participantIds, (std::vector<std::string>{"p02|p03"}));
  // A list is not accepted in place of the joined text; the field stays unset.
  EXPECT_FALSE(JXShareDataModel::initWithDictionary({{"shareType", 1}, {"participantIds", Value::array({"p02"})}})->participantIds);
}

// Each case puts one wrong value under one key, yet the same fields are checked each time, so a
// value landing in a neighbouring field would show as well.
TEST_F(ShareRecordsTest, WrongTypedPayloadValuesKeepTheirDefaults) {
  struct Case {
    const char* key;
    Value value;
  } cases[] = {{"appId", 12}, {"appName", Value::array()}, {"theme", true}, {"system", 3.5}, {"text", Value::object()},
               {"participantIds", 7}, {"appId", nullptr}};
  for (const auto& c : cases) {
    auto m = JXShareDataModel::initWithDictionary({{"shareType", 1}, {c.key, c.value}});
    EXPECT_EQ(m->appId, "") << c.key;
    EXPECT_EQ(m->appName, "") << c.key;
    EXPECT_EQ(m->theme, "") << c.key;
    EXPECT_EQ(m->system, "") << c.key;
    EXPECT_FALSE(m->participantIds) << c.key;
  }
  // Only 1 to 4 are share types; anything else reads as 0 or stays out of range.
  struct TypeCase {
    Value value;
    int type;
  } types[] = {{Value(2), 2}, {Value("3"), 3}, {Value(4.0), 4}, {Value("4x"), 0}, {Value(true), 0},
               {Value(nullptr), 0}, {Value::array({1}), 0}, {Value(5), 5}, {Value("99999999999999999999"), 0}};
  // The text must be a number from end to end, so "4x" gives 0, and a number too large for an int
  // gives 0 instead of wrapping. 5 comes back unchanged, which leaves the range check to
  // isKnownShareType.
  for (const auto& t : types) {
    EXPECT_EQ(JXShareDataModel::shareTypeOf({{"shareType", t.value}}), t.type) << t.value.dump();
  }
  EXPECT_EQ(JXShareDataModel::shareTypeOf(Value::array({1})), 0);
  EXPECT_FALSE(JXShareDataModel::isKnownShareType(5));
  EXPECT_FALSE(JXShareDataModel::isKnownShareType(0));
}

// The same file dictionary goes into both records, but only forwardType 1 turns it into a
// MessageFileDataModel; type 2 ignores it.
TEST_F(ShareRecordsTest, ForwardRecordsTakeTheFileOnlyForTheFileKind) {
  const Value file = {{"id", "f1"}, {"name", "方案.docx"}, {"ext", "docx"}, {"size", 2048}};
  auto asFile = JXForwardDataModel::initWithDictionary({{"message", "方案.docx"}, {"forwardType", "1"}, {"messageFileDM", file}});
  EXPECT_EQ(asFile->forwardType(), JXForwardDataModel::kFile);
  EXPECT_EQ(asFile->message(), "方案.docx");
  EXPECT_TRUE(std::dynamic_pointer_cast<MessageFileDataModel>(asFile->paramObject()));
  auto asText = JXForwardDataModel::initWithDictionary({{"message", "x"}, {"forwardType", 2}, {"messageFileDM", file}});
  EXPECT_EQ(asText->forwardType(), JXForwardDataModel::kText);
  EXPECT_FALSE(asText->paramObject());
  // A payload that is no dictionary still gives a record, empty and of type 0. The application
  // builders return null instead.
  for (const Value& bad : {Value(), Value("1"), Value::array({1})}) {
    auto f = JXForwardDataModel::initWithDictionary(bad);
    EXPECT_EQ(f->forwardType(), 0);
    EXPECT_EQ(f->message(), "");
  }
  // The kind asks for a file, but a bare id is not a file dictionary.
  EXPECT_FALSE(JXForwardDataModel::initWithDictionary({{"forwardType", 1}, {"messageFileDM", "f1"}})->paramObject());
}

TEST_F(ShareRecordsTest, ApplicationEntriesFromTheServerAndFromAPage) {
  auto server = QZAppDataModel::initWithDictionary(
      {{"appId", 102.0}, {"appClientId", 10200}, {"appType", "3"}, {"webURL", "http://w"}, {"appName", "考勤"}});
  ASSERT_TRUE(server);
  EXPECT_EQ(server->appID(), "102");
  EXPECT_EQ(server->appClientID(), "10200");
  EXPECT_EQ(server->appType(), 3);
  EXPECT_EQ(server->webURL(), "http://w");
  EXPECT_FALSE(server->deleteAble());

  auto web = QZAppDataModel::initWithDictionaryFromWeb(
      {{"appId", "102"}, {"appClientId", "555"}, {"webUrl", "http://w"}, {"webURL", "http://x"}, {"appActionMode", 9}});
  // The page builder ignores the client id it is given, 555, and derives one from appId: 102 gives
  // 10200. The server builder takes appClientId as sent.
  EXPECT_EQ(web->appClientID(), "10200");
  EXPECT_EQ(web->webURL(), "http://w");
  EXPECT_EQ(web->appActionMode(), 0);
  // Type 2 together with a pid becomes 5, while the unaccepted type 7 falls back to 0, as mode 9
  // does above.
  EXPECT_EQ(QZAppDataModel::initWithDictionaryFromWeb({{"appType", 2}, {"pid", "p-9"}})->appType(), 5);
  EXPECT_EQ(QZAppDataModel::initWithDictionaryFromWeb({{"appType", 7}})->appType(), 0);
  EXPECT_EQ(QZAppDataModel::initWithDictionaryFromWeb({{"appType", 4}, {"appActionMode", 4}})->appActionMode(), 4);

  struct Deleted {
    Value value;
    // Optional, so that "No" for an explicit false stays apart from no answer, which is what null
    // and a missing key give.
    std::optional<std::string> shown;
  } deleted[] = {{Value(true), "Yes"}, {Value(false), "No"}, {Value(0), "No"}, {Value("0"), "No"}, {Value(nullptr), std::nullopt}};
  for (const auto& d : deleted)
    EXPECT_EQ(QZAppDataModel::initWithDictionaryFromWeb({{"deleted", d.value}})->deleteAble(), d.shown) << d.value.dump();
  EXPECT_FALSE(QZAppDataModel::initWithDictionaryFromWeb(Value::object())->deleteAble());

  const Value one = 1, none = nullptr;
  // Takes a pointer, so a missing entry and an entry holding null both count as no value.
  EXPECT_TRUE(QZAppDataModel::testNullAndNil(&one));
  EXPECT_FALSE(QZAppDataModel::testNullAndNil(&none));
  EXPECT_FALSE(QZAppDataModel::testNullAndNil(nullptr));
}

TEST_F(ShareRecordsTest, ApplicationEntriesIgnoreNullsAndWrongKinds) {
  EXPECT_FALSE(QZAppDataModel::initWithDictionary(Value()));
  EXPECT_FALSE(QZAppDataModel::initWithDictionaryFromWeb(Value::array({1})));
  // Eleven keys times three unusable values, through both builders, make 66 records. Each must
  // still be built, with the checked fields unset or 0.
  for (const char* key : {"appId", "appClientId", "appName", "webURL", "webUrl", "pid", "appType", "appActionMode",
                          "packageName", "classifyId", "versionInfo"})
    for (const Value& bad : {Value(nullptr), Value::array({"x"}), Value::object()}) {
      for (auto app : {QZAppDataModel::initWithDictionary({{key, bad}}), QZAppDataModel::initWithDictionaryFromWeb({{key, bad}})}) {
        ASSERT_TRUE(app);
        EXPECT_FALSE(app->appID()) << key;
        EXPECT_FALSE(app->appClientID()) << key;
        EXPECT_FALSE(app->appName()) << key;
        EXPECT_FALSE(app->webURL()) << key;
        EXPECT_FALSE(app->pid()) << key;
        EXPECT_EQ(app->appType(), 0) << key;
        EXPECT_EQ(app->appActionMode(), 0) << key;
      }
    }
  // A number where a text is expected is kept as its text.
  EXPECT_EQ(QZAppDataModel::initWithDictionaryFromWeb({{"appId", 7}})->appClientID(), "700");
  // The server builder wants a number in appId: 102.0 becomes "102", but "abc" leaves it unset.
  EXPECT_FALSE(QZAppDataModel::initWithDictionary({{"appId", "abc"}})->appID());
}

// When both keys are present, appNote wins over appDesc and appDldURL over downloadURL. A null
// appNote counts as missing, so the description falls back to appDesc.
TEST_F(ShareRecordsTest, NativeApplicationsOfThePersonalListReadTheirOwnKeys) {
  auto app = MFAppDataModel::initWithDictionary2({{"appId", 102}, {"appDesc", "目录"}, {"appNote", "个人"},
                                                  {"appDldURL", "http://d"}, {"downloadURL", "http://x"}, {"appStatus", "2"}});
  ASSERT_TRUE(app);
  EXPECT_EQ(app->appDescribe(), "个人");
  EXPECT_EQ(app->appDldURL(), "http://d");
  EXPECT_EQ(app->appStatus(), 2);
  EXPECT_EQ(MFAppDataModel::initWithDictionary2({{"appDesc", "目录"}, {"appNote", nullptr}})->appDescribe(), "目录");
  EXPECT_FALSE(MFAppDataModel::initWithDictionary2(Value("x")));
}

TEST_F(ShareRecordsTest, TheWayBackNeedsAPlainApplicationId) {
  struct Case {
    const char* appId;
    std::optional<std::string> address;
  } cases[] = {{"notes", "ovrnotes://"}, {"a1+b-c.d", "ovra1+b-c.d://"}, {"", std::nullopt},
               {"x://evil", std::nullopt}, {"a b", std::nullopt}, {"a/b", std::nullopt}, {"应用", std::nullopt},
               {"a?b", std::nullopt}, {"a%20", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(JXChooseContentViewController::wayBackAddress(c.appId), c.address) << c.appId;
}

// At most five names are joined, then the count follows in brackets. That count is one more than
// the list: seven persons give 8, two give 3. A single person gives the bare name.
TEST_F(ShareRecordsTest, TheStatusAlertNamesFivePersonsAndCountsAll) {
  std::vector<std::shared_ptr<PersonSimpleDataModel>> persons;
  for (const char* name : {"甲", "乙", "丙", "丁", "戊", "己", "庚"}) {
    auto p = PersonSimpleDataModel::init();
    p->setPersonName(name);
    persons.push_back(p);
  }
  EXPECT_EQ(JXChooseContentViewController::confirmMessageForPersons(persons), "甲、乙、丙、丁、戊(8人)");
  EXPECT_EQ(JXChooseContentViewController::confirmMessageForPersons({persons[0]}), "甲");
  EXPECT_EQ(JXChooseContentViewController::confirmMessageForPersons({persons[0], persons[1]}), "甲、乙(3人)");
}

// The first letter of the trimmed pinyin, in upper case, names the section, so "wang li" and "Wu
// qiang" share W. The empty, blank and "9hao" entries have no initial letter and go to "#", which
// comes last although its character code is below the letters. Letters without persons get no
// section.
TEST_F(ShareRecordsTest, PersonsGroupByInitialWithTheRestLast) {
  std::vector<std::shared_ptr<PersonSimpleDataModel>> persons;
  for (const char* pinyin : {"wang li", "  chen jian", "", "   ", "9hao", "an ping", "Wu qiang", "zhao"}) {
    auto p = PersonSimpleDataModel::init();
    // The id keeps the raw pinyin, so a person can still be recognised after the record's own
    // pinyin is trimmed.
    p->setPersonId(pinyin);
    p->setFullPinyin(pinyin);
    persons.push_back(p);
  }
  auto sections = JXChooseContentViewController::groupArrayWithPersons(persons);
  std::vector<std::string> names;
  for (const auto& s : sections) names.push_back(s->sectionName() + ":" + std::to_string(s->contactArray().size()));
  EXPECT_EQ(names, (std::vector<std::string>{"A:1", "C:1", "W:2", "Z:1", "#:3"}));
  // The trimmed pinyin is kept in the record; the order within a section is the input's.
  EXPECT_EQ(sections[1]->contactArray()[0]->fullPinyin(), "chen jian");
  EXPECT_EQ(sections[2]->contactArray()[0]->personId(), "wang li");
  EXPECT_TRUE(JXChooseContentViewController::groupArrayWithPersons({}).empty());
}

}  // namespace
