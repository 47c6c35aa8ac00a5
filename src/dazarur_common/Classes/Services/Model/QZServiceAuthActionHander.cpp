#include "dazarur_common/Classes/Services/Model/QZServiceAuthActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

std::shared_ptr<QZServiceAuthActionHander> QZServiceAuthActionHander::init() {
  auto h = std::make_shared<QZServiceAuthActionHander>();
  std::weak_ptr<QZServiceAuthActionHander> weak = h;
  h->registerService("accessToken", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->accessToken(invoker);
  });
  return h;
}

std::shared_ptr<QZAuthToken> QZServiceAuthActionHander::_parseAsAuthToken(const std::shared_ptr<QZResponseWrapper>& r) {
  if (!r || !r->isValidResponse()) return nullptr;
  return QZAuthToken::authTokenWithString(r->responseAsString());
}

void QZServiceAuthActionHander::accessToken(const InvokerPtr& invoker) {
  // Mask 1, never 3: the sign-in itself never starts a silent sign-in.
  invoker->configWithMaskServiceURL(QZServiceActionInvoker::kAuthMask, kAccessTokenSuffix);
  auto self = std::static_pointer_cast<QZServiceAuthActionHander>(shared_from_this());
  doPostConfigBlockDidCompleteBlock(invoker, nullptr,
                                    [self, invoker](const std::shared_ptr<QZRequestWrapper>& request,
                                                    const std::shared_ptr<QZResponseWrapper>& response, bool) {
                                      std::any results;
                                      if (auto token = _parseAsAuthToken(response)) results = token;
                                      self->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
                                    });
}
