#pragma once
// A service handler whose services are rows of a table kept as data beside
// it: the service name, the queue and verb, the mask, the REST suffix (with
// at most one "%@" filled from a memo property or a parameter of the
// query) and the function that turns the answer into the caller's result.
// A row without a queue is a service that sends nothing and never
// completes; a row without a result function sends its request and drops
// the answer.
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "platform/core/Value.h"

#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QZQuery;

class QZServiceTableActionHander : public QZServiceActionHander {
 public:
  // What a handler reads of a finished request: its status and its JSON.
  struct Answer {
    int statusCode = 0;
    std::optional<platform::Value> json;

    bool isValidResponse() const { return statusCode >= 200 && statusCode <= 299; }
    // Valid and carrying JSON.
    bool hasJSON() const { return isValidResponse() && json.has_value(); }
    static Answer answerOfResponse(const std::shared_ptr<QZResponseWrapper>& response);
  };

  // A result dictionary: values of any kind under text keys. Where a key holds
  // "nothing parsed" as a value, it holds the null placeholder.
  using ResultDictionary = std::map<std::string, std::any>;
  using NullPlaceholder = std::nullptr_t;

  struct Row {
    enum class Queue : unsigned { None = 0, Send = 1, Receive = 2, Transfer = 3 };
    enum class KeyFrom { None, Property, Parameter };
    using Result = std::any (*)(const Answer&);

    const char* serviceName;
    Queue queue = Queue::None;
    bool isGet = false;  // the transfer queue's verb; send is POST, receive GET
    unsigned mask = 0;
    const char* suffix = nullptr;
    KeyFrom keyFrom = KeyFrom::None;
    const char* key = nullptr;  // fills the suffix's "%@"
    Result result = nullptr;
    bool parsedInBackground = false;
    // With the memo property "hasAttachments" YES this service is sent as the
    // named one instead.
    const char* withAttachments = nullptr;
  };

  using Table = std::vector<Row>;

  static constexpr const char* kHasAttachmentsKey = "hasAttachments";

  virtual const Table& actionTable() const = 0;
  const Row* rowNamed(const std::string& serviceName) const;

  // The row's suffix with its placeholder filled, encoded as one path
  // segment (empty when the query lacks the value).
  static std::optional<std::string> suffixOfRowQuery(const Row& row, const std::shared_ptr<QZQuery>& query);
  // A memo property read as text (a number gives its digits).
  static std::optional<std::string> textPropertyOfQuery(const std::shared_ptr<QZQuery>& query, const std::string& key);

  // Sets the row's mask and URL on the invoker and sends it on the row's
  // queue; the answer becomes the row's result for the caller.
  void sendRowInvoker(const Row& row, const InvokerPtr& invoker);

 protected:
  // Registers every row of the table: rows with a queue send, the others do nothing.
  void registerActionTable();
  // Hands the row's result to the caller: at once, or parsed on a global
  // queue and handed back on main (an invalid response gives nothing at once).
  void finishRowInvokerRequestResponse(const Row& row, const InvokerPtr& invoker,
                                       const std::shared_ptr<QZRequestWrapper>& request,
                                       const std::shared_ptr<QZResponseWrapper>& response);
};
