/*
 * Registers three share service names whose rows hold nothing but the name, leaving the other
 * fields of each row at their defaults.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceShareActionHander.h"

const QZServiceTableActionHander::Table& QZServiceShareActionHander::serviceActionTable() {
  // Accepted, and nothing is sent.
  static const QZServiceTableActionHander::Table table = {
      {"add"},
      {"count"},
      {"login"},
  };
  return table;
}

std::shared_ptr<QZServiceShareActionHander> QZServiceShareActionHander::init() {
  auto h = std::make_shared<QZServiceShareActionHander>();
  h->registerActionTable();
  return h;
}
