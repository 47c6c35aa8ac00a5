/*
 * Copies the keys of a dictionary into an announcement record, each helper writing straight into
 * the field that the accessor returns. Input that is not a dictionary still gives a record, with
 * its fields empty, never null.
 */
#include "lorvist_common/net/AnnountDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<AnnountDataModel> AnnountDataModel::init() { return std::make_shared<AnnountDataModel>(); }

std::shared_ptr<AnnountDataModel> AnnountDataModel::initWithDictionary(const platform::Value& dict) {
  auto annount = init();
  if (!dictionaryOf(dict)) return annount;
  applyText(dict, "annountId", annount->annountId());
  applyText(dict, "groupId", annount->groupId());
  applyText(dict, "annountTitle", annount->annountTitle());
  applyText(dict, "annountContent", annount->annountContent());
  applyText(dict, "issuer", annount->issuer());
  applyText(dict, "startData", annount->startData());
  applyText(dict, "endData", annount->endData());
  return annount;
}
