#pragma once
// Handlers whose services are rows of data: each row names the service, its
// queue and verb, the mask, the REST suffix and how the answer becomes the
// caller's results. The readers see the answer only as a QZServiceAnswer,
// so they can be fed any bytes without a server.
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "platform/core/Value.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZQuery;

// What a reader sees of one answer.
struct QZServiceAnswer {
  bool valid = false;                   // HTTP status 200 to 299
  std::optional<platform::Value> json;  // an object or array, as the response reads it
  std::string text;                     // the body as text
  std::shared_ptr<QZQuery> query;       // the caller's query (never nullptr)

  static QZServiceAnswer ofResponseQuery(const std::shared_ptr<QZResponseWrapper>& response,
                                         const std::shared_ptr<QZQuery>& query);
  // The JSON object of a valid answer, or nothing.
  const platform::Value* validObject() const;
};

struct QZServiceActionRow {
  enum class Queue { None, Receive, Send, Transfer };
  using Reader = std::any (*)(const QZServiceAnswer&);
  // A suffix made from the query (a placeholder filled); nothing sets none.
  using SuffixMaker = std::optional<std::string> (*)(const QZQuery&);
  // Turns query properties into parameters before the request is built.
  using Preparer = void (*)(QZQuery&);
  using ConfigMaker = QZRequestWrapper::ConfigBlock (*)(const QZQuery&);

  const char* serviceName;
  Queue queue;
  unsigned mask;
  const char* suffix;           // nullptr: no URL is set here
  Reader reader;                // nullptr: the caller's completion is never called
  bool inBackground = false;    // the answer is read on a global queue
  SuffixMaker suffixMaker = nullptr;
  Preparer preparer = nullptr;
  ConfigMaker configMaker = nullptr;
  SuffixMaker urlMaker = nullptr;  // a whole URL, set after the mask
  bool isGet = true;               // only for the transfer queue
};

class QZTableServiceActionHander : public QZServiceActionHander {
 public:
  // Readers several handlers share.
  static std::any nothing(const QZServiceAnswer&) { return {}; }
  // The JSON of a valid answer; nil otherwise.
  static std::any validJSON(const QZServiceAnswer& a);
  // The JSON as it came, also for a failed status.
  static std::any anyJSON(const QZServiceAnswer& a);
  // The answer's "result" flag, NO for anything unreadable.
  static std::any resultFlag(const QZServiceAnswer& a);

  // "%@" of `format` filled with a path-safe value.
  static std::string fillSuffix(const char* format, const std::optional<std::string>& value);
  // A memo property of the query as text (a number as its digits).
  static std::optional<std::string> textProperty(const QZQuery& query, const std::string& key);
  // A memo property copied into a parameter; nothing when it is absent.
  static void copyPropertyToParameter(QZQuery& query, const char* property, const char* parameter);

 protected:
  // Registers one service per row; the rows must outlive the handler.
  void registerActionTable(const std::vector<QZServiceActionRow>& rows);
  void perform(const QZServiceActionRow& row, const InvokerPtr& invoker);
};
