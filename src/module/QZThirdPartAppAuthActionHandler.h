#pragma once
// Another application opens the module by URL to let the user authorise
// it: "dazarur://auth?source=…&third_token=…" (or "dazarur4ipad",
// "qzweiboavailable"), with a token of that application or a user name.
// The URL is outside input: its parameters are only read into the query,
// kept in memory, and never logged (a token or password in it stays out of
// every log line and file).
#include "module/QZAbstractActionHandler.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZResponseWrapper;

class QZThirdPartAppAuthActionHandler : public QZAbstractActionHandler {
 public:
  static std::shared_ptr<QZThirdPartAppAuthActionHandler> init() {
    return std::make_shared<QZThirdPartAppAuthActionHandler>();
  }
  static std::shared_ptr<QZThirdPartAppAuthActionHandler> initWithQuery(std::shared_ptr<QZQuery> query);

  // An empty query for no URL or a text that is no URL.
  static std::shared_ptr<QZQuery> toQueryWithOpenURL(const std::optional<std::string>& url);
  static bool isSupportSchema(const std::optional<std::string>& scheme);
  static bool isSupportHost(const std::optional<std::string>& host);

  // A supported scheme and host, and a token or a user name.
  bool validate() override;
  bool execute() override { return validate(); }

  // The user message for a failed authorisation request; `canRetry`, when
  // given, says whether trying again may help.
  static std::string messageForAuthorizeDidFailResponseCanRetry(const std::shared_ptr<QZResponseWrapper>& response,
                                                                bool* canRetry);
  // The same from the answer's status and JSON (status 0: no answer).
  static std::string messageForAuthorizeDidFailStatusJSONCanRetry(int statusCode,
                                                                  const std::optional<platform::Value>& json,
                                                                  bool* canRetry);

  static constexpr const char* kSchemaKey = "schema";
  static constexpr const char* kHostKey = "host";
  static constexpr const char* kSourceKey = "source";
  static constexpr const char* kThirdTokenKey = "third_token";
  static constexpr const char* kCallbackKey = "callback";
  static constexpr const char* kUserNameKey = "user_name";
  static constexpr const char* kPasswordKey = "password";
  static constexpr const char* kAuthHost = "auth";

  static constexpr const char* kPasswordBrokenKey = "USERNAME_OR_PASSWORD_BROKEN";
  static constexpr const char* kTokenExpiredKey = "AUTHORIZATION_TOKEN_DID_EXPIRED";
  static constexpr const char* kUnreachableKey = "NETWORK_ERROR_UNREACHABLE";
  static constexpr const char* kOvertimeKey = "NETWORK_ERROR_OVERTIME";
};
