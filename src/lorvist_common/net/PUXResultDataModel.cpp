/*
 * Turns a server answer into a result record and tests whether a value has the envelope's shape.
 * The two are independent: the factory accepts a dictionary lacking some keys and does not run the
 * test.
 */
#include "lorvist_common/net/PUXResultDataModel.h"

using namespace PUXRecordReading;

namespace {
const char* const kEnvelopeKeys[] = {"success", "error", "errorCode", "data"};
}

std::shared_ptr<PUXResultDataModel> PUXResultDataModel::init() { return std::make_shared<PUXResultDataModel>(); }

std::shared_ptr<PUXResultDataModel> PUXResultDataModel::initWithDictionary(const platform::Value& dict) {
  auto result = init();
  // A non-dictionary yields the defaults: success false, errorCode 1 and the default error text,
  // so it reads as a failure.
  if (!dictionaryOf(dict)) return result;
  if (const Value* data = presentValue(dict, "data")) result->setData(*data);
  applyText(dict, "error", result->error());
  applyInt(dict, "errorCode", result->errorCode());
  applyBool(dict, "success", result->success());
  return result;
}

bool PUXResultDataModel::isPUXResultDataModelClass(const platform::Value& object) {
  if (!object.is_object()) return false;
  for (const char* key : kEnvelopeKeys) {
    if (!platform::find(object, key)) return false;
  }
  return true;
}
