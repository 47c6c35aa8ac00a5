/*
 * Builds a POST or GET for a call, sends it asynchronously and turns the answer into a result, an
 * error code and a callback. Both entry points put the request in httpRequest_ and go through
 * startRequestWithHeaderTimeout, which adds headers, limits and signature and keeps the request in
 * pending_ until it finishes or fails. Outcomes, including arguments refused before sending, meet
 * in performWithErrorCodeObjcet, which stores the error state, logs and calls the action. A client
 * must be owned by a shared_ptr, because reporting calls shared_from_this. The user agents and the
 * failure count are shared by the whole process.
 */
#include "lorvist_common/net/PUXConnect.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "lorvist_common/tool/PUXUtils.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Encoding.h"
#include "platform/core/Json.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"
#include "platform/net/OAuth1.h"

#include <cstdio>
#include <mutex>

using platform::Value;
using platform::net::HttpRequest;

namespace {

constexpr const char* kClientAppId = "10200";
constexpr const char* kClientVersion = "4.4.4";
constexpr const char* kAppConfigBaseURLInfoKey = "PUXAppConfigBaseURL";

// The two process-wide agents; written on the main thread only.
struct UserAgents {
  // Empty means not made yet; set-up, setUAWithAppIdName and userAgent fill it on demand.
  std::string base;
  // Empty means not set; userAgent then falls back to the base, and a GET carries no "ua" at all.
  std::string extended;
};
// A function-local static is made on first use, so it does not depend on the order in which
// globals are initialised.
UserAgents& agents() {
  static UserAgents a;
  return a;
}
// The bool exists only so that the lambda runs during static initialisation and registers the
// reset.
[[maybe_unused]] const bool connectRegistered = [] {
  platform::testing::registerSingletonReset("PUXConnect.userAgent", [] { agents() = UserAgents(); });
  return true;
}();

// Requests failing one after another (the back end down, every poll
// failing): the terminal hears of the first failure and of the first
// success after them, with their count; the rest are debug lines. The file
// log keeps every failure.
struct FailureRun {
  std::mutex mutex;
  // One count for all clients, guarded by the mutex. Calls that end with code 13 before anything
  // is sent count too.
  long failed = 0;
};
FailureRun& failureRun() {
  static FailureRun r;
  return r;
}
[[maybe_unused]] const bool failureRunRegistered = [] {
  platform::testing::registerSingletonReset("PUXConnect.failureRun", [] {
    std::lock_guard lock(failureRun().mutex);
    failureRun().failed = 0;
  });
  return true;
}();

// The lock covers only the counter and is released before logging. Three failures in a row give
// one warning and two debug lines, and the next success then reports "after 3 failed requests".
void tellFailure(const std::string& line) {
  long failed;
  {
    std::lock_guard lock(failureRun().mutex);
    failed = ++failureRun().failed;
  }
  if (failed == 1) platform::log::warning("PUXConnect", line + " (requests are failing; told again once one succeeds)");
  else platform::log::debug("PUXConnect", line);
}

// Reading and zeroing the count under one lock means that two successes arriving together cannot
// both report the same run.
void tellSuccess(const std::string& action) {
  long failed;
  {
    std::lock_guard lock(failureRun().mutex);
    failed = failureRun().failed;
    failureRun().failed = 0;
  }
  if (failed > 0)
    platform::log::info("PUXConnect", "action:(" + action + ") succeeded again after " + std::to_string(failed) +
                                             (failed == 1 ? " failed request" : " failed requests"));
}

void logInfo(const std::string& message, int line) {
  PUXLogger::sharedLogger()->infoInFileInLine(message, "PUXConnect::requestFinished", line);
}

bool isBytes(const Value& v) { return v.is_binary(); }
platform::Data bytesOf(const Value& v) { return platform::Data(std::vector<uint8_t>(v.get_binary().begin(), v.get_binary().end())); }

// A form field's text: strings as they are, numbers in decimal, the rest as JSON.
std::string fieldText(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  // Form fields and header values both come through here, so a nested object travels as JSON text
  // inside a single field; if it cannot be written, the text is empty.
  if (v.is_object() || v.is_array()) return platform::json::write(v, platform::json::Style::Pretty).value_or("");
  return platform::textOf(v);
}

}  // namespace

PUXConnect::PUXConnect() = default;

PUXConnect::~PUXConnect() {
  // Finished and failed requests have already been taken out by forget, so only those still
  // waiting are cancelled.
  for (auto& r : pending_) r->clearDelegatesAndCancel();
}

std::shared_ptr<PUXConnect> PUXConnect::init() {
  // The constructor is protected, which std::make_shared cannot reach.
  auto c = std::shared_ptr<PUXConnect>(new PUXConnect);
  c->setUpWithTargetActionConnectionFlags(nullptr, {}, {});
  return c;
}

std::shared_ptr<PUXConnect> PUXConnect::initWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  return initWithTargetActionConnectionFlags(std::move(target), std::move(action), {});
}

std::shared_ptr<PUXConnect> PUXConnect::initWithTargetActionConnectionFlags(std::shared_ptr<void> target,
                                                                           PUXAction action, _PUXConnectFlags flags) {
  auto c = std::shared_ptr<PUXConnect>(new PUXConnect);
  c->setUpWithTargetActionConnectionFlags(std::move(target), std::move(action), flags);
  return c;
}

void PUXConnect::setUpWithTargetActionConnectionFlags(std::shared_ptr<void> target, PUXAction action,
                                                      _PUXConnectFlags flags) {
  // The device's system and model do not change while the program runs:
  // the agent is made once (again after a reset of the shared state).
  if (agents().base.empty()) agents().base = baseUserAgent();
  hasTarget_ = target != nullptr;
  // Held weakly: the client does not keep its target alive, and the callback is skipped once the
  // target is gone.
  target_ = target;
  action_ = std::move(action);
  connectFlags_ = flags;
  hasError_ = false;
  errorCode_ = 0;
}

std::string PUXConnect::baseUserAgent() {
  auto& device = platform::device::Device::currentDevice();
  return std::string(kClientAppId) + "/" + kClientVersion + ";" + device.systemName() + " " + device.systemVersion() +
         ";Apple;" + UIDevice_Additions::platform();
}

void PUXConnect::setUAWithAppIdName(int appId, const std::optional<std::string>& name) {
  if (appId < 0 || !name) return;
  if (agents().base.empty()) agents().base = baseUserAgent();
  // Built from the base each time, so a second call replaces the earlier suffix and does not add
  // to it. Id 101 with name "x" gives the base followed by ";101/x"; 0 is an accepted id.
  agents().extended = agents().base + ";" + std::to_string(appId) + "/" + *name;
}

std::string PUXConnect::extendedUserAgent() { return agents().extended; }

void PUXConnect::restoreExtendedUserAgent(std::string agent) { agents().extended = std::move(agent); }

std::string PUXConnect::userAgent() {
  if (!agents().extended.empty()) return agents().extended;
  if (agents().base.empty()) agents().base = baseUserAgent();
  return agents().base;
}

std::string PUXConnect::appConfigBaseURL() {
  const Value* v = platform::find(platform::Bundle::mainBundle()->infoDictionary(), kAppConfigBaseURLInfoKey);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

Value PUXConnect::checkNullOrNil(const std::optional<Value>& object) {
  if (!object || object->is_null()) return "";
  return *object;
}

void PUXConnect::postBodyHeaderTimeout(const std::string& path, const std::optional<Value>& body,
                                       const std::optional<Value>& header, double timeout) {
  bool none = !body || body->is_null();
  if (!none && !body->is_object() && !isBytes(*body)) {
    // A list, text or number as body ends here. The action runs before this call returns, so a
    // caller must be ready for its callback straight away.
    performWithErrorCodeObjcet(13, {});
    return;
  }
  if (path == kAppConfigPath) {
    std::string configured = appConfigBaseURL();
    // The configured address stays in baseUrlString_, so later calls on the same client use it
    // too.
    if (!configured.empty()) baseUrlString_ = configured;
  }
  // No slash is added between the two: base "b/" with path "x" gives "b/x", but base "b" gives
  // "bx".
  std::string url = connectFlags_._connectType == 1 ? baseUrlString_ + path : baseUrlString_;
  httpRequest_ = HttpRequest::requestWithURL(url);
  httpRequest_->setRequestMethod("POST");
  httpRequest_->setShouldAttemptPersistentConnection(true);

  if (none) {
    buildJSONRequestWithBody(Value{{"ua", userAgent()}});
  } else if (isBytes(*body)) {
    Value fields = {{"ua", userAgent()}};
    if (connectFlags_._connectType == 0) fields["url"] = path;
    // Bare bytes have no key of their own, so they are sent under "data".
    buildMutilPartRequestWithBodyData(fields, Value{{"data", *body}});
  } else {
    Value fields = Value::object();
    if (path != kMoveOrgPath) fields["ua"] = userAgent();
    if (connectFlags_._connectType == 0) fields["url"] = path;
    Value parts = Value::object();
    // The body's entries are copied after "ua" and "url", so an entry with one of those names
    // replaces the value set above. Only top-level values are tested for bytes.
    for (const auto& [k, v] : body->items()) {
      if (isBytes(v)) parts[k] = v;
      else fields[k] = v;
    }
    // JSON has no form for raw bytes, so a single bytes value turns the whole request into
    // multipart, with the other entries as text fields.
    if (parts.empty()) buildJSONRequestWithBody(fields);
    else buildMutilPartRequestWithBodyData(fields, parts);
  }
  startRequestWithHeaderTimeout(header, timeout);
}

void PUXConnect::getParamsHeaderTimeout(const std::string& path, const std::optional<Value>& params,
                                        const std::optional<Value>& header, double timeout) {
  auto logger = PUXLogger::sharedLogger();
  if (baseUrlString_.empty()) {
    logger->errorInFileInLine("baseUrlString is null or nil.", "PUXConnect::getParamsHeaderTimeout", __LINE__);
    performWithErrorCodeObjcet(13, {});
    return;
  }
  if (path.empty()) {
    logger->errorInFileInLine("urlStr is null or nil.", "PUXConnect::getParamsHeaderTimeout", __LINE__);
    performWithErrorCodeObjcet(13, {});
    return;
  }
  // A GET puts the path on the base URL whatever the connect type is, unlike a POST.
  std::string url = baseUrlString_ + path;
  bool withParams = params && params->is_object();
  if (withParams) {
    url += "?";
    bool first = true;
    for (const auto& [k, v] : params->items()) {
      std::string text;
      if (v.is_string()) text = v.get<std::string>();
      else if (v.is_number() || v.is_boolean()) text = platform::textOf(v);
      else if (v.is_object() || v.is_array()) text = platform::json::write(v, platform::json::Style::Pretty).value_or("");
      else {
        // Null and bytes have no query form. One such value ends the whole call with nothing sent;
        // it is not just left out.
        performWithErrorCodeObjcet(13, {});
        return;
      }
      if (!first) url += "&";
      first = false;
      // Keys are encoded too: a key from outside input must not break the query.
      url += PUXUtils::urlEncode(k) + "=" + PUXUtils::urlEncode(text);
    }
  }
  // The agent opens the query when there are no parameters and follows them otherwise: path "p"
  // gives "p?ua=..." alone and "p?id=7&ua=..." with id 7.
  if (!agents().extended.empty()) url += std::string(withParams ? "&" : "?") + "ua=" + PUXUtils::urlEncode(agents().extended);
  // Only the path reaches the log: the query may carry what the caller passed.
  logger->infoInFileInLine("url:" + baseUrlString_ + path, "PUXConnect::getParamsHeaderTimeout", __LINE__);
  httpRequest_ = HttpRequest::requestWithURL(url);
  httpRequest_->setRequestMethod("GET");
  httpRequest_->setShouldAttemptPersistentConnection(true);
  startRequestWithHeaderTimeout(header, timeout);
}

void PUXConnect::buildJSONRequestWithBody(const Value& body) {
  std::string text = body.is_object() ? platform::json::write(body, platform::json::Style::Pretty).value_or("{}") : "{}";
  httpRequest_->setPostBody(platform::Data::fromString(text));
  httpRequest_->addRequestHeader("Content-Type", "application/json");
}

void PUXConnect::buildMutilPartRequestWithBodyData(const Value& fields, const Value& parts) {
  httpRequest_->setPostFormat(platform::net::PostFormat::Multipart);
  for (const auto& [k, v] : fields.items()) httpRequest_->addPostValueForKey(fieldText(v), k);
  for (const auto& [k, v] : parts.items())
    httpRequest_->addDataForKey(bytesOf(v), "file", "application/octet-stream", k);
}

void PUXConnect::startRequestWithHeaderTimeout(const std::optional<Value>& header, double timeout) {
  httpRequest_->setTimeOutSeconds(timeout <= 0 ? kDefaultTimeout : timeout);
  if (maxResponseLength_ > 0) httpRequest_->setMaxResponseLength(maxResponseLength_);
  if (header && header->is_object())
    for (const auto& [k, v] : header->items()) httpRequest_->addRequestHeader(k, fieldText(v));
  httpRequest_->setAllowCompressedResponse(connectFlags_._compressedResponseType == 0);
  httpRequest_->setShouldCompressRequestBody(connectFlags_._compressedRequestType == 1);
  // OAuth 1 signatures cover the method, the URL and its parameters, so these must be final before
  // this step; changing them afterwards would make the signature wrong.
  if (connectFlags_.needOAuth && connectOAuthInfo_) {
    platform::net::OAuth1::signRequest(*httpRequest_, connectOAuthInfo_->consumerKey(),
                                       connectOAuthInfo_->consumerSecret(), connectOAuthInfo_->oauthToken(),
                                       connectOAuthInfo_->oauthTokenSecret());
  }
  // The request gets only a weak reference, so one in flight does not keep a dropped client alive.
  httpRequest_->setDelegate(weak_from_this());
  // Listed before it starts, so that the destructor can cancel it from the first moment and forget
  // finds it when it ends.
  pending_.push_back(httpRequest_);
  httpRequest_->startAsynchronous();
}

void PUXConnect::forget(const std::shared_ptr<HttpRequest>& request) {
  // Cut off first, so that nothing more from this request is reported to the client.
  request->setDelegate({});
  std::erase(pending_, request);
}

PUXConnectResult PUXConnect::resultFromAnswer(int status, const std::optional<std::string>& contentType,
                                              const platform::Data& body, int& code) {
  PUXConnectResult result;
  // The status wins over the body: a 404 with a JSON body gives code 404 and an empty result.
  if (status >= 400) {
    code = status;
    return result;
  }
  // An answer without a content type is read as JSON. Lower-casing and searching for a substring
  // let "Application/JSON; charset=utf-8" match as well.
  std::string type = contentType.value_or("application/json");
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (type.find("application/json") == std::string::npos) {
    code = 0;
    result.bytes = body;
    return result;
  }
  // Read in place when the answer is valid UTF-8, as it nearly always is.
  std::string repaired;
  std::string_view text = body.view();
  // text is only a view, so the repaired copy lives in a variable declared outside this branch and
  // stays valid until parsing is done.
  if (!platform::text::isValidUtf8(text)) text = repaired = platform::text::decodeLossy(text);
  // Fragments are allowed, so a bare 3 or "ok" is read as an answer and does not give code 12.
  auto parsed = platform::json::parse(text, {.allowFragments = true});
  if (!parsed) {
    code = 12;
    return result;
  }
  code = 0;
  if (PUXResultDataModel::isPUXResultDataModelClass(*parsed)) {
    // The envelope must read its fields before the next line moves the parsed value into it; in
    // the other order there would be nothing left to read.
    result.envelope = PUXResultDataModel::initWithDictionary(*parsed);
    result.envelope->setDictJSON(std::move(*parsed));  // the answer itself, not a copy of it
  } else {
    result.value = std::move(*parsed);
  }
  return result;
}

void PUXConnect::requestFinished(const std::shared_ptr<HttpRequest>& request) {
  // The action may drop the last outside reference to this client; self keeps it alive until the
  // method returns.
  auto self = shared_from_this();
  forget(request);
  std::optional<std::string> type;
  if (auto it = request->responseHeaders().find("Content-Type"); it != request->responseHeaders().end()) type = it->second;
  int code = 0;
  PUXConnectResult result = resultFromAnswer(request->responseStatusCode(), type, request->responseData(), code);
  if (code == 0) {
    char line[256];
    // snprintf cuts a long action name to fit the buffer. The length is in units of 1024 bytes, so
    // 1536 bytes show as 1.50KB.
    std::snprintf(line, sizeof line, "action:(%s) - data lenth:%.2fKB", action_.name.c_str(),
                  static_cast<double>(request->responseData().length()) / 1024.0);
    logInfo(line, __LINE__);
  }
  performWithErrorCodeObjcet(code, result);
}

void PUXConnect::requestFailed(const std::shared_ptr<HttpRequest>& request) {
  auto self = shared_from_this();
  forget(request);
  // 10 is the code when the request carries no error of its own.
  performWithErrorCodeObjcet(request->error() ? request->error()->code : 10, {});
}

// Codes outside the list, such as 12, 13 and 500, take the server-exception text.
const char* PUXConnect::errorKeyForCode(int code) {
  switch (code) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 10: case 11:
    case 400: case 403: case 404: case 406:
      return kDataLoadFailKey;
    default:
      return kServerExceptionKey;
  }
}

void PUXConnect::performWithErrorCodeObjcet(int code, const PUXConnectResult& result) {
  auto self = shared_from_this();
  // The error state is stored before the action runs, so the callback can read it from the client
  // it receives. This method sets errorMessage_ only on failure, so a later success leaves the old
  // text in place; check hasError first.
  errorCode_ = code;
  hasError_ = code != 0;
  if (code != 0) {
    errorMessage_ = platform::Bundle::mainBundle()->localizedString(errorKeyForCode(code));
    char line[512];
    std::snprintf(line, sizeof line, "action:(%s),errorCode:%d,errorMessage:%s", action_.name.c_str(), code,
                  errorMessage_.c_str());
    PUXLogger::sharedLogger()->errorInFileInLine(line, "PUXConnect::performWithErrorCodeObjcet", __LINE__);
    // The file log is the IM side's own; the terminal gets the failure too.
    tellFailure(line);
  } else {
    tellSuccess(action_.name);
  }
  // The result is not stored in the client: without a living target and a callable action it is
  // dropped, and only the error state remains to be read.
  if (hasTarget_ && !target_.expired() && action_.call) action_.call(self, result);
}
