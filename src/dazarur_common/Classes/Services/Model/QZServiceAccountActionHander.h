#pragma once
// The signed user's own account under "/account/".
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"

class QZUser;

class QZServiceAccountActionHander : public QZServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/account/"; }
  static std::shared_ptr<QZServiceAccountActionHander> init();
  static constexpr const char* kVerifyCredentialsSuffix = "account/verify_credentials.json";
  void verifyCredentials(const InvokerPtr& invoker);
  // The user of a valid answer holding a JSON object; nothing otherwise.
  static std::shared_ptr<QZUser> _parseAsUser(const std::shared_ptr<QZResponseWrapper>& response);
};
