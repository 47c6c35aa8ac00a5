/*
 * Builds the sign-in record in two steps: the inherited applyLoginKeys, then a nested parse of
 * "extraData". Input that is not a dictionary gives an untouched record, not null.
 */
#include "lorvist_common/net/ContactLoginDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<ContactLoginDataModel> ContactLoginDataModel::init() {
  return std::make_shared<ContactLoginDataModel>();
}

std::shared_ptr<ContactLoginDataModel> ContactLoginDataModel::initWithDictionary(const platform::Value& dict) {
  auto login = init();
  if (!dictionaryOf(dict)) return login;
  login->applyLoginKeys(dict);
  if (const Value* extra = presentValue(dict, "extraData")) login->setExtraData(ExtraDataModel::initWithDictionary(*extra));
  return login;
}
