#include "dazarur_common/Classes/Services/Model/QZServiceNetworkActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

std::shared_ptr<QZServiceNetworkActionHander> QZServiceNetworkActionHander::init() {
  auto h = std::make_shared<QZServiceNetworkActionHander>();
  std::weak_ptr<QZServiceNetworkActionHander> weak = h;
  h->registerService("list", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->list(invoker);
  });
  return h;
}

void QZServiceNetworkActionHander::list(const InvokerPtr& invoker) {
  invoker->configWithMaskServiceURL(1, kListSuffix);
  auto self = std::static_pointer_cast<QZServiceNetworkActionHander>(shared_from_this());
  doGetConfigBlockDidCompleteBlock(invoker, nullptr,
      [self, invoker](const std::shared_ptr<QZRequestWrapper>& request, const std::shared_ptr<QZResponseWrapper>& response,
                      bool) {
        std::any results;
        if (response && response->isValidResponse())
          if (auto json = response->responseAsJSONObject())
            if (auto list = parserWithClass<QZCompositeParser>()->parseAsCommunities(*json)) results = list;
        self->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
      });
}
