/*
 * Holds the parts of a request as plain fields and turns them into a client request at the first
 * getHttpRequest(), after which changes to those fields no longer reach it. buildHttpRequest()
 * picks the query or form path, then adds tag, verb, headers and finally authorisation, an order
 * the signature depends on. The fingerprint, progress monitor and temporary path are likewise made
 * on first use and kept. The kept device identifier, the download name counter and the time-out
 * override are shared by all wrappers in the process.
 */
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthorization.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZUtility.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/device/Device.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/OAuth1.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* kRequestWrapperTag = "QZRequestWrapper";
// The module's temporary folder in the user's caches.
constexpr unsigned kTemporaryDirectory = 110;
constexpr unsigned kUserDomainMask = 2;

// Handed out by reference so that userAgent() can fill it in place. An identifier that came back
// empty is not kept as final: the next user agent asks the device again.
std::string& keptDeviceIdentifier() {
  static std::string id;
  return id;
}

// Counts up over the whole run, so two temporary names made in the same second differ even if
// their random parts match.
int& downloadNameCounter() {
  static int counter = 0;
  return counter;
}

// FNV-1a: stable across runs, which the fingerprint wants.
uint32_t stableHash(const std::string& s) {
  uint32_t h = 2166136261u;
  // The bytes are read as unsigned: a signed char above 0x7F would be sign-extended and change the
  // upper bits of the hash. The multiplication wraps modulo 2^32 by design.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The table's keys are lower case, so the extension is lowered before the lookup: "photo.JPG"
// gives image/jpeg. An unlisted or missing extension falls back to application/octet-stream.
std::string contentTypeForPath(const std::string& path) {
  static const std::map<std::string, std::string> types = {
      {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"}, {"png", "image/png"},        {"gif", "image/gif"},
      {"bmp", "image/bmp"},   {"txt", "text/plain"},  {"html", "text/html"},       {"pdf", "application/pdf"},
      {"zip", "application/zip"}, {"mp4", "video/mp4"}, {"mov", "video/quicktime"}, {"amr", "audio/amr"},
      {"mp3", "audio/mpeg"},  {"wav", "audio/wav"},   {"json", "application/json"}};
  std::string ext = platform::path::extension(path);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace

// Only stores the parts. Nothing is built or checked here, so the setters can still change the
// request until getHttpRequest() is first called.
std::shared_ptr<QZRequestWrapper> QZRequestWrapper::initWithURLMethodParametersRequestHeaders(
    const std::optional<std::string>& url, const std::shared_ptr<QZRequestMethod>& method,
    const QZRequestParameterList& parameters, const Headers& headers) {
  auto w = std::make_shared<QZRequestWrapper>();
  w->url_ = url;
  w->method_ = method;
  w->parameters_ = parameters;
  w->requestHeaders_ = headers;
  return w;
}

// The delegate is held weakly and does not keep its owner alive. An identifier other than 0 also
// becomes the request's fingerprint, in place of the URL hash.
std::shared_ptr<QZRequestWrapper> QZRequestWrapper::initWithDelegateUrlMethodParametersRequestHeadersIdentifier(
    const std::weak_ptr<QZRequestWrapperDelegate>& delegate, const std::optional<std::string>& url,
    const std::shared_ptr<QZRequestMethod>& method, const QZRequestParameterList& parameters, const Headers& headers,
    unsigned identifier) {
  auto w = initWithURLMethodParametersRequestHeaders(url, method, parameters, headers);
  w->delegate_ = delegate;
  w->APIIdentifier_ = identifier;
  return w;
}

QZRequestWrapper::~QZRequestWrapper() {
  delegate_.reset();
  releaseBlocksOnMainThread();
}

// Both callbacks are moved into a pair of their own, so the work posted to the main thread does
// not touch the wrapper, which may be in its destructor by then.
void QZRequestWrapper::releaseBlocksOnMainThread() {
  // The callbacks usually hold screens: they go on the main thread.
  auto blocks = std::make_shared<std::pair<DidCompleteBlock, ConfigBlock>>(std::move(didCompleteBlock_),
                                                                          std::move(configBlock_));
  // A moved-from std::function is valid but in an unspecified state. Clearing both makes a second
  // call, such as the destructor's after a finished request, find nothing to release.
  didCompleteBlock_ = nullptr;
  configBlock_ = nullptr;
  if (!blocks->first && !blocks->second) return;
  if (platform::isMainThread()) {
    blocks.reset();
    return;
  }
  platform::performOnMainThread([blocks]() mutable { blocks.reset(); }, false);
}

// An empty value or key is ignored. The map is created with the first entry, and a key already
// present gets the new value.
void QZRequestWrapper::addUserInfoWithObjectForKey(const std::any& object, const std::string& key) {
  if (!object.has_value() || key.empty()) return;
  if (!userInfo_) userInfo_.emplace();
  (*userInfo_)[key] = object;
}

// Removing the last entry leaves an empty map, so userInfo() still has a value. Only setUserInfo()
// can take it back to none.
void QZRequestWrapper::removeUserInfoForKey(const std::string& key) {
  if (userInfo_ && !userInfo_->empty()) userInfo_->erase(key);
}

void QZRequestWrapper::removeAllUserInfo() {
  if (userInfo_ && !userInfo_->empty()) userInfo_->clear();
}

std::shared_ptr<platform::net::HttpRequest> QZRequestWrapper::getHttpRequest() {
  if (!httpRequest_) buildHttpRequest();
  return httpRequest_;
}

void QZRequestWrapper::buildHttpRequest() {
  if (httpRequest_) return;
  // A missing URL is built as an empty one, so a client request exists in every case for the steps
  // below.
  const std::string url = url_.value_or("");
  // Without a method the request is a GET. Any verb that isPostMethod() does not accept also takes
  // the query path and gets its real name further down.
  if (method_ && method_->isPostMethod())
    buildPostRequest(url);
  else
    buildGetRequest(url);
  httpRequest_->setTag(tag_);
  httpRequest_->setRequestMethod(method_ ? method_->name() : "GET");
  // A PUT carries its parameters in the query: say that no body follows,
  // or a server waits for one.
  if (method_ && strcasecmp(method_->name().c_str(), "PUT") == 0) httpRequest_->addRequestHeader("Content-Length", "0");
  bindRequestHeaderFields();
  // Signed last: the signature covers the verb and the form fields.
  bindRequestAuthorizationHeaderField();
}

namespace {
double requestWrapperTimeOutOverride = 0;
double requestWrapperTimeOut(double built) {
  return requestWrapperTimeOutOverride > 0 ? requestWrapperTimeOutOverride : built;
}
}  // namespace

void QZRequestWrapper::setTimeOutSecondsForTesting(double seconds) { requestWrapperTimeOutOverride = seconds; }

void QZRequestWrapper::buildGetRequest(const std::string& url) {
  const std::string full = parameters_.empty() ? url : bindGetParametersToURL(url);
  httpRequest_ = platform::net::HttpRequest::requestWithURL(full);
  httpRequest_->setTimeOutSeconds(requestWrapperTimeOut(kGetTimeOutSeconds));
}

void QZRequestWrapper::buildPostRequest(const std::string& url) {
  httpRequest_ = platform::net::HttpRequest::requestWithURL(url);
  httpRequest_->setTimeOutSeconds(requestWrapperTimeOut(kPostTimeOutSeconds));
  httpRequest_->setPostFormat(postRequestFormDataFormat() ? platform::net::PostFormat::URLEncoded
                                                          : platform::net::PostFormat::Multipart);
  bindPostParametersToRequest(*httpRequest_);
}

// True means URL-encoded, false means multipart. A request without parameters counts as
// URL-encoded.
bool QZRequestWrapper::postRequestFormDataFormat() const {
  return parameters_.empty() || !QZRequestParameter::containsFile(parameters_);
}

// Each parameter is sent as one of three kinds, tested in this order: a file on disk, data in
// memory, then text. Null entries are skipped, unnamed ones are logged and left out, and the rest
// are still sent.
void QZRequestWrapper::bindPostParametersToRequest(platform::net::HttpRequest& request) const {
  for (const auto& p : parameters_) {
    if (!p) continue;
    if (p->name().empty()) {
      platform::log::error(kRequestWrapperTag, "The parameter name for POST request can not be nil.");
      continue;
    }
    if (p->isFile()) {
      request.addFileForKey(*p->filePath(), platform::path::lastComponent(*p->filePath()),
                            contentTypeForPath(*p->filePath()), p->name());
    } else if (p->hasFileData()) {
      // Data in memory has no path to take a name or type from, so both are fixed.
      request.addDataForKey(*p->fileData(), "file", "application/octet-stream", p->name());
    } else {
      // A text parameter without a value is still sent, as an empty string.
      request.addPostValueForKey(platform::Value(p->value().value_or("")), p->name());
    }
  }
}

std::string QZRequestWrapper::bindGetParametersToURL(const std::string& url) const {
  std::string query;
  for (const auto& p : parameters_) {
    if (!p) continue;
    if (p->name().empty()) {
      platform::log::error(kRequestWrapperTag, "The parameter name for GET request can not be nil.");
      continue;
    }
    // The separator depends on what has been written, not on the position in the list, so a
    // skipped first parameter leaves no stray "&".
    if (!query.empty()) query += "&";
    // Names are encoded as values are: "k=y&z" is one name, not two parameters.
    query += platform::format("%@=%@", {NSString_QZ_Additions::encodeAsURLWithEncoding(p->name(), platform::text::Encoding::UTF8),
                                        NSString_QZ_Additions::encodeAsURLWithEncoding(p->getRealParameterValue(),
                                                                                       platform::text::Encoding::UTF8)});
  }
  if (query.empty()) return url;
  // A URL that already has a query is extended: with b=2, "/list" becomes "/list?b=2" and
  // "/list?a=1" becomes "/list?a=1&b=2".
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

// Versions "2.1" and "45" give "2.1 rv:45", and two equal ones give just "2.1". Without a short
// version the build number stands alone, and without either the result is empty.
std::string QZRequestWrapper::applicationVersion(const std::optional<std::string>& shortVersion,
                                                 const std::optional<std::string>& buildNumber) {
  if (!shortVersion) return buildNumber.value_or("");
  if (buildNumber && *buildNumber != *shortVersion) return platform::format("%@ rv:%@", {*shortVersion, *buildNumber});
  return *shortVersion;
}

std::string QZRequestWrapper::userAgent() {
  std::string& id = keptDeviceIdentifier();
  if (id.empty()) id = platform::device::Device::currentDevice().identifierForVendor();
  const platform::Value& info = platform::Bundle::mainBundle()->infoDictionary();
  auto text = [&](const char* key) -> std::optional<std::string> {
    const platform::Value* v = platform::find(info, key);
    // An entry that is not a string counts as absent, since get<std::string>() on another type
    // would throw.
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
  };
  return platform::format(kUserAgentFormat,
                          {id, applicationVersion(text("CFBundleShortVersionString"), text("CFBundleVersion"))});
}

void QZRequestWrapper::bindRequestHeaderFields() {
  for (const auto& [name, value] : requestHeaders_) httpRequest_->addRequestHeader(name, value);
  httpRequest_->addRequestHeader("User-Agent", userAgent());
}

void QZRequestWrapper::bindRequestAuthorizationHeaderField() {
  // A missing or disabled authorisation leaves the request as it is, with no Authorization header
  // added here.
  if (!authorization_ || !authorization_->isEnabled()) return;
  if (authorization_->getAuthorizationType() == QZAuthorization::kTypeXAuth) {
    auto xauth = std::dynamic_pointer_cast<QZXAuthAuthorization>(authorization_);
    if (!xauth) return;
    // A missing token, or a missing half of one, is signed as an empty string, so signing goes
    // ahead without an access token.
    auto part = [](const std::shared_ptr<QZAuthToken>& t, bool key) -> std::string {
      if (!t) return "";
      return (key ? t->keyToken() : t->secretToken()).value_or("");
    };
    platform::net::OAuth1::signRequest(*httpRequest_, part(xauth->consumerToken(), true),
                                       part(xauth->consumerToken(), false), part(xauth->accessToken(), true),
                                       part(xauth->accessToken(), false));
    return;
  }
  if (auto header = authorization_->getAuthorizationHeader(*this)) httpRequest_->addRequestHeader("Authorization", *header);
}

// Sums what the parameters report for themselves. It is 0 for requests that are not POST, whose
// parameters travel in the URL.
long long QZRequestWrapper::postDataContentLength() const {
  if (!method_ || !method_->isPostMethod()) return 0;
  long long n = 0;
  for (const auto& p : parameters_)
    if (p) n += p->postContentLength();
  return n;
}

// The first call fixes the value: a later change of URL or identifier does not alter it, only
// setFingerprint() does. The text therefore stays the same while requests are compared by it.
const std::string& QZRequestWrapper::fingerprint() {
  if (!fingerprint_) fingerprint_ = generateRequestFingerprint();
  return *fingerprint_;
}

std::string QZRequestWrapper::generateRequestFingerprint() const {
  // The identifier wins over the URL: wrappers with identifier 42 all yield "42", whatever their
  // addresses.
  if (APIIdentifier_ != 0) return platform::format("%u", {APIIdentifier_});
  // Only the URL is hashed. Verb and parameters play no part, so requests that differ in those
  // alone share a fingerprint.
  if (url_) return platform::format("%u", {stableHash(*url_)});
  // With neither to go by, the current time in whole seconds is used. Repeated calls here can
  // differ, which the copy kept by fingerprint() prevents.
  return platform::format("%ld", {platform::saturatingCast<long>(platform::Date::now().timeIntervalSince1970())});
}

const std::shared_ptr<QZRequestProgressMonitor>& QZRequestWrapper::progressMonitor() {
  if (!progressMonitor_) progressMonitor_ = QZRequestProgressMonitor::initWithNameSourceMaxBytes(std::nullopt, url_, -1);
  return progressMonitor_;
}

// Only a path is made up here, no file. It stays the same for later calls until
// setDownloadTemporaryPath() replaces it, and passing none there makes the next call produce a
// fresh name. If the folder cannot be found, the path is relative to the current directory.
const std::string& QZRequestWrapper::downloadTemporaryPath() {
  if (!downloadTemporaryPath_) {
    std::string folder =
        QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kTemporaryDirectory, kUserDomainMask, true)
            .value_or(".");
    std::string name = platform::format("%ld_%@_%d", {platform::saturatingCast<long>(platform::Date::now().timeIntervalSince1970()),
                                                      NSString_QZ_Additions::randomStringWithWide(3),
                                                      downloadNameCounter()++});
    downloadTemporaryPath_ = platform::path::append(folder, name);
  }
  return *downloadTemporaryPath_;
}
