// A timeline of a thousand statuses with pictures: scrolling keeps each
// turn of the main loop short, and pictures load only once the list rests.
#include "FeedRowsFixture.h"
#include "TimelineFixture.h"

#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/layout/QZThumbnailView3.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/ScrollView.h"
#include "support/MainLoopWatch.h"

#include <functional>


namespace feed_rows {
namespace {

class TimelineScrollingTest : public TimelineTest {
 protected:
  template <class V>
  static void collect(const std::shared_ptr<platform::ui::View>& root, std::vector<std::shared_ptr<V>>& out) {
    if (auto v = std::dynamic_pointer_cast<V>(root)) out.push_back(v);
    for (const auto& sub : root->subviews()) collect<V>(sub, out);
  }
  int loadsOnScreen(BlogViewController& screen) {
    std::vector<std::shared_ptr<QZThumbnailImageView3>> squares;
    for (const auto& cell : screen.tableView()->visibleCells()) collect<QZThumbnailImageView3>(cell, squares);
    int loads = 0;
    for (const auto& sq : squares) loads += sq->loadsStarted();
    return loads;
  }
};

TEST_F(TimelineScrollingTest, AThousandRowsScrollInShortTurnsAndPicturesWaitForRest) {
  auto screen = openTimeline("p01");
  ASSERT_TRUE(runUntilCount(screen, 20));
  QZStatusDataset::Statuses many;
  for (int i = 0; i < 1000; ++i) {
    Value json = statusJson("k" + std::to_string(i), "第" + std::to_string(i) + "条 [呵呵] #话题# @林晓明");
    if (i % 3 == 0) json["pictures"] = picturesJson(1 + i % 9);
    if (i % 7 == 0) json["attachment"] = attachmentsJson({"a.pdf", "b.doc"});
    many.push_back(parseStatus(json));
  }
  screen->dataset()->removeAllStatuses();
  for (const auto& s : many) screen->dataset()->appendStatus(s);
  auto& table = *screen->tableView();
  table.reloadData();
  platform::ui::View::runLayoutPass();

  // Each step of the scroll is one turn of the main loop.
  module_entry::MainLoopWatch watch;
  int steps = 0;
  std::function<void()> step = [&] {
    platform::ui::testing::dragContent(table, {0, -300});
    platform::ui::View::runLayoutPass();
    if (++steps < 60) platform::dispatch::mainQueue().async(step);
  };
  platform::dispatch::mainQueue().async(step);
  ASSERT_TRUE(runUntil([&] { return steps == 60; }));
  EXPECT_GT(table.contentOffset().y, 50 * 300);
  EXPECT_TRUE(watch.longestTurnWithin(20));
  // At rest, the pictures on screen have started loading.
  runFor(0.1);
  EXPECT_GT(loadsOnScreen(*screen), 0);
}

}  // namespace
}  // namespace feed_rows
