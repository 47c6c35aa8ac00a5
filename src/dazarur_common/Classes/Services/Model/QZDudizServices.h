/*
 * Separates code that describes a request from the code that sends it. A caller turns a suffix
 * into a full URL, has an invoker made into a wrapper, then passes that wrapper to the dispatch
 * call with a transfer type and two flags; the image and download calls do these steps in one go.
 * The authorisation and the community domain are state kept behind this interface, so changing
 * either affects the calls made after it.
 */
#pragma once
// What the request layer offers the handlers, the managers and the image
// loader adapter: URLs, request wrappers, the authorised dispatch, image
// and file downloads.
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"

#include <memory>
#include <optional>
#include <string>

class QZAuthorization;
class QZDownload;
class QZImageSize;
class QZServiceActionInvoker;

class QZDudizServices {
 public:
  virtual ~QZDudizServices() = default;
  virtual void updateWithBasicAuthorizationPasscode(const std::optional<std::string>& identifier,
                                                    const std::optional<std::string>& passcode) = 0;
  virtual void updateAuthorization(const std::shared_ptr<QZAuthorization>& authorization) = 0;
  virtual std::string baseURLWithSuffix(const std::optional<std::string>& suffix) const = 0;
  // With no community domain set, or an empty one, the result is the same as from
  // baseURLWithSuffix.
  virtual std::string communityURLWithSuffix(const std::optional<std::string>& suffix) const = 0;
  virtual std::shared_ptr<QZRequestWrapper> toRequestWrapperIsGetUsingBlock(
      const std::shared_ptr<QZServiceActionInvoker>& invoker, bool isGet,
      const QZRequestWrapper::DidCompleteBlock& block) = 0;
  // authNeed asks for the current authorisation on the request; communityNeed makes the request
  // wait for a silent sign-in when the xAuth token is missing or invalid.
  virtual void doRequestTransferTypeAuthNeedCommunityNeed(const std::shared_ptr<QZRequestWrapper>& wrapper,
                                                          unsigned type, bool authNeed, bool communityNeed) = 0;
  virtual void accountAvatarUrlScaleToSize(const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                           const std::string& url, const std::shared_ptr<QZImageSize>& size) = 0;
  virtual void groupAvatarUrlScaleToSize(const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                         const std::string& url, const std::shared_ptr<QZImageSize>& size) = 0;
  virtual void statusesImageSourceUrlCacheTypeScaleToSizeUserInfo(const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                                                  const std::string& url, unsigned cacheType,
                                                                  const std::shared_ptr<QZImageSize>& size,
                                                                  const std::optional<platform::Value>& userInfo) = 0;
  // A null download is ignored, and the block is then never called.
  virtual void startDownloadWithDownloadDelegateCompletionBlock(const std::shared_ptr<QZDownload>& download,
                                                                const std::weak_ptr<QZRequestWrapperDelegate>& delegate,
                                                                const QZRequestWrapper::DidCompleteBlock& block) = 0;
  virtual void cancleAllDownloadWithDlegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate) = 0;
  // Goes by the download's identifier, not by the object itself.
  virtual void cancleDownload(const std::shared_ptr<QZDownload>& download) = 0;
  virtual const std::optional<std::string>& currentCommunityDomain() const = 0;
  virtual void setCurrentCommunityDomain(const std::optional<std::string>& domain) = 0;
};
