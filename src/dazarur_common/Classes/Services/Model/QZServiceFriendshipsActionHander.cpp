/*
 * Turns each named friendship service into one HTTP request and one typed result. A static table
 * gives each service its queue, path and result kind; init registers a closure per row, and these
 * closures lead to perform. That sends the row and, once the response is in, reads the JSON as a
 * user or a bool according to the kind and finishes the invoker.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceFriendshipsActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "foundation/NSDictionary+QZ_Additions.h"

using platform::Value;
using ServiceFriendshipsActionHanderRow = QZServiceRow;
using ServiceFriendshipsActionHanderQ = QZServiceQueue;

const std::vector<QZServiceRow>& QZServiceFriendshipsActionHander::actionTable() {
  // Static because init's closures keep references to single rows; a table rebuilt per call would
  // leave them dangling.
  static const std::vector<ServiceFriendshipsActionHanderRow> rows = {
      {"createById", ServiceFriendshipsActionHanderQ::None, 0, nullptr, kNothing},
      {"create", ServiceFriendshipsActionHanderQ::Send, 3, "friendships/create.json", kUser},
      {"destroyById", ServiceFriendshipsActionHanderQ::None, 0, nullptr, kNothing},
      {"destroy", ServiceFriendshipsActionHanderQ::Send, 3, "friendships/destroy.json", kUser},
      {"exists", ServiceFriendshipsActionHanderQ::Receive, 3, "friendships/exists.json", kFriends},
      {"show", ServiceFriendshipsActionHanderQ::None, 0, nullptr, kNothing},
  };
  return rows;
}

std::shared_ptr<QZServiceFriendshipsActionHander> QZServiceFriendshipsActionHander::init() {
  auto h = std::make_shared<QZServiceFriendshipsActionHander>();
  std::weak_ptr<QZServiceFriendshipsActionHander> weak = h;
  for (const ServiceFriendshipsActionHanderRow& row : actionTable())
    h->registerService(row.serviceName, [weak, &row](const InvokerPtr& invoker) {
      // The handler is held weakly, so a call that comes after it is gone does nothing.
      if (auto self = weak.lock()) self->perform(row, invoker);
    });
  return h;
}

std::shared_ptr<QZUser> QZServiceFriendshipsActionHander::_parseAsUser(const std::optional<Value>& json) {
  if (!json) return nullptr;
  return parserWithClass<QZUserParser>()->parseWithStatus(*json, false);
}

bool QZServiceFriendshipsActionHander::friendsOfJSON(const std::optional<Value>& json) {
  return json && NSDictionary_QZ_Additions::boolForKey(*json, "friends");
}

void QZServiceFriendshipsActionHander::perform(const ServiceFriendshipsActionHanderRow& row, const InvokerPtr& invoker) {
  // Rows on queue None, such as createById and show, stop here: no request goes out and the
  // invoker is not finished from this method.
  if (!invoker || row.queue == ServiceFriendshipsActionHanderQ::None) return;
  auto self = std::static_pointer_cast<QZServiceFriendshipsActionHander>(shared_from_this());
  const int kind = row.result;
  // The strong self keeps the handler alive until the response has been delivered.
  auto completion = [self, invoker, kind](const std::shared_ptr<QZRequestWrapper>& request,
                                          const std::shared_ptr<QZResponseWrapper>& response, bool) {
    const bool valid = response && response->isValidResponse();
    auto json = valid ? response->responseAsJSONObject() : std::nullopt;
    std::any result;
    // An exists call carries a bool even on failure: without JSON it is false, so only the
    // response tells a failed call from a plain no. A user that can't be read leaves the result
    // empty instead.
    if (kind == kFriends) {
      result = friendsOfJSON(json);
    } else if (auto user = _parseAsUser(json)) {
      result = user;
    }
    self->didFinishInvokerResultsRequestResponse(invoker, result, request, response);
  };
  QZServiceRowTable::sendRow(*this, row, invoker, completion);
}
