/*
 * Turns the rows of a static table into running services. registerActionTable gives a row with a
 * queue a block that leads to sendRowInvoker, which puts mask and URL on the invoker and picks the
 * queue call. When the answer arrives, finishRowInvokerRequestResponse runs the row's result
 * function and passes the outcome to the caller. Rows travel by pointer, so the table must stay in
 * place and unchanged while blocks or requests may use it.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "platform/core/Dispatch.h"

// A null response leaves status 0 and no JSON, so isValidResponse() is false and result functions
// need no null check.
QZServiceTableActionHander::Answer QZServiceTableActionHander::Answer::answerOfResponse(const std::shared_ptr<QZResponseWrapper>& response) {
  Answer answer;
  if (!response) return answer;
  answer.statusCode = response->statusCode();
  answer.json = response->responseAsJSONObject();
  return answer;
}

const QZServiceTableActionHander::Row* QZServiceTableActionHander::rowNamed(const std::string& serviceName) const {
  for (const auto& row : actionTable())
    if (serviceName == row.serviceName) return &row;
  return nullptr;
}

std::optional<std::string> QZServiceTableActionHander::textPropertyOfQuery(const std::shared_ptr<QZQuery>& query,
                                                                         const std::string& key) {
  if (!query) return std::nullopt;
  const platform::Value v = query->propertyForKey(key);
  if (v.is_string()) return v.get<std::string>();
  // Ids may be stored as integers: 42 becomes "42". Fractions, booleans and other kinds count as
  // missing.
  if (v.is_number_integer()) return v.dump();
  return std::nullopt;
}

std::optional<std::string> QZServiceTableActionHander::suffixOfRowQuery(const Row& row,
                                                                      const std::shared_ptr<QZQuery>& query) {
  if (!row.suffix) return std::nullopt;
  std::string suffix = row.suffix;
  const auto at = suffix.find("%@");
  if (at == std::string::npos || row.keyFrom == Row::KeyFrom::None) return suffix;
  std::optional<std::string> value;
  if (row.keyFrom == Row::KeyFrom::Property)
    value = textPropertyOfQuery(query, row.key);
  else if (query)
    value = query->genericParameterForName(row.key);
  // Replaces the two characters of the first "%@" only: "a/%@.json" with the value 42 gives
  // "a/42.json".
  suffix.replace(at, 2, encodedPathComponent(value));
  return suffix;
}

void QZServiceTableActionHander::registerActionTable() {
  for (const auto& row : actionTable()) {
    const Row* r = &row;
    if (row.queue == Row::Queue::None) {
      registerService(row.serviceName, [](const InvokerPtr&) {});
      continue;
    }
    // The table outlives the handler: rows are static data.
    std::weak_ptr<QZServiceActionHander> weak = weak_from_this();
    // The block holds the handler weakly, so a stored block does not keep it alive.
    // weak_from_this() needs a handler already owned by a shared_ptr; called from a constructor it
    // would be empty and the services would do nothing.
    registerService(row.serviceName, [weak, r](const InvokerPtr& invoker) {
      if (auto self = std::static_pointer_cast<QZServiceTableActionHander>(weak.lock())) self->sendRowInvoker(*r, invoker);
    });
  }
}

void QZServiceTableActionHander::sendRowInvoker(const Row& given, const InvokerPtr& invoker) {
  if (!invoker) return;
  const Row* row = &given;
  // The swap comes before the queue, mask and suffix are read, so all of them come from the
  // replacing row. It happens once, without following that row's own withAttachments, and an
  // unknown name keeps the given row.
  if (row->withAttachments && invoker->query() &&
      platform::boolOf(invoker->query()->propertyForKey(kHasAttachmentsKey), false))
    if (const auto* other = rowNamed(row->withAttachments)) row = other;
  if (row->queue == Row::Queue::None) return;
  invoker->configWithMaskServiceURL(row->mask, suffixOfRowQuery(*row, invoker->query()));
  auto self = std::static_pointer_cast<QZServiceTableActionHander>(shared_from_this());
  // Holding self keeps the handler alive until the answer comes. The row captured is the one
  // actually sent, after any swap.
  QZRequestWrapper::DidCompleteBlock completion = [self, row, invoker](const std::shared_ptr<QZRequestWrapper>& request,
                                                                      const std::shared_ptr<QZResponseWrapper>& response,
                                                                      bool) {
    if (row->result) self->finishRowInvokerRequestResponse(*row, invoker, request, response);
  };
  switch (row->queue) {
    case Row::Queue::Send:
      doPostConfigBlockDidCompleteBlock(invoker, nullptr, completion);
      break;
    case Row::Queue::Receive:
      doGetConfigBlockDidCompleteBlock(invoker, nullptr, completion);
      break;
    case Row::Queue::Transfer:
      doTransferIsGetConfigBlockDidCompleteBlock(invoker, row->isGet, nullptr, completion);
      break;
    case Row::Queue::None:
      break;
  }
}

void QZServiceTableActionHander::finishRowInvokerRequestResponse(const Row& row,
                                                                 const InvokerPtr& invoker,
                                                                 const std::shared_ptr<QZRequestWrapper>& request,
                                                                 const std::shared_ptr<QZResponseWrapper>& response) {
  // On this path the result function also runs for failed responses, so it must check the Answer
  // itself; the background path filters those out first.
  if (!row.parsedInBackground) {
    didFinishInvokerResultsRequestResponse(invoker, row.result(Answer::answerOfResponse(response)), request,
                                           response);
    return;
  }
  if (!response || !response->isValidResponse()) {
    didFinishInvokerResultsRequestResponse(invoker, {}, request, response);
    return;
  }
  auto self = std::static_pointer_cast<QZServiceTableActionHander>(shared_from_this());
  auto result = row.result;
  platform::dispatch::globalQueue().async([self, result, invoker, request, response] {
    std::any results = result(Answer::answerOfResponse(response));
    // sync makes the worker wait until the caller has its result. The block captures locals by
    // reference, so with async they would be gone before it ran.
    platform::dispatch::mainQueue().sync(
        [&] { self->didFinishInvokerResultsRequestResponse(invoker, results, request, response); });
  });
}
