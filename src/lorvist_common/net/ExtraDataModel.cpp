/*
 * Parses the sign-in extras, handing "user" and "pubAccount" to their own models. Either pointer
 * stays null when its key is not present, so callers must check both; orgTree starts as false.
 */
#include "lorvist_common/net/ExtraDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<ExtraDataModel> ExtraDataModel::init() { return std::make_shared<ExtraDataModel>(); }

std::shared_ptr<ExtraDataModel> ExtraDataModel::initWithDictionary(const platform::Value& dict) {
  auto extra = init();
  if (!dictionaryOf(dict)) return extra;
  if (const Value* user = presentValue(dict, "user")) extra->setUser(PersonDataModel::initWithDictionary(*user));
  if (const Value* pub = presentValue(dict, "pubAccount")) {
    extra->setPubAccount(PubAccountListDataModel::initWithDictionary(*pub));
  }
  applyText(dict, "grammarId", extra->grammarId());
  applyBool(dict, "orgTree", extra->orgTree());
  return extra;
}
