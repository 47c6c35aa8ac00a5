#pragma once
// The base of the service handlers: one handler object per action path,
// whose service operations are found by name at call time, with the frame
// every operation uses to build, send and complete its request.
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QZServiceActionInvoker;

class QZServiceActionHander : public std::enable_shared_from_this<QZServiceActionHander> {
 public:
  using InvokerPtr = std::shared_ptr<QZServiceActionInvoker>;
  using ServiceOperation = std::function<void(const InvokerPtr&)>;

  virtual ~QZServiceActionHander() = default;

  // The parser registry's shared instance of a parser class.
  template <class Parser>
  static std::shared_ptr<Parser> parserWithClass();

  // The operation's name: the service name and a colon.
  static std::string selectorWithServiceName(const std::string& name) { return name + ":"; }
  bool canRespondsToServiceName(const std::optional<std::string>& name) const;
  void handle(const InvokerPtr& invoker);

  void doGetConfigBlockDidCompleteBlock(const InvokerPtr& invoker, const QZRequestWrapper::ConfigBlock& config,
                                        const QZRequestWrapper::DidCompleteBlock& completion);
  void doPostConfigBlockDidCompleteBlock(const InvokerPtr& invoker, const QZRequestWrapper::ConfigBlock& config,
                                         const QZRequestWrapper::DidCompleteBlock& completion);
  void doTransferIsGetConfigBlockDidCompleteBlock(const InvokerPtr& invoker, bool isGet,
                                                  const QZRequestWrapper::ConfigBlock& config,
                                                  const QZRequestWrapper::DidCompleteBlock& completion);
  void invokeIsGetTypeConfigBlockDidCompleteBlock(const InvokerPtr& invoker, bool isGet, unsigned type,
                                                  const QZRequestWrapper::ConfigBlock& config,
                                                  const QZRequestWrapper::DidCompleteBlock& completion);
  void didFinishInvokerResultsRequestResponse(const InvokerPtr& invoker, const std::any& results,
                                              const std::shared_ptr<QZRequestWrapper>& request,
                                              const std::shared_ptr<QZResponseWrapper>& response);

  // An id or name to put into a URL path ("statuses/show/%@.json"),
  // percent-encoded so that it stays one path segment.
  static std::string encodedPathComponent(const std::optional<std::string>& value);

 protected:
  // Service operations register under the service name (no colon).
  void registerService(const std::string& serviceName, ServiceOperation operation);

 private:
  std::map<std::string, ServiceOperation> services_;
};

#include "dazarur_common/Classes/Model/V2/QZParserManager.h"

template <class Parser>
std::shared_ptr<Parser> QZServiceActionHander::parserWithClass() {
  return QZParserManager::globalParserManager().template parserWithClass<Parser>();
}
