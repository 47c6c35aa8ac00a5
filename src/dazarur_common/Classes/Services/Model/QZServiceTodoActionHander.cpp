/*
 * Lists to-do items and changes their status, as two table rows that init() registers. The answer
 * to "list" goes through _asyncParseThreads and that to "updateStatus" through
 * _updateStatusResult. Both readers look back at the query that was sent to add what the answer
 * itself may lack.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceTodoActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"

namespace {

using ServiceTodoActionHanderH = QZServiceTodoActionHander;
using ServiceTodoActionHanderRow = QZServiceActionRow;
using ServiceTodoActionHanderQ = ServiceTodoActionHanderRow::Queue;

// The id is part of the path, so the "updateStatus" row has a null suffix and names this function
// instead.
std::optional<std::string> updateSuffix(const QZQuery& q) {
  return ServiceTodoActionHanderH::fillSuffix("todo/update-status/%@.json", q.genericParameterForName("todoId"));
}

}  // namespace

std::any QZServiceTodoActionHander::_asyncParseThreads(const QZServiceAnswer& a) {
  if (!a.valid) return {};
  auto parser = std::make_shared<QZTodoParser>();
  if (a.json) parser->parse(*a.json);
  // The items carry the status by which they were requested.
  auto status = a.query->genericParameterForName("status");
  // An absent or empty status leaves the items as parsed.
  if (status && !status->empty() && parser->items)
    for (const auto& item : *parser->items)
      if (item) item->status = *status;
  return parser;
}

std::any QZServiceTodoActionHander::_updateStatusResult(const QZServiceAnswer& a) {
  platform::Value map = platform::Value::object();
  if (!a.valid) return map;
  if (a.json && a.json->is_object()) map = *a.json;
  if (auto id = a.query->genericParameterForName("todoId")) map["todoId"] = *id;
  return map;
}

const std::vector<QZServiceActionRow>& QZServiceTodoActionHander::actionTable() {
  static const std::vector<ServiceTodoActionHanderRow> rows = {
      {"list", ServiceTodoActionHanderQ::Receive, 3, "todo/list.json", _asyncParseThreads, true},
      {"updateStatus", ServiceTodoActionHanderQ::Send, 3, nullptr, _updateStatusResult, false, updateSuffix},
  };
  return rows;
}

std::shared_ptr<QZServiceTodoActionHander> QZServiceTodoActionHander::init() {
  auto h = std::make_shared<QZServiceTodoActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
