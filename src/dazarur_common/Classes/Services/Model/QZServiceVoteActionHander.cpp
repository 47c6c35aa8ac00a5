/*
 * Sends the vote requests and reads their answers. init() registers a block for each table row,
 * and the block calls perform, which sends the row and chooses a reader by the row's result kind.
 * Whatever the outcome, the completion hands a result to the caller, possibly an empty one.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceVoteActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/Model/V2/QZVoteParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "foundation/NSDictionary+QZ_Additions.h"

using platform::Value;
using ServiceVoteActionHanderRow = QZServiceRow;
using ServiceVoteActionHanderQ = QZServiceQueue;

// The static rows keep their addresses, which the blocks made in init() rely on. Only "resultById"
// has a placeholder, filled from the query's voteId property.
const std::vector<QZServiceRow>& QZServiceVoteActionHander::actionTable() {
  static const std::vector<ServiceVoteActionHanderRow> rows = {
      {"resultById", ServiceVoteActionHanderQ::Receive, 3, "vote/result/%@.json", kVoteResult, 0, ServiceVoteActionHanderRow::Fill::Property, kVoteIdProperty},
      {"share", ServiceVoteActionHanderQ::Send, 3, "vote/share.json", kValidity},
      {"voteLatest", ServiceVoteActionHanderQ::Receive, 3, "vote/last.json", kLatest},
      {"vote", ServiceVoteActionHanderQ::Send, 3, "vote/vote.json", kValidity},
  };
  return rows;
}

std::shared_ptr<QZServiceVoteActionHander> QZServiceVoteActionHander::init() {
  auto h = std::make_shared<QZServiceVoteActionHander>();
  std::weak_ptr<QZServiceVoteActionHander> weak = h;
  for (const ServiceVoteActionHanderRow& row : actionTable())
    h->registerService(row.serviceName, [weak, &row](const InvokerPtr& invoker) {
      if (auto self = weak.lock()) self->perform(row, invoker);
    });
  return h;
}

// "code" is set whenever there is JSON, but "vote" is missing if parsing failed, so callers must
// look the key up before using it.
std::any QZServiceVoteActionHander::voteResultOfJSON(const std::optional<Value>& json) {
  if (!json) return {};
  ResultMap result;
  if (auto vote = parserWithClass<QZVoteParser>()->parse(*json)) result["vote"] = vote;
  result["code"] = NSDictionary_QZ_Additions::intForKey(*json, "code");
  return result;
}

// Gives a list even when the JSON is missing or no array. Items that do not parse are skipped:
// three items with one unreadable give two votes.
std::any QZServiceVoteActionHander::latestVotesOfJSON(const std::optional<Value>& json) {
  auto votes = std::make_shared<Votes>();
  if (json && json->is_array()) {
    auto parser = parserWithClass<QZVoteParser>();
    for (const Value& item : *json)
      if (auto vote = parser->parse(item)) votes->push_back(vote);
  }
  return votes;
}

void QZServiceVoteActionHander::perform(const ServiceVoteActionHanderRow& row, const InvokerPtr& invoker) {
  if (!invoker) return;
  auto self = std::static_pointer_cast<QZServiceVoteActionHander>(shared_from_this());
  const int kind = row.result;
  auto completion = [self, invoker, kind](const std::shared_ptr<QZRequestWrapper>& request,
                                          const std::shared_ptr<QZResponseWrapper>& response, bool) {
    const bool valid = response && response->isValidResponse();
    std::any result;
    // Validity is tested first so that a failed or null response still gives false. For the other
    // kinds a failure leaves the result empty, which sets a failed "voteLatest" apart from a valid
    // one without votes.
    if (kind == kValidity)
      result = valid;  // the body is not read: only the status counts
    else if (valid)
      result = kind == kLatest ? latestVotesOfJSON(response->responseAsJSONObject())
                               : voteResultOfJSON(response->responseAsJSONObject());
    self->didFinishInvokerResultsRequestResponse(invoker, result, request, response);
  };
  QZServiceRowTable::sendRow(*this, row, invoker, completion);
}
