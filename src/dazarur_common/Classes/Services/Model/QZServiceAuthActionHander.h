#pragma once
// The OAuth token requests under "/auth/": "accessToken" is the xAuth
// sign-in (POST "oauth/access_token", authorised with the consumer pair),
// "webLoginToken" the token for a web sign-in. Both give a
// std::shared_ptr<QZAuthToken> read from the body text, or nil. The handler
// installs nothing: the sign-in service does.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZAuthToken;

class QZServiceAuthActionHander : public QZTableServiceActionHander {
 public:
  static constexpr const char* kAccessTokenSuffix = "oauth/access_token";
  static constexpr const char* kWebLoginTokenSuffix = "oauth/weblogin_token";

  static const char* supportedServiceActionPath() { return "/auth/"; }
  static std::shared_ptr<QZServiceAuthActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  // The token pair of a valid answer's body; nothing otherwise.
  static std::shared_ptr<QZAuthToken> _parseAsAuthToken(const QZServiceAnswer& answer);
};
