/*
 * Turns rows of data into running services. Registration ties each row to a block; when an invoker
 * arrives, perform prepares its query, sets the request URL, wraps the row's reader in a
 * completion and passes the request to the queue the row names. The response comes back as a
 * QZServiceAnswer, which the reader turns into the caller's results. The order inside perform
 * matters, as the suffix, URL and config makers read the query the preparer may have changed.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"

// Without a response the answer stays invalid, with no JSON and empty text, but its query is still
// set, so readers need no null test on it.
QZServiceAnswer QZServiceAnswer::ofResponseQuery(const std::shared_ptr<QZResponseWrapper>& response,
                                                 const std::shared_ptr<QZQuery>& query) {
  QZServiceAnswer a;
  a.query = query ? query : QZQuery::query();
  if (!response) return a;
  a.valid = response->isValidResponse();
  a.json = response->responseAsJSONObject();
  a.text = response->responseAsString();
  return a;
}

// The pointer looks into this answer's own json, so it must not be kept longer than the answer.
const platform::Value* QZServiceAnswer::validObject() const {
  return valid && json && json->is_object() ? &*json : nullptr;
}

std::any QZTableServiceActionHander::validJSON(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  return *a.json;
}

std::any QZTableServiceActionHander::anyJSON(const QZServiceAnswer& a) {
  if (!a.json) return {};
  return *a.json;
}

std::any QZTableServiceActionHander::resultFlag(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  return object ? NSDictionary_QZ_Additions::boolForKey(*object, "result") : false;
}

std::string QZTableServiceActionHander::fillSuffix(const char* format, const std::optional<std::string>& value) {
  return platform::format(format, {encodedPathComponent(value)});
}

std::optional<std::string> QZTableServiceActionHander::textProperty(const QZQuery& query, const std::string& key) {
  const platform::Value v = query.propertyForKey(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return platform::textOf(v);
  return std::nullopt;
}

// An absent property leaves a parameter of that name as it was, rather than clearing it.
void QZTableServiceActionHander::copyPropertyToParameter(QZQuery& query, const char* property, const char* parameter) {
  if (auto value = textProperty(query, property)) query.setParameterStringValue(parameter, *value);
}

void QZTableServiceActionHander::registerActionTable(const std::vector<QZServiceActionRow>& rows) {
  for (const auto& row : rows) {
    // The block keeps this address, not a copy of the row, so the vector must not be resized or
    // moved from after registration.
    const QZServiceActionRow* r = &row;
    // The handler owns its services; they must not own it back.
    std::weak_ptr<QZServiceActionHander> weak = weak_from_this();
    // Once the handler is gone the lock fails and a late call does nothing.
    registerService(row.serviceName, [weak, r](const InvokerPtr& invoker) {
      auto self = std::static_pointer_cast<QZTableServiceActionHander>(weak.lock());
      if (self && invoker) self->perform(*r, invoker);
    });
  }
}

void QZTableServiceActionHander::perform(const QZServiceActionRow& row, const InvokerPtr& invoker) {
  using Queue = QZServiceActionRow::Queue;
  // Such a service is registered, so it can be invoked, but it ends here with the invoker
  // untouched.
  if (row.queue == Queue::None) return;
  if (!invoker->query()) invoker->setQuery(QZQuery::query());
  QZQuery& query = *invoker->query();
  if (row.preparer) row.preparer(query);
  std::optional<std::string> suffix;
  if (row.suffixMaker)
    suffix = row.suffixMaker(query);
  else if (row.suffix)
    suffix = std::string(row.suffix);
  // A suffix maker wins over the fixed suffix, even when it returns nothing; with neither, no
  // suffix is passed on.
  invoker->configWithMaskServiceURL(row.mask, suffix);
  if (row.urlMaker) invoker->resetRequestURL(row.urlMaker(query));

  QZRequestWrapper::DidCompleteBlock completion;
  if (row.reader) {
    auto self = std::static_pointer_cast<QZTableServiceActionHander>(shared_from_this());
    const QZServiceActionRow::Reader reader = row.reader;
    const bool inBackground = row.inBackground;
    // Unlike the registered block, this one holds the handler strongly, so the handler lives until
    // the request has been answered.
    completion = [self, invoker, reader, inBackground](const std::shared_ptr<QZRequestWrapper>& request,
                                                       const std::shared_ptr<QZResponseWrapper>& response, bool) {
      const bool valid = response && response->isValidResponse();
      if (!inBackground || !valid) {
        // A failed list answer finishes at once, on this thread.
        auto answer = QZServiceAnswer::ofResponseQuery(response, invoker->query());
        // The reader also runs for failed or missing responses, so every reader has to cope with
        // an invalid answer that has no JSON.
        self->didFinishInvokerResultsRequestResponse(invoker, reader(answer), request, response);
        return;
      }
      // Long lists are read off the main thread and handed back to it; the
      // worker waits until the caller's completion has run.
      platform::dispatch::globalQueue().async([self, invoker, reader, request, response] {
        std::any results = reader(QZServiceAnswer::ofResponseQuery(response, invoker->query()));
        // Capturing by reference works only because sync returns after the block has run; with
        // async the locals would be gone.
        platform::dispatch::mainQueue().sync(
            [&] { self->didFinishInvokerResultsRequestResponse(invoker, results, request, response); });
      });
    };
  }
  QZRequestWrapper::ConfigBlock config = row.configMaker ? row.configMaker(query) : nullptr;
  switch (row.queue) {
    case Queue::Receive:
      doGetConfigBlockDidCompleteBlock(invoker, config, completion);
      break;
    case Queue::Send:
      doPostConfigBlockDidCompleteBlock(invoker, config, completion);
      break;
    case Queue::Transfer:
      doTransferIsGetConfigBlockDidCompleteBlock(invoker, row.isGet, config, completion);
      break;
    case Queue::None:
      break;
  }
}
