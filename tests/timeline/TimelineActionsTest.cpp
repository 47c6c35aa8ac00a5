// What the user does to the rows: taps, the swipe buttons through their
// server actions, the chats the choosers and the web application ask for.
#include "TimelineFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "module/JXPubAcctUserChatListViewController.h"
#include "module/JXPublicTimelineViewController.h"
#include "module/QZPublicTopCell.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "web/JXChooseContentViewController.h"

namespace timeline {
namespace {

// Drives the conversation list through the calls its table, swipe cells and notifications would
// make, then looks at the effects: the requests the server received, the records in the store and
// the controller on top of the navigation stack. Server work ends later, so tests poll with
// runUntil before they check its result. The fixture's SetUp leaves a settled list of the fold
// row, g03, g01 and g02. A swipe index counts the buttons the row has at that moment, so index 1
// marks g02 as read but deletes g01.
constexpr const char* kToggleTop = "/lorvist/rxLite/convers/toggleGroupTop.action";
constexpr const char* kMarkRead = "/rxLite/convers/updateState.action";
constexpr const char* kDelete = "/rxLite/convers/delGroup.action";

// Tests on this fixture begin with the list already shown. A test about the very first appearance
// has to use TimelineTest and call show() itself.
class TimelineActionsTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    // The server knows the conversations the store holds.
    Value data = FakeImServer::defaultDataSet();
    // Server, answers and store must be ready before show(), because the list starts fetching and
    // reading once it appears.
    startServer(data);
    markDownloaded();
    // The server has nothing newer than what the store holds.
    answer("/rxLite/convers/groupList.action", {{"list", Value::array()}, {"updateTime", "2026-12-16 10:00:00"}});
    // g01 (one-to-one, no unread), g02 (group, 4 unread), g03 (one-to-one, pinned).
    store(Value::array({groupJson("g01", "李四", 1, timeAt(30)), groupJson("g02", "研发部", 2, timeAt(20), 4, 3, "p03"),
                        groupJson("g03", "赵六", 1, timeAt(10), 0, 3 | GroupDataModel::kTopBit, "p04")}));
    show();
    // Both the fetch and the table reload must have ended, or a late reload could move rows under
    // a test. A fatal failure here keeps the test body from running.
    ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList() && !list->bTableReloading(); }));
    // Blocks still waiting in the main queue can start one more reload, so the queue is emptied
    // and the wait repeated.
    platform::testing::drainMainQueue();
    ASSERT_TRUE(runUntil([&] { return !list->bTableReloading(); }));
  }
  // Rows count the fold row, so g03 starts at 1 and not 0. An id that is not listed gives -1,
  // which is no valid row to pass on.
  int rowOf(const std::string& id) {
    auto ids = rowIds();
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
  }
  // Asks the store anew each time, so it shows what was saved and not what the list's own objects
  // say.
  std::shared_ptr<GroupDataModel> stored(const std::string& id) { return dao()->queryPrivateGroupWithGroupId(id); }
  // A conversation with the public account "JX-news", which p01 manages.
  void storeManagedAccount() {
    // The status and manager mark go both into the conversation's participant and into the person
    // record stored below, so the two agree whichever one is read.
    Value account = groupJson("pg-JX-news", "公司新闻", 3, timeAt(40), 0, 3, "JX-news");
    account["participant"][0]["status"] = 11;
    account["participant"][0]["manager"] = true;
    store(Value::array({account}));
    auto person =
        PersonSimpleDataModel::initWithDictionary({{"id", "JX-news"}, {"name", "公司新闻"}, {"status", 11}, {"manager", true}});
    ASSERT_TRUE(dao()->insertPublicPersonSimple(person));
    waitForReload([&] { list->reloadGroupTable(); });
    // A managed account has a row of its own outside the fold. Checking it here reports a missing
    // row before its index is used for a tap.
    ASSERT_GE(rowOf("pg-JX-news"), 0);
  }
  // Null when the top controller is of another class, so one check covers both that something
  // opened and that it is a chat.
  std::shared_ptr<JXChatViewController> topChat() {
    return std::dynamic_pointer_cast<JXChatViewController>(nav->topViewController());
  }
  // The message of the one alert on screen ("" when none), which is then closed.
  std::string takeAlert() {
    auto alerts = platform::ui::AlertView::visibleAlerts();
    if (alerts.empty()) return "";
    // Copied before the tap, since the tap closes the alert. Closing it matters to tests that wait
    // for a second alert: the first would end their wait at once.
    std::string message = alerts.front()->message();
    EXPECT_EQ(alerts.front()->title(), "");
    alerts.front()->tapButtonAtIndex(0);
    return message;
  }
};

TEST_F(TimelineActionsTest, SwipeButtonsFollowThePinnedStateAndUnreadCount) {
  struct Case {
    int status, unread;
    std::vector<std::string> titles;
  };
  // The top bit alone picks the first title, and any unread count above 0 puts the read button
  // between the other two. Delete is thus at index 1 without unread messages and at index 2 with
  // them.
  const Case cases[] = {{3, 0, {"置顶", "删除"}},
                        {3 | GroupDataModel::kTopBit, 0, {"取消置顶", "删除"}},
                        {3, 2, {"置顶", "标为已读", "删除"}},
                        {3 | GroupDataModel::kTopBit, 1, {"取消置顶", "标为已读", "删除"}}};
  for (const Case& c : cases) {
    auto g = GroupDataModel::init();
    g->setStatus(c.status);
    g->setUnreadCount(c.unread);
    std::vector<std::string> titles;
    for (const auto& b : JXTimelineViewController::rightButtonsWithGroupDataModel(*g)) titles.push_back(b.title);
    EXPECT_EQ(titles, c.titles);
  }
  // g02 has 4 unread messages and so gets all three buttons. The colours are checked by position:
  // green belongs to the read button, and the blue share to delete.
  auto buttons = JXTimelineViewController::rightButtonsWithGroupDataModel(*stored("g02"));
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_DOUBLE_EQ(buttons[1].green, 0.59);
  EXPECT_DOUBLE_EQ(buttons[2].blue, 0.188);
  // Row 0 is the fold row, which stands for no single conversation and has no swipe buttons.
  EXPECT_FALSE(list->canSwipeRow(0));
  EXPECT_TRUE(list->canSwipeRow(rowOf("g01")));
}

TEST_F(TimelineActionsTest, PinningGoesThroughTheServerAndMovesTheRowUp) {
  // The starting order: the fold row, the pinned g03 although it has the lowest time, then g01 at
  // timeAt(30) before g02 at timeAt(20).
  ASSERT_EQ(rowIds(), (std::vector<std::string>{"fold", "g03", "g01", "g02"}));
  list->didTriggerRightUtilityButtonAtRowWithIndex(rowOf("g02"), 0);
  ASSERT_TRUE(runUntil([&] { return stored("g02")->isTop(); }));
  // The store changes before the table does, so the rows need a wait of their own. With two pinned
  // rows under the fold, g02 may be at 1 or 2.
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && rowOf("g02") <= 2; }));
  EXPECT_EQ(bodiesAt(kToggleTop).back()["groupId"], "g02");
  // The request carries the wanted state as text, "1" for pinned, and not a bare order to toggle.
  EXPECT_EQ(bodiesAt(kToggleTop).back()["status"], "1");

  // Unpinning sends 0, and the row goes back below the pinned one.
  list->didTriggerRightUtilityButtonAtRowWithIndex(rowOf("g03"), 0);
  ASSERT_TRUE(runUntil([&] { return !stored("g03")->isTop(); }));
  EXPECT_EQ(bodiesAt(kToggleTop).back()["status"], "0");
  // Without its pin g03 is sorted by time again, and timeAt(10) puts it below g01 at timeAt(30).
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && rowIds() == std::vector<std::string>{"fold", "g02", "g01", "g03"}; }));
}

TEST_F(TimelineActionsTest, FailedPinAndMarkReadShowTheirAlertAndChangeNothing) {
  refuse(kToggleTop);
  refuse(kMarkRead);
  // The list's own object, taken before the swipe. A row index works directly on this array, and
  // std::get throws if the entry is not a conversation.
  auto g02 = std::get<std::shared_ptr<GroupDataModel>>(list->mArrayPublicAndGroups()[rowOf("g02")]);
  list->didTriggerRightUtilityButtonAtRowWithIndex(rowOf("g02"), 0);
  ASSERT_TRUE(runUntil([&] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
  EXPECT_EQ(takeAlert(), "置顶失败");
  // Both the object in the list and the stored record are checked, so a pin set ahead of the
  // server's answer and left there would be noticed.
  EXPECT_FALSE(g02->isTop());
  EXPECT_FALSE(stored("g02")->isTop());

  // g02 still has its 4 unread messages, so index 1 is the read button and not delete.
  list->didTriggerRightUtilityButtonAtRowWithIndex(rowOf("g02"), 1);
  ASSERT_TRUE(runUntil([&] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
  EXPECT_EQ(takeAlert(), "标为已读失败");
  EXPECT_EQ(stored("g02")->unreadCount(), 4);
}

TEST_F(TimelineActionsTest, MarkReadClearsTheUnreadCountAfterTheServerAgreed) {
  list->didTriggerRightUtilityButtonAtRowWithIndex(rowOf("g02"), 1);
  ASSERT_TRUE(runUntil([&] { return stored("g02")->unreadCount() == 0; }));
  EXPECT_EQ(bodiesAt(kMarkRead).back()["groupId"], "g02");
  // The badge is read only after the reload. g02 held the only unread messages among the stored
  // conversations, so no badge is left.
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading(); }));
  EXPECT_FALSE(list->tabBarItem()->badgeValue());
}

TEST_F(TimelineActionsTest, TheSecondButtonOfARowWithoutUnreadDeletesIt) {
  // g01 has no unread messages, hence just two buttons, and index 1 is delete.
  int row = rowOf("g01");
  list->didTriggerRightUtilityButtonAtRowWithIndex(row, 1);
  // The row goes at once, before the request is waited for. The table's count must drop with the
  // data, from 4 to 3, or the two would disagree.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"fold", "g03", "g02"}));
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
  ASSERT_TRUE(runUntil([&] { return !bodiesAt(kDelete).empty(); }));
  EXPECT_EQ(bodiesAt(kDelete).back()["groupId"], "g01");
  ASSERT_TRUE(runUntil([&] { return list->groups()->size() == 2; }));
  // Reading the list again shows that the deletion reached the stored data: g01 would come back
  // here if only the row had been removed.
  waitForReload([&] { list->reloadGroupTable(); });
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"fold", "g03", "g02"}));
  // An index past the buttons only closes them.
  list->didTriggerRightUtilityButtonAtRowWithIndex(rowOf("g03"), 5);
  EXPECT_EQ(rowIds().size(), 3u);
}

TEST_F(TimelineActionsTest, ARowTapOpensTheChatAndRemembersAGroupChat) {
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), platform::ui::IndexPath::indexPathForRowInSection(rowOf("g01"), 0));
  ASSERT_TRUE(topChat());
  EXPECT_EQ(topChat()->group()->groupId(), "g01");
  EXPECT_EQ(topChat()->chatMode(), 1);
  EXPECT_TRUE(topChat()->hidesBottomBarWhenPushed());
  // g01 is one-to-one, so the flag for coming back from a group chat stays off.
  EXPECT_FALSE(list->bBackFromGroupChat());
}

TEST_F(TimelineActionsTest, AManagedPublicAccountFallsBackToItsChatWhenItsListFails) {
  storeManagedAccount();
  // With the account's list of user chats refused, the tap still has to lead somewhere: to the
  // account's own conversation.
  refuse("/rxLite/convers/public/groupList.action");
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(),
                                         platform::ui::IndexPath::indexPathForRowInSection(rowOf("pg-JX-news"), 0));
  // Read straight after the tap, while the request is still open. Once the chat is on top the text
  // must be gone, also on this failing path.
  EXPECT_EQ(list->hudText(), "加载中");
  ASSERT_TRUE(runUntil([&] { return topChat() != nullptr; }));
  EXPECT_EQ(topChat()->group()->groupId(), "pg-JX-news");
  EXPECT_FALSE(list->hudText());
}

TEST_F(TimelineActionsTest, AManagedPublicAccountOpensItsUserChatsOnceTheyAreStored) {
  storeManagedAccount();
  Value userChat = groupJson("uc-1", "王五", 3, timeAt(50), 2, 3, "p05");
  // Set before the tap, which sends the request. The updateTime given here is checked again below.
  answer("/rxLite/convers/public/groupList.action",
         {{"list", Value::array({userChat})}, {"updateTime", "2026-12-16 11:00:00"}});
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(),
                                         platform::ui::IndexPath::indexPathForRowInSection(rowOf("pg-JX-news"), 0));
  // Stays null while the list is on top, so it serves as the condition to wait for as well as the
  // way to reach the screen.
  auto userChats = [&] { return std::dynamic_pointer_cast<JXPubAcctUserChatListViewController>(nav->topViewController()); };
  ASSERT_TRUE(runUntil([&] { return userChats() != nullptr; }));
  EXPECT_FALSE(list->hudText());
  EXPECT_TRUE(userChats()->hidesBottomBarWhenPushed());
  // The list stored the answer itself: the screen only reads the store.
  EXPECT_TRUE(userChats()->hasLoadPubGroupList());
  EXPECT_EQ(userChats()->pubAccount()->publicId(), "JX-news");
  EXPECT_EQ(userChats()->pubAccount()->name(), "公司新闻");
  // The screen gets the same person object the list holds, not an equal one.
  EXPECT_EQ(userChats()->pdm(), list->publicAccount());
  // The answer's time is kept per account under its public id, apart from the times of other
  // accounts.
  EXPECT_EQ(JXSetting::sharedSetting()->pubAccountsUpdateTimeDict["JX-news"], "2026-12-16 11:00:00");
  // From here on this local hides the fixture's stored(). The user chat is filed under the
  // account's id, although its participant is p05.
  auto stored = dao()->queryPublicGroupListWithPublicId("JX-news");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->groupId(), "uc-1");
}

TEST_F(TimelineActionsTest, TheFoldedRowIsThePublicCellAndOpensThePublicTimelineUnderItsName) {
  auto path = platform::ui::IndexPath::indexPathForRowInSection(0, 0);
  // The cell is asked for directly from the list as data source, so the test does not depend on
  // which rows are on screen.
  auto cell = std::dynamic_pointer_cast<QZPublicTopCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), path));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "PublicCellIdentifier");
  // The cell shows the list's own summary object for the fold row, compared by identity.
  EXPECT_EQ(cell->dataModel(), list->publicDataModel());
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), path);
  auto timeline = std::dynamic_pointer_cast<JXPublicTimelineViewController>(nav->topViewController());
  ASSERT_TRUE(timeline);
  EXPECT_TRUE(timeline->hidesBottomBarWhenPushed());
  // The company 10109 names the row "订阅消息", not the screen's own "公共号".
  EXPECT_EQ(timeline->title(), "订阅消息");
}

TEST_F(TimelineActionsTest, ChooserNotificationsOpenTheChosenChat) {
  struct Case {
    const char* name;
    bool forward;
  };
  for (const Case& c : {Case{"forwardGroupMessage", true}, Case{"shareGroupMessage", false}, Case{"shareStatus", false}}) {
    SCOPED_TRACE(c.name);
    // Back to the list first, or the chat left by the previous case would pass the check for a new
    // one.
    nav->popToRootViewControllerAnimated(false);
    auto group = stored("g02");
    Value info = {{"forwardDM", {{"content", "转发"}}}};
    // The observers run inside this call, so the chat is expected on top right after it, without a
    // wait.
    platform::NotificationCenter::defaultCenter().postNotification(c.name, group, info);
    ASSERT_TRUE(topChat());
    EXPECT_EQ(topChat()->group(), group);
    // The info holds a forwardDM in all three cases, so the notification's name alone decides the
    // forward mode.
    EXPECT_EQ(topChat()->isForward(), c.forward);
    if (c.forward) {
      EXPECT_EQ(topChat()->forwardDM(), info["forwardDM"]);
    }
  }
  // A conversation as a dictionary under "group" opens as well.
  nav->popToRootViewControllerAnimated(false);
  // The object is null here, so the conversation has to come from the info dictionary.
  platform::NotificationCenter::defaultCenter().postNotification("shareStatus", nullptr,
                                                                   {{"group", groupJson("g01", "李四", 1, timeAt(1))}});
  ASSERT_TRUE(topChat());
  EXPECT_EQ(topChat()->group()->groupId(), "g01");
}

TEST_F(TimelineActionsTest, AForwardToAPersonOpensHisChatInForwardModeWithTheRecord) {
  nav->popToRootViewControllerAnimated(false);
  auto person = PersonSimpleDataModel::init();
  person->setPersonId("p02");
  person->setPersonName("李四");
  auto record = JXForwardDataModel::init();
  record->setForwardType(JXForwardDataModel::kText);
  record->setContentString("转发的话");
  // The notice names a person in place of a conversation, and the chat has to be found from that.
  auto notice = std::make_shared<JXForwardNotice>(JXForwardNotice{nullptr, person, record});
  platform::NotificationCenter::defaultCenter().postNotification("forwardPersonMessage", notice,
                                                                   {{"forwardDM", {{"forwardType", 2}}}});
  ASSERT_TRUE(topChat());
  EXPECT_TRUE(topChat()->isForward());
  // Two things travel separately: the record inside the notice, kept as the same object, and the
  // dictionary from the notification's info.
  EXPECT_EQ(topChat()->forwardData(), record);
  EXPECT_EQ(topChat()->forwardDM(), (Value{{"forwardType", 2}}));
  EXPECT_TRUE(topChat()->hidesBottomBarWhenPushed());
}

TEST_F(TimelineActionsTest, TheWebApplicationsPendingChatOpensAPersonOrANewGroup) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // Set before pushtochat(), as the new group's creator is later expected to be this same id.
  defaults->setObjectForKey("p01", "loginUserId");
  // The signed-in user's name first, then the one to chat with.
  defaults->setObjectForKey(Value::array({"zhangsan", "lisi"}), "username");
  list->pushtochat();
  // The stored value is a login name while the chat needs an id, so the server is asked first and
  // the chat opens later.
  ASSERT_TRUE(runUntil([&] { return topChat() != nullptr; }));
  EXPECT_EQ(topChat()->group()->participant().front()->personId(), "p02");
  EXPECT_EQ(topChat()->group()->participant().front()->personName(), "李四");
  EXPECT_EQ(defaults->stringForKey("isCreatGroup"), "isCreatGroup");

  nav->popToRootViewControllerAnimated(false);
  // Three names leave two besides the signed-in user, and that makes a new group instead of a
  // one-to-one chat. Its participants are those two, without the user.
  defaults->setObjectForKey(Value::array({"zhangsan", "lisi", "wangwu"}), "username");
  list->pushtochat();
  ASSERT_TRUE(runUntil([&] { return topChat() != nullptr; }));
  EXPECT_TRUE(topChat()->group()->isNewGroup());
  EXPECT_EQ(topChat()->group()->participant().size(), 2u);
  EXPECT_EQ(defaults->stringForKey("creator"), "p01");
}

TEST_F(TimelineTest, TheFirstAppearanceOfTheModuleAsksForTheWebApplicationsPendingChat) {
  markDownloaded();
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // The mark of an earlier first appearance would suppress the question, so it is cleared. The
  // names must also be in place before show().
  defaults->removeObjectForKey("FRISTINTOIBRENX");
  defaults->setObjectForKey(Value::array({"zhangsan", "lisi"}), "username");
  show();
  EXPECT_EQ(defaults->stringForKey("FRISTINTOIBRENX"), "FRISTINTOIBRENX");
  ASSERT_TRUE(runUntil([&] { return bodiesAt("/rxLite/getSDKByUserid.action").size() == 1; }));
  // Only the second name is sent: the first is the signed-in user's own.
  EXPECT_EQ(bodiesAt("/rxLite/getSDKByUserid.action")[0]["userids"], "lisi");
  // Later appearances do not ask again.
  list->viewWillAppear(false);
  // A request that must not come cannot be waited for, so the loop runs for a while and the count
  // has to stay at 1.
  platform::testing::runFor(0.2);
  EXPECT_EQ(bodiesAt("/rxLite/getSDKByUserid.action").size(), 1u);
}

TEST_F(TimelineActionsTest, NamesAnswersOfTheWrongShapeOpenNoChat) {
  struct Case {
    const char* name;
    Value data;
    bool person;
    size_t ids;
  };
  // The first six each have one thing wrong and give neither a person nor ids. "one person" opens
  // despite success being false, so the key has to exist but its value does not count; its
  // userphones splits at "#$%" into three parts. "several" needs no phones, and "p02,,p03," gives
  // 2 ids because empty pieces are dropped.
  const Case cases[] = {
      {"no success key", {{"userids", "p02"}, {"userphones", "1#$%3#$%李四"}}, false, 0},
      {"not an object", Value::array({"success"}), false, 0},
      {"two parts only", {{"success", true}, {"userids", "p02"}, {"userphones", "1#$%3"}}, false, 0},
      {"phones not text", {{"success", true}, {"userids", "p02"}, {"userphones", 7}}, false, 0},
      {"ids not text", {{"success", true}, {"userids", 12}, {"userphones", "1#$%3#$%李四"}}, false, 0},
      {"empty id", {{"success", true}, {"userids", ""}, {"userphones", "1#$%3#$%李四"}}, false, 0},
      {"one person", {{"success", false}, {"userids", "p02"}, {"userphones", "1#$%3#$%李四"}}, true, 0},
      {"several", {{"success", 1}, {"userids", "p02,,p03,"}}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called on the data alone, without a request. The result may be empty, so both checks below
    // test it before they look inside.
    auto chat = JXTimelineViewController::pendingChatOfData(c.data);
    EXPECT_EQ(chat && chat->person != nullptr, c.person);
    EXPECT_EQ(chat ? chat->personIds.size() : 0u, c.ids);
  }
}

TEST_F(TimelineActionsTest, AFailedGroupCreationShowsItsTextForOneSecond) {
  // Switched on before the failure, so that the text's time limit runs on the clock the test
  // moves.
  useManualClock();
  refuse("/rxLite/convers/createGroup.action");
  list->createChatWithPersons({"p02", "p03"});
  ASSERT_TRUE(runUntil([&] { return list->hudText().has_value(); }));
  EXPECT_EQ(list->hudText(), "创建失败");
  advance(0.9);
  // Work that is already due gets its chance to run, so the text still standing at 0.9 seconds is
  // a real result.
  platform::testing::drainMainQueue();
  EXPECT_TRUE(list->hudText());
  // Brings the total to 1.1 seconds, just past the limit of one second.
  advance(0.2);
  ASSERT_TRUE(runUntil([&] { return !list->hudText(); }));
  // A failed creation leaves the user on the list: no chat is opened for a group that does not
  // exist.
  EXPECT_EQ(nav->topViewController(), list);
}

}  // namespace
}  // namespace timeline
