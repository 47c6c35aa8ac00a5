#include "dazarur_common/Classes/Services/Model/QZUploadActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "foundation/NSDictionary+QZ_Additions.h"
#include "platform/net/HttpRequest.h"

using platform::Value;

const std::vector<QZServiceRow>& QZUploadActionHander::actionTable() {
  static const std::vector<QZServiceRow> rows = {
      {"multipleDoc", QZServiceQueue::Transfer, 3, "multipart/upload.json", kFileId},
  };
  return rows;
}

std::shared_ptr<QZUploadActionHander> QZUploadActionHander::init() {
  auto h = std::make_shared<QZUploadActionHander>();
  std::weak_ptr<QZUploadActionHander> weak = h;
  h->registerService("multipleDoc", [weak](const InvokerPtr& invoker) {
    if (auto self = weak.lock()) self->multipleDoc(invoker);
  });
  return h;
}

int QZUploadActionHander::videoFlagOfQuery(const std::shared_ptr<QZQuery>& query) {
  auto draft = QZServiceStatusesActionHander::draftOfQuery(query);
  return draft && draft->hasVideo() && draft->uploadIndex == 1 ? 1 : 0;
}

std::any QZUploadActionHander::fileIdOfJSON(const std::optional<Value>& json) {
  if (!json) return {};
  const Value* id = NSDictionary_QZ_Additions::stringForKey(*json, "result");
  if (!id) return {};
  if (id->is_string()) return id->get<std::string>();
  if (id->is_number()) return platform::textOf(*id);
  return {};
}

void QZUploadActionHander::multipleDoc(const InvokerPtr& invoker) {
  if (!invoker) return;
  const QZServiceRow& row = actionTable().front();
  invoker->configWithMaskServiceURL(row.mask, row.suffix);
  auto self = std::static_pointer_cast<QZUploadActionHander>(shared_from_this());
  auto query = invoker->query();
  doTransferIsGetConfigBlockDidCompleteBlock(
      invoker, false,
      [query](const std::shared_ptr<QZRequestWrapper>& wrapper, const std::shared_ptr<platform::net::HttpRequest>& request) {
        // A time-out would send the whole file again: the caller decides.
        request->setNumberOfTimesToRetryOnTimeout(0);
        wrapper->setUserInfo(QZRequestWrapper::UserInfo{{QZServiceActionExecutor::kVideoFlagKey, videoFlagOfQuery(query)}});
      },
      [self, invoker](const std::shared_ptr<QZRequestWrapper>& request, const std::shared_ptr<QZResponseWrapper>& response,
                      bool) {
        std::any result;
        if (response && response->isValidResponse()) result = fileIdOfJSON(response->responseAsJSONObject());
        self->didFinishInvokerResultsRequestResponse(invoker, result, request, response);
      });
}
