// The answers of the favourites, like, direct-message and group actions,
// read by every result function of their action tables, as valid answers
// and as refusals.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Services/Model/QZServiceDMActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFavoritesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceLikeActionHander.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto value = fuzzsupport::json(data, size);
  // The response wrapper hands on objects and arrays only.
  if (value && !value->is_object() && !value->is_array()) value.reset();
  const QZServiceTableActionHander::Table* tables[] = {
      &QZServiceFavoritesActionHander::serviceActionTable(), &QZServiceLikeActionHander::serviceActionTable(),
      &QZServiceDMActionHander::serviceActionTable(), &QZServiceGroupActionHander::serviceActionTable(),
      &QZServiceGroupStatusesActionHander::serviceActionTable()};
  for (int status : {200, 400}) {
    QZServiceTableActionHander::Answer answer;
    answer.statusCode = status;
    answer.json = value;
    for (const auto* table : tables)
      for (const auto& row : *table)
        if (row.result) (void)row.result(answer);
    for (unsigned type : {0u, 1u, 10u, 11u, 30u, 1024u})
      (void)QZServiceGroupStatusesActionHander::statusesOfAnswerType(answer, type);
  }
  return 0;
}
