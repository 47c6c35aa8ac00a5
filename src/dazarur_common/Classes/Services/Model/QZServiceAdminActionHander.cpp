/*
 * Describes the account services as rows and registers them with the table handler, which sends
 * them and gives each answer to the row's reader. Only registerCodeInfo is a GET; the others are
 * POSTs.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceAdminActionHander.h"

#include "foundation/NSDictionary+QZ_Additions.h"

namespace {

using ServiceAdminActionHanderRow = QZServiceActionRow;
using ServiceAdminActionHanderQ = ServiceAdminActionHanderRow::Queue;

// A failed status or a body that is not an object gives false, not an empty any, so the caller can
// cast to bool.
std::any serviceAdminActionHanderRegistered(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  return object ? NSDictionary_QZ_Additions::boolForKey(*object, "success") : false;
}

}  // namespace

const std::vector<QZServiceActionRow>& QZServiceAdminActionHander::actionTable() {
  static const std::vector<ServiceAdminActionHanderRow> rows = {
      {"registerAccount", ServiceAdminActionHanderQ::Send, 0, "admin/register.json", serviceAdminActionHanderRegistered},
      {"quickValidate", ServiceAdminActionHanderQ::Send, 0, "admin/register_via_mailaccount.json", validJSON},
      {"registerCodeInfo", ServiceAdminActionHanderQ::Receive, 0, "admin/register_code_info.json", validJSON},
      {"activeUser", ServiceAdminActionHanderQ::Send, 0, "admin/active_user.json", validJSON},
  };
  return rows;
}

std::shared_ptr<QZServiceAdminActionHander> QZServiceAdminActionHander::init() {
  auto h = std::make_shared<QZServiceAdminActionHander>();
  // Must follow make_shared: the blocks take weak_from_this, which is empty until a shared_ptr
  // owns the handler.
  h->registerActionTable(actionTable());
  return h;
}
