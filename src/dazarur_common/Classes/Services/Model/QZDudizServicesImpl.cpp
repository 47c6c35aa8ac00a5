/*
 * Builds URLs and request wrappers, decides which requests carry the user's authorisation, and
 * hands them to the global dispatcher. Invoker requests, pictures and file downloads all meet in
 * dispatchTypeAuthNeedCommunityNeed, which attaches the authorisation and then either dispatches
 * at once or first signs in with the cached name and password. The current authorisation and the
 * community domain are shared by these paths: the first is read when a request is dispatched, the
 * second when its URL is built.
 */
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZBasicAuthorization.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestMethod.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Services/Model/QZDudizLoginService.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZConfigurationContext.h"
#include "platform/core/Format.h"
#include "platform/core/Url.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace {

std::string dudizServicesImplLower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

int effectivePort(const platform::URL& url) {
  if (url.port()) return *url.port();
  return dudizServicesImplLower(url.scheme().value_or("")) == "https" ? 443 : 80;
}

// A missing key and a value that is not a string look the same to the caller: an eid stored as the
// number 12 comes back as nullopt.
std::optional<std::string> textOf(const platform::Value& cache, const char* key) {
  const platform::Value* v = platform::find(cache, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

}  // namespace

std::shared_ptr<QZDudizServicesImpl> QZDudizServicesImpl::initWithAuthorization(const std::shared_ptr<QZAuthorization>& a) {
  auto s = init();
  s->authorization_ = a;
  return s;
}

std::optional<std::string> QZDudizServicesImpl::getOAuthConsumerKey() const {
  auto context = QZConfigurationContext::getCurrentConfigurationContext();
  auto conf = context ? context->getDefaultPlistInstance() : nullptr;
  return conf ? conf->getOAuthConsumerKey() : std::nullopt;
}

std::string QZDudizServicesImpl::baseURL() const { return QZDudizServicesContext::defaultContext()->serverBaseURL(); }
std::string QZDudizServicesImpl::baseSNSURL() const {
  return QZDudizServicesContext::defaultContext()->serverSNSBaseURL();
}

// Adds the consumer key as the source parameter, joined by whatever the suffix still needs. With
// key K, "list" becomes "list?source=K" and "list?page=2" becomes "list?page=2&source=K". A
// missing key leaves "source=" with nothing after it.
std::string QZDudizServicesImpl::bindAppKeyWithSuffix(const std::optional<std::string>& suffix) const {
  const std::string s = suffix.value_or("");
  const char* separator = s.find('?') == std::string::npos ? "?" : "&";
  return s + platform::format("%@source=%@", {std::string(separator), getOAuthConsumerKey().value_or("")});
}

std::string QZDudizServicesImpl::baseURLWithSuffix(const std::optional<std::string>& suffix) const {
  return platform::format("%@/%@", {baseSNSURL(), bindAppKeyWithSuffix(suffix)});
}

std::string QZDudizServicesImpl::communityURLWithSuffix(const std::optional<std::string>& suffix) const {
  if (!currentCommunityDomain_ || currentCommunityDomain_->empty()) return baseURLWithSuffix(suffix);
  return platform::format("%@/%@/%@", {baseSNSURL(), *currentCommunityDomain_, bindAppKeyWithSuffix(suffix)});
}

void QZDudizServicesImpl::updateWithBasicAuthorizationPasscode(const std::optional<std::string>& identifier,
                                                               const std::optional<std::string>& passcode) {
  // This makes a new object instead of changing the old one, so a wrapper already given the
  // previous authorisation keeps that one.
  authorization_ = QZBasicAuthorization::initWithIdentifierPassword(identifier, passcode);
}

std::shared_ptr<QZRequestWrapper>
QZDudizServicesImpl::buildRequestWrapperUrlMethodParametersRequestHeadersCompletionBlockIdentifier(
    const std::weak_ptr<QZRequestWrapperDelegate>& delegate, const std::optional<std::string>& url,
    const std::shared_ptr<QZRequestMethod>& method, const QZRequestParameterList& parameters,
    const QZRequestWrapper::Headers& headers, const QZRequestWrapper::DidCompleteBlock& block, unsigned identifier) {
  auto w = QZRequestWrapper::initWithDelegateUrlMethodParametersRequestHeadersIdentifier(delegate, url, method, parameters,
                                                                                         headers, identifier);
  if (block) w->setDidCompleteBlock(block);
  return w;
}

// The invoker must not be null. Its URL is used as it stands, with no base or consumer key added
// here, so it has to be complete already.
std::shared_ptr<QZRequestWrapper> QZDudizServicesImpl::toRequestWrapperIsGetUsingBlock(
    const std::shared_ptr<QZServiceActionInvoker>& invoker, bool isGet, const QZRequestWrapper::DidCompleteBlock& block) {
  auto method = isGet ? QZRequestMethod::GET() : QZRequestMethod::POST();
  QZRequestParameterList parameters;
  // No query, or a query that yields no list, leaves the parameters empty.
  if (invoker->query())
    if (auto list = invoker->query()->toRequestParameters()) parameters = *list;
  auto w = buildRequestWrapperUrlMethodParametersRequestHeadersCompletionBlockIdentifier(
      invoker->requestWrapperDelegate(), invoker->requestURL(), method, parameters,
      invoker->requestHeaders().value_or(QZRequestWrapper::Headers{}), block, invoker->serviceIdentifier());
  w->setTag(invoker->tag());
  invoker->setHasRequestWrapper(true);
  return w;
}

// Any type other than receive or send ends up as a transfer, so an unknown value is still
// dispatched.
void QZDudizServicesImpl::doRequestTransferTypeAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& wrapper,
                                                                     unsigned type, bool authNeed, bool communityNeed) {
  if (type == QZRequestDispatcher::kReceiveType)
    doReceiveAuthNeedCommunityNeed(wrapper, authNeed, communityNeed);
  else if (type == QZRequestDispatcher::kSendType)
    doSendAuthNeedCommunityNeed(wrapper, authNeed, communityNeed);
  else
    doTransferAuthNeedCommunityNeed(wrapper, authNeed, communityNeed);
}

void QZDudizServicesImpl::doSendAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& w, bool a, bool c) {
  dispatchTypeAuthNeedCommunityNeed(w, QZRequestDispatcher::kSendType, a, c);
}
void QZDudizServicesImpl::doReceiveAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& w, bool a, bool c) {
  dispatchTypeAuthNeedCommunityNeed(w, QZRequestDispatcher::kReceiveType, a, c);
}
void QZDudizServicesImpl::doTransferAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& w, bool a, bool c) {
  dispatchTypeAuthNeedCommunityNeed(w, QZRequestDispatcher::kTransferType, a, c);
}

bool QZDudizServicesImpl::isServerURL(const std::optional<std::string>& url) const {
  if (!url) return false;
  auto target = platform::URL::URLWithString(*url);
  auto server = platform::URL::URLWithString(baseURL());
  if (!target || !server || !target->host() || !server->host()) return false;
  return dudizServicesImplLower(target->scheme().value_or("")) == dudizServicesImplLower(server->scheme().value_or("")) &&
         dudizServicesImplLower(*target->host()) == dudizServicesImplLower(*server->host()) && effectivePort(*target) == effectivePort(*server);
}

void QZDudizServicesImpl::applyAuthorization(const std::shared_ptr<QZRequestWrapper>& wrapper, bool authNeed) const {
  // The user's credentials go only to our own server, never to whatever
  // host a picture URL names.
  if (authNeed && isServerURL(wrapper->url())) wrapper->setAuthorization(authorization_);
}

// A null wrapper is dropped without any callback. A community request under xAuth without a valid
// token is held back for a sign-in; everything else goes out at once, including a community
// request under another kind of authorisation or none.
void QZDudizServicesImpl::dispatchTypeAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& wrapper,
                                                            unsigned type, bool authNeed, bool communityNeed) {
  if (!wrapper) return;
  applyAuthorization(wrapper, authNeed);
  if (communityNeed && authorization_ && authorization_->getAuthorizationType() == QZAuthorization::kTypeXAuth) {
    auto xauth = std::dynamic_pointer_cast<QZXAuthAuthorization>(authorization_);
    // A failed cast is treated like a missing token, so the sign-in also covers an authorisation
    // that reports the xAuth type but is of another class.
    if (!xauth || !xauth->accessToken() || !xauth->accessToken()->isValid()) {
      silentlySignInThenDispatch(wrapper, type, authNeed);
      return;
    }
  }
  QZRequestDispatcher::globalRequestDispatcher()->dispatchType(wrapper, type);
}

// The finish block owns the wrapper, which keeps the request alive during the sign-in. It also
// holds its own copy of the verify cache, so the eid used afterwards is the one from before the
// sign-in, whatever happens to the cache meanwhile.
void QZDudizServicesImpl::silentlySignInThenDispatch(const std::shared_ptr<QZRequestWrapper>& wrapper, unsigned type,
                                                     bool authNeed) {
  // Sign-out takes the password out of the verify cache, so a request
  // after it fails here instead of signing the user back in.
  const platform::Value cache = QZManagerContext::globalManagerContext().userManager().verifyCache();
  // A weak reference lets the services go away while the sign-in runs. It needs an object owned by
  // a shared_ptr; otherwise lock() gives null and even a successful sign-in takes the failure
  // path.
  std::weak_ptr<QZDudizServicesImpl> weak = weak_from_this();
  QZDudizLoginService::signInUserPasswordFinishBlock(
      textOf(cache, "userName"), textOf(cache, "password"), [weak, wrapper, type, authNeed, cache](bool succeeded, const std::optional<std::string>&) {
        auto self = weak.lock();
        if (succeeded && self) {
          // The wrapper was given the authorisation in force before the sign-in, so it is set
          // again to pick up the current one.
          self->applyAuthorization(wrapper, authNeed);
          // Straight to the dispatcher, not back through dispatchTypeAuthNeedCommunityNeed: a
          // token that is still invalid cannot start another sign-in for the same request.
          QZRequestDispatcher::globalRequestDispatcher()->dispatchType(wrapper, type);
          // The community's database, and the signed-in user saved into it
          // again (setting the user puts it back into the cache and the file).
          (void)QZDBManager::sharedDBManager().tryConnectToCommunity(textOf(cache, "eid"));
          auto& users = QZManagerContext::globalManagerContext().userManager();
          auto user = users.currentUser();
          users.setCurrentUser(nullptr);
          users.setCurrentUser(user);
          return;
        }
        // The request was never sent, so its owner is told here, by delegate and by completion
        // block. The blocks are released last because the completion block is still read from the
        // wrapper just before.
        if (auto d = wrapper->delegate()) d->didDropRequestWrapperError(wrapper, std::nullopt);
        auto response = QZResponseWrapper::initWithRequestWrapper(wrapper);
        if (wrapper->didCompleteBlock()) wrapper->didCompleteBlock()(wrapper, response, true);
        wrapper->releaseBlocksOnMainThread();
      });
}

// Shared setup for picture requests: the size, crop type and flags travel in the wrapper's user
// info, where the code that receives the wrapper can read them back. The finished flag starts as
// false.
void QZDudizServicesImpl::bindUserInfoForImageRequestImageSizeCacheType(const std::shared_ptr<QZRequestWrapper>& wrapper,
                                                                        const std::shared_ptr<QZImageSize>& size,
                                                                        unsigned cropType) {
  wrapper->addUserInfoWithObjectForKey(size, kScaleSizeKey);
  wrapper->addUserInfoWithObjectForKey(true, kIsRequestImageSourceKey);
  wrapper->addUserInfoWithObjectForKey(cropType, kImageCropTypeKey);
  wrapper->addUserInfoWithObjectForKey(false, kIsFinishedKey);
  wrapper->setIsDownload(true);
  // The block gets the wrapper as an argument instead of capturing it; a captured shared_ptr would
  // make the wrapper own itself through its own block.
  wrapper->setConfigBlock(
      [](const std::shared_ptr<QZRequestWrapper>& w, const std::shared_ptr<platform::net::HttpRequest>& request) {
        request->setDownloadDestinationPath(w->downloadTemporaryPath());
      });
}

void QZDudizServicesImpl::accountAvatarUrlScaleToSize(const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                                      const std::string& url, const std::shared_ptr<QZImageSize>& size) {
  auto w = buildRequestWrapperUrlMethodParametersRequestHeadersCompletionBlockIdentifier(
      delegate, url, QZRequestMethod::GET(), {}, {}, nullptr, 0);
  bindUserInfoForImageRequestImageSizeCacheType(w, size, kAvatarCropType);
  // No community sign-in is asked for, so a picture never waits for one. The authorisation is
  // asked for, but applyAuthorization attaches it only if the URL points at our server.
  doTransferAuthNeedCommunityNeed(w, true, false);
}

void QZDudizServicesImpl::groupAvatarUrlScaleToSize(const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                                    const std::string& url, const std::shared_ptr<QZImageSize>& size) {
  accountAvatarUrlScaleToSize(delegate, url, size);
}

// Differs from the avatar calls in two ways: the caller chooses the crop type, passed in as
// cacheType, and may attach a value of its own under kCustomUserInfoKey.
void QZDudizServicesImpl::statusesImageSourceUrlCacheTypeScaleToSizeUserInfo(
    const std::weak_ptr<QZRequestWrapperDelegate>& delegate, const std::string& url, unsigned cacheType,
    const std::shared_ptr<QZImageSize>& size, const std::optional<platform::Value>& userInfo) {
  auto w = buildRequestWrapperUrlMethodParametersRequestHeadersCompletionBlockIdentifier(
      delegate, url, QZRequestMethod::GET(), {}, {}, nullptr, 0);
  bindUserInfoForImageRequestImageSizeCacheType(w, size, cacheType);
  if (userInfo) w->addUserInfoWithObjectForKey(*userInfo, kCustomUserInfoKey);
  doTransferAuthNeedCommunityNeed(w, true, false);
}

// The URL is built for the community current at this moment, and the record itself goes into the
// user info, so whoever handles the wrapper can get back to it. A record without a URL is still
// requested, with an empty suffix.
void QZDudizServicesImpl::startDownloadWithDownloadDelegateCompletionBlock(
    const std::shared_ptr<QZDownload>& download, const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
    const QZRequestWrapper::DidCompleteBlock& block) {
  if (!download) return;
  const std::string url =
      communityURLWithSuffix(NSString_QZ_Additions::stringByAdjustingToValidURLSuffix(download->url.value_or("")));
  // The record's identifier becomes the request's identifier, which is what cancleDownload later
  // passes to the dispatcher.
  auto w = buildRequestWrapperUrlMethodParametersRequestHeadersCompletionBlockIdentifier(
      delegate, url, QZRequestMethod::GET(), {}, {}, block, static_cast<unsigned>(download->identifier()));
  w->setDownloadDestinationPath(download->path);
  w->setDownloadTemporaryPath(download->tempPath);
  w->setIsDownload(true);
  w->addUserInfoWithObjectForKey(download, kCustomUserInfoKey);
  // Unlike pictures, a file has separate destination and temporary paths, and resuming depends on
  // the temporary path being the same as in the earlier attempt.
  w->setConfigBlock(
      [](const std::shared_ptr<QZRequestWrapper>& wrapper, const std::shared_ptr<platform::net::HttpRequest>& request) {
        request->setDownloadDestinationPath(wrapper->downloadDestinationPath().value_or(""));
        request->setTemporaryFileDownloadPath(wrapper->downloadTemporaryPath());
        // A record added again goes on from its partial file.
        request->setAllowResumeForFileDownloads(true);
      });
  doTransferAuthNeedCommunityNeed(w, true, false);
}

void QZDudizServicesImpl::cancleAllDownloadWithDlegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate) {
  QZRequestDispatcher::globalRequestDispatcher()->cancelTransferingRequestWithDelegate(delegate);
}

// The cast must stay the same as in startDownloadWithDownloadDelegateCompletionBlock, so that both
// name the request by the same number. A null download is ignored.
void QZDudizServicesImpl::cancleDownload(const std::shared_ptr<QZDownload>& download) {
  if (download) QZRequestDispatcher::globalRequestDispatcher()->cancelTransferingRequestWithAPIIdentifier(static_cast<unsigned>(download->identifier()));
}
