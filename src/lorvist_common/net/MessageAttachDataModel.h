/*
 * Pairs a notice record with the line records it holds. The lines are shared pointers in a vector
 * that is empty, not null, when there are none.
 */
#pragma once
// Parameters of an attachment or approval notice (type 5) and its lines.
#include "lorvist_common/net/PUXBaseDataModel.h"

class MessageAttachEachDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageAttachEachDataModel> init();
  static std::shared_ptr<MessageAttachEachDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, name, setName);
  PUX_PROPERTY(std::string, value, setValue);
  PUX_PROPERTY(std::string, appId, setAppId);
};

// Both this record and its lines have an appId, each read from the "appid" of its own dictionary.
class MessageAttachDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageAttachDataModel> init();
  static std::shared_ptr<MessageAttachDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::vector<std::shared_ptr<MessageAttachEachDataModel>>, attach, setAttach);
  PUX_PROPERTY(int, attachCount, setAttachCount) = 0;
  PUX_PROPERTY(std::string, billId, setBillId);
  PUX_PROPERTY(std::string, appId, setAppId);
};
