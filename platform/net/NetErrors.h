/*
 * Defines two separate sets of error numbers, each with its own domain string, and a helper that
 * builds errors of the first set. A code means something only together with its domain.
 */
#pragma once
// Failure codes of the request facade and the phone's URL error numbers of the
// session facade.
#include "platform/core/Error.h"

namespace platform::net {

inline constexpr const char* kRequestErrorDomain = "NetworkRequestErrorDomain";

// HttpRequest.h cites these by number, such as 2 for a time-out, so renumbering changes what
// callers see.
enum RequestErrorType {
  kConnectionFailureErrorType = 1,
  kRequestTimedOutErrorType = 2,
  kAuthenticationErrorType = 3,
  kRequestCancelledErrorType = 4,
  kUnableToCreateRequestErrorType = 5,
  kInternalErrorWhileBuildingRequestType = 6,
  kInternalErrorWhileApplyingCredentialsType = 7,
  kFileManagementError = 8,
  kTooMuchRedirectionErrorType = 9,
  kUnhandledExceptionError = 10,
  kCompressionError = 11,
};

inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

enum URLErrorCode {
  kURLErrorCancelled = -999,
  kURLErrorBadURL = -1000,
  kURLErrorTimedOut = -1001,
  kURLErrorCannotFindHost = -1003,
  kURLErrorCannotConnectToHost = -1004,
  kURLErrorNetworkConnectionLost = -1005,
  kURLErrorNotConnectedToInternet = -1009,
  kURLErrorBadServerResponse = -1011,
  kURLErrorCannotDecodeContentData = -1016,
  kURLErrorFileDoesNotExist = -1100,
};

// The domain is fixed, yet the int parameter also accepts a URLErrorCode, which would then be
// filed under the wrong domain.
inline Error requestError(int code, std::string description) {
  return Error::make(kRequestErrorDomain, code, std::move(description));
}

}  // namespace platform::net
