#include "dazarur_common/Classes/Model/V2/QZVote.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/Text.h"

namespace {
constexpr const char* kVoteSeparator = "__qzv__";
}  // namespace

float QZVoteOption::percent() const {
  auto owner = vote.lock();
  if (!owner || !owner->voteOptions) return 0;
  unsigned long long sum = 0;
  for (const auto& o : *owner->voteOptions)
    if (o) sum += o->count;
  if (sum == 0) return 0;
  return static_cast<float>(count) / static_cast<float>(sum);
}

QZVote::Text QZVote::selectedOptionIDsAsString(const TextList& ids) {
  if (!ids) return std::nullopt;
  return platform::text::join(*ids, kVoteSeparator);
}

QZVote::TextList QZVote::selectedOptionIDsStringAsArray(const Text& text) {
  if (!text) return std::nullopt;
  return platform::text::split(*text, kVoteSeparator);
}

QZVote::Text QZVote::voteOptionIDsAsString(const std::shared_ptr<Options>& options) {
  if (!options || options->empty()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& o : *options)
    if (o && o->optionId) ids.push_back(*o->optionId);
  return platform::text::join(ids, kVoteSeparator);
}

bool QZVote::isCurUserParticipant() const {
  if (author && author->userId) {
    auto me = QZManagerContext::globalManagerContext().userManager().currentUserId();
    if (me && *author->userId == *me) return true;
  }
  return selectedOptionIDs && !selectedOptionIDs->empty();
}
