#pragma once
// The signed-in user's own account under "/account/": profile and avatar,
// credential checks, the public password-reset and registration-code flow,
// setting a password and asking whether one is set.
//
// Results: the four user services give std::shared_ptr<QZUser> (nil for an
// invalid or non-object answer); the six password and registration services
// the answer's platform::Value; the avatar download never completes.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZUser;

class QZServiceAccountActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/account/"; }
  static std::shared_ptr<QZServiceAccountActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  static std::shared_ptr<QZUser> _parseAsUser(const QZServiceAnswer& answer);
};
