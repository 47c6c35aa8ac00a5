#pragma once
// Information collection under "/infocollect/": "contact" posts on the
// REST base and gives the JSON of a valid answer; "wifi" sends nothing.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceCollectionActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/infocollect/"; }
  static std::shared_ptr<QZServiceCollectionActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();
};
