// Joined networks and microblog groups.
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZGroupParser.h"
#include "support/PlatformTest.h"

using platform::Value;

class QZCommunityGroupTest : public PlatformTest {};

TEST_F(QZCommunityGroupTest, CommunityArchiveRoundTripLeavesUnreadOut) {
  auto c = QZCommunity::init();
  c->communityId = "n1";
  c->name = "Acme";
  c->subDomainName = "acme";
  c->url = "http://acme";
  c->logoURL = "http://acme/logo";
  c->parentId = "n0";
  c->code = "";
  c->isAdmin = true;
  c->isAllowInto = true;
  c->communityType = QZCommunity::kTypeTeam;
  c->unreadNum = 9;
  auto data = platform::KeyedArchiver::archivedDataWithRootObject(*c);
  ASSERT_TRUE(data);
  auto back = platform::KeyedArchiver::unarchiveObjectWithData(*data).objectOfClass<QZCommunity>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->communityId, "n1");
  EXPECT_EQ(back->name, "Acme");
  EXPECT_EQ(back->subDomainName, "acme");
  EXPECT_EQ(back->url, "http://acme");
  EXPECT_EQ(back->logoURL, "http://acme/logo");
  EXPECT_EQ(back->parentId, "n0");
  EXPECT_EQ(back->code, "");
  EXPECT_FALSE(back->inviter);
  EXPECT_TRUE(back->isAdmin);
  EXPECT_TRUE(back->isAllowInto);
  EXPECT_FALSE(back->isApply);
  EXPECT_TRUE(back->isTeam());
  EXPECT_EQ(back->unreadNum, 0);
}

TEST_F(QZCommunityGroupTest, CommunityTypesAndAvatarKey) {
  struct Case {
    std::optional<std::string> text;
    unsigned type;
  } cases[] = {{"company", 1}, {"Team", 3}, {"community", 2}, {"TEAM", 3}, {"", 0}, {"other", 0}, {std::nullopt, 0}};
  for (const auto& c : cases) EXPECT_EQ(QZCommunity::convertCommunityTypeFromString(c.text), c.type) << *c.text;

  QZCommunity c;
  c.logoURL = "http://h/logo1";
  auto key = c.getAvatarCacheKey();
  ASSERT_TRUE(key);
  c.logoURL = "http://h/logo2";
  EXPECT_EQ(c.getAvatarCacheKey(), key);
  c.removeAvatarCacheKey();
  EXPECT_NE(c.getAvatarCacheKey(), key);
  EXPECT_EQ(c.getAvatarType(), 1);
}

TEST_F(QZCommunityGroupTest, GroupTypeDetailAndAvatar) {
  EXPECT_TRUE(QZGroup::init()->isPrivate());
  auto parser = QZBaseParser::parserWithClass<QZGroupParser>();
  struct Case {
    const char* json;
    unsigned type;
    int members, messages;
  } cases[] = {
      {R"({"id":"g","type":"PRIVATE","detail":{"memberCount":3,"messageCount":"4"}})", 1, 3, 4},
      {R"({"id":"g","type":"private"})", 2, 0, 0},
      {R"({"id":"g","detail":null})", 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto g = parser->parse(Value::parse(c.json));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->type, c.type);
    EXPECT_EQ(g->isPrivate(), c.type == 1);
    EXPECT_EQ(g->memberCount, c.members);
    EXPECT_EQ(g->messageCount, c.messages);
  }
  auto g = parser->parse(Value::parse(
      R"({"id":"g1","name":"n","profile_image_url":"","description":"s","bulletin":"b","latestMsgContent":"m"})"));
  EXPECT_FALSE(g->profileImageURL);
  EXPECT_EQ(g->summary, "s");
  EXPECT_EQ(g->bulletin, "b");
  EXPECT_EQ(g->latestMsgContent, "m");
  EXPECT_FALSE(g->getAvatarCacheKey());
  EXPECT_EQ(g->getAvatarType(), 2);

  EXPECT_FALSE(parser->parseAsGroupList(Value::array()));
  auto list = parser->parseAsGroupList(Value::parse(R"([{"id":"a"},{},null,3,{"id":"b"}])"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->at(1)->groupId, "b");
}
