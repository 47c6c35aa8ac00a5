/*
 * Reads an attachment notice and its lines. The outer reader passes the "attach" list through
 * recordsOf, which yields MessageAttachEachDataModel records; non-dictionary input gives a default
 * record at either level.
 */
#include "lorvist_common/net/MessageAttachDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<MessageAttachEachDataModel> MessageAttachEachDataModel::init() {
  return std::make_shared<MessageAttachEachDataModel>();
}

std::shared_ptr<MessageAttachEachDataModel> MessageAttachEachDataModel::initWithDictionary(const platform::Value& dict) {
  auto line = init();
  if (!dictionaryOf(dict)) return line;
  applyText(dict, "name", line->name());
  applyText(dict, "value", line->value());
  applyText(dict, "appid", line->appId());
  return line;
}

std::shared_ptr<MessageAttachDataModel> MessageAttachDataModel::init() {
  return std::make_shared<MessageAttachDataModel>();
}

std::shared_ptr<MessageAttachDataModel> MessageAttachDataModel::initWithDictionary(const platform::Value& dict) {
  auto param = init();
  if (!dictionaryOf(dict)) return param;
  // Without a usable list the vector stays empty.
  if (auto lines = recordsOf<MessageAttachEachDataModel>(dict, "attach")) param->setAttach(std::move(*lines));
  // Taken from its own key, not counted from the lines, so it can differ from the size of attach.
  applyInt(dict, "attachCount", param->attachCount());
  applyText(dict, "billId", param->billId());
  applyText(dict, "appid", param->appId());
  return param;
}
