#include "dazarur_common/Classes/Services/Model/QZServiceUsersActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAccountActionHander.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

std::shared_ptr<QZServiceUsersActionHander> QZServiceUsersActionHander::init() {
  auto h = std::make_shared<QZServiceUsersActionHander>();
  std::weak_ptr<QZServiceUsersActionHander> weak = h;
  h->registerService("show", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->show(invoker);
  });
  return h;
}

void QZServiceUsersActionHander::show(const InvokerPtr& invoker) {
  invoker->configWithMaskServiceURL(3, kShowSuffix);
  auto self = std::static_pointer_cast<QZServiceUsersActionHander>(shared_from_this());
  doGetConfigBlockDidCompleteBlock(invoker, nullptr,
      [self, invoker](const std::shared_ptr<QZRequestWrapper>& request, const std::shared_ptr<QZResponseWrapper>& response,
                      bool) {
        std::any results;
        if (auto user = QZServiceAccountActionHander::_parseAsUser(response)) results = user;
        self->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
      });
}
