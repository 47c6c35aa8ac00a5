#include "dazarur_common/Classes/Services/Model/QZServiceClientActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

std::shared_ptr<QZServiceClientActionHander> QZServiceClientActionHander::init() {
  auto h = std::make_shared<QZServiceClientActionHander>();
  std::weak_ptr<QZServiceClientActionHander> weak = h;
  h->registerService("storeDevice", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->storeDevice(invoker);
  });
  h->registerService("removeDevice", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->removeDevice(invoker);
  });
  return h;
}

void QZServiceClientActionHander::storeDevice(const InvokerPtr& invoker) { post(invoker, kStoreDeviceSuffix); }
void QZServiceClientActionHander::removeDevice(const InvokerPtr& invoker) { post(invoker, kRemoveDeviceSuffix); }

void QZServiceClientActionHander::post(const InvokerPtr& invoker, const char* suffix) {
  invoker->configWithMaskServiceURL(1, std::string(suffix));
  auto self = std::static_pointer_cast<QZServiceClientActionHander>(shared_from_this());
  doPostConfigBlockDidCompleteBlock(invoker, nullptr,
      [self, invoker](const std::shared_ptr<QZRequestWrapper>& request, const std::shared_ptr<QZResponseWrapper>& response,
                      bool) {
        // No results: callers judge the outcome from the response.
        self->didFinishInvokerResultsRequestResponse(invoker, std::any(), request, response);
      });
}
