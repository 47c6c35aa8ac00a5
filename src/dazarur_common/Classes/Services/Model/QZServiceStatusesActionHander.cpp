#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

std::shared_ptr<QZServiceStatusesActionHander> QZServiceStatusesActionHander::init() {
  auto h = std::make_shared<QZServiceStatusesActionHander>();
  std::weak_ptr<QZServiceStatusesActionHander> weak = h;
  h->registerService("unread", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->unread(invoker);
  });
  return h;
}

void QZServiceStatusesActionHander::unread(const InvokerPtr& invoker) {
  invoker->configWithMaskServiceURL(3, kUnreadSuffix);
  auto self = std::static_pointer_cast<QZServiceStatusesActionHander>(shared_from_this());
  doGetConfigBlockDidCompleteBlock(invoker, nullptr,
      [self, invoker](const std::shared_ptr<QZRequestWrapper>& request, const std::shared_ptr<QZResponseWrapper>& response,
                      bool) {
        std::any results;
        if (response && response->isValidResponse())
          if (auto json = response->responseAsJSONObject(); json && json->is_object())
            if (auto unread = parserWithClass<QZCompositeParser>()->parseAsUnread(*json)) results = unread;
        self->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
      });
}
