/*
 * Builds invokers and starts or cancels them through the executor of the default services context.
 * The static invoke methods make an invoker from a sender, a path text and a query, let the caller
 * configure it, attach the completion and pass it to execute. Later the handler's side calls
 * configWithMaskServiceURL to fix the flags and the request URL. Tags and service identifiers come
 * from two process-wide counters.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"

#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionPath.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"

#include <atomic>

namespace {
// The counter is a static inside a function, so it is ready at its first use, even from the
// initialiser of another static object.
std::atomic<int>& tagCounter() {
  static std::atomic<int> counter{0};
  return counter;
}
std::atomic<unsigned>& identifierCounter() {
  static std::atomic<unsigned> counter{0};
  return counter;
}
}  // namespace

int QZServiceActionInvoker::nextTagIndex() { return tagCounter()++; }

// The factories below all come through here, and it is what gives an invoker its own tag. An
// object made directly with make_shared keeps tag 0, which is also the first tag handed out, and
// the executor finds invokers by tag.
QZServiceActionInvoker::Ptr QZServiceActionInvoker::init() {
  auto i = std::make_shared<QZServiceActionInvoker>();
  i->tag_ = nextTagIndex();
  return i;
}

QZServiceActionInvoker::Ptr QZServiceActionInvoker::initWithSenderServicePathQuery(
    const std::shared_ptr<QZServiceActionSender>& sender, const std::shared_ptr<QZServiceActionPath>& path,
    const std::shared_ptr<QZQuery>& query) {
  auto i = init();
  i->setSender(sender);
  i->servicePath_ = path;
  i->query_ = query;
  return i;
}

// A text that cannot be split gives a null path. The invoker is still made, but isValid then
// refuses it.
QZServiceActionInvoker::Ptr QZServiceActionInvoker::initWithSenderServiceFullyPathQuery(
    const std::shared_ptr<QZServiceActionSender>& sender, const std::optional<std::string>& fullPath,
    const std::shared_ptr<QZQuery>& query) {
  return initWithSenderServicePathQuery(sender, QZServiceActionPath::serviceActionPath(fullPath), query);
}

QZServiceActionInvoker::Ptr QZServiceActionInvoker::invokerWithSenderServiceFullyPathQuery(
    const std::shared_ptr<QZServiceActionSender>& sender, const std::optional<std::string>& fullPath,
    const std::shared_ptr<QZQuery>& query) {
  return initWithSenderServiceFullyPathQuery(sender, fullPath, query);
}

QZServiceActionInvoker::~QZServiceActionInvoker() {
  // The caller's block usually holds a screen: it goes on the main thread.
  if (didCompleteBlock_ && !platform::isMainThread()) {
    auto block = std::make_shared<DidCompleteBlock>(std::move(didCompleteBlock_));
    platform::performOnMainThread([block]() mutable { block.reset(); }, false);
  }
}

void QZServiceActionInvoker::setSender(const std::shared_ptr<QZServiceActionSender>& s) {
  sender_ = s;
  senderIdentity_ = s.get();
}

void QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
    const std::shared_ptr<QZServiceActionSender>& sender, const std::optional<std::string>& actionPath,
    const std::shared_ptr<QZQuery>& query, const ConfigBlock& configBlock, const DidCompleteBlock& completionBlock) {
  auto invoker = invokerWithSenderServiceFullyPathQuery(sender, actionPath, query);
  // Runs before the completion is set and before execute checks anything. The caller can therefore
  // still change the path, query, headers or mask, but a completion set in this block is replaced
  // by the completionBlock argument, even an empty one.
  if (configBlock) configBlock(invoker);
  invoker->setDidCompleteBlock(completionBlock);
  // If execute turns the invoker away, nothing is reported back here and the completion is not
  // called.
  QZDudizServicesContext::defaultContext()->serviceActionExecutor()->execute(invoker);
}

void QZServiceActionInvoker::invokeWithSenderActionPathParametersConfigBlockCompletionBlock(
    const std::shared_ptr<QZServiceActionSender>& sender, const std::optional<std::string>& actionPath,
    const std::optional<std::string>& parameters, const ConfigBlock& configBlock,
    const DidCompleteBlock& completionBlock) {
  invokeWithSenderActionPathQueryConfigBlockCompletionBlock(sender, actionPath,
                                                            QZQuery::queryWithParametersText(parameters), configBlock,
                                                            completionBlock);
}

void QZServiceActionInvoker::cancelInvokersWithSender(const std::shared_ptr<QZServiceActionSender>& sender) {
  QZDudizServicesContext::defaultContext()->serviceActionExecutor()->cancelInvokerWithSender(sender);
}

void QZServiceActionInvoker::cancelInvokersWithFullyAcionPath(const std::optional<std::string>& fullPath) {
  QZDudizServicesContext::defaultContext()->serviceActionExecutor()->cancelInvokerWithServiceFullyPath(fullPath);
}

// Stores the mask even when there is no suffix; the request URL then keeps its earlier value. With
// a suffix, bit 1 picks the base: mask 3 (1 + 2) gives the community URL, mask 1 the ordinary one.
void QZServiceActionInvoker::configWithMaskServiceURL(unsigned mask, const std::optional<std::string>& suffix) {
  mask_ = mask;
  if (!suffix) return;
  auto services = QZDudizServicesContext::defaultContext()->getQZDudizServices();
  std::string url = (mask & kCommunityMask) ? services->communityURLWithSuffix(suffix) : services->baseURLWithSuffix(suffix);
  // The whole suffix must equal kSignSuffix, so a longer one that merely contains it gets no time.
  if (*suffix == kSignSuffix) url = platform::format("%@&time=%@", {url, configSignTimeStamp()});
  resetRequestURL(url);
}

std::string QZServiceActionInvoker::configSignTimeStamp() {
  platform::DateFormatter formatter;
  formatter.setDateFormat("yyyyMMddHHmmss");
  return formatter.stringFromDate(platform::Date::now());
}

// The path needs at least three bytes and the name at least one. "/a/:b" passes with "/a/" and
// "b", while "/a:bc" splits into "/a" and "bc" and fails because the path has two bytes.
bool QZServiceActionInvoker::isValid() const {
  if (!servicePath_) return false;
  const auto& path = servicePath_->actionPath();
  const auto& name = servicePath_->serviceName();
  return path && path->size() > 2 && name && !name->empty();
}

unsigned QZServiceActionInvoker::serviceIdentifier() {
  if (serviceIdentifier_ == 0) {
    // Zero stands for "none given yet", so it must not be handed out. The first identifier is 1,
    // and when the counter wraps from its largest value to 0 the loop goes round once more.
    do {
      serviceIdentifier_ = ++identifierCounter();
    } while (serviceIdentifier_ == 0);
  }
  return serviceIdentifier_;
}

// Made for the log; a missing path or name shows as empty text. An invoker with tag 7 and path
// "/a/:b" reads QZServiceActionInvoker{tag=7, path='/a/:b'}.
std::string QZServiceActionInvoker::description() const {
  std::string path;
  if (servicePath_) path = servicePath_->actionPath().value_or("") + ":" + servicePath_->serviceName().value_or("");
  return platform::format("QZServiceActionInvoker{tag=%d, path='%@'}", {tag_, path});
}
