#pragma once
// A poll on the microblog: its options with their counts, how many one
// person may choose, open and close times and the signed-in user's choice.
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZUser;
class QZVote;

class QZVoteOption {
 public:
  static std::shared_ptr<QZVoteOption> init() { return std::make_shared<QZVoteOption>(); }

  std::optional<std::string> optionId, name;
  unsigned count = 0;
  // The vote the option belongs to; not kept alive by it, set by callers only.
  std::weak_ptr<QZVote> vote;

  // This option's share of all counts of its vote, 0 to 1; 0 without a vote or votes.
  float percent() const;
};

class QZVote : public QZObject {
 public:
  using Text = std::optional<std::string>;
  using TextList = std::optional<std::vector<std::string>>;
  using Options = std::vector<std::shared_ptr<QZVoteOption>>;
  static constexpr unsigned kStateClosed = 2, kStateDeleted = 3;

  static std::shared_ptr<QZVote> init() { return std::make_shared<QZVote>(); }

  // Joined by "__qzv__": nothing for nothing, the empty text for an empty list.
  static Text selectedOptionIDsAsString(const TextList& ids);
  // Split at every "__qzv__"; nothing for nothing.
  static TextList selectedOptionIDsStringAsArray(const Text& text);
  // The option ids joined; nothing for nothing or an empty list.
  static Text voteOptionIDsAsString(const std::shared_ptr<Options>& options);
  static TextList voteOptionIDsAsArray(const Text& text) { return selectedOptionIDsStringAsArray(text); }

  Text voteId, name;
  std::shared_ptr<QZUser> author;
  int maxVoteItemCount = 0, participantCount = 0;
  double createdTime = 0, closedTime = 0;
  bool isEnded = false;
  unsigned state = 0;
  std::shared_ptr<Options> voteOptions;
  TextList selectedOptionIDs;
  Text initStatusId;

  bool isMultipleSelections() const { return maxVoteItemCount > 1; }
  bool votedVote() const { return selectedOptionIDs && !selectedOptionIDs->empty(); }
  bool isClosed() const { return state == kStateClosed; }
  bool isDeleted() const { return state == kStateDeleted; }
  bool isOpen() const { return !isEnded && !votedVote(); }
  bool isCurUserParticipant() const;
};
