#pragma once
// One row of a handler's table of services: the service name, the queue it
// goes on (none: the service does nothing), the invoker mask, the REST
// suffix (one "%@" at most) and what fills the placeholder. The handler's
// own result kind and timeline type say how the answer is read.
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"

#include <memory>
#include <optional>
#include <string>

class QZQuery;
class QZServiceActionHander;
class QZServiceActionInvoker;

enum class QZServiceQueue { None, Receive, Send, Transfer, Chain };

struct QZServiceRow {
  // Where the "%@" of a suffix comes from.
  enum class Fill { None, Property, Parameter };

  const char* serviceName;
  QZServiceQueue queue;
  unsigned mask;
  const char* suffix;
  int result;              // the handler's own result kind
  unsigned type = 0;       // timeline or chain type, where the result needs one
  Fill fill = Fill::None;  // placeholder source
  const char* fillKey = nullptr;
  bool bindsDraft = false;
};

namespace QZServiceRowTable {
// A memo property as text: a text as it is, a number in decimal.
std::optional<std::string> propertyText(const std::shared_ptr<QZQuery>& query, const char* key);
// The row's suffix, its placeholder filled from the query (percent-encoded,
// so that an id stays one segment of the path; empty when missing).
std::string suffixForQuery(const QZServiceRow& row, const std::shared_ptr<QZQuery>& query);
// Sets the row's mask and suffix on the invoker and sends it on the row's
// queue (GET on the receive queue, POST on the send queue).
void sendRow(QZServiceActionHander& handler, const QZServiceRow& row,
             const std::shared_ptr<QZServiceActionInvoker>& invoker, const QZRequestWrapper::DidCompleteBlock& completion);
}  // namespace QZServiceRowTable
