#pragma once
// The account's e-mail configuration under "/rest/", on the REST base URL
// (never under the community). Results: the JSON of a valid answer as a
// platform::Value, nil otherwise.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZEmailConfigureActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/rest/"; }
  static std::shared_ptr<QZEmailConfigureActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();
};
