// The unread counters and their stored latest texts.
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/UserDefaults.h"
#include "support/PlatformTest.h"

using platform::Value;

namespace {
QZUnread::CountMapPtr unreadTestCounts(std::initializer_list<std::pair<const std::string, Value>> entries) {
  return std::make_shared<QZUnread::CountMap>(entries);
}
}  // namespace

class QZUnreadTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useCompany("e1", "n1");
    context().userManager().setCurrentUserId(std::string("u1"));
  }
  void TearDown() override {
    context().communityManager().setCurrentCompany(nullptr);
    context().userManager().setCurrentUserId(std::nullopt);
    PlatformTest::TearDown();
  }
  static QZManagerContext& context() { return QZManagerContext::globalManagerContext(); }
  static void useCompany(const std::string& eid, const std::string& networkId) {
    auto company = CompanyDataModel::init();
    company->setEid(eid);
    company->setWbNetworkId(networkId);
    context().communityManager().setCurrentCompany(company);
  }
};

TEST_F(QZUnreadTest, KeysPerCompanyAndUser) {
  EXPECT_EQ(QZUnread::keyWithPrefix(QZUnread::kGroupStatusUnreadPrefix), "e1_u1_qz.groupstatus.unread");
  EXPECT_EQ(QZUnread::keyWithPrefix(QZUnread::kInboxUnreadDatePrefix), "e1_u1_qz.inbox.unread_date");

  auto u = QZUnread::init();
  u->setLatestInboxMsgContent(std::string("first"));
  u->setLatestInboxMsgDate(100);
  u->saveInboxUnread();
  auto defaults = platform::UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults->stringForKey("e1_u1_qz.inbox.unread"), "first");
  EXPECT_DOUBLE_EQ(defaults->doubleForKey("e1_u1_qz.inbox.unread_date"), 100);

  // Another company keeps its own; the first one's read back lazily.
  useCompany("e2", "n2");
  EXPECT_FALSE(QZUnread::init()->latestInboxMsgContent());
  EXPECT_DOUBLE_EQ(QZUnread::init()->latestInboxMsgDate(), 0);
  useCompany("e1", "n1");
  auto fresh = QZUnread::init();
  EXPECT_EQ(fresh->latestInboxMsgContent(), "first");
  EXPECT_DOUBLE_EQ(fresh->latestInboxMsgDate(), 100);
}

TEST_F(QZUnreadTest, GroupDatesAndReset) {
  auto u = QZUnread::init();
  EXPECT_FALSE(u->hasNewgroupStatuses());
  u->setLatestGroupMsgDate(50);
  u->setLatestGroupMsgContent(std::string("g"));
  EXPECT_TRUE(u->hasNewgroupStatuses());
  u->saveGroupStatusUnread();
  EXPECT_FALSE(u->hasNewgroupStatuses());
  u->setLatestGroupMsgDate(60);
  EXPECT_TRUE(u->hasNewgroupStatuses());

  u->communityId = "n1";
  u->newVersion = 1;
  u->undoTotal = 4;
  u->mentions = 2;
  u->lastVisitType = 1;
  u->setGroupStatuses(unreadTestCounts({{"g", 1}}));
  u->communityNotices = unreadTestCounts({{"c", 1}});
  u->reset();
  EXPECT_EQ(u->undoTotal, 0);
  EXPECT_EQ(u->mentions, 0);
  EXPECT_EQ(u->lastVisitType, 0);
  EXPECT_FALSE(u->groupStatuses());
  EXPECT_FALSE(u->communityNotices);
  EXPECT_EQ(u->communityId, "n1");
  EXPECT_EQ(u->newVersion, 1);
  // The stored texts come back on the next read.
  EXPECT_EQ(u->latestGroupMsgContent(), "g");
  EXPECT_DOUBLE_EQ(u->latestGroupMsgDate(), 50);
}

TEST_F(QZUnreadTest, CountMaps) {
  EXPECT_EQ(QZUnread::countForKeyInDataSource(std::string("a"), nullptr), 0u);
  auto map = unreadTestCounts({{"a", 2}, {"b", "3"}, {"c", 0}});
  EXPECT_EQ(QZUnread::allUnreadCountInDataSource(map), 5);
  EXPECT_EQ(QZUnread::allUnreadCountInDataSource(nullptr), 0);
  QZUnread::resetKeyInDataSource(std::string("x"), map);
  EXPECT_EQ(map->size(), 3u);
  QZUnread::resetKeyInDataSource(std::string("a"), map);
  EXPECT_EQ(QZUnread::countForKeyInDataSource(std::string("a"), map), 0u);

  auto u = QZUnread::init();
  u->communityNotices = unreadTestCounts({{"e1", 4}, {"e9", 7}});
  EXPECT_EQ(u->otherCommunityNoticesCount(), 7);
  EXPECT_EQ(u->communitiesAllNoticeCount(), 11);
  u->resetNoticeWithCommunityId(std::string("e9"));
  EXPECT_EQ(u->otherCommunityNoticesCount(), 0);
  auto groups = unreadTestCounts({{"g", 1}});
  u->setGroupStatuses(groups);
  EXPECT_EQ(u->groupsAllUnreadCount(), 1);
  u->resetAllGroupUnreadCount();
  EXPECT_FALSE(u->groupStatuses());
}

TEST_F(QZUnreadTest, BadgeNetworkAndVisitTexts) {
  auto u = QZUnread::init();
  EXPECT_FALSE(u->canChangeUnreadBadgeValue());
  u->communityId = "e1";
  EXPECT_FALSE(u->canChangeUnreadBadgeValue());
  u->communityId = "n1";
  EXPECT_TRUE(u->canChangeUnreadBadgeValue());
  context().communityManager().setCurrentCompany(nullptr);
  EXPECT_FALSE(u->canChangeUnreadBadgeValue());

  u->comments = 9;
  u->lastVisitType = 2;
  EXPECT_EQ(u->lastVisitCount(), 9);
  EXPECT_EQ(u->lastVisitMessage(), "UNREAD_COMMENT_YOU");
  u->lastVisitType = 4;
  EXPECT_EQ(u->lastVisitCount(), 0);
  EXPECT_EQ(u->lastVisitMessage(), "");
  EXPECT_FALSE(QZUnread::unreadLastVisitTypeToString(0));
  EXPECT_EQ(QZUnread::unreadLastVisitTypeToString(1), "UNREAD_MENTION_YOU");
  EXPECT_EQ(QZUnread::unreadLastVisitTypeToString(3), "UNREAD_DIRECTMESSAGE_YOU");
}
