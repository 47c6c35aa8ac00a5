/*
 * Gives a read-only view of a request wrapper's HTTP request. Nothing is cached: status, headers
 * and body are fetched from the request at every call, so the answers follow its current state.
 * Without a request wrapper the methods fall back to neutral values: status 0, no headers, an
 * empty body. A response outside 200 to 299 can produce a QZResponseDiagnosis, which reads the
 * status and the JSON back through this object.
 */
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "platform/core/Format.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"

namespace {
constexpr const char* kResponseWrapperTag = "QZResponseWrapper";
}

std::shared_ptr<QZResponseWrapper> QZResponseWrapper::initWithRequestWrapper(
    const std::shared_ptr<QZRequestWrapper>& request) {
  auto r = std::make_shared<QZResponseWrapper>();
  r->requestWrapper_ = request;
  return r;
}

int QZResponseWrapper::statusCode() const {
  if (!requestWrapper_) return 0;
  return requestWrapper_->getHttpRequest()->responseStatusCode();
}

bool QZResponseWrapper::isValidResponse() const {
  const int s = statusCode();
  return s >= 200 && s <= 299;
}

// The domain is compared as well as the code, because an error code has a meaning only within its
// domain: a 4 from elsewhere is not a cancel.
bool QZResponseWrapper::failedWithRequestError(int code) const {
  if (!requestWrapper_) return false;
  const auto& error = requestWrapper_->getHttpRequest()->error();
  return error && error->domain == platform::net::kRequestErrorDomain && error->code == code;
}

bool QZResponseWrapper::isCancelled() const { return failedWithRequestError(platform::net::kRequestCancelledErrorType); }

bool QZResponseWrapper::isTimedOut() const { return failedWithRequestError(platform::net::kRequestTimedOutErrorType); }

std::optional<std::string> QZResponseWrapper::getResponseHeader(const std::string& name) const {
  if (!requestWrapper_) return std::nullopt;
  for (const auto& [k, v] : requestWrapper_->getHttpRequest()->responseHeaders())
    if (k == name) return v;
  return std::nullopt;
}

std::map<std::string, std::string> QZResponseWrapper::getResponseHeaderFields() const {
  std::map<std::string, std::string> out;
  if (!requestWrapper_) return out;
  for (const auto& [k, v] : requestWrapper_->getHttpRequest()->responseHeaders()) out[k] = v;
  return out;
}

std::string QZResponseWrapper::responseAsString() const {
  return requestWrapper_ ? requestWrapper_->getHttpRequest()->responseString() : "";
}

platform::Data QZResponseWrapper::responseData() const {
  return requestWrapper_ ? requestWrapper_->getHttpRequest()->responseData() : platform::Data();
}

std::optional<platform::Value> QZResponseWrapper::responseAsJSONObject() const {
  const int status = statusCode();
  // Error statuses go on to the parser, because the diagnosis of a 403 or 500 looks for "code" and
  // "reason" in its body. Status 0, no answer, stops here.
  if (status < 200) return std::nullopt;
  auto parsed = platform::json::parse(responseData().view());
  // Anything above exactly 200 is logged, even a 201, but its parsed body is still returned.
  if (status > 200)
    platform::log::debug(kResponseWrapperTag, platform::format("[%d] %s httprequest not normal: \nresponseAsString:%@",
                                                {__LINE__, __func__, "(body left out)"}));
  if (!parsed) {
    platform::log::debug(kResponseWrapperTag, platform::format("[%d] %s Can not build json object with error:%@",
                                                {__LINE__, __func__, "not a JSON text"}));
    return std::nullopt;
  }
  // A bare scalar such as 42 or null is valid JSON but has no keys or items, so it counts as no
  // answer.
  if (!parsed->is_object() && !parsed->is_array()) return std::nullopt;
  return parsed;
}

std::shared_ptr<QZResponseDiagnosis> QZResponseWrapper::responseDiagnosis() {
  if (isValidResponse()) return nullptr;
  // The diagnosis takes a strong reference to this wrapper, so the wrapper must already be held by
  // a shared_ptr, as initWithRequestWrapper arranges. A new diagnosis is built at each call and
  // not stored, which avoids an ownership ring.
  return QZResponseDiagnosis::initWithResponseWrapper(shared_from_this());
}
