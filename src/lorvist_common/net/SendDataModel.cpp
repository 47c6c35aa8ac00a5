/*
 * Reads the three text fields of a send answer; anything but a dictionary gives a model with
 * defaults.
 */
#include "lorvist_common/net/SendDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<SendDataModel> SendDataModel::initWithDictionary(const platform::Value& dict) {
  auto m = init();
  if (!dictionaryOf(dict)) return m;
  applyText(dict, "groupId", m->groupId());
  applyText(dict, "msgId", m->msgId());
  applyText(dict, "sendTime", m->sendTime());
  return m;
}
