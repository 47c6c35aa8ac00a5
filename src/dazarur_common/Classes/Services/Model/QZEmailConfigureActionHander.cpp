/*
 * Describes reading and writing the e-mail configuration as two rows on one path, told apart by
 * queue, in a table built once and shared by the handlers.
 */
#include "dazarur_common/Classes/Services/Model/QZEmailConfigureActionHander.h"

namespace {
using EmailConfigureActionHanderRow = QZServiceActionRow;
using Q = EmailConfigureActionHanderRow::Queue;
}  // namespace

const std::vector<QZServiceActionRow>& QZEmailConfigureActionHander::actionTable() {
  static const std::vector<EmailConfigureActionHanderRow> rows = {
      {"getConfigInfo", Q::Receive, 1, "rest/emails/config", validJSON},
      {"postConfigInfo", Q::Send, 1, "rest/emails/config", validJSON},
  };
  return rows;
}

std::shared_ptr<QZEmailConfigureActionHander> QZEmailConfigureActionHander::init() {
  auto h = std::make_shared<QZEmailConfigureActionHander>();
  // Without this call, as after a bare make_shared, the handler knows no actions.
  h->registerActionTable(actionTable());
  return h;
}
