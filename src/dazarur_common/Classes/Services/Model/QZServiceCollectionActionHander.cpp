/*
 * Registers the collection services from a static table, whose rows must stay in place because the
 * registered blocks point at them.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceCollectionActionHander.h"

namespace {
using ServiceCollectionActionHanderRow = QZServiceActionRow;
using ServiceCollectionActionHanderQ = ServiceCollectionActionHanderRow::Queue;
}  // namespace

const std::vector<QZServiceActionRow>& QZServiceCollectionActionHander::actionTable() {
  // The null suffix and reader of "wifi" are never used, since perform returns first for a row
  // without a queue.
  static const std::vector<ServiceCollectionActionHanderRow> rows = {
      {"contact", ServiceCollectionActionHanderQ::Send, 1, "infocollect/contact.json", validJSON},
      {"wifi", ServiceCollectionActionHanderQ::None, 0, nullptr, nullptr},
  };
  return rows;
}

std::shared_ptr<QZServiceCollectionActionHander> QZServiceCollectionActionHander::init() {
  auto h = std::make_shared<QZServiceCollectionActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
