#pragma once
// The outcome of a finished or failed request wrapper, read from its HTTP
// request: status, headers, body as bytes, text or JSON.
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class QZRequestWrapper;
class QZResponseDiagnosis;

class QZResponseWrapper : public std::enable_shared_from_this<QZResponseWrapper> {
 public:
  static std::shared_ptr<QZResponseWrapper> initWithRequestWrapper(const std::shared_ptr<QZRequestWrapper>& request);

  // 0 when no answer arrived.
  int statusCode() const;
  bool isValidResponse() const;
  bool isNetworkUnavailable() const { return statusCode() == 0; }
  // The HTTP client's cancel error (code 4).
  bool isCancelled() const;
  // The HTTP client's time-out error (code 2): the request went out and no
  // answer came in time.
  bool isTimedOut() const;
  std::optional<std::string> getResponseHeader(const std::string& name) const;
  std::map<std::string, std::string> getResponseHeaderFields() const;
  std::string responseAsString() const;
  platform::Data responseData() const;
  // An object or array; nothing below 200 or when the body is no JSON.
  std::optional<platform::Value> responseAsJSONObject() const;
  // Nothing for a valid response.
  std::shared_ptr<QZResponseDiagnosis> responseDiagnosis();

  const std::shared_ptr<QZRequestWrapper>& requestWrapper() const { return requestWrapper_; }

 private:
  bool failedWithRequestError(int code) const;
  std::shared_ptr<QZRequestWrapper> requestWrapper_;
};
