/*
 * Holds the signed-in state for requests in two members, the authorisation and the current
 * community domain, which can be replaced at any time through their setters. Callers either have a
 * wrapper built from an action invoker and pass it to the doRequest method with a transfer type
 * and two need flags, or call the avatar, picture and download methods, which take a delegate and
 * report to it. Delegates are passed as weak pointers when work starts, so the caller has to keep
 * them alive to hear the result.
 */
#pragma once
// Turns service actions, pictures and file downloads into request
// wrappers, builds their URLs, attaches the authorisation, signs in again
// silently when a community request finds no usable token, and hands every
// wrapper to the request dispatcher. Main thread.
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"

// Deriving from enable_shared_from_this means an instance has to be owned by a shared_ptr before
// shared_from_this is called; otherwise the call throws. Both factories hand out shared pointers.
class QZDudizServicesImpl : public QZDudizServices, public std::enable_shared_from_this<QZDudizServicesImpl> {
 public:
  static constexpr const char* kIsRequestImageSourceKey = "isRequestImageSource";
  static constexpr const char* kScaleSizeKey = "scaleSize";
  static constexpr const char* kImageCropTypeKey = "imageCropType";
  static constexpr const char* kIsFinishedKey = "isFinished";
  // QZImageLoaderAdapter.cpp spells the same key in a constant of its own and reads it from
  // finished wrappers to recognise a picture request, so the two strings must change together.
  static constexpr const char* kCustomUserInfoKey = "customUserInfo";
  static constexpr unsigned kAvatarCropType = 6;

  // The new object has a null authorisation and no community domain until the setters are called.
  static std::shared_ptr<QZDudizServicesImpl> init() { return std::make_shared<QZDudizServicesImpl>(); }
  static std::shared_ptr<QZDudizServicesImpl> initWithAuthorization(const std::shared_ptr<QZAuthorization>& a);

  std::optional<std::string> getOAuthConsumerKey() const;
  std::string baseURL() const;
  std::string baseSNSURL() const;
  std::string bindAppKeyWithSuffix(const std::optional<std::string>& suffix) const;
  std::string baseURLWithSuffix(const std::optional<std::string>& suffix) const override;
  // Without a community domain yet the URL is the REST base and the suffix.
  std::string communityURLWithSuffix(const std::optional<std::string>& suffix) const override;

  // Shares the caller's object instead of copying it, and accepts null, which leaves the services
  // without an authorisation.
  void updateAuthorization(const std::shared_ptr<QZAuthorization>& authorization) override { authorization_ = authorization; }
  void updateWithBasicAuthorizationPasscode(const std::optional<std::string>& identifier,
                                            const std::optional<std::string>& passcode) override;

  std::shared_ptr<QZRequestWrapper> buildRequestWrapperUrlMethodParametersRequestHeadersCompletionBlockIdentifier(
      const std::weak_ptr<QZRequestWrapperDelegate>& delegate, const std::optional<std::string>& url,
      const std::shared_ptr<QZRequestMethod>& method, const QZRequestParameterList& parameters,
      const QZRequestWrapper::Headers& headers, const QZRequestWrapper::DidCompleteBlock& block, unsigned identifier);
  std::shared_ptr<QZRequestWrapper> toRequestWrapperIsGetUsingBlock(const std::shared_ptr<QZServiceActionInvoker>& invoker,
                                                                    bool isGet,
                                                                    const QZRequestWrapper::DidCompleteBlock& block) override;
  void doRequestTransferTypeAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& wrapper, unsigned type,
                                                  bool authNeed, bool communityNeed) override;
  void doSendAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& w, bool authNeed, bool communityNeed);
  void doReceiveAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& w, bool authNeed, bool communityNeed);
  void doTransferAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& w, bool authNeed, bool communityNeed);
  void dispatchTypeAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& wrapper, unsigned type, bool authNeed,
                                         bool communityNeed);

  // QZImageLoaderAdapter files its waiting views under the url passed here and finds them again by
  // the url of the finished wrapper. The two must stay equal, or those views are not answered.
  void accountAvatarUrlScaleToSize(const std::weak_ptr<QZRequestWrapperDelegate>& delegate, const std::string& url,
                                   const std::shared_ptr<QZImageSize>& size) override;
  void groupAvatarUrlScaleToSize(const std::weak_ptr<QZRequestWrapperDelegate>& delegate, const std::string& url,
                                 const std::shared_ptr<QZImageSize>& size) override;
  // The userInfo travels with the request: the picture adapter passes an array of cache type,
  // cache key and kind and reads it back by position when the request ends.
  void statusesImageSourceUrlCacheTypeScaleToSizeUserInfo(const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                                          const std::string& url, unsigned cacheType,
                                                          const std::shared_ptr<QZImageSize>& size,
                                                          const std::optional<platform::Value>& userInfo) override;
  void startDownloadWithDownloadDelegate(const std::shared_ptr<QZDownload>& download,
                                         const std::weak_ptr<QZRequestWrapperDelegate>& delegate) {
    // No block is passed here, so the method called must accept a null one.
    startDownloadWithDownloadDelegateCompletionBlock(download, delegate, nullptr);
  }
  void startDownloadWithDownloadDelegateCompletionBlock(const std::shared_ptr<QZDownload>& download,
                                                        const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                                        const QZRequestWrapper::DidCompleteBlock& block) override;
  void cancleAllDownloadWithDlegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate) override;
  void cancleDownload(const std::shared_ptr<QZDownload>& download) override;

  // Whether the URL goes to the configured server (same scheme, host and
  // port): only such requests carry the user's authorisation.
  bool isServerURL(const std::optional<std::string>& url) const;

  // Returns a reference to the member, so a later updateAuthorization changes what the caller
  // sees; copy the pointer to keep the old object.
  const std::shared_ptr<QZAuthorization>& authorization() const { return authorization_; }
  const std::optional<std::string>& currentCommunityDomain() const override { return currentCommunityDomain_; }
  // Passing nullopt clears the domain, after which community URLs fall back to the REST base.
  void setCurrentCommunityDomain(const std::optional<std::string>& domain) override { currentCommunityDomain_ = domain; }

 private:
  // The last argument is a crop type, although the method name speaks of a cache type.
  void bindUserInfoForImageRequestImageSizeCacheType(const std::shared_ptr<QZRequestWrapper>& wrapper,
                                                     const std::shared_ptr<QZImageSize>& size, unsigned cropType);
  void silentlySignInThenDispatch(const std::shared_ptr<QZRequestWrapper>& wrapper, unsigned type, bool authNeed);
  void applyAuthorization(const std::shared_ptr<QZRequestWrapper>& wrapper, bool authNeed) const;

  std::shared_ptr<QZAuthorization> authorization_;
  std::optional<std::string> currentCommunityDomain_;
};
