/*
 * Reads one node of the organisation tree with its direct children and its persons. The children
 * are a lighter type without children of their own, so one answer describes a single level.
 */
#include "lorvist_common/net/JXOrgTreeDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<JXOrgChildrenDataModel> JXOrgChildrenDataModel::init() {
  return std::make_shared<JXOrgChildrenDataModel>();
}

std::shared_ptr<JXOrgChildrenDataModel> JXOrgChildrenDataModel::initWithDictionary(const platform::Value& dict) {
  auto child = init();
  if (!dictionaryOf(dict)) return child;
  applyText(dict, "id", child->orgId());
  applyText(dict, "name", child->orgName());
  // The count may arrive as text or as a number, and both are stored through textOf; any other
  // type leaves the field at its default.
  if (const Value* count = presentValue(dict, "personCount"); count && (count->is_string() || count->is_number())) {
    child->setPersonCount(platform::textOf(*count));
  }
  return child;
}

std::shared_ptr<JXOrgTreeDataModel> JXOrgTreeDataModel::init() { return std::make_shared<JXOrgTreeDataModel>(); }

std::shared_ptr<JXOrgTreeDataModel> JXOrgTreeDataModel::initWithDictionary(const platform::Value& dict) {
  auto node = init();
  if (!dictionaryOf(dict)) return node;
  applyText(dict, "id", node->orgId());
  applyText(dict, "name", node->orgName());
  applyText(dict, "parentId", node->parentId());
  // Both lists are set without a check, so whatever recordsOf gives for a missing key is stored as
  // it is.
  node->setChildren(recordsOf<JXOrgChildrenDataModel>(dict, "children"));
  node->setPersonIds(recordsOf<PersonSimpleDataModel>(dict, "personlist"));
  return node;
}
