/*
 * Reads a shared link's fields from a dictionary into a record of strings. Non-dictionary input
 * gives a record with all strings empty.
 */
#include "lorvist_common/net/MessageShareNewsDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<MessageShareNewsDataModel> MessageShareNewsDataModel::init() {
  return std::make_shared<MessageShareNewsDataModel>();
}

std::shared_ptr<MessageShareNewsDataModel> MessageShareNewsDataModel::initWithDictionary(const platform::Value& dict) {
  auto link = init();
  if (!dictionaryOf(dict)) return link;
  applyText(dict, "appId", link->appId());
  applyText(dict, "appName", link->appName());
  applyText(dict, "title", link->title());
  applyText(dict, "content", link->content());
  applyText(dict, "thumbUrl", link->thumbUrl());
  applyText(dict, "webpageUrl", link->webpageUrl());
  // Separate from appId above: the link can carry both ids, each under its own key.
  applyText(dict, "lightAppId", link->lightAppId());
  return link;
}
