/*
 * Describes the favourites services as rows and reads their answers. The list reader gives
 * statuses or an empty any, the creation reader a pair of flags, and the reader for removing one
 * favourite a single bool.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceFavoritesActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "foundation/NSDictionary+QZ_Additions.h"

using ServiceFavoritesActionHanderRow = QZServiceTableActionHander::Row;

const QZServiceTableActionHander::Table& QZServiceFavoritesActionHander::serviceActionTable() {
  // "destoryBatch" stops after its suffix, so it names no key and no reader.
  static const QZServiceTableActionHander::Table table = {
      {"favorites", ServiceFavoritesActionHanderRow::Queue::Receive, true, 3, "favorites.json", ServiceFavoritesActionHanderRow::KeyFrom::None, nullptr,
       &favoritedStatusesOfAnswer, true},
      {"create", ServiceFavoritesActionHanderRow::Queue::Send, false, 3, "favorites/create.json", ServiceFavoritesActionHanderRow::KeyFrom::None, nullptr,
       &favoriteCreationOfAnswer},
      {"destoryById", ServiceFavoritesActionHanderRow::Queue::Send, false, 3, "favorites/destroy/%@.json", ServiceFavoritesActionHanderRow::KeyFrom::Property, kEntityIdKey,
       &validityOfAnswer},
      {"destoryBatch", ServiceFavoritesActionHanderRow::Queue::Send, false, 3, "favorites/destroy_batch.json"},
  };
  return table;
}

std::shared_ptr<QZServiceFavoritesActionHander> QZServiceFavoritesActionHander::init() {
  auto h = std::make_shared<QZServiceFavoritesActionHander>();
  h->registerActionTable();
  return h;
}

std::any QZServiceFavoritesActionHander::favoritedStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  auto statuses = parserWithClass<QZStatusParser>()->parseAsStatusesType(*answer.json, kFavoritesTimelineType);
  // A null list becomes an empty any, so a result that is present can be used without a further
  // null test.
  if (!statuses) return {};
  return statuses;
}

std::any QZServiceFavoritesActionHander::favoriteCreationOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  const bool success = answer.isValidResponse();
  // A refusal counts as favorited only when the HTTP status and the body's "status" are both 400.
  // So 400 with {"status": 400} gives success false and favorited true, while a 500 gives false
  // for both.
  const bool favorited = !success && answer.statusCode == 400 && answer.json &&
                         NSDictionary_QZ_Additions::intForKey(*answer.json, "status") == 400;
  return platform::Value{{kSuccessKey, success}, {kFavoritedKey, favorited}};
}

std::any QZServiceFavoritesActionHander::validityOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  // The body is not looked at, so this holds a bool even when there is no JSON.
  return answer.isValidResponse();
}
