/*
 * Turns the logo answer into a record, leaving the image as undecoded Base64 text. Input that is
 * not a dictionary gives an empty record, not null.
 */
#include "lorvist_common/net/CustomerLogoDownloadDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<CustomerLogoDownloadDataModel> CustomerLogoDownloadDataModel::init() {
  return std::make_shared<CustomerLogoDownloadDataModel>();
}

std::shared_ptr<CustomerLogoDownloadDataModel> CustomerLogoDownloadDataModel::initWithDictionary(
    const platform::Value& dict) {
  auto logo = init();
  if (!dictionaryOf(dict)) return logo;
  applyText(dict, "logo", logo->logo());
  applyText(dict, "lastUpdateTime", logo->lastUpdateTime());
  return logo;
}
