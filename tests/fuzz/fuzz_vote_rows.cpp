// Vote result answers into the vote screen's rows: the answer's kind, the
// drawing state, the sum of the counts and every option's bar and text.
#include "Classes/Modules/User/Vote/QZVoteProcessView.h"
#include "Classes/Modules/User/Vote/QZVoteView.h"
#include "Classes/Modules/User/Vote/QZVoteViewController.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/Services/Model/QZServiceVoteActionHander.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Carries an answer from JSON to a vote, then derives the total and, for each option, a ratio, bar
// width, colour and text. It aborts on a negative total, a bar outside its full width or an empty
// count text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  std::shared_ptr<QZVote> vote;
  (void)QZVoteViewController::resultKindOf(QZServiceVoteActionHander::voteResultOfJSON(value), &vote);
  // The vote comes back through the pointer argument; when it stays null there are no rows to
  // check.
  if (!vote) return 0;
  (void)QZVoteView::layoutInfoForVote(*vote);
  const long long total = QZVoteView::totalNumberOfVotesOf(*vote);
  if (total < 0) std::abort();
  if (!vote->voteOptions) return 0;
  for (const auto& option : *vote->voteOptions) {
    if (!option) continue;
    const float ratio = QZVoteProcessView::ratioOfCountTotal(option->count, total);
    const double width = QZVoteProcessView::barWidthOfRatio(ratio);
    // The negated range also catches NaN, which fails both comparisons; width < 0 || width > full
    // would let it through.
    if (!(width >= 0 && width <= QZVoteProcessView::kFullBarWidth)) std::abort();
    (void)QZVoteProcessView::barColorOfRatio(ratio);
    if (QZVoteProcessView::countTextOfCountRatio(option->count, ratio).empty()) std::abort();
  }
  return 0;
}
