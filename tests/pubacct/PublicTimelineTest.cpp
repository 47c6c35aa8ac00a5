/*
 * Drives the folded public-account timeline against a real store and a fake server. Tests fill the
 * store first, open the screen through the fixture, and wait for rows, because the screen reads on
 * its own queue and shows the result on the main one. From there they drag for further pages, post
 * a reload, tap a row to reach a chat or a managed account's user chats, or delete a row. The
 * screen object is shared through the fixture, so open() has to come before the other helpers.
 */
#include "PubAcctFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "module/JXPubAcctUserChatListViewController.h"
#include "module/JXPublicTimelineViewController.h"
#include "module/JXTimelineCell.h"
#include "platform/core/NotificationCenter.h"

using namespace pubacct;

namespace {

constexpr const char* kPublicTimelineTestUserChatsAction = "/rxLite/convers/public/groupList.action";

class PublicTimelineTest : public PubAcctTest {
 protected:
  void open() {
    timeline = JXPublicTimelineViewController::init();
    show(timeline);
  }
  // Waits until the screen shows `count` rows, then lets queued reads settle.
  void waitForRows(size_t count) {
    // The list is filled asynchronously, so the main loop has to run here; the streamed size tells
    // how far it got on a timeout.
    ASSERT_TRUE(runUntil([&] { return timeline->groups().size() == count; })) << timeline->groups().size();
    // A read that was queued twice would add its rows during this pause and fail the second size
    // check.
    platform::testing::runFor(0.05);
    ASSERT_EQ(timeline->groups().size(), count);
  }
  void dragDown() { platform::ui::testing::dragContent(*timeline->tableView(), {0, -300}); }
  // Ids in the order shown, so tests can check sorting as well as content.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& g : timeline->groups()) out.push_back(g->groupId());
    return out;
  }

  std::shared_ptr<JXPublicTimelineViewController> timeline;
};

// An empty timeline must not page. The three conversations are stored after the opening reads are
// over, so if the drag read anything they would appear.
TEST_F(PublicTimelineTest, AnEmptyStoreShowsNothingAndDraggingReadsNothing) {
  open();
  EXPECT_EQ(timeline->title(), "公共号");
  platform::testing::runFor(0.1);
  // The reads of the opening are done and shown before the store fills.
  timeline->readQueue()->sync([] {});
  // The empty sync above waits for the read queue, and this delivers what those reads handed to
  // the main queue. Without both, an opening read could still pick up the rows stored next.
  platform::testing::drainMainQueue();
  EXPECT_TRUE(timeline->groups().empty());
  storeFolded(3);
  dragDown();
  platform::testing::runFor(0.1);
  EXPECT_TRUE(timeline->groups().empty());
}

TEST_F(PublicTimelineTest, ShowsFifteenNewestFirstAndEachDragAddsFifteen) {
  // 35 rows make pages of 15, 15 and 5: f034 to f020, f019 to f005, then f004 to f000. That is why
  // index 15 is f019 and the second drag ends at 35.
  storeFolded(35);
  // A conversation that is not folded stays on the conversation list.
  storeGroups(Value::array({publicGroupJson("open1", "JX-open1", timeAt(100), false)}));
  open();
  waitForRows(15);
  EXPECT_EQ(ids().front(), "f034");
  EXPECT_EQ(timeline->tableView()->numberOfRowsInSection(0), 15);
  // The first downward drag already loads the next page.
  dragDown();
  waitForRows(30);
  EXPECT_EQ(ids().at(15), "f019");
  dragDown();
  waitForRows(35);
  EXPECT_EQ(ids().back(), "f000");
}

// Shown first are 30 of 40 rows. After f500 and f501 arrive, the reload yields 30 again, f501,
// f500 and f039 down to f012, so the user's depth is neither cut back to 15 nor grown to 32.
TEST_F(PublicTimelineTest, AReloadReadsTheDepthShownFromTheTop) {
  storeFolded(40);
  open();
  waitForRows(15);
  dragDown();
  waitForRows(30);
  storeFolded(2, 500);
  platform::NotificationCenter::defaultCenter().postNotification("reloadPubTimeLineGroupTable");
  ASSERT_TRUE(runUntil([&] { return !timeline->groups().empty() && timeline->groups().front()->groupId() == "f501"; }));
  EXPECT_EQ(timeline->groups().size(), 30u);
}

TEST_F(PublicTimelineTest, APageIsSwappedInAsANewListNotAddedToTheShownOne) {
  storeFolded(20);
  open();
  waitForRows(15);
  // What the table drew from before the page arrived stays as it was.
  const auto* shown = &timeline->groups();
  dragDown();
  waitForRows(20);
  EXPECT_NE(&timeline->groups(), shown);
  EXPECT_EQ(timeline->tableView()->numberOfRowsInSection(0), 20);
}

// Row 0 is the newest, f001. The chat is looked up right after the tap with no waiting, since an
// ordinary account needs no fetch, and the last check confirms that no request was made.
TEST_F(PublicTimelineTest, ARowOfAnOrdinaryAccountOpensItsChat) {
  storeFolded(2);
  storeAccount("JX-f001", false);
  open();
  waitForRows(2);
  platform::ui::testing::tapRowAtIndexPath(*timeline->tableView(), {0, 0});
  auto chat = top<JXChatViewController>();
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->group()->groupId(), "f001");
  EXPECT_EQ(chat->chatMode(), JXChatViewController::kChatModeNormal);
  EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
  EXPECT_TRUE(bodiesAt(kPublicTimelineTestUserChatsAction).empty());
}

TEST_F(PublicTimelineTest, AManagedAccountLoadsItsUserChatsAndOpensTheirList) {
  storeFolded(1);
  storeAccount("JX-f000", true);
  // Two user chats with an update time; the test later finds both in the store under the account's
  // id.
  answer(kPublicTimelineTestUserChatsAction, {{"updateTime", "2026-12-02 10:00:00"},
                            {"list", Value::array({userChatJson("u1", "p02", timeAt(5)), userChatJson("u2", "p03", timeAt(9))})}});
  open();
  waitForRows(1);
  platform::ui::testing::tapRowAtIndexPath(*timeline->tableView(), {0, 0});
  // The progress text must be up as soon as the tap returns and gone once the list screen is on
  // top.
  EXPECT_EQ(timeline->hud().shownText(), "加载中");
  ASSERT_TRUE(runUntil([&] { return top<JXPubAcctUserChatListViewController>() != nullptr; }));
  EXPECT_FALSE(timeline->hud().shownText());
  auto list = top<JXPubAcctUserChatListViewController>();
  EXPECT_EQ(*list->pubAccount()->publicId(), "JX-f000");
  EXPECT_EQ(list->title(), "号 JX-f000");
  EXPECT_FALSE(list->hasLoadPubGroupList());
  auto bodies = bodiesAt(kPublicTimelineTestUserChatsAction);
  ASSERT_FALSE(bodies.empty());
  EXPECT_EQ(bodies[0]["publicId"], "JX-f000");
  // No update time was stored for this account, so the request carries an empty string. The
  // answer's time is then kept for the next request.
  EXPECT_EQ(bodies[0]["lastUpdateTime"], "");
  EXPECT_EQ(JXPubAcctUserChatListViewController::storedUpdateTime("JX-f000"), "2026-12-02 10:00:00");
  EXPECT_EQ(dao()->queryPublicGroupListWithPublicId(std::string("JX-f000")).size(), 2u);
}

// The account is managed, as in the test before, but its fetch is refused. The tap must still lead
// somewhere, so the account's own chat opens and the progress text goes away.
TEST_F(PublicTimelineTest, AFailedUserChatFetchOpensTheChatInstead) {
  storeFolded(1);
  storeAccount("JX-f000", true);
  refuse(kPublicTimelineTestUserChatsAction);
  open();
  waitForRows(1);
  platform::ui::testing::tapRowAtIndexPath(*timeline->tableView(), {0, 0});
  ASSERT_TRUE(runUntil([&] { return top<JXChatViewController>() != nullptr; }));
  EXPECT_EQ(top<JXChatViewController>()->group()->groupId(), "f000");
  EXPECT_FALSE(timeline->hud().shownText());
}

TEST_F(PublicTimelineTest, DeletingARowDeletesItHereAndOnTheServer) {
  storeFolded(3);
  open();
  waitForRows(3);
  // Rows stand as f002, f001, f000, so index 1 is f001.
  platform::ui::testing::swipeToDelete(*timeline->tableView(), {0, 1});
  timeline->tableView()->tapDeleteConfirmation();
  // The row and its stored record are gone as soon as the confirmation returns, while the server
  // request arrives later and has to be waited for.
  EXPECT_EQ(ids(), (std::vector<std::string>{"f002", "f000"}));
  EXPECT_EQ(dao()->queryFoldPublicGroupListWithLimitOffset(15, 0).size(), 2u);
  ASSERT_TRUE(runUntil([&] { return !bodiesAt("/rxLite/convers/delGroup.action").empty(); }));
  EXPECT_EQ(bodiesAt("/rxLite/convers/delGroup.action")[0]["groupId"], "f001");
}

TEST_F(PublicTimelineTest, RowsAreConversationCells) {
  storeFolded(1);
  open();
  waitForRows(1);
  // Lays the table out so that the cell for row 0 exists when it is asked for.
  platform::ui::View::runLayoutPass();
  auto cell = std::dynamic_pointer_cast<JXTimelineCell>(timeline->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->group()->groupId(), "f000");
  EXPECT_EQ(cell->containingTableView(), timeline->tableView());
  EXPECT_EQ(timeline->tableView()->rectForRowAtIndexPath({0, 0}).height(), 66);
}

}  // namespace
