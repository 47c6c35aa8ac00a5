/*
 * Copies the keys of a version answer into a record, which is returned with its defaults when the
 * input is not a dictionary.
 */
#include "lorvist_common/net/CheckVersionDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<CheckVersionDataModel> CheckVersionDataModel::init() { return std::make_shared<CheckVersionDataModel>(); }

std::shared_ptr<CheckVersionDataModel> CheckVersionDataModel::initWithDictionary(const platform::Value& dict) {
  auto version = init();
  if (!dictionaryOf(dict)) return version;
  applyInt(dict, "updateFlag", version->updateFlag());
  // Key and accessor differ in case: "newVersion" fills newversion.
  applyText(dict, "newVersion", version->newversion());
  applyText(dict, "iosURL", version->iosURL());
  applyText(dict, "message", version->message());
  applyText(dict, "updateNote", version->updateNote());
  return version;
}
