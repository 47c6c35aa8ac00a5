/*
 * Reads the single key "iosURL" into a record; input that is not a dictionary gives an empty URL,
 * not null.
 */
#include "lorvist_common/net/AuthVersionLowDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<AuthVersionLowDataModel> AuthVersionLowDataModel::init() {
  return std::make_shared<AuthVersionLowDataModel>();
}

std::shared_ptr<AuthVersionLowDataModel> AuthVersionLowDataModel::initWithDictionary(const platform::Value& dict) {
  auto answer = init();
  if (dictionaryOf(dict)) applyText(dict, "iosURL", answer->iosURL());
  return answer;
}
