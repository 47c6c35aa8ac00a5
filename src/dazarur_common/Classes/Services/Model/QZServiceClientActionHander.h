#pragma once
// The client's own records on the server under "/client/": the share
// notice, the push device token, the user's applications and an
// application's access parameter.
//
// Results: "shareUpdates", "storeDevice" and "removeDevice" always nil (the
// caller reads the response wrapper); "userApplications" a
// QZCompositeParser::List<QZApplication>; "applicationAccessToken" the
// std::string under "auth_param". "uploadCrashReport" sends nothing;
// "checkUpdates" sets no URL, so its request is dropped and never completes.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceClientActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/client/"; }
  static std::shared_ptr<QZServiceClientActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();
};
