/*
 * Reads the changed flag and hands the "pubAccount" value to PubAccountList for its own parsing.
 */
#include "lorvist_common/net/NeedUpdateDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<NeedUpdateDataModel> NeedUpdateDataModel::init() { return std::make_shared<NeedUpdateDataModel>(); }

std::shared_ptr<NeedUpdateDataModel> NeedUpdateDataModel::initWithDictionary(const platform::Value& dict) {
  auto answer = init();
  if (!dictionaryOf(dict)) return answer;
  applyBool(dict, "flag", answer->flag());
  // pubAccount stays null when presentValue finds nothing, so check it before use.
  if (const Value* pub = presentValue(dict, "pubAccount")) answer->setPubAccount(PubAccountList::initWithDictionary(*pub));
  return answer;
}
