/*
 * Maps the like services to their REST paths and supplies readers for two kinds of answer. init
 * registers the table; getLikers is read by likersOfAnswer and the create and destoryById rows by
 * likeChangeOfAnswer, while the remaining rows name no reader.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceLikeActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZLike.h"
#include "dazarur_common/Classes/Model/V2/QZLikeParser.h"
#include "foundation/NSDictionary+QZ_Additions.h"

using ServiceLikeActionHanderRow = QZServiceTableActionHander::Row;

const QZServiceTableActionHander::Table& QZServiceLikeActionHander::serviceActionTable() {
  static const QZServiceTableActionHander::Table table = {
      {"like", ServiceLikeActionHanderRow::Queue::Receive, true, 3, "like.json"},
      {"counts", ServiceLikeActionHanderRow::Queue::Receive, true, 3, "like/counts.json"},
      {"getLikers", ServiceLikeActionHanderRow::Queue::Receive, true, 3, "like/likers.json", ServiceLikeActionHanderRow::KeyFrom::None, nullptr, &likersOfAnswer},
      {"create", ServiceLikeActionHanderRow::Queue::Send, false, 3, "like/create.json", ServiceLikeActionHanderRow::KeyFrom::None, nullptr, &likeChangeOfAnswer},
      {"destoryById", ServiceLikeActionHanderRow::Queue::Send, false, 3, "like/destory/%@.json", ServiceLikeActionHanderRow::KeyFrom::Property, kEntityIdKey,
       &likeChangeOfAnswer},
      {"destroyBatch", ServiceLikeActionHanderRow::Queue::Send, false, 3, "like/destroy_batch.json"},
  };
  return table;
}

std::shared_ptr<QZServiceLikeActionHander> QZServiceLikeActionHander::init() {
  auto h = std::make_shared<QZServiceLikeActionHander>();
  h->registerActionTable();
  return h;
}

std::any QZServiceLikeActionHander::likersOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  if (!answer.hasJSON()) return {};
  auto likes = parserWithClass<QZLikeParser>()->parserLikes(*answer.json);
  // Returned as it is, a null list would sit inside a non-empty std::any and look like a result.
  if (!likes) return {};
  return likes;
}

std::any QZServiceLikeActionHander::likeChangeOfAnswer(const QZServiceTableActionHander::Answer& answer) {
  // No JSON counts as a change that did not happen, so the result is false and not empty as in
  // likersOfAnswer.
  if (!answer.hasJSON()) return false;
  // The shape of "result" decides: {"result":{}} gives true, while {"result":true} and
  // {"result":null} give false.
  const platform::Value* result = NSDictionary_QZ_Additions::objectNotNSNullForKey(*answer.json, "result");
  return result != nullptr && result->is_object();
}
