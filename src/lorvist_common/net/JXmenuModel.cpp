/*
 * Reads menu items from server dictionaries into records. Both readers start from an empty record
 * and return it unchanged when the input is not a dictionary, so callers get a record, not null.
 */
#include "lorvist_common/net/JXmenuModel.h"

using namespace PUXRecordReading;

std::shared_ptr<JXMenuEachModel> JXMenuEachModel::init() { return std::make_shared<JXMenuEachModel>(); }

// The record's ID and appId come from the lower-case keys "id" and "appid".
std::shared_ptr<JXMenuEachModel> JXMenuEachModel::initWithDictionary(const platform::Value& dict) {
  auto item = init();
  if (!dictionaryOf(dict)) return item;
  applyText(dict, "type", item->type());
  applyText(dict, "name", item->name());
  applyText(dict, "key", item->key());
  applyText(dict, "url", item->url());
  applyText(dict, "id", item->ID());
  applyText(dict, "ios", item->ios());
  applyText(dict, "appid", item->appId());
  return item;
}

std::shared_ptr<JXmenuModel> JXmenuModel::init() { return std::make_shared<JXmenuModel>(); }

// Sub-menu entries are stored as the raw list and not turned into JXMenuEachModel here; a "sub" of
// another kind leaves the property null.
std::shared_ptr<JXmenuModel> JXmenuModel::initWithDictionary(const platform::Value& dict) {
  auto item = init();
  if (!dictionaryOf(dict)) return item;
  applyText(dict, "name", item->name());
  applyText(dict, "id", item->ID());
  applyText(dict, "key", item->key());
  applyText(dict, "type", item->type());
  applyText(dict, "url", item->url());
  // Only a list of items is a sub-menu.
  if (const Value* sub = presentValue(dict, "sub"); sub && sub->is_array()) item->setSub(*sub);
  applyText(dict, "ios", item->ios());
  applyText(dict, "appid", item->appId());
  return item;
}
