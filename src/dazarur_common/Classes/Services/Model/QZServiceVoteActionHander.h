#pragma once
// The services under "/vote/": a vote with its result, casting and sharing
// a vote, and the latest votes. Results:
//   resultById   ResultMap {"vote" (shared_ptr<QZVote>, when parsed), "code" (int)}
//   vote, share  bool: the response was valid
//   voteLatest   shared_ptr<std::vector<shared_ptr<QZVote>>>
// and an empty result for none.
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceRowTable.h"
#include "platform/core/Value.h"

#include <any>
#include <map>
#include <optional>
#include <vector>

class QZVote;

class QZServiceVoteActionHander : public QZServiceActionHander {
 public:
  using ResultMap = std::map<std::string, std::any>;
  using Votes = std::vector<std::shared_ptr<QZVote>>;
  enum Result : int { kVoteResult, kValidity, kLatest };
  static constexpr const char* kVoteIdProperty = "voteId";

  static const char* supportedServiceActionPath() { return "/vote/"; }
  static std::shared_ptr<QZServiceVoteActionHander> init();
  static const std::vector<QZServiceRow>& actionTable();

  // The readers of a valid response's JSON (nothing when it has none).
  static std::any voteResultOfJSON(const std::optional<platform::Value>& json);
  static std::any latestVotesOfJSON(const std::optional<platform::Value>& json);

 private:
  void perform(const QZServiceRow& row, const InvokerPtr& invoker);
};
