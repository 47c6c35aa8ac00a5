/*
 * Answers the inbox service through a static table with one row. init registers the table, and the
 * row's reader turns an answer into a parser object that holds what was read.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceInboxActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"

namespace {
using ServiceInboxActionHanderRow = QZServiceActionRow;
using ServiceInboxActionHanderQ = ServiceInboxActionHanderRow::Queue;
}  // namespace

std::any QZServiceInboxActionHander::_asyncParseThreads(const QZServiceAnswer& a) {
  if (!a.valid) return {};
  // A new parser each time: it keeps what it read.
  auto parser = std::make_shared<QZInboxParser>();
  // A valid answer without JSON skips the parse but still returns the parser, so the result is
  // non-empty.
  if (a.json) parser->parse(*a.json);
  return parser;
}

const std::vector<QZServiceActionRow>& QZServiceInboxActionHander::actionTable() {
  static const std::vector<ServiceInboxActionHanderRow> rows = {
      {"messages", ServiceInboxActionHanderQ::Receive, 3, "inbox/messages.json", _asyncParseThreads, true},
  };
  return rows;
}

std::shared_ptr<QZServiceInboxActionHander> QZServiceInboxActionHander::init() {
  auto h = std::make_shared<QZServiceInboxActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
