/*
 * Reads one batch of history: its own fields first, then its messages, each stamped with the
 * groupId just read, because a message's own reader does not fill it. Without readable records the
 * list stays empty.
 */
#include "lorvist_common/net/RecordListDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<RecordListDataModel> RecordListDataModel::init() { return std::make_shared<RecordListDataModel>(); }

std::shared_ptr<RecordListDataModel> RecordListDataModel::initWithDictionary(const platform::Value& dict) {
  auto batch = init();
  if (!dictionaryOf(dict)) return batch;
  applyText(dict, "groupId", batch->groupId());
  applyText(dict, "updateTime", batch->updateTime());
  applyInt(dict, "count", batch->count());
  if (auto records = recordsOf<RecordDataModel>(dict, "list")) {
    for (auto& record : *records) record->setGroupId(batch->groupId());
    batch->setList(std::move(*records));
  }
  return batch;
}
