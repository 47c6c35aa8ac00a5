/*
 * Reads "signed" into tosTag; input that is not a dictionary gives a record whose tosTag stays 0.
 */
#include "lorvist_common/net/AuthTOSDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<AuthTOSDataModel> AuthTOSDataModel::init() { return std::make_shared<AuthTOSDataModel>(); }

std::shared_ptr<AuthTOSDataModel> AuthTOSDataModel::initWithDictionary(const platform::Value& dict) {
  auto answer = init();
  if (dictionaryOf(dict)) applyInt(dict, "signed", answer->tosTag());
  return answer;
}
