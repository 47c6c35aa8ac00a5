// From the demo user's timeline to a vote: the row's "参与投票" asks the feed
// router, which pushes the vote screen; a vote there ends in "投票成功".
#include "SearchVotesFixture.h"

#include "Classes/Modules/User/Vote/QZVoteView.h"
#include "Classes/Modules/User/Vote/QZVoteViewController.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "feed/layout/QZStatusCell.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/layout/QZStatusView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "support/MainLoopWatch.h"

namespace search_votes {
namespace {

template <class V>
std::shared_ptr<V> firstViewIn(const std::shared_ptr<platform::ui::View>& root) {
  if (auto v = std::dynamic_pointer_cast<V>(root)) return v;
  for (const auto& sub : root->subviews())
    if (auto v = firstViewIn<V>(sub)) return v;
  return nullptr;
}

TEST_F(SearchVotesTest, ARowsVoteButtonOpensTheVoteAndAVoteSucceeds) {
  // The colleague's "年会地点定了吗？" carries the open single-choice vote.
  auto timeline = openTimeline("p02");
  ASSERT_TRUE(runUntilCount(timeline, 12));
  std::shared_ptr<QZStatus> withVote;
  int index = 0, at = -1;
  for (const auto& s : timeline->dataset()->allStatuses()) {
    if (s->extraMessage && s->extraMessage->isVote() && s->extraMessage->referenceId == "vote-1" && !withVote) {
      withVote = s;
      at = index;
    }
    ++index;
  }
  ASSERT_TRUE(withVote);
  // The row on screen: rows are cached by status id, so its cell is the one shown.
  timeline->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(
      platform::ui::IndexPath::indexPathForRowInSection(at, 0), platform::ui::TableViewScrollPosition::Middle, false);
  platform::ui::View::runLayoutPass();
  auto cell = QZStatusCell::cellForStatusCache(withVote, timeline->cellCache(), 0);
  auto row = firstViewIn<QZVoteLayouterView>(cell);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->voteButton()->titleForState(platform::ui::kControlStateNormal), "参与投票");

  module_entry::MainLoopWatch watch;
  row->voteButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  std::shared_ptr<QZVoteViewController> vote;
  ASSERT_TRUE(runUntil([&] { return (vote = std::dynamic_pointer_cast<QZVoteViewController>(navigation->topViewController())) != nullptr; }));
  EXPECT_EQ(vote->voteId(), withVote->extraMessage->referenceId);
  ASSERT_TRUE(runUntil([&] { return vote->vote() && !vote->isVoting() && vote->voteView()->voteBtn()->isEnabled(); }));
  auto& view = *vote->voteView();
  view.tableViewDidSelectRowAtIndexPath(*view.tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  view.voteAction();
  ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->title() == "投票成功"; }));
  EXPECT_EQ(demoRequestsTo("vote/vote.json").size(), 1u);
  EXPECT_TRUE(watch.longestTurnWithin(20));
}

}  // namespace
}  // namespace search_votes
