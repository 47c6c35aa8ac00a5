// A vote status's row: "参与投票" stands inside its entry with the
// application's own picture of the entry.
#include "SearchVotesFixture.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "feed/layout/QZStatusCell.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/layout/QZStatusView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace search_votes {
namespace {

// Searches depth first, starting with the root itself, and returns the first entry found, or null
// when the tree holds none.
std::shared_ptr<QZVoteLayouterView> voteEntryIn(const std::shared_ptr<platform::ui::View>& root) {
  if (auto v = std::dynamic_pointer_cast<QZVoteLayouterView>(root)) return v;
  for (const auto& sub : root->subviews())
    if (auto v = voteEntryIn(sub)) return v;
  return nullptr;
}

TEST_F(SearchVotesTest, TheVoteEntrysTitleStandsInsideTheEntry) {
  for (const char* name : {"status_vote_btn@2x.png", "status_vote_btn_hl@2x.png"}) {
    std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/" + name, std::ios::binary);
    writeResource(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  auto timeline = openTimeline("p01");
  ASSERT_TRUE(runUntilCount(timeline, 20));
  int index = 0, at = -1;
  std::shared_ptr<QZStatus> withVote;
  // Remembers the first status with a vote together with its position. That position is used as
  // the row number below, so it relies on the table showing the statuses in the order of
  // allStatuses.
  for (const auto& s : timeline->dataset()->allStatuses()) {
    if (s->extraMessage && s->extraMessage->isVote() && !withVote) withVote = s, at = index;
    ++index;
  }
  ASSERT_TRUE(withVote);
  timeline->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(
      platform::ui::IndexPath::indexPathForRowInSection(at, 0), platform::ui::TableViewScrollPosition::Middle, false);
  platform::ui::View::runLayoutPass();
  // Takes the cell from the timeline's own cache, after the scroll and layout pass have brought
  // its row on screen.
  auto entry = voteEntryIn(QZStatusCell::cellForStatusCache(withVote, timeline->cellCache(), 0));
  ASSERT_TRUE(entry);
  auto& button = *entry->voteButton();
  button.layoutIfNeeded();
  // A button without height would make the comparisons below meaningless, so this is checked
  // first.
  ASSERT_GT(button.bounds().height(), 0);
  // The label's frame is in the button's coordinates, which is why it can be compared with the
  // button's bounds directly.
  const auto title = button.titleLabel()->frame();
  EXPECT_GE(title.minX(), 0);
  EXPECT_LE(title.maxX(), button.bounds().width());
  EXPECT_LE(title.maxY(), button.bounds().height());
  EXPECT_GT(title.width(), 40) << "the whole title is shown";
}

}  // namespace
}  // namespace search_votes
