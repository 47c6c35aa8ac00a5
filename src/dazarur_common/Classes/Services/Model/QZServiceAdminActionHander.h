#pragma once
// Account registration and activation through the public administration
// services under "/admin/", all sent without authorisation.
//
// Results: "registerAccount" a bool (YES only for a valid answer whose
// "success" is true); the others the answer's platform::Value, or nil.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceAdminActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/admin/"; }
  static std::shared_ptr<QZServiceAdminActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();
};
