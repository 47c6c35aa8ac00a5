#pragma once
// One batch of the message history of a conversation.
#include "lorvist_common/net/RecordDataModel.h"

class RecordListDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<RecordListDataModel> init();
  // Each message of the batch carries the batch's conversation id.
  static std::shared_ptr<RecordListDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, groupId, setGroupId);
  // Goes back with the next request.
  PUX_PROPERTY(std::string, updateTime, setUpdateTime);
  PUX_PROPERTY(int, count, setCount) = 0;
  PUX_PROPERTY(std::vector<std::shared_ptr<RecordDataModel>>, list, setList);
};
