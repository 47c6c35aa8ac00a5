#include "ManagersFixture.h"

#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZJXUnread.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/Testing.h"
#include "platform/ui/AlertView.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mbmanagers {
namespace {

class Listener : public QZUnreadListener {
 public:
  bool respondsToUnreadManagerUnReadType() const override { return responds; }
  void unreadManagerUnReadType(QZUnreadManager&, unsigned type) override { types.push_back(type); }
  bool responds = true;
  std::vector<unsigned> types;
};

class UnreadManagerTest : public ManagersTest {
 protected:
  void SetUp() override {
    ManagersTest::SetUp();
    useManualClock();
    signInAs("p01");
    connectDemoCompany("p01");
  }
  QZUnreadManager& unread() { return managers().unreadManager(); }
  static std::string unreadPath() { return std::string(kEid) + "/statuses/v4/unread.json"; }
  size_t polls() const { return requests(unreadPath()); }
  // Waits for the poll on its way to be answered.
  void settle() { ASSERT_TRUE(runUntil([&] { return !unread().loading(); })); }
};

TEST_F(UnreadManagerTest, PollsEveryMinuteWithAtMostOneOnItsWay) {
  auto listener = std::make_shared<Listener>();
  unread().addUnreadListener(listener);
  unread().start(false);
  EXPECT_TRUE(unread().loading());
  unread().start(false);  // on its way: no second request, still one timer
  auto timer = unread().repeatTimer();
  ASSERT_TRUE(timer && timer->isValid());
  EXPECT_EQ(unread().repeatTimer(), timer);
  settle();
  EXPECT_EQ(polls(), 1u);
  auto request = microblog_->server().lastRequest("/snsapi/" + unreadPath());
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->query.find("includ_group")->second, "true");
  EXPECT_EQ(request->query.find("include_dm")->second, "false");
  ASSERT_TRUE(unread().unread());
  EXPECT_EQ(unread().unread()->communityId, kEid);
  EXPECT_EQ(unread().unread()->mentions, 2);
  EXPECT_EQ(unread().messageBadgeValue(), 4 + 1);
  EXPECT_EQ(listener->types, (std::vector<unsigned>{1}));
  // The current company shows the inbox total.
  EXPECT_EQ(managers().communityManager().currentCompany()->wbUnreadCount(), 4);

  advance(59);
  EXPECT_EQ(polls(), 1u);
  advance(1);
  settle();
  EXPECT_EQ(polls(), 2u);
  advance(60);
  settle();
  EXPECT_EQ(polls(), 3u);
  unread().stop();
  advance(120);
  EXPECT_EQ(polls(), 3u);
  EXPECT_FALSE(unread().repeatTimer());
}

TEST_F(UnreadManagerTest, WaitingStartsPollingWithTheFirstTick) {
  unread().start(true);
  EXPECT_FALSE(unread().loading());
  EXPECT_EQ(unread().messageBadgeValue(), 0);  // before any answer
  advance(60);
  settle();
  EXPECT_EQ(polls(), 1u);
}

TEST_F(UnreadManagerTest, StopClearsLoadingSoThatTheNextPollIsSent) {
  routes_->setUnreadDelay(0.5);
  unread().start(false);
  runFor(0.1);
  EXPECT_TRUE(unread().loading());
  unread().stop();
  EXPECT_FALSE(unread().loading());
  routes_->setUnreadDelay(0);
  unread().start(false);
  ASSERT_TRUE(runUntil([&] { return unread().unread() != nullptr; }));
  settle();
  EXPECT_FALSE(unread().loading());
}

TEST_F(UnreadManagerTest, APollThatCannotBeRoutedHoldsNoLaterPoll) {
  std::ifstream in(std::string(getenv("PROJECT_SOURCE_DIR")) + "/app/resources/Common.bundle/Conf/action_paths.plist");
  std::stringstream all;
  all << in.rdbuf();
  std::string paths = all.str();
  const std::string allowed = "<string>unread</string>";
  paths.erase(paths.find(allowed), allowed.size());
  writeResource("Common.bundle/Conf/action_paths.plist", paths);
  platform::testing::resetSingletons();
  signInAs("p01");
  managers().communityManager().setCurrentCompany(company(kEid, kEid, "p01"));
  unread().getUnreadCount();
  EXPECT_FALSE(unread().loading());
  EXPECT_EQ(polls(), 0u);
}

TEST_F(UnreadManagerTest, AnAnswerForTheOldNetworkIsDropped) {
  routes_->setUnreadDelay(0.3);
  unread().start(false);
  // The company switches while the poll is on its way.
  auto other = company("20001", "net-2", "q07");
  managers().communityManager().setCurrentCompany(other);
  settle();
  EXPECT_EQ(polls(), 1u);
  EXPECT_FALSE(unread().unread());
  EXPECT_FALSE(unread().isCurrenCommunity(nullptr));
}

TEST_F(UnreadManagerTest, A403StopsThePollAndAsksToSignInAgain) {
  auto logouts = std::make_shared<int>(0);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, QZUnreadManager::kUserLogoutNotification, {}, [logouts](const platform::Notification&) { ++*logouts; });
  for (int status : {401, 500}) {
    SCOPED_TRACE(status);
    routes_->setUnreadStatus(status);
    unread().start(false);
    settle();
    EXPECT_FALSE(unread().unread());
    ASSERT_TRUE(unread().repeatTimer());
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
  }
  routes_->setUnreadStatus(403);
  advance(60);
  settle();
  EXPECT_FALSE(unread().repeatTimer());
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "密码已修改，请重新登陆");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
  EXPECT_EQ(alerts[0]->tag(), 291);
  EXPECT_EQ(*logouts, 0);
  alerts[0]->tapButtonAtIndex(0);
  EXPECT_EQ(*logouts, 1);
  advance(120);
  EXPECT_EQ(polls(), 3u);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(UnreadManagerTest, WrongJSONTypesInTheAnswerGiveDefaultsNeverACrash) {
  struct Case {
    const char* body;
    bool record;
    int mentions, inbox;
  };
  const Case cases[] = {
      {"[1,2,3]", false, 0, 0},
      {"\"unread\"", false, 0, 0},
      {"null", false, 0, 0},
      // A number written as text reads as that number, as the typed getters do.
      {"{\"mentions\":\"7\",\"inbox\":[4],\"dm\":null,\"communityNotices\":[1]}", true, 7, 0},
      {"{\"mentions\":3,\"inbox\":{\"total\":\"x\"},\"group_statuses\":\"g\"}", true, 3, 0},
      {"{\"mentions\":1e30,\"inbox\":{\"total\":2}}", true, -1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.body);
    unread().setUnread(nullptr);
    routes_->overrideAnswer("statuses/v4/unread.json", k.body);
    unread().getUnreadCount();
    settle();
    ASSERT_EQ(unread().unread() != nullptr, k.record);
    if (!k.record) continue;
    if (k.mentions >= 0) {
      EXPECT_EQ(unread().unread()->mentions, k.mentions);
    }
    EXPECT_EQ(unread().unread()->inboxTotal, k.inbox);
    unread().didChangeInboxBadgeValue(0);
  }
}

TEST_F(UnreadManagerTest, BadgeChangesNeedARecordOfTheCurrentCompany) {
  auto listener = std::make_shared<Listener>();
  unread().addUnreadListener(listener);
  unread().didChangeInboxBadgeValue(3);
  unread().decreaseNewFunctionsNum();
  EXPECT_TRUE(listener->types.empty());  // no record yet

  unread().start(true);
  unread().getUnreadCount();
  settle();
  listener->types.clear();
  auto& record = *unread().unread();
  record.lastVisitType = QZUnread::kVisitComment;
  record.lastVisitorName = "李四";
  unread().didChangeInboxBadgeValue(0);
  EXPECT_EQ(record.inboxTotal, 0);
  EXPECT_EQ(record.mentions, 0);
  EXPECT_EQ(record.comments, 0);
  EXPECT_EQ(record.lastVisitType, 0);
  EXPECT_FALSE(record.lastVisitorName);
  unread().didChangeDMBadgeValue(6);
  EXPECT_EQ(unread().messageBadgeValue(), 6);

  QZSession::globalSession()->setTimelineType(1);
  EXPECT_EQ(unread().timelineBadgeValue(), 3);
  unread().didChangeTimelineBadgeValue(false);
  EXPECT_EQ(record.publicStatuses, 3);
  unread().didChangeTimelineBadgeValue(true);
  EXPECT_EQ(record.publicStatuses, 0);
  QZSession::globalSession()->setTimelineType(7);
  EXPECT_EQ(unread().timelineBadgeValue(), 0);

  record.functions = 0;
  const size_t told = listener->types.size();
  unread().decreaseNewFunctionsNum();
  EXPECT_EQ(record.functions, 0);
  EXPECT_EQ(listener->types.size(), told);

  // Another company: the record is no longer this one's.
  managers().communityManager().setCurrentCompany(company("20001", "net-2", "q07"));
  unread().didChangeDMBadgeValue(1);
  EXPECT_EQ(record.directMessages, 6);
  unread().stop();
}

TEST_F(UnreadManagerTest, ListenersAreKeptOnceAndToldByType) {
  auto a = std::make_shared<Listener>();
  auto mute = std::make_shared<Listener>();
  mute->responds = false;
  unread().addUnreadListener(a);
  unread().addUnreadListener(a);
  unread().addUnreadListener(mute);
  unread().addUnreadListener(nullptr);
  EXPECT_EQ(unread().listeners().size(), 2u);
  unsigned index = 9;
  EXPECT_TRUE(unread().isExistListenerAtIndex(mute, &index));
  EXPECT_EQ(index, 1u);
  unread().removeUnreadListener(std::make_shared<Listener>());
  EXPECT_EQ(unread().listeners().size(), 2u);
  unread().addJXUnreadListener(a);
  unread().notify();
  EXPECT_EQ(a->types, (std::vector<unsigned>{1}));
  EXPECT_TRUE(mute->types.empty());

  // The IM counts arrive as a notification; no joined company matches.
  platform::NotificationCenter::defaultCenter().postNotification(QZUnreadManager::kJXUnreadCountNotification, {},
                                                                 Value{{"someone", {{"unreadCount", 2}}}});
  EXPECT_EQ(a->types, (std::vector<unsigned>{1, 2}));
  ASSERT_TRUE(unread().jxUnread());
  EXPECT_EQ(unread().jxUnread()->unreadCountForUserId(std::string("someone")), 2u);
  EXPECT_EQ(managers().communityManager().currentCompany()->unreadCount(), 0);
  platform::NotificationCenter::defaultCenter().postNotification(QZUnreadManager::kJXUnreadCountNotification, {},
                                                                 Value{{"p01", {{"unreadCount", 5}}}});
  EXPECT_EQ(managers().communityManager().currentCompany()->unreadCount(), 5);
  unread().removeUnreadListener(a);
  unread().removeJXUnreadListener(a);
  EXPECT_EQ(unread().listeners().size(), 1u);
  EXPECT_TRUE(unread().jxListeners().empty());
}

}  // namespace
}  // namespace mbmanagers
