// Opening a chat by account names: the answer reader's cases, and the
// requests the module root sends for one person and for a group.
#include "ModuleEntryFixture.h"

#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "module/iBrenx.h"
#include "platform/core/UserDefaults.h"

using namespace module_entry;

namespace {

std::shared_ptr<platform::UserDefaults> openChatTestDefaults() { return platform::UserDefaults::standardUserDefaults(); }

// A single id makes a person only if userphones splits at "#$%" into three parts: "138#$%3#$%李四"
// gives the name 李四 from the third. Ids with commas make a group and empty pieces are dropped, so
// "p01,p02,,p03" yields three ids, while ",," yields nothing.
TEST(UserIdsAnswerTest, OnePersonNeedsAllThreeFieldsAndSeveralIdsMakeAGroup) {
  using A = iBrenx::UserIdsAnswer;
  struct Case {
    const char* name;
    Value data;
    A::Kind kind;
    // Filled for a group only. A person's id is read from the person object, so that row expects
    // an empty list.
    std::vector<std::string> ids;
  } cases[] = {
      {"one person", {{"success", true}, {"userids", "p02"}, {"userphones", "138#$%3#$%李四"}}, A::kPerson, {}},
      {"two fields only", {{"success", true}, {"userids", "p02"}, {"userphones", "138#$%3"}}, A::kNothing, {}},
      {"no fields", {{"success", true}, {"userids", "p02"}, {"userphones", ""}}, A::kNothing, {}},
      {"phones a number", {{"success", true}, {"userids", "p02"}, {"userphones", 138}}, A::kNothing, {}},
      {"a group", {{"success", true}, {"userids", "p01,p02,,p03"}}, A::kGroup, {"p01", "p02", "p03"}},
      {"no success entry", {{"userids", "p02,p03"}}, A::kNothing, {}},
      {"ids a list", {{"success", true}, {"userids", Value::array({"p02"})}}, A::kNothing, {}},
      {"only commas", {{"success", true}, {"userids", ",,"}}, A::kNothing, {}},
      {"data a text", "p02", A::kNothing, {}},
      {"data null", nullptr, A::kNothing, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = iBrenx::readUserIdsAnswer(c.data);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.ids, c.ids);
    if (c.kind == A::kPerson) {
      ASSERT_TRUE(answer.person);
      EXPECT_EQ(answer.person->personId(), "p02");
      EXPECT_EQ(answer.person->personName(), "李四");
    }
  }
}

class OpenChatTest : public ModuleEntryTest {};

// The first-entry flag is not set here, so the names are only stored in the defaults. The short
// run gives a wrongly sent request time to reach the server before the count is checked.
TEST_F(OpenChatTest, BeforeTheModuleWasShownTheNamesWaitForTheList) {
  ASSERT_TRUE(signIn(kUser));
  auto root = iBrenx::init();
  root->getUserIdsByuserNameArry({kUser, "lisi"});
  EXPECT_EQ(*openChatTestDefaults()->objectForKey(iBrenx::kUserNamesKey), Value::array({kUser, "lisi"}));
  runFor(0.2);
  EXPECT_EQ(im.server().requestCount("//rxLite/getSDKByUserid.action"), 0u);
}

TEST_F(OpenChatTest, OnePersonOpensAChatAndSeveralMakeANewGroup) {
  ASSERT_TRUE(signIn(kUser));
  // With this flag set the names are looked up at once instead of being stored.
  openChatTestDefaults()->setBoolForKey(true, iBrenx::kFirstEntryKey);
  auto root = iBrenx::init();

  root->getUserIdsByuserNameArry({kUser, "lisi"});
  ASSERT_TRUE(runUntil([&] { return openChatTestDefaults()->stringForKey("isCreatGroup") == std::string("isCreatGroup"); }));
  auto ask = im.server().lastRequest("//rxLite/getSDKByUserid.action");
  ASSERT_TRUE(ask);
  // With one other person the signed-in user's own name is left out, so zhangsan and lisi ask for
  // lisi alone.
  EXPECT_EQ((*ask->json())["userids"], "lisi");
  EXPECT_EQ(im.server().requestCount("//rxLite/convers/createGroup.action"), 0u);

  root->getUserIdsByuserNameArry({kUser, "lisi", "wangwu"});
  ASSERT_TRUE(runUntil([&] { return im.server().requestCount("//rxLite/convers/createGroup.action") == 1; }));
  // With two or more others the own name stays in the request, and the ids from its answer, p01
  // included, become the members of the new group.
  EXPECT_EQ((*im.server().lastRequest("//rxLite/getSDKByUserid.action")->json())["userids"], "zhangsan,lisi,wangwu");
  auto create = im.server().lastRequest("//rxLite/convers/createGroup.action");
  EXPECT_EQ((*create->json())["userIds"], Value::array({"p01", "p02", "p03"}));
  EXPECT_FALSE(create->json()->contains("groupName"));
  // The server sees the create request before the client has handled its answer, so the stored
  // creator needs a wait of its own.
  ASSERT_TRUE(runUntil([] { return openChatTestDefaults()->stringForKey(iBrenx::kCreatorKey).has_value(); }));
  EXPECT_EQ(openChatTestDefaults()->stringForKey(iBrenx::kCreatorKey), "p01");
}

}  // namespace
