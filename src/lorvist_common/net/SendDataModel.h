#pragma once
// The data of a send answer: the conversation, the server's message id and send time.
#include "lorvist_common/net/PUXBaseDataModel.h"

class SendDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<SendDataModel> init() { return std::make_shared<SendDataModel>(); }
  static std::shared_ptr<SendDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, groupId, setGroupId);
  PUX_PROPERTY(std::string, msgId, setMsgId);
  PUX_PROPERTY(std::string, sendTime, setSendTime);
};
