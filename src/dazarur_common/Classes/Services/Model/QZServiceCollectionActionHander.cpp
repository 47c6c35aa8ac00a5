#include "dazarur_common/Classes/Services/Model/QZServiceCollectionActionHander.h"

namespace {
using Row = QZServiceActionRow;
using Q = Row::Queue;
}  // namespace

const std::vector<QZServiceActionRow>& QZServiceCollectionActionHander::actionTable() {
  static const std::vector<Row> rows = {
      {"contact", Q::Send, 1, "infocollect/contact.json", validJSON},
      {"wifi", Q::None, 0, nullptr, nullptr},
  };
  return rows;
}

std::shared_ptr<QZServiceCollectionActionHander> QZServiceCollectionActionHander::init() {
  auto h = std::make_shared<QZServiceCollectionActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
