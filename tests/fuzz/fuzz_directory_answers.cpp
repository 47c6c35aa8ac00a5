// The answers of the account, sign-up, auth, client, network, topic, user,
// address-book, inbox, to-do, mail configuration and collection actions:
// the first byte says whether the status was a success, the rest is the
// body, read by every action's reader as the response would hand it over.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Services/Model/QZEmailConfigureActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceABActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAccountActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAdminActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAuthActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceClientActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceCollectionActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceInboxActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceNetworkActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTodoActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTrendsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceUsersActionHander.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzzsupport::startPlatform();
  static const std::vector<const std::vector<QZServiceActionRow>*> tables = {
      &QZServiceAccountActionHander::actionTable(), &QZServiceABActionHander::actionTable(),
      &QZServiceAdminActionHander::actionTable(),   &QZServiceAuthActionHander::actionTable(),
      &QZServiceClientActionHander::actionTable(),  &QZServiceInboxActionHander::actionTable(),
      &QZServiceNetworkActionHander::actionTable(), &QZServiceTrendsActionHander::actionTable(),
      &QZServiceUsersActionHander::actionTable(),   &QZServiceTodoActionHander::actionTable(),
      &QZEmailConfigureActionHander::actionTable(), &QZServiceCollectionActionHander::actionTable(),
  };
  QZServiceAnswer answer;
  answer.valid = (data[0] & 1) != 0;
  answer.text = std::string(fuzzsupport::text(data + 1, size - 1));
  // As the response reads it: only an object or an array counts.
  auto parsed = fuzzsupport::json(data + 1, size - 1);
  if (parsed && (parsed->is_object() || parsed->is_array())) answer.json = parsed;
  answer.query = QZQuery::query();
  answer.query->setParameterStringValue(std::string("status"), std::string((data[0] & 2) ? "30" : ""));
  answer.query->setParameterStringValue(std::string("todoId"), std::string("td1"));
  for (const auto* table : tables)
    for (const auto& row : *table)
      if (row.reader) (void)row.reader(answer);
  return 0;
}
