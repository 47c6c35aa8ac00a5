/*
 * Checks how user and company records are read from server answers and what is left of them after
 * a trip through KeyedArchiver. One full user text drives both the reading and the archiving test,
 * so its distinct values show which key feeds which field. The archive is also opened as a
 * property list, because restored values alone would not reveal a renamed or reordered key.
 */
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {

Value userCompanyRecordsTestParsed(const char* text) { return platform::json::parse(text).value(); }

// Both oauth_token and oauthToken are present with different values, so a test can tell which
// spelling is read. The text also sets companyName, bindedPhone and bindedEmail, which are read
// but not archived.
const char* kFullUser = R"({"bizId":"b","department":"d","eid":"e1","emails":"a@x;b@x","email":"a@x","gender":"1",
  "id":"u1","jobTitle":"j","lastUpdateTime":"t","name":"n","openId":"o1","oId":"oi","orgId":"org","petName":"p",
  "phones":"1;2","phone":"1","companyName":"c","photoUrl":"http://p","bindedPhone":"bp","bindedEmail":"be",
  "token":"tok","status":3,"wbUserId":"w","wbNetworkId":"wn","oauth_token":"ot","oauth_token_secret":"os",
  "isAdmin":1,"oauthToken":"ignored"})";

// The archived record's own keys, in the order they were written.
std::vector<std::string> archivedKeys(const platform::Data& data) {
  std::vector<std::string> keys;
  auto plist = platform::PropertyList::read(data);
  // Data that cannot be read, or that has no root object, gives an empty list, which then fails
  // the caller's comparison instead of crashing here.
  if (!plist) return keys;
  const Value* root = platform::find(*plist, "$root");
  if (!root || !root->is_object()) return keys;
  // The callers compare order too, which works only because the object is walked in the order its
  // keys were stored. Keys starting with "$" are the archiver's own and are skipped.
  for (auto it = root->begin(); it != root->end(); ++it) {
    if (!it.key().starts_with("$")) keys.push_back(it.key());
  }
  return keys;
}

}  // namespace

TEST(UserDataModel, ReadsTheAnswerKeys) {
  auto user = UserDataModel::initWithDictionary(userCompanyRecordsTestParsed(kFullUser));
  EXPECT_EQ(user->userId(), "u1");
  EXPECT_EQ(user->gender(), 1);
  // The value "ot" proves that the underscored key was read, since oauthToken in the same text
  // holds "ignored".
  EXPECT_EQ(user->oauthToken(), "ot");
  EXPECT_EQ(user->oauthTokenSecret(), "os");
  EXPECT_EQ(user->isAdmin(), 1);
  EXPECT_EQ(user->companyName(), "c");
  EXPECT_EQ(user->bindedPhone(), "bp");

  auto spelledAsField = UserDataModel::initWithDictionary(userCompanyRecordsTestParsed(R"({"oauthToken":"x","oauthTokenSecret":"y"})"));
  // The field's own spelling is not accepted as a second choice, so the start value, an empty
  // text, remains.
  EXPECT_EQ(spelledAsField->oauthToken(), "");
  EXPECT_EQ(spelledAsField->oauthTokenSecret(), "");
  EXPECT_EQ(UserDataModel::initWithDictionary(userCompanyRecordsTestParsed(R"({"isAdmin":null})"))->isAdmin(), 0);
}

TEST(UserDataModel, WrongKindsKeepTheStartValues) {
  // Three of the texts are no dictionaries, and the fourth is one whose values all have the wrong
  // kind. Numbers are not turned into texts here: an id of 5 leaves userId empty.
  for (const char* json : {"[]", "null", R"("x")", R"({"id":5,"token":[],"name":{},"gender":"abc","status":[1],
      "isAdmin":"x","companyName":1,"openId":true})"}) {
    SCOPED_TRACE(json);
    auto user = UserDataModel::initWithDictionary(userCompanyRecordsTestParsed(json));
    EXPECT_EQ(user->userId(), "");
    EXPECT_EQ(user->token(), "");
    EXPECT_EQ(user->name(), "");
    EXPECT_EQ(user->openId(), "");
    EXPECT_EQ(user->gender(), 0);
    EXPECT_EQ(user->status(), 0);
    EXPECT_EQ(user->isAdmin(), 0);
    // This field has no start value, so it stays absent where the other texts are empty.
    EXPECT_FALSE(user->companyName().has_value());
  }
}

TEST(UserDataModel, ArchivesItsTwentyFourKeysInOrder) {
  auto user = UserDataModel::initWithDictionary(userCompanyRecordsTestParsed(kFullUser));
  auto data = platform::KeyedArchiver::archivedDataWithRootObject(*user);
  ASSERT_TRUE(data.has_value());
  // The archive uses userId, oauthToken and oauthTokenSecret where the answer uses id, oauth_token
  // and oauth_token_secret. The two formats are therefore not interchangeable, and changing a name
  // here would make the values in existing archives unreadable.
  const std::vector<std::string> expected = {
      "bizId", "department", "eid", "emails", "email", "gender", "userId", "jobTitle", "lastUpdateTime", "name",
      "openId", "oId", "orgId", "petName", "phones", "phone", "photoUrl", "status", "token", "wbUserId",
      "wbNetworkId", "oauthToken", "oauthTokenSecret", "isAdmin"};
  EXPECT_EQ(archivedKeys(*data), expected);

  auto restored = platform::KeyedArchiver::unarchiveObjectWithData(*data).objectOfClass<UserDataModel>();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->token(), "tok");
  EXPECT_EQ(restored->oauthTokenSecret(), "os");
  EXPECT_EQ(restored->emails(), "a@x;b@x");
  EXPECT_EQ(restored->status(), 3);
  EXPECT_EQ(restored->gender(), 1);
  EXPECT_EQ(restored->isAdmin(), 1);
  EXPECT_EQ(restored->openId(), "o1");
  // These three were filled from the answer but are not among the archived keys, so a restored
  // user lacks them until they are set again.
  EXPECT_FALSE(restored->companyName().has_value());
  EXPECT_FALSE(restored->bindedPhone().has_value());
  EXPECT_FALSE(restored->bindedEmail().has_value());

  // A restored user starts from none, not from the start values.
  auto sparse = UserDataModel::init();
  // Both fields start as empty texts and must be cleared by hand to be absent from the archive.
  sparse->setToken(std::nullopt);
  sparse->setName(std::nullopt);
  auto back = platform::KeyedArchiver::unarchiveObjectWithData(
                  *platform::KeyedArchiver::archivedDataWithRootObject(*sparse))
                  .objectOfClass<UserDataModel>();
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->token().has_value());
  EXPECT_FALSE(back->name().has_value());
  // This field was left alone, so its empty text was archived and comes back as empty, not as
  // none.
  EXPECT_EQ(back->userId(), "");
}

// A missing or empty URL means the default picture, and so does one that carries id=null in its
// query. A URL with a real id, such as id=7, does not.
TEST(UserDataModel, DefaultAvatar) {
  const struct {
    std::optional<std::string> url;
    bool isDefault;
  } cases[] = {{"", true},
               {std::nullopt, true},
               {"http://x/avatar?id=null&w=1", true},
               {"http://x/avatar?id=7", false}};
  for (const auto& c : cases) {
    auto user = UserDataModel::init();
    user->setPhotoUrl(c.url);
    EXPECT_EQ(user->isDefaultAvatar(), c.isDefault) << c.url.value_or("(none)");
  }
}

TEST(CompanyDataModel, NestsItsPersonAndArchivesIt) {
  auto company = CompanyDataModel::initWithDictionary(userCompanyRecordsTestParsed(R"({"eid":"e1","name":"公司","wbNetworkId":"n1",
    "person":{"id":"u1","token":"tok","oauth_token":"ot"}})"));
  // The user is read from the person key, by the same key mapping as a user on its own, so
  // oauth_token fills its oauthToken.
  ASSERT_NE(company->user(), nullptr);
  EXPECT_EQ(company->user()->token(), "tok");
  // Counts other than zero are set so that the zeros after restoring prove they were left out of
  // the archive.
  company->setUnreadCount(5);
  company->setWbUnreadCount(6);

  auto data = platform::KeyedArchiver::archivedDataWithRootObject(*company);
  ASSERT_TRUE(data.has_value());
  // Only the company's own keys are listed. The user's keys lie one level deeper, under person.
  EXPECT_EQ(archivedKeys(*data), (std::vector<std::string>{"eid", "name", "wbNetworkId", "person"}));
  auto restored = platform::KeyedArchiver::unarchiveObjectWithData(*data).objectOfClass<CompanyDataModel>();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->name(), "公司");
  ASSERT_NE(restored->user(), nullptr);
  EXPECT_EQ(restored->user()->oauthToken(), "ot");
  EXPECT_EQ(restored->unreadCount(), 0);
  EXPECT_EQ(restored->wbUnreadCount(), 0);

  // An array around a dictionary is not unwrapped, so it gives no user. Even the last text, which
  // is no dictionary, gives a company record that can be asked.
  for (const char* json : {R"({"person":null})", R"({"person":"text"})", R"({"person":[{}]})", "[]"}) {
    EXPECT_EQ(CompanyDataModel::initWithDictionary(userCompanyRecordsTestParsed(json))->user(), nullptr) << json;
  }
  // The same object is put in twice and must come back as two entries, so repeats are not dropped.
  auto list = platform::KeyedArchiver::archivedDataWithRootObjects(std::vector{company, company});
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(platform::KeyedArchiver::unarchiveObjectWithData(*list).objectsOfClass<CompanyDataModel>().size(), 2u);
}
