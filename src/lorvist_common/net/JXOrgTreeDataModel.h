#pragma once
// One node of the organisation tree: its child departments and its own members.
#include "lorvist_common/net/PersonSimpleDataModel.h"

class JXOrgChildrenDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<JXOrgChildrenDataModel> init();
  static std::shared_ptr<JXOrgChildrenDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, orgId, setOrgId);
  PUX_PROPERTY(std::string, orgName, setOrgName);
  // Only shown: kept as text whether it comes as text or as a number.
  PUX_PROPERTY(std::string, personCount, setPersonCount);
};

class JXOrgTreeDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<JXOrgTreeDataModel> init();
  static std::shared_ptr<JXOrgTreeDataModel> initWithDictionary(const platform::Value& dict);

  bool isRootOrganization() const { return orgId().empty() && parentId().empty(); }
  bool isLeafOrganization() const { return !children() || children()->empty(); }

  PUX_PROPERTY(std::string, orgId, setOrgId);
  PUX_PROPERTY(std::string, orgName, setOrgName);
  PUX_PROPERTY(std::string, parentId, setParentId);
  // None unless the answer had a list.
  PUX_PROPERTY(std::optional<std::vector<std::shared_ptr<JXOrgChildrenDataModel>>>, children, setChildren);
  // The persons placed directly in this node (records, despite the name).
  PUX_PROPERTY(std::optional<std::vector<std::shared_ptr<PersonSimpleDataModel>>>, personIds, setPersonIds);
};
