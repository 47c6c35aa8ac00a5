#pragma once
// The OAuth token requests under "/auth/": "accessToken" is the xAuth
// sign-in (POST "oauth/access_token", authorised with the consumer pair).
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"

class QZServiceAuthActionHander : public QZServiceActionHander {
 public:
  static constexpr const char* kAccessTokenSuffix = "oauth/access_token";

  static const char* supportedServiceActionPath() { return "/auth/"; }
  static std::shared_ptr<QZServiceAuthActionHander> init();

  void accessToken(const InvokerPtr& invoker);
  // The token pair of a valid answer's body; nothing otherwise.
  static std::shared_ptr<class QZAuthToken> _parseAsAuthToken(const std::shared_ptr<QZResponseWrapper>& response);
};
