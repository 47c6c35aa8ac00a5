// The small answers: unread counters, networks, topics, the version
// announcement, client applications and invitation states.
#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"
#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "platform/core/UserDefaults.h"
#include "support/PlatformTest.h"

using platform::Value;

namespace {
std::shared_ptr<QZCompositeParser> compositeParserTestParser() { return QZBaseParser::parserWithClass<QZCompositeParser>(); }
}  // namespace

class QZCompositeParserTest : public PlatformTest {};

TEST_F(QZCompositeParserTest, UnreadAnswer) {
  auto u = compositeParserTestParser()->parseAsUnread(Value::parse(R"({
      "new_status":1,"public_statuses":2,"friends_statuses":"3","mentions":4,"comments":5,"dm":6,
      "inbox":null,"todo":{"unreadCount":3},"invite":{"undoCount":2},"followers":7,"members":8,"notices":9,
      "lastMessageUserName":"Li","latestGroupMsgContent":"g","latestInboxMsgContent":"i",
      "latestInboxMsgDate":1400000000000,"latestGroupMsgDate":1400000000500,"lastMessageType":"Comment",
      "group_statuses":{"g1":2},"communityUnreads":{"c1":1},"latestStatusMsgHeadUrl":"http://h"})"));
  ASSERT_TRUE(u);
  EXPECT_EQ(u->newStatus, 1);
  EXPECT_EQ(u->friendsStatuses, 3);
  EXPECT_EQ(u->directMessages, 6);
  EXPECT_EQ(u->inboxTotal, 0);
  EXPECT_EQ(u->undoTotal, 3);
  EXPECT_EQ(u->inviteTotal, 2);
  EXPECT_EQ(u->notices, 9);
  EXPECT_EQ(u->lastVisitorName, "Li");
  EXPECT_DOUBLE_EQ(u->latestInboxMsgDate(), 1400000000.0);
  EXPECT_DOUBLE_EQ(u->latestGroupMsgDate(), 1400000000.5);
  EXPECT_EQ(u->latestGroupMsgContent(), "g");
  EXPECT_EQ(u->lastVisitType, 2);
  EXPECT_EQ(u->unreadForGroupId(std::string("g1")), 2u);
  EXPECT_EQ(u->unreadForCommunityId(std::string("c1")), 1u);
  EXPECT_FALSE(u->communityNotices);
  EXPECT_EQ(u->latestStatusMsgHeadUrl, "http://h");

  struct Case {
    const char* type;
    int kind;
  } kinds[] = {{"Comment", 2}, {"comment", 0}, {"Mention", 1}, {"PrivateMessage", 3}, {"Other", 0}};
  for (const auto& c : kinds)
    EXPECT_EQ(compositeParserTestParser()->parseAsUnread(Value{{"lastMessageType", c.type}})->lastVisitType, c.kind) << c.type;
  EXPECT_FALSE(compositeParserTestParser()->parseAsUnread(Value::object()));
  EXPECT_FALSE(compositeParserTestParser()->parseAsUnread(Value()));
}

TEST_F(QZCompositeParserTest, Networks) {
  auto list = compositeParserTestParser()->parseAsCommunities(Value::parse(R"([
      {"id":"n1","name":"Acme","sub_domain_name":"acme","url":"u","logo_url":"l","inviter":"i","isAdmin":true,
       "subType":"team","isApply":true},
      {"isALLowInto":false,"code":"c","subType":"COMPANY"},
      7])"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  const auto& a = *list->at(0);
  EXPECT_EQ(a.communityId, "n1");
  EXPECT_EQ(a.code, "");
  EXPECT_TRUE(a.isAdmin);
  EXPECT_TRUE(a.isAllowInto);
  EXPECT_TRUE(a.isApply);
  EXPECT_EQ(a.communityType, 3u);
  EXPECT_TRUE(a.isTeam());
  EXPECT_FALSE(list->at(1)->isAllowInto);
  EXPECT_EQ(list->at(1)->code, "c");
  EXPECT_TRUE(list->at(1)->isCompany());
  EXPECT_FALSE(a.parentId);
  EXPECT_TRUE(list->at(2)->isAllowInto);
  EXPECT_FALSE(compositeParserTestParser()->parseAsCommunities(Value::array()));
}

TEST_F(QZCompositeParserTest, TopicsApplicationsAndInvitations) {
  auto topics = compositeParserTestParser()->parseAsTopics(Value::parse(R"([
      {"id":"t1","name":"n","new":true,"hot":"1","status":{"id":"s1","text":"x","user":{"id":"u"}}},
      {"id":"t2","status":null},{"id":"t3"}])"));
  ASSERT_TRUE(topics);
  ASSERT_EQ(topics->size(), 3u);
  EXPECT_TRUE(topics->at(0)->isNew);
  EXPECT_TRUE(topics->at(0)->isHot);
  ASSERT_TRUE(topics->at(0)->latestStatus);
  EXPECT_EQ(topics->at(0)->latestStatus->statusId, "s1");
  EXPECT_FALSE(topics->at(1)->latestStatus);
  EXPECT_FALSE(topics->at(2)->latestStatus);

  auto apps = compositeParserTestParser()->parseAsClientApplications(Value::parse(R"([{"id":"a","name":"App","tenantid":"t",
      "version":"1.2","needAuth":true,"schemeUrl":"app://"}])"));
  ASSERT_TRUE(apps);
  EXPECT_EQ(apps->at(0)->appId, "a");
  EXPECT_EQ(apps->at(0)->tenantId, "t");
  EXPECT_EQ(apps->at(0)->appVersion, "1.2");
  EXPECT_TRUE(apps->at(0)->needAuth);

  struct Case {
    const char* status;
    int state;
  } states[] = {{"UN_ACTIVED", 3}, {"ACTIVED", 2}, {"actived", 0}, {"PENDING", 4}, {"HAS_JOINED", 1}, {"x", 0}};
  for (const auto& c : states) {
    auto r = compositeParserTestParser()->parseAsABRecord(Value::array({Value{{"name", "Li"}, {"mobile", "138"}, {"status", c.status}}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->at(0)->state, c.state) << c.status;
    EXPECT_EQ(r->at(0)->phoneNumber, "138");
  }
  EXPECT_EQ(compositeParserTestParser()->parseAsABRecord(Value::array({Value::object()}))->at(0)->state, 0);
  EXPECT_FALSE(compositeParserTestParser()->parseAsTopics(Value::array()));
  EXPECT_FALSE(compositeParserTestParser()->parseAsClientApplications(Value()));
  EXPECT_FALSE(compositeParserTestParser()->parseAsABRecord(Value::array()));
}

TEST_F(QZCompositeParserTest, VersionAnnouncementIsStoredAndReadBack) {
  EXPECT_EQ(QZAppVersionUpdates::init()->updatePolicy, 1);
  auto parsed = compositeParserTestParser()->parseAsAppVersionUpdates(Value::parse(
      R"({"buildNo":"12","version":"3.2","fileUrl":"http://f","changes":["a","b"],"desc":"New","forceUpdateNo":4})"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->updatePolicy, 0);
  EXPECT_EQ(parsed->forceUpdateNo, "4");
  EXPECT_FALSE(parsed->commentURL);
  EXPECT_FALSE(compositeParserTestParser()->parseAsAppVersionUpdates(Value::object()));

  EXPECT_FALSE(QZAppVersionUpdates::retrieveLatestVersionUpdates());
  parsed->updatePolicy = 2;
  QZAppVersionUpdates::store(parsed);
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()->objectForKey("appVersionUpdates"));
  auto back = QZAppVersionUpdates::retrieveLatestVersionUpdates();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->buildNumber, "12");
  EXPECT_EQ(back->version, "3.2");
  EXPECT_EQ(back->updateURL, "http://f");
  EXPECT_FALSE(back->commentURL);
  EXPECT_EQ(back->updatePolicy, 2);
  EXPECT_EQ(back->changes, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(back->desc, "New");
  EXPECT_EQ(back->forceUpdateNo, "4");
  EXPECT_NE(back->description().find("\"commentURL\":\"<null>\""), std::string::npos);

  // Something that is not an archive reads as nothing.
  (void)platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value("junk"), "appVersionUpdates");
  EXPECT_FALSE(QZAppVersionUpdates::retrieveLatestVersionUpdates());
}

TEST(QZParserManager, RecordParsersAreSharedButInboxAndTodoParsersAreNot) {
  const auto& map = QZParserManager::globalParserManager().parsersMap();
  EXPECT_EQ(map.size(), 12u);
  for (const char* name : {"QZDMThreadParser", "QZDMMessageParser", "QZABPersonParser", "QZVoteParser",
                           "QZGroupParser", "QZCompositeParser"})
    EXPECT_TRUE(map.count(name)) << name;
  EXPECT_EQ(QZBaseParser::parserWithClass<QZCompositeParser>(), QZBaseParser::parserWithClass<QZCompositeParser>());
  EXPECT_NE(QZBaseParser::parserWithClass<QZInboxParser>(), QZBaseParser::parserWithClass<QZInboxParser>());
  EXPECT_NE(QZBaseParser::parserWithClass<QZTodoParser>(), QZBaseParser::parserWithClass<QZTodoParser>());
}
