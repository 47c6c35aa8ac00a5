/*
 * Looks up a service operation by name and runs it, and gives operations a common way to send a
 * request. The get, post and transfer methods differ only in the arguments they pass to one shared
 * method, which has the services build a wrapper, sets its config block and sends it. Results go
 * back to the caller through the completion block kept in the invoker.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionPath.h"
#include "foundation/NSString+QZ_Additions.h"

// Registering a name again replaces the earlier operation, so a later registration can override
// one made before it.
void QZServiceActionHander::registerService(const std::string& serviceName, ServiceOperation operation) {
  services_[serviceName] = std::move(operation);
}

bool QZServiceActionHander::canRespondsToServiceName(const std::optional<std::string>& name) const {
  return name && services_.count(*name) > 0;
}

// A missing path or name, or a name nobody registered, ends here without a word to the caller. No
// request wrapper is built in that case, and the executor then drops the invoker from its list.
void QZServiceActionHander::handle(const InvokerPtr& invoker) {
  if (!invoker || !invoker->servicePath()) return;
  const auto& name = invoker->servicePath()->serviceName();
  if (!name) return;
  auto it = services_.find(*name);
  if (it != services_.end()) it->second(invoker);
}

void QZServiceActionHander::doGetConfigBlockDidCompleteBlock(const InvokerPtr& invoker,
                                                             const QZRequestWrapper::ConfigBlock& config,
                                                             const QZRequestWrapper::DidCompleteBlock& completion) {
  invokeIsGetTypeConfigBlockDidCompleteBlock(invoker, true, QZRequestDispatcher::kReceiveType, config, completion);
}

void QZServiceActionHander::doPostConfigBlockDidCompleteBlock(const InvokerPtr& invoker,
                                                              const QZRequestWrapper::ConfigBlock& config,
                                                              const QZRequestWrapper::DidCompleteBlock& completion) {
  invokeIsGetTypeConfigBlockDidCompleteBlock(invoker, false, QZRequestDispatcher::kSendType, config, completion);
}

// Unlike get and post, which fix both choices, a transfer takes its direction from the caller:
// isGet and the transfer type are independent of each other.
void QZServiceActionHander::doTransferIsGetConfigBlockDidCompleteBlock(
    const InvokerPtr& invoker, bool isGet, const QZRequestWrapper::ConfigBlock& config,
    const QZRequestWrapper::DidCompleteBlock& completion) {
  invokeIsGetTypeConfigBlockDidCompleteBlock(invoker, isGet, QZRequestDispatcher::kTransferType, config, completion);
}

// The invoker must not be null. Its mask is read here for the authorisation and community flags,
// so an operation has to set the mask before it calls this.
void QZServiceActionHander::invokeIsGetTypeConfigBlockDidCompleteBlock(
    const InvokerPtr& invoker, bool isGet, unsigned type, const QZRequestWrapper::ConfigBlock& config,
    const QZRequestWrapper::DidCompleteBlock& completion) {
  auto services = QZDudizServicesContext::defaultContext()->getQZDudizServices();
  auto wrapper = services->toRequestWrapperIsGetUsingBlock(invoker, isGet, completion);
  // Set before the wrapper is handed over for sending, so that the block is in place when the
  // request starts. An empty block leaves the wrapper as the services built it.
  if (config) wrapper->setConfigBlock(config);
  services->doRequestTransferTypeAuthNeedCommunityNeed(wrapper, type, invoker->isAuthNeed(),
                                                       invoker->isCommunityRequest());
}

// The results travel as std::any, so the caller's block must cast to the exact type the handler
// put in. An invoker without a completion block is allowed and nothing is called.
void QZServiceActionHander::didFinishInvokerResultsRequestResponse(const InvokerPtr& invoker, const std::any& results,
                                                                   const std::shared_ptr<QZRequestWrapper>& request,
                                                                   const std::shared_ptr<QZResponseWrapper>& response) {
  if (invoker && invoker->didCompleteBlock()) invoker->didCompleteBlock()(results, request, response);
}

// Encode one component at a time, before it is put into the URL. A missing value is encoded as
// empty text.
std::string QZServiceActionHander::encodedPathComponent(const std::optional<std::string>& value) {
  return NSString_QZ_Additions::encodeAsURLWithEncoding(value.value_or(""), platform::text::Encoding::UTF8);
}
