#pragma once
// One HTTP request of the microblog side, independent of the HTTP client:
// URL, verb, ordered parameters, extra headers and an authorisation,
// turned once into the client's request (query string or form body,
// time-out, fixed user agent, Basic header or OAuth 1.0 signature).
// Main thread.
#include "dazarur_common/Classes/Internal/Http/QZRequestParameter.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapperDelegate.h"
#include "platform/core/Value.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QZAuthorization;
class QZRequestMethod;
class QZRequestProgressMonitor;
class QZResponseWrapper;

class QZRequestWrapper : public std::enable_shared_from_this<QZRequestWrapper> {
 public:
  using Headers = std::map<std::string, std::string>;
  using DidCompleteBlock =
      std::function<void(const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&, bool failed)>;
  using ConfigBlock =
      std::function<void(const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<platform::net::HttpRequest>&)>;
  // User info: values of any kind (sizes, records, lists) under text keys.
  using UserInfo = std::map<std::string, std::any>;

  static constexpr double kGetTimeOutSeconds = 20.0;
  static constexpr double kPostTimeOutSeconds = 30.0;
  // Tests that wait out a time-out make every request built afterwards use
  // this many seconds instead (0 goes back to the time-outs above).
  static void setTimeOutSecondsForTesting(double seconds);
  static constexpr const char* kUserAgentFormat =
      "deviceid:%@;os:iOS;osversion:;manufacturer:Apple;model:;network:;spn:;appversion:%@;screen:;";

  static std::shared_ptr<QZRequestWrapper> initWithURLMethodParametersRequestHeaders(
      const std::optional<std::string>& url, const std::shared_ptr<QZRequestMethod>& method,
      const QZRequestParameterList& parameters, const Headers& headers);
  static std::shared_ptr<QZRequestWrapper> initWithDelegateUrlMethodParametersRequestHeadersIdentifier(
      const std::weak_ptr<QZRequestWrapperDelegate>& delegate, const std::optional<std::string>& url,
      const std::shared_ptr<QZRequestMethod>& method, const QZRequestParameterList& parameters,
      const Headers& headers, unsigned identifier);
  ~QZRequestWrapper();

  void addUserInfoWithObjectForKey(const std::any& object, const std::string& key);
  void removeUserInfoForKey(const std::string& key);
  void removeAllUserInfo();
  const std::optional<UserInfo>& userInfo() const { return userInfo_; }
  void setUserInfo(const std::optional<UserInfo>& info) { userInfo_ = info; }
  // The typed entry, or nothing when absent or of another kind.
  template <class T>
  std::optional<T> userInfoValue(const std::string& key) const {
    if (!userInfo_) return std::nullopt;
    auto it = userInfo_->find(key);
    if (it == userInfo_->end()) return std::nullopt;
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
    return std::nullopt;
  }
  bool hasUserInfoForKey(const std::string& key) const { return userInfo_ && userInfo_->count(key) > 0; }

  // Built on the first call, the same request afterwards.
  std::shared_ptr<platform::net::HttpRequest> getHttpRequest();
  void buildHttpRequest();
  std::string bindGetParametersToURL(const std::string& url) const;
  bool postRequestFormDataFormat() const;
  long long postDataContentLength() const;

  const std::string& fingerprint();
  void setFingerprint(const std::string& f) { fingerprint_ = f; }
  std::string generateRequestFingerprint() const;
  const std::shared_ptr<QZRequestProgressMonitor>& progressMonitor();
  const std::string& downloadTemporaryPath();
  void setDownloadTemporaryPath(const std::optional<std::string>& path) { downloadTemporaryPath_ = path; }
  const std::optional<std::string>& downloadDestinationPath() const { return downloadDestinationPath_; }
  void setDownloadDestinationPath(const std::optional<std::string>& p) { downloadDestinationPath_ = p; }

  std::shared_ptr<QZRequestWrapperDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<QZRequestWrapperDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QZAuthorization>& authorization() const { return authorization_; }
  void setAuthorization(const std::shared_ptr<QZAuthorization>& a) { authorization_ = a; }
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(const std::optional<std::string>& u) { url_ = u; }
  const std::shared_ptr<QZRequestMethod>& method() const { return method_; }
  void setMethod(const std::shared_ptr<QZRequestMethod>& m) { method_ = m; }
  const QZRequestParameterList& parameters() const { return parameters_; }
  void setParameters(const QZRequestParameterList& p) { parameters_ = p; }
  const Headers& requestHeaders() const { return requestHeaders_; }
  void setRequestHeaders(const Headers& h) { requestHeaders_ = h; }
  unsigned APIIdentifier() const { return APIIdentifier_; }
  void setAPIIdentifier(unsigned id) { APIIdentifier_ = id; }
  int priority() const { return priority_; }
  void setPriority(int p) { priority_ = p; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool isDownload() const { return isDownload_; }
  void setIsDownload(bool d) { isDownload_ = d; }
  const DidCompleteBlock& didCompleteBlock() const { return didCompleteBlock_; }
  void setDidCompleteBlock(DidCompleteBlock b) { didCompleteBlock_ = std::move(b); }
  const ConfigBlock& configBlock() const { return configBlock_; }
  void setConfigBlock(ConfigBlock b) { configBlock_ = std::move(b); }

  // The application version of the user agent, from the two bundle versions.
  static std::string applicationVersion(const std::optional<std::string>& shortVersion,
                                        const std::optional<std::string>& buildNumber);
  static std::string userAgent();

  // Drops both callbacks (on the main thread, as they usually hold
  // screens). A finished request calls it once it has reported: a caller
  // that keeps the wrapper from its completion would otherwise hold its own
  // completion through it, and neither would ever go.
  void releaseBlocksOnMainThread();

 private:
  void buildGetRequest(const std::string& url);
  void buildPostRequest(const std::string& url);
  void bindPostParametersToRequest(platform::net::HttpRequest& request) const;
  void bindRequestHeaderFields();
  void bindRequestAuthorizationHeaderField();

  std::weak_ptr<QZRequestWrapperDelegate> delegate_;
  std::shared_ptr<QZAuthorization> authorization_;
  std::optional<std::string> url_;
  std::shared_ptr<QZRequestMethod> method_;
  QZRequestParameterList parameters_;
  Headers requestHeaders_;
  unsigned APIIdentifier_ = 0;
  int priority_ = 0;
  int tag_ = 0;
  std::shared_ptr<platform::net::HttpRequest> httpRequest_;
  std::shared_ptr<QZRequestProgressMonitor> progressMonitor_;
  bool isDownload_ = false;
  std::optional<std::string> downloadTemporaryPath_;
  std::optional<std::string> downloadDestinationPath_;
  std::optional<std::string> fingerprint_;
  std::optional<UserInfo> userInfo_;
  DidCompleteBlock didCompleteBlock_;
  ConfigBlock configBlock_;
};
