// The list on the demo company's data, as the run command shows it, and
// with a row's swipe buttons open: checked row by row and saved as pictures
// to look at.
#include "TimelineFixture.h"

#include "module/JXTimelineCell.h"
#include "platform/core/Json.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace timeline {
namespace {

// Reads the demo company's JSON from the project tree, serves it through the fake IM server and
// compares the list with that same JSON. The fixture waits for the paged download and the first
// twenty conversations, so both tests begin from a settled list. One test works out the expected
// order from the data; the other follows a press on a swipe button through the list into the
// store. PROJECT_SOURCE_DIR must be set, as the path is built from it, and text that does not
// parse becomes an empty object, which SetUp refuses.
Value demoDataSet() {
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tools/demo_backend/data/demo-company.json");
  std::stringstream text;
  text << in.rdbuf();
  auto data = platform::json::parse(text.str());
  return data ? *data : Value::object();
}

class TimelineDemoTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    demo = demoDataSet();
    ASSERT_TRUE(demo["groups"].is_array());
    startServer(demo);
    show();
    ASSERT_TRUE(runUntil([&] { return !QZTimelineManager::shareManager()->shouldStarPagingRequest(); }));
    // The store can be complete before the list has read it, so the rows are waited for on their
    // own. Twenty is the depth of a first load, whatever the store holds beyond it.
    ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && list->groups()->size() == 20; }));
    window->layoutIfNeeded();
  }
  Value demo;
};

TEST_F(TimelineDemoTest, TheDemoCompanysConversationsArePinnedFirstThenNewest) {
  std::vector<std::string> expected;
  std::vector<std::pair<std::string, std::string>> others;  // (last send time, id)
  for (const Value& g : demo["groups"]) {
    std::string id = g["groupId"];
    if (g["status"].get<int>() & GroupDataModel::kTopBit)
      expected.push_back(id);
    else
      others.emplace_back(g["messages"].back()["sendTime"], id);
  }
  std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
    auto last = [&](const std::string& id) {
      for (const Value& g : demo["groups"])
        if (g["groupId"] == id) return g["messages"].back()["sendTime"].get<std::string>();
      return std::string();
    };
    // The times are compared as text, which is their order in time while they share one
    // fixed-width format.
    return last(a) > last(b);
  });
  ASSERT_EQ(expected.size(), 2u);
  // Sorting through reverse iterators leaves the greatest pair first: the newest time, then the
  // greater id where times are equal.
  std::sort(others.rbegin(), others.rend());
  for (const auto& [time, id] : others) expected.push_back(id);
  auto rows = rowIds();
  ASSERT_EQ(rows.front(), "fold");
  rows.erase(rows.begin());
  // The public accounts' conversations are rows of their own unless folded.
  std::set<std::string> accounts, unfolded, shownAccounts, foldedNames;
  for (const Value& a : demo["publicAccounts"]) {
    accounts.insert(a["groupId"].get<std::string>());
    if (!a.value("fold", false)) unfolded.insert(a["groupId"].get<std::string>());
    else foldedNames.insert(a["name"].get<std::string>());
  }
  // The folded row holds a folded account's newest message.
  ASSERT_TRUE(list->publicDataModel()->groupName());
  EXPECT_TRUE(foldedNames.count(*list->publicDataModel()->groupName())) << *list->publicDataModel()->groupName();
  EXPECT_TRUE(list->publicDataModel()->latestMessage());
  // Both kinds must be in the data, or comparing shown with unfolded accounts would prove nothing.
  ASSERT_FALSE(unfolded.empty());
  ASSERT_LT(unfolded.size(), accounts.size());
  for (const auto& id : rows)
    if (accounts.count(id)) shownAccounts.insert(id);
  EXPECT_EQ(shownAccounts, unfolded);
  std::erase_if(rows, [&](const std::string& id) { return accounts.count(id) > 0; });
  // The list has loaded just its first page, so the expected order is cut to match: with 3
  // accounts among the 20 rows, 17 are compared.
  expected.resize(rows.size());
  EXPECT_EQ(rows, expected);
  auto path = platform::testing::saveSnapshot(window, "conversation_list");
  EXPECT_FALSE(path.empty());
}

TEST_F(TimelineDemoTest, ARowSwipedOpenShowsItsButtonsAndPinsThroughTheCell) {
  // Row 3 lies below the folded row and the two pinned conversations, so its first button offers
  // to pin.
  auto path = platform::ui::IndexPath::indexPathForRowInSection(3, 0);
  auto cell = std::dynamic_pointer_cast<JXTimelineCell>(list->tableView()->cellForRowAtIndexPath(path));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->nameLabel()->text(), cell->group()->groupName());
  std::vector<std::string> titles;
  for (const auto& b : cell->rightUtilityButtons()) titles.push_back(b->titleForState(platform::ui::kControlStateNormal).value_or(""));
  EXPECT_EQ(titles, (std::vector<std::string>{"置顶", "删除"}));
  ASSERT_TRUE(platform::ui::testing::simulateSwipeOpen(*cell));
  window->layoutIfNeeded();
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "conversation_list_swiped").empty());

  // The folded row does not open.
  auto folded = std::dynamic_pointer_cast<platform::ui::SwipeButtonCell>(
      list->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(0, 0)));
  if (folded) {
    EXPECT_FALSE(platform::ui::testing::simulateSwipeOpen(*folded));
  }

  std::string id = cell->group()->groupId();
  list->swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(*cell, 0);
  ASSERT_TRUE(runUntil([&] { return dao()->queryPrivateGroupWithGroupId(id)->isTop(); }));
  // The newly pinned conversation is expected right under the folded row, ahead of those pinned
  // before.
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && rowIds()[1] == id; }));
  EXPECT_TRUE(cell->isUtilityButtonsHidden());
}

}  // namespace
}  // namespace timeline
