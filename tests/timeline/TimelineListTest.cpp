// The rows of the conversation list as the store holds them: the folded
// row, pinned conversations, the to-do conversation, the loaded depth, and
// the double tap on the tab.
#include "TimelineFixture.h"

#include "platform/core/NotificationCenter.h"

namespace timeline {
namespace {

using TimelineListTestGroups = JXTimelineViewController::Groups;

TEST_F(TimelineTest, TheFoldedRowComesFirstWithThePlaceholderAndPinnedRowsFollow) {
  store(Value::array({groupJson("old", "旧", 1, timeAt(1)), groupJson("new", "新", 1, timeAt(5)),
                      groupJson("pinned", "置顶", 2, timeAt(0), 0, 3 | GroupDataModel::kTopBit)}));
  markDownloaded();
  show();
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"fold", "pinned", "new", "old"}));
  const auto& fold = list->publicDataModel();
  EXPECT_EQ(fold->latestMessageType(), 6);
  EXPECT_EQ(fold->unreadCount(), 0u);
  EXPECT_FALSE(fold->groupName());
  EXPECT_FALSE(fold->latestMessage());
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 4);
}

TEST_F(TimelineTest, TheTodoConversationIsNeverARowEvenWhenNewest) {
  store(Value::array({groupJson("a", "甲", 1, timeAt(1)),
                      groupJson("todo", "待办", GroupDataModel::kNoTodo, timeAt(100), 2, 3, "JX-10001")}));
  markDownloaded();
  show();
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"fold", "a"}));
  // Scrolling moves it to the front of the working list, still not a row.
  storeMany(30, 10);
  waitForReload([&] { list->reloadGroupTable(); });
  list->scrollViewWillBeginDragging(*list->tableView());
  ASSERT_TRUE(runUntil([&] { return list->groups()->size() > 20; }));
  EXPECT_EQ(list->groups()->front()->groupId(), "todo");
  for (const auto& id : rowIds()) EXPECT_NE(id, "todo");
}

TEST_F(TimelineTest, ScrollingLoadsTwentyMoreAndAReloadKeepsTheLoadedDepth) {
  struct Case {
    int stored, drags;
    size_t afterScroll, afterReload;
  };
  for (const Case& c : {Case{15, 1, 15, 15}, Case{45, 2, 45, 45}, Case{60, 1, 40, 40}, Case{60, 0, 20, 20}}) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(dao()->deleteAllData());
    storeMany(c.stored);
    markDownloaded();
    show();
    EXPECT_EQ(list->groups()->size(), std::min<size_t>(20, c.stored));
    for (int i = 0; i < c.drags; ++i) {
      size_t before = list->groups()->size();
      list->scrollViewWillBeginDragging(*list->tableView());
      ASSERT_TRUE(runUntil([&] { return list->groups()->size() > before || before == size_t(c.stored); }));
      platform::testing::drainMainQueue();
    }
    EXPECT_EQ(list->groups()->size(), c.afterScroll);
    waitForReload([&] { list->reloadGroupTable(); });
    EXPECT_EQ(list->groups()->size(), c.afterReload);
    EXPECT_EQ(rowIds().size(), c.afterReload + 1);
  }
}

TEST_F(TimelineTest, APageIsBuiltIntoANewListSoTheOneMainDrawsFromNeverChanges) {
  storeMany(50);
  markDownloaded();
  show();
  JXTimelineViewController::GroupsPtr drawn = list->groups();
  TimelineListTestGroups copy = *drawn;
  // Several pages and a reload queued at once, as quick drags would.
  list->scrollViewWillBeginDragging(*list->tableView());
  list->scrollViewWillBeginDragging(*list->tableView());
  list->reloadGroupTable();
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && list->groups()->size() == 50; }));
  EXPECT_EQ(*drawn, copy);
  EXPECT_NE(list->groups().get(), drawn.get());
  // No conversation twice, none lost.
  std::set<std::string> ids;
  for (const auto& g : *list->groups()) ids.insert(g->groupId());
  EXPECT_EQ(ids.size(), 50u);
}

// Scrolling towards the end asks for the next page while a screen of rows
// is still below: the rows come before the end is reached, after the rows
// already shown, which stay as they were.
TEST_F(TimelineTest, ScrollingTowardsTheEndLoadsTheNextPageBeforeTheEndIsReached) {
  storeMany(45);
  markDownloaded();
  show();
  auto table = list->tableView();
  window->layoutIfNeeded();
  auto scrollNearTheEnd = [&] {
    table->setContentOffset({0, table->contentSize().height - 1.5 * table->bounds().height()});
  };
  for (size_t loaded : {40u, 45u}) {
    SCOPED_TRACE(loaded);
    const auto shown = list->mArrayPublicAndGroups();
    scrollNearTheEnd();
    ASSERT_TRUE(runUntil([&] { return list->groups()->size() == loaded; }));
    EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(loaded) + 1);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(list->mArrayPublicAndGroups()[i], shown[i]) << "row " << i;
    EXPECT_LT(table->contentOffset().y + table->bounds().height(), table->contentSize().height);
  }
  // The short page was the last: scrolling on asks for nothing more.
  scrollNearTheEnd();
  platform::testing::runFor(0.2);
  EXPECT_EQ(list->groups()->size(), 45u);
  std::vector<std::string> newestFirst{"fold"};
  for (int i = 44; i >= 0; --i) {
    char id[16];
    std::snprintf(id, sizeof id, "s%04d", i);
    newestFirst.push_back(id);
  }
  EXPECT_EQ(rowIds(), newestFirst);
}

TEST_F(TimelineTest, ADragThatBeginsAboveTheFurthestPointLoadsNothing) {
  storeMany(60);
  markDownloaded();
  show();
  auto table = list->tableView();
  table->setContentOffset({0, 300});
  list->scrollViewDidEndDraggingWillDecelerate(*table, false);
  table->setContentOffset({0, 100});
  list->scrollViewWillBeginDragging(*table);
  platform::testing::runFor(0.2);
  EXPECT_EQ(list->groups()->size(), 20u);
}

TEST_F(TimelineTest, DoubleTapsOnTheTabStepThroughUnreadRowsAndWrapToTheTop) {
  // Rows (after the folded row): unread at shown indexes 3 and 7.
  Value groups = Value::array();
  for (int i = 0; i < 9; ++i) {
    int shownIndex = 9 - i;  // newest first, after the folded row at 0
    groups.push_back(groupJson("u" + std::to_string(i), "u", 1, timeAt(i), shownIndex == 3 || shownIndex == 7 ? 2 : 0));
  }
  store(groups);
  markDownloaded();
  show();
  window->layoutIfNeeded();
  std::vector<int> steps;
  for (int i = 0; i < 4; ++i) {
    list->tabBarSelectedDouble();
    steps.push_back(list->currentUnreadIndex());
  }
  EXPECT_EQ(steps, (std::vector<int>{3, 7, -1, 3}));
  list->tabBarSelectedOnce();
  EXPECT_EQ(list->currentUnreadIndex(), -1);
}

TEST_F(TimelineTest, ADoubleTapWithoutUnreadRowsGoesToRowZero) {
  storeMany(30);
  markDownloaded();
  show();
  window->layoutIfNeeded();
  list->tableView()->setContentOffset({0, 500});
  list->tabBarSelectedDouble();
  EXPECT_EQ(list->currentUnreadIndex(), -1);
  // Row zero at the top: under the prompt row, when the list shows one.
  const double rowZeroTop = list->tableView()->rectForRowAtIndexPath({0, 0}).y();
  ASSERT_TRUE(runUntil([&] { return list->tableView()->contentOffset().y == rowZeroTop; }, 2));
}

TEST_F(TimelineTest, TheCountdownReloadIsObservedOnlyWhileTheListIsShown) {
  markDownloaded();
  show();
  storeMany(3);
  platform::NotificationCenter::defaultCenter().postNotification(JXTimelineViewController::kReloadNotification);
  ASSERT_TRUE(runUntil([&] { return list->groups()->size() == 3 && !list->bTableReloading(); }));
  list->viewWillDisappear(false);
  storeMany(2, 50);
  platform::NotificationCenter::defaultCenter().postNotification(JXTimelineViewController::kReloadNotification);
  platform::testing::runFor(0.2);
  EXPECT_EQ(list->groups()->size(), 3u);
}

TEST_F(TimelineTest, TheTitleButtonScrollsToTheTop) {
  storeMany(30);
  markDownloaded();
  show();
  auto button = std::dynamic_pointer_cast<platform::ui::Button>(list->navigationItem()->titleView());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleForState(platform::ui::kControlStateNormal), "消息");
  EXPECT_EQ(button->frame().size.width, 100);
  list->tableView()->setContentOffset({0, 400});
  button->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return list->tableView()->contentOffset().y == 0; }, 2));
}

}  // namespace
}  // namespace timeline
