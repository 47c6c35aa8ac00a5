#pragma once
// Who receives the departments the chooser's web modes chose, and the
// answers a page gets for them.
#include "lorvist_common/net/JXOrgTreeDataModel.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <vector>

class QZChooseOrganizationViewControllerJSBridgeDelegate {
 public:
  using Departments = std::vector<std::shared_ptr<JXOrgChildrenDataModel>>;
  virtual ~QZChooseOrganizationViewControllerJSBridgeDelegate() = default;
  // Not answered: nothing is sent.
  virtual std::optional<bool> selectOrgArray(const Departments&) { return std::nullopt; }
  virtual std::optional<bool> selectDeptsArray(const Departments&) { return std::nullopt; }

  // {"success": "true", "data": {"orgids": [ids in the order of choosing]}}
  static platform::Value selectOrgAnswer(const Departments& chosen);
  // {"success": "true", "data": {"persons": [{"orgId", "name"}, …]}}
  static platform::Value selectDeptsAnswer(const Departments& chosen);
};
