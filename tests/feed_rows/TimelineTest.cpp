// The user timeline on the demo company: paging by cursor, the refresh
// that keeps 20, counts, the no-data prompt, the refresh date, and answers
// of the wrong shape.
#include "TimelineFixture.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusCounts.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "feed/layout/QZStatusDataset.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

namespace feed_rows {
namespace {

using mbnet::FakeServer;
using mbnet::Value;

std::string timelineQuery(const FakeServer::Request& r, const std::string& key) {
  auto it = r.query.find(key);
  return it == r.query.end() ? "<none>" : it->second;
}

TEST_F(TimelineTest, PagesByCursorUntilTheLastAndARefreshKeepsTwenty) {
  // Created before the screen, so that opening, paging and refreshing all fall under the limit
  // checked near the end.
  module_entry::MainLoopWatch watch;
  auto screen = openTimeline("p01");
  ASSERT_TRUE(runUntilCount(screen, 20));
  auto first = demoRequestsTo(kTimelinePath).at(0);
  EXPECT_EQ(timelineQuery(first, "user_id"), "p01");
  EXPECT_EQ(timelineQuery(first, "count"), "20");
  EXPECT_EQ(timelineQuery(first, "cursor"), "-1");
  // The current page holds the cursor for the next request, not a page number: the 20 kept here is
  // what the second request sends.
  EXPECT_EQ(screen->currentPage(), 20);
  EXPECT_TRUE(screen->hasFooterView());

  screen->qzRefresheTableViewLoadMore(*screen->tableView());
  ASSERT_TRUE(runUntilCount(screen, 40));
  EXPECT_EQ(timelineQuery(demoRequestsTo(kTimelinePath).at(1), "cursor"), "20");
  screen->qzRefresheTableViewLoadMore(*screen->tableView());
  // The last page adds only 6 to the 40 and brings the cursor to 0, which means there is nothing
  // more to load, so the footer goes away.
  ASSERT_TRUE(runUntilCount(screen, 46));
  EXPECT_EQ(screen->currentPage(), 0);
  EXPECT_FALSE(screen->hasFooterView());
  EXPECT_TRUE(screen->tableView()->bottomView()->isHidden());

  // Taken before the refresh, while the list holds 46. The refresh trims to 20, so this status
  // must be gone afterwards.
  const auto oldest = screen->dataset()->lastStatus();
  EXPECT_TRUE(screen->qzRefresheTableViewReload(*screen->tableView()));
  // Three pages and the refresh make four requests. Waiting for the fourth proves that the refresh
  // was really sent before the list is examined.
  ASSERT_TRUE(runUntil([&] { return timelineRequests() == 4 && !screen->tableView()->isLoading(); }));
  ASSERT_TRUE(runUntilCount(screen, 20));
  EXPECT_FALSE(screen->dataset()->contains(oldest));
  EXPECT_TRUE(screen->hasFooterView());
  // A dataset exists: asking again starts nothing.
  screen->loadUserData();
  // Gives a request that should not exist time to reach the server; without the wait the count of
  // 4 would prove nothing.
  runFor(0.2);
  EXPECT_EQ(timelineRequests(), 4u);
  EXPECT_TRUE(watch.longestTurnWithin(35));
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "timeline-first-page");
}

TEST_F(TimelineTest, CountsAreAskedForThePageAndReloadOnlyOnAChange) {
  auto screen = openTimeline("p02");
  ASSERT_TRUE(runUntilSettled(screen));
  // The test never asks for counts itself: loading the page sets off this request, with the ids
  // joined by commas.
  ASSERT_TRUE(runUntil([&] { return !demoRequestsTo("statuses/counts.json").empty(); }));
  auto ids = timelineQuery(demoRequestsTo("statuses/counts.json").at(0), "ids");
  EXPECT_NE(ids.find("c011"), std::string::npos);
  EXPECT_NE(ids.find(","), std::string::npos);

  const auto page = screen->dataset()->allStatuses();
  auto s = page.front();
  // The counts first equal those of the status, so applying them reports no change. Adding 5 to
  // the liked count alone makes the same call return true and writes the new value into the
  // status.
  auto counts = QZStatusCounts::init();
  counts->statusId = s->statusId;
  counts->forwardsCount = s->forwardsCount();
  counts->commentsCount = s->commentsCount();
  counts->likedCount = s->likedCount();
  auto list = std::make_shared<std::vector<std::shared_ptr<QZStatusCounts>>>(1, counts);
  EXPECT_FALSE(screen->applyCountsToPage(std::any(list), page));
  counts->likedCount = s->likedCount() + 5;
  EXPECT_TRUE(screen->applyCountsToPage(std::any(list), page));
  EXPECT_EQ(s->likedCount(), counts->likedCount);
  // The answer arrives as std::any, which gives up its content only for the exact type. An empty
  // one, a number, a text and a default-made list must all be turned down without a change.
  for (const std::any& wrong : {std::any(), std::any(3), std::any(std::string("x")),
                                std::any(QZStatusParser::List<QZStatusCounts>())})
    EXPECT_FALSE(screen->applyCountsToPage(wrong, page));
}

TEST_F(TimelineTest, AnEmptyFirstPageShowsThePromptAndIsNotAskedAgain) {
  // The answer must be queued before the screen opens, because opening sends the request it is
  // meant for.
  answerNext(kTimelinePath, FakeServer::json({{"statuses", Value::array()}}));
  auto screen = openTimeline("p01");
  ASSERT_TRUE(runUntilSettled(screen));
  EXPECT_EQ(screen->dataset()->count(), 0u);
  EXPECT_TRUE(screen->tableView()->tableFooterView());
  EXPECT_EQ(screen->currentPage(), 0);
  // An empty dataset is still a dataset, so this starts no second load and the request count stays
  // at 1.
  screen->loadUserData();
  runFor(0.2);
  EXPECT_EQ(timelineRequests(), 1u);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "timeline-no-data");
}

TEST_F(TimelineTest, WrongAnswersKeepTheListAndEndTheRefresh) {
  auto screen = openTimeline("p01");
  ASSERT_TRUE(runUntilCount(screen, 20));
  // A readable status goes with the bad cursors, so those answers fail on the cursor alone.
  const Value page = Value::array({{{"id", "z1"}, {"text", "x"}}});
  // Both oversized cursors exceed 2147483647, the largest 32-bit signed value. One is a
  // floating-point number and the other a whole number, which the JSON library stores as different
  // kinds.
  const std::vector<std::pair<const char*, std::optional<FakeServer::Response>>> answers = {
      {"an array of numbers", FakeServer::json(Value::array({1, 2}))},
      {"a text", FakeServer::json("statuses")},
      {"no statuses", FakeServer::json({{"next_cursor", 40}})},
      {"statuses of the wrong type", FakeServer::json({{"statuses", "many"}, {"next_cursor", 40}})},
      {"a cursor that is text", FakeServer::json({{"statuses", page}, {"next_cursor", "forty"}})},
      {"a negative cursor", FakeServer::json({{"statuses", page}, {"next_cursor", -7}})},
      {"a cursor past the integer range", FakeServer::json({{"statuses", page}, {"next_cursor", 1e12}})},
      {"a cursor past the integer range as a whole number",
       FakeServer::json({{"statuses", page}, {"next_cursor", 99999999999LL}})},
      {"a body cut short", FakeServer::text("{\"statuses\":[{\"id\":\"z", 200, "application/json")},
      {"a server error", FakeServer::statusOnly(500)},
  };
  size_t asked = timelineRequests();
  for (const auto& [what, answer] : answers) {
    SCOPED_TRACE(what);
    answerNext(kTimelinePath, answer);
    EXPECT_TRUE(screen->qzRefresheTableViewReload(*screen->tableView()));
    // The list has 20 statuses before and after, so its count cannot show that the answer came.
    // One more request and an idle table do.
    ASSERT_TRUE(runUntil([&] { return timelineRequests() == asked + 1 && !screen->tableView()->isLoading(); }));
    asked = timelineRequests();
    EXPECT_EQ(screen->dataset()->count(), 20u);
    // A refresh trims to 20, so a merged z1 could leave the count unchanged; only the lookup by id
    // shows that it was kept out.
    EXPECT_FALSE(screen->dataset()->statusById(std::string("z1")));
  }
  // A wrong counts answer changes nothing either.
  answerNext("statuses/counts.json", FakeServer::json({{"id", 5}}));
  screen->getTimelineIDS(screen->dataset()->allStatuses());
  // No change is expected that could end a wait, so the loop simply runs for a fixed time.
  runFor(0.3);
  EXPECT_EQ(screen->dataset()->count(), 20u);
}

TEST_F(TimelineTest, TheRefreshDateIsKeptUnderTheScreensName) {
  auto defaults = QZDudizServicesContext::defaultContext()->userDefaultsAdapter();
  // Another screen's entry is stored first, to show that saving this screen's date adds to the
  // object and does not replace it.
  defaults->storeObjectForKey(Value{{"OtherScreen", 5.0}}, BlogViewController::kRefreshDateKey);
  auto screen = openTimeline("p01");
  ASSERT_TRUE(runUntilSettled(screen));
  auto first = screen->qzRefresheTableViewLastUpdatedDate(*screen->tableView());
  auto second = screen->qzRefresheTableViewLastUpdatedDate(*screen->tableView());
  // Only the second answer has to hold a date; the first need only be present.
  ASSERT_TRUE(first && second && *second);
  auto stored = defaults->objectForKey(BlogViewController::kRefreshDateKey);
  ASSERT_TRUE(stored && stored->is_object());
  EXPECT_EQ((*stored)["OtherScreen"], Value(5.0));
  EXPECT_TRUE((*stored)["BlogViewController"].is_number());
}

}  // namespace
}  // namespace feed_rows
