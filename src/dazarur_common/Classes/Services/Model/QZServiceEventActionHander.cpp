/*
 * Registers three services by name alone; their rows give no queue, suffix or reader, so the row
 * defaults apply to each of them.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceEventActionHander.h"

const QZServiceTableActionHander::Table& QZServiceEventActionHander::serviceActionTable() {
  // Accepted, and nothing is sent.
  static const QZServiceTableActionHander::Table table = {
      {"event"},
      {"message"},
      {"send"},
  };
  return table;
}

std::shared_ptr<QZServiceEventActionHander> QZServiceEventActionHander::init() {
  auto h = std::make_shared<QZServiceEventActionHander>();
  h->registerActionTable();
  return h;
}
