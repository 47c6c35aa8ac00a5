/*
 * Turns a path and a parameter Value into an HttpRequest, queues it and hands the answer to a
 * success or failure callback. The manager resolves the path against its base URL, sets the method
 * and lets requestSerializer fill in headers, timeout, query or body; run() then attaches the
 * blocks and adds the request to the queue. On completion responseSerializer yields a Value or an
 * Error, except for downloads, where only the status counts. The method has to be set before
 * serialising, since it decides where the parameters go.
 */
#include "platform/net/SessionManager.h"

#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Url.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Locale.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"

#include <cstdio>

namespace platform::net {
namespace {

// A key that is missing, not a string or empty gives the fallback, so callers get a usable text
// whatever the bundle holds.
std::string infoString(const char* key, const std::string& fallback) {
  auto bundle = Bundle::mainBundle();
  if (const Value* v = find(bundle->infoDictionary(), key); v && v->is_string() && !v->get<std::string>().empty())
    return v->get<std::string>();
  return fallback;
}

// key=value pairs of a parameter dictionary, values in their "%@" text.
std::string queryString(const Value& parameters) {
  // {"a": 1, "b": "x y"} becomes "a=1&b=x%20y". A value that is not an object gives an empty text,
  // and nested values are not expanded into pairs of their own.
  std::string out;
  if (!parameters.is_object()) return out;
  for (const auto& [k, v] : parameters.items()) {
    if (!out.empty()) out += '&';
    out += text::percentEncode(k, text::kQueryValueAllowed) + "=" + text::percentEncode(textOf(v), text::kQueryValueAllowed);
  }
  return out;
}

// The comparison is exact, so the method must be in upper case; a lower-case "get" would be taken
// for a body method.
bool putsParametersInQuery(const std::string& method) { return method == "GET" || method == "HEAD" || method == "DELETE"; }

}  // namespace

// --- Request serialisers ---

HTTPRequestSerializer::HTTPRequestSerializer() {
  headers_.emplace_back("User-Agent", defaultUserAgent());
  std::string languages;
  auto preferred = Locale::preferredLanguages();
  // At most six languages are listed, each weighted 0.1 below the one before. The first has no
  // weight, which means 1, so three of them read "en, de;q=0.9, fr;q=0.8" and a sixth gets 0.5.
  for (size_t i = 0; i < preferred.size() && i < 6; ++i) {
    if (i) languages += ", ";
    char q[16];
    std::snprintf(q, sizeof q, ";q=%.1f", 1.0 - 0.1 * static_cast<double>(i));
    languages += preferred[i] + (i ? std::string(q) : std::string());
  }
  if (!languages.empty()) headers_.emplace_back("Accept-Language", languages);
}

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::serializer() {
  return std::shared_ptr<HTTPRequestSerializer>(new HTTPRequestSerializer);
}

std::string HTTPRequestSerializer::defaultUserAgent() {
  auto& device = device::Device::currentDevice();
  std::string ua = infoString("CFBundleExecutable", "lorvist") + "/" + infoString("CFBundleShortVersionString", "1.0") +
                   " (" + device.model() + "; " + device.systemName() + " " + device.systemVersion() + "; Scale/2.00)";
  return text::asciiFold(ua);
}

void HTTPRequestSerializer::setValueForHTTPHeaderField(const std::string& value, const std::string& field) {
  // An existing field is replaced whatever its case, so setting "user-agent" overrides the default
  // User-Agent instead of adding a second entry. The stored spelling and position stay as they
  // were.
  for (auto& [k, v] : headers_) {
    if (equalsIgnoringCase(k, field)) {
      v = value;
      return;
    }
  }
  headers_.emplace_back(field, value);
}

bool HTTPRequestSerializer::serializeRequest(HttpRequest& request, const Value& parameters, Error&) const {
  for (const auto& [k, v] : headers_) request.addRequestHeader(k, v);
  request.setTimeOutSeconds(timeout_);
  // Null parameters mean headers and timeout only; JSONRequestSerializer and the multipart POST
  // rely on this to set those without getting a form body.
  if (parameters.is_null()) return true;
  std::string query = queryString(parameters);
  if (putsParametersInQuery(request.requestMethod())) {
    // A URL that already has a query is extended: "/p?x=1" with "a=2" gives "/p?x=1&a=2". An empty
    // query leaves the URL untouched, without a stray "?".
    if (!query.empty()) request.setURL(request.url() + (request.url().find('?') == std::string::npos ? "?" : "&") + query);
  } else {
    // An empty object, unlike null, still gets here and sends an empty form body with its content
    // type.
    request.addRequestHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    request.setPostBody(Data::fromString(query));
  }
  return true;
}

std::shared_ptr<JSONRequestSerializer> JSONRequestSerializer::serializer() {
  return std::shared_ptr<JSONRequestSerializer>(new JSONRequestSerializer);
}

bool JSONRequestSerializer::serializeRequest(HttpRequest& request, const Value& parameters, Error& error) const {
  if (putsParametersInQuery(request.requestMethod())) return HTTPRequestSerializer::serializeRequest(request, parameters, error);
  // Null is passed in place of the parameters, so the base class adds its headers and timeout but
  // no form body that would compete with the JSON.
  HTTPRequestSerializer::serializeRequest(request, nullptr, error);
  if (parameters.is_null()) return true;
  auto text = json::write(parameters);
  if (!text) {
    error = Error::make(kURLErrorDomain, kURLErrorBadURL, "The parameters cannot be written as JSON");
    return false;
  }
  request.addRequestHeader("Content-Type", "application/json");
  request.setPostBody(Data::fromString(*text));
  return true;
}

// --- Response serialisers ---

HTTPResponseSerializer::HTTPResponseSerializer() {
  for (int s = 200; s < 300; ++s) acceptableStatusCodes.insert(s);
}

std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::serializer() {
  return std::shared_ptr<HTTPResponseSerializer>(new HTTPResponseSerializer);
}

bool HTTPResponseSerializer::validateResponse(const HttpRequest& request, Error& error) const {
  if (!acceptableStatusCodes.count(request.responseStatusCode())) {
    error = Error::make(kURLErrorDomain, kURLErrorBadServerResponse,
                        "Request failed: status " + std::to_string(request.responseStatusCode()));
    // The status and the raw body travel with the error, so a failure callback can still read what
    // the server said about it.
    error.userInfo["statusCode"] = request.responseStatusCode();
    error.userInfo["responseData"] = Value::binary(request.responseData().vector());
    return false;
  }
  if (!acceptableContentTypes.empty()) {
    // Parameters after ";" and blanks before it are cut off, so "application/json ; charset=utf-8"
    // is compared as "application/json". Without a Content-Type header the type stays empty and
    // matches none of the JSON types.
    std::string type;
    if (auto it = request.responseHeaders().find("Content-Type"); it != request.responseHeaders().end())
      type = it->second.substr(0, it->second.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    bool ok = false;
    for (const auto& t : acceptableContentTypes) ok = ok || equalsIgnoringCase(t, type);
    if (!ok) {
      error = Error::make(kURLErrorDomain, kURLErrorCannotDecodeContentData, "Unacceptable content type: " + type);
      return false;
    }
  }
  return true;
}

std::optional<Value> HTTPResponseSerializer::responseObjectForResponse(const HttpRequest& request, Error& error) const {
  if (!validateResponse(request, error)) return std::nullopt;
  return Value::binary(request.responseData().vector());
}

JSONResponseSerializer::JSONResponseSerializer() {
  acceptableContentTypes = {"application/json", "text/json", "text/javascript"};
}

std::shared_ptr<JSONResponseSerializer> JSONResponseSerializer::serializer() {
  return std::shared_ptr<JSONResponseSerializer>(new JSONResponseSerializer);
}

std::optional<Value> JSONResponseSerializer::responseObjectForResponse(const HttpRequest& request, Error& error) const {
  if (!validateResponse(request, error)) return std::nullopt;
  // A blank body (a 204, say) is no object at all.
  std::string body = request.responseData().toString();
  // This is a null Value inside a filled optional, which run() treats as success; std::nullopt
  // would send the request to the failure callback.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return Value();
  auto parsed = json::parse(body);
  if (!parsed) {
    error = Error::make(kURLErrorDomain, kURLErrorCannotDecodeContentData, "The answer is not valid JSON");
    return std::nullopt;
  }
  return parsed;
}

// --- Multipart builder ---

bool MultipartFormData::appendPartWithFileURLNameFileNameMimeType(const std::string& filePath, const std::string& name,
                                                                  const std::string& fileName,
                                                                  const std::string& mimeType, Error* error) {
  // Directories and missing paths are refused and no part is added. For a regular file only the
  // path and current size are recorded here, not the contents.
  auto attributes = FileManager::attributesOfItemAtPath(filePath);
  if (!attributes || attributes->type != FileType::Regular) {
    if (error) *error = Error::make(kURLErrorDomain, kURLErrorFileDoesNotExist, "No file exists at " + filePath);
    return false;
  }
  parts_.push_back({name, fileName, mimeType, {}, filePath, static_cast<long long>(attributes->size)});
  return true;
}

void MultipartFormData::appendPartWithFileDataNameFileNameMimeType(const Data& data, const std::string& name,
                                                                   const std::string& fileName,
                                                                   const std::string& mimeType) {
  parts_.push_back({name, fileName, mimeType, data.toString(), {}, 0});
}

void MultipartFormData::appendPartWithFormDataName(const Data& data, const std::string& name) {
  // The missing file name is what marks a plain field when the parts are later copied to the
  // request.
  parts_.push_back({name, std::nullopt, {}, data.toString(), {}, 0});
}

// --- Manager ---

std::shared_ptr<SessionManager> SessionManager::managerWithBaseURL(const std::string& baseURL) {
  auto m = std::shared_ptr<SessionManager>(new SessionManager);
  m->baseURL_ = baseURL;
  m->requestSerializer = HTTPRequestSerializer::serializer();
  // Both serialisers are public members and may be replaced after this; form parameters and JSON
  // answers are just the defaults.
  m->responseSerializer = JSONResponseSerializer::serializer();
  m->queue_ = NetworkQueue::queue();
  m->queue_->setMaxConcurrentOperationCount(4);
  m->queue_->go();
  return m;
}

Error SessionManager::urlErrorFromRequestError(const Error& error) {
  // Errors from other domains pass through unchanged. Within the request domain, a code without a
  // case below becomes kURLErrorBadServerResponse, and the original code is kept under
  // "underlyingCode".
  if (error.domain != kRequestErrorDomain) return error;
  int code = kURLErrorBadServerResponse;
  switch (error.code) {
    case kConnectionFailureErrorType: code = kURLErrorCannotConnectToHost; break;
    case kRequestTimedOutErrorType: code = kURLErrorTimedOut; break;
    case kRequestCancelledErrorType: code = kURLErrorCancelled; break;
    case kUnableToCreateRequestErrorType: code = kURLErrorBadURL; break;
    case kInternalErrorWhileBuildingRequestType: code = kURLErrorFileDoesNotExist; break;
    case kFileManagementError: code = kURLErrorCannotDecodeContentData; break;
    case kCompressionError: code = kURLErrorCannotDecodeContentData; break;
    default: break;
  }
  Error out = Error::make(kURLErrorDomain, code, error.localizedDescription());
  out.userInfo["underlyingCode"] = error.code;
  return out;
}

std::shared_ptr<HttpRequest> SessionManager::run(const std::shared_ptr<HttpRequest>& request, Success success,
                                                 Failure failure, bool readBody) {
  // The block holds its own pointer to the serialiser, so replacing responseSerializer later does
  // not affect requests already queued.
  auto serializer = responseSerializer;
  request->setCompletionBlock([success, failure, serializer, readBody](const std::shared_ptr<HttpRequest>& r) {
    Error error;
    std::optional<Value> object;
    // With readBody false the body is not looked at, since a download writes it to a file; any 2xx
    // status then succeeds with a null Value.
    if (readBody) object = serializer->responseObjectForResponse(*r, error);
    else if (r->responseStatusCode() >= 200 && r->responseStatusCode() < 300) object = Value();
    else error = Error::make(kURLErrorDomain, kURLErrorBadServerResponse, "Request failed: status " + std::to_string(r->responseStatusCode()));
    if (object) {
      if (success) success(r, *object);
    } else if (failure) {
      failure(r, error);
    }
  });
  // Runs when the transfer itself fails. A bad HTTP status is handled in the completion block
  // above, so it does not pass through the error mapping.
  request->setFailedBlock([failure](const std::shared_ptr<HttpRequest>& r) {
    if (failure) failure(r, urlErrorFromRequestError(r->error().value_or(Error{})));
  });
  // The blocks must be in place before this, because the queue is already running and may start
  // the request at once.
  queue_->addOperation(request);
  return request;
}

std::shared_ptr<HttpRequest> SessionManager::GETParametersSuccessFailure(const std::string& path,
                                                                         const Value& parameters, Success success,
                                                                         Failure failure) {
  auto request = HttpRequest::requestWithURL(URL::appendingPath(baseURL_, path));
  request->setRequestMethod("GET");
  Error error;
  // The result can be ignored for the two serialisers here: GET parameters go into the query, and
  // that path returns true.
  requestSerializer->serializeRequest(*request, parameters, error);
  return run(request, std::move(success), std::move(failure), true);
}

std::shared_ptr<HttpRequest> SessionManager::POSTParametersSuccessFailure(const std::string& path,
                                                                          const Value& parameters, Success success,
                                                                          Failure failure) {
  auto request = HttpRequest::requestWithURL(URL::appendingPath(baseURL_, path));
  request->setRequestMethod("POST");
  Error error;
  if (!requestSerializer->serializeRequest(*request, parameters, error)) {
    // The failure is posted instead of called directly, so the caller has the returned request in
    // hand before its callback runs. This request is not queued.
    if (failure) dispatch::mainQueue().async([failure, request, error] { failure(request, error); });
    return request;
  }
  return run(request, std::move(success), std::move(failure), true);
}

std::shared_ptr<HttpRequest> SessionManager::POSTParametersConstructingBodySuccessFailure(
    const std::string& path, const Value& parameters, const std::function<void(MultipartFormData&)>& body,
    Success success, Failure failure, Progress uploadProgress) {
  auto request = HttpRequest::requestWithURL(URL::appendingPath(baseURL_, path));
  request->setRequestMethod("POST");
  Error error;
  // Only headers and timeout are wanted at this point; the parameters follow as separate post
  // values, whichever request serialiser is set. Parameters that are not an object are left out.
  requestSerializer->serializeRequest(*request, nullptr, error);
  if (parameters.is_object())
    for (const auto& [k, v] : parameters.items()) request->addPostValueForKey(v, k);
  MultipartFormData form;
  // The builder runs synchronously and the form lives only until this method returns, so body must
  // not keep the reference.
  if (body) body(form);
  for (const MultipartPart& p : form.parts()) {
    // No file name means a plain field, a file path means a file given by its path, and otherwise
    // the bytes in memory are sent under the given file name.
    if (!p.fileName) request->addPostValueForKey(p.bytes, p.name);
    else if (!p.filePath.empty()) request->addFileForKey(p.filePath, *p.fileName, p.contentType, p.name);
    else request->addDataForKey(Data::fromString(p.bytes), *p.fileName, p.contentType, p.name);
  }
  // Set even when no part is a file, so the body is multipart whatever the parts are.
  request->setPostFormat(PostFormat::Multipart);
  if (uploadProgress) {
    request->setLongTransfer(true);
    // The request holds this block, so a strong pointer inside it would form a cycle and keep the
    // request alive. If the request is gone, the expected total is reported as -1.
    std::weak_ptr<HttpRequest> weak = request;
    request->setBytesSentBlock([uploadProgress, weak](long long delta, long long total) {
      auto r = weak.lock();
      uploadProgress(delta, total, r ? r->postLength() : -1);
    });
  }
  return run(request, std::move(success), std::move(failure), true);
}

std::shared_ptr<HttpRequest> SessionManager::downloadToFile(const std::shared_ptr<HttpRequest>& request,
                                                            const std::string& path, DownloadMode mode,
                                                            long long expectedOffset, Success success,
                                                            Failure failure, Progress downloadProgress) {
  request->setDownloadDestinationPath(path);
  // expectedOffset matters only for Append. There the temporary file is the destination itself, so
  // new bytes go behind those already in it; Replace leaves both settings alone.
  if (mode == DownloadMode::Append) {
    request->setTemporaryFileDownloadPath(path);
    request->setExpectedResumeOffset(expectedOffset);
  }
  if (downloadProgress) {
    // Weak for the same reason as in the upload case: the request holds the block.
    std::weak_ptr<HttpRequest> weak = request;
    request->setBytesReceivedBlock([downloadProgress, weak](long long delta, long long total) {
      auto r = weak.lock();
      downloadProgress(delta, total, r ? r->contentLength() : -1);
    });
  }
  // The caller's request is used as it comes, without the request serialiser, so a Range header
  // set on it survives and the manager's default headers are not added.
  return run(request, std::move(success), std::move(failure), false);
}

}  // namespace platform::net
