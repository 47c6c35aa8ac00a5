#include "dazarur_common/Classes/Services/Model/QZServiceAccountActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

std::shared_ptr<QZServiceAccountActionHander> QZServiceAccountActionHander::init() {
  auto h = std::make_shared<QZServiceAccountActionHander>();
  std::weak_ptr<QZServiceAccountActionHander> weak = h;
  h->registerService("verifyCredentials", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->verifyCredentials(invoker);
  });
  return h;
}

std::shared_ptr<QZUser> QZServiceAccountActionHander::_parseAsUser(const std::shared_ptr<QZResponseWrapper>& response) {
  if (!response || !response->isValidResponse()) return nullptr;
  auto json = response->responseAsJSONObject();
  if (!json || !json->is_object()) return nullptr;
  return parserWithClass<QZUserParser>()->parseWithStatus(*json, false);
}

void QZServiceAccountActionHander::verifyCredentials(const InvokerPtr& invoker) {
  invoker->configWithMaskServiceURL(1, kVerifyCredentialsSuffix);
  auto self = std::static_pointer_cast<QZServiceAccountActionHander>(shared_from_this());
  doGetConfigBlockDidCompleteBlock(invoker, nullptr,
      [self, invoker](const std::shared_ptr<QZRequestWrapper>& request, const std::shared_ptr<QZResponseWrapper>& response,
                      bool) {
        std::any results;
        if (auto user = _parseAsUser(response)) results = user;
        self->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
      });
}
