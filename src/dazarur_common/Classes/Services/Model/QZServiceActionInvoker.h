/*
 * Holds what one call needs from its start to its completion, so that the executor, the handler
 * and the services can pass a single object along. The caller's side fills in sender, path, query
 * and completion; the executor adds itself as request delegate; the mask and URL can be set later,
 * up to the sending of the request. Sender and delegate are held weakly, while path, query and
 * completion are kept by the invoker. The tag and the service identifier are separate numbers: the
 * executor matches requests by tag.
 */
#pragma once
// One call of one service action: the sender, the split action path, the
// query, the mask (bit 0 authorised, bit 1 community URL with the token
// test), the URL its handler builds and the caller's completion, which
// gets (results, request wrapper, response wrapper) on the main thread.
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QZQuery;
class QZRequestWrapper;
class QZRequestWrapperDelegate;
class QZResponseWrapper;
class QZServiceActionPath;
class QZServiceActionSender;

class QZServiceActionInvoker : public QZObject, public std::enable_shared_from_this<QZServiceActionInvoker> {
 public:
  using Ptr = std::shared_ptr<QZServiceActionInvoker>;
  using DidCompleteBlock = std::function<void(const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                                              const std::shared_ptr<QZResponseWrapper>&)>;
  using ConfigBlock = std::function<void(const Ptr&)>;
  using Headers = std::map<std::string, std::string>;

  // The masks are single bits to be combined with |. Mask 3 sets both, since 3 & 1 and 3 & 2 are
  // each non-zero, and mask 0 sets neither.
  static constexpr unsigned kAuthMask = 1;
  static constexpr unsigned kCommunityMask = 2;
  // Compared with the full suffix in configWithMaskServiceURL, which adds the current time to this
  // one URL.
  static constexpr const char* kSignSuffix = "attendance/sign.json";

  // The config block runs on the new invoker before the completion is stored and before the call
  // is executed.
  static void invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      const std::shared_ptr<QZServiceActionSender>& sender, const std::optional<std::string>& actionPath,
      const std::shared_ptr<QZQuery>& query, const ConfigBlock& configBlock, const DidCompleteBlock& completionBlock);
  static void invokeWithSenderActionPathParametersConfigBlockCompletionBlock(
      const std::shared_ptr<QZServiceActionSender>& sender, const std::optional<std::string>& actionPath,
      const std::optional<std::string>& parameters, const ConfigBlock& configBlock,
      const DidCompleteBlock& completionBlock);
  // Only makes the invoker; nothing is sent until it is passed to the executor.
  static Ptr invokerWithSenderServiceFullyPathQuery(const std::shared_ptr<QZServiceActionSender>& sender,
                                                    const std::optional<std::string>& fullPath,
                                                    const std::shared_ptr<QZQuery>& query);
  // Matches by the sender's identity and does nothing for a null sender.
  static void cancelInvokersWithSender(const std::shared_ptr<QZServiceActionSender>& sender);
  // Needs the full text, path and name with the colon between them: "/a/" alone does not cancel
  // "/a/:b".
  static void cancelInvokersWithFullyAcionPath(const std::optional<std::string>& fullPath);
  // The counter's value, then it grows; shared by every invoker.
  static int nextTagIndex();

  static Ptr init();
  static Ptr initWithSenderServicePathQuery(const std::shared_ptr<QZServiceActionSender>& sender,
                                            const std::shared_ptr<QZServiceActionPath>& path,
                                            const std::shared_ptr<QZQuery>& query);
  static Ptr initWithSenderServiceFullyPathQuery(const std::shared_ptr<QZServiceActionSender>& sender,
                                                 const std::optional<std::string>& fullPath,
                                                 const std::shared_ptr<QZQuery>& query);
  ~QZServiceActionInvoker() override;

  // Sets the mask and, when a suffix is given, builds the request URL from it. The mask decides
  // which base URL is used.
  void configWithMaskServiceURL(unsigned mask, const std::optional<std::string>& suffix);
  // Replaces the URL as it stands, without looking at the mask; an empty optional clears it.
  void resetRequestURL(const std::optional<std::string>& url) { requestURL_ = url; }
  // Local time as "yyyyMMddHHmmss".
  static std::string configSignTimeStamp();
  bool isAuthNeed() const { return mask_ & kAuthMask; }
  bool isCommunityRequest() const { return mask_ & kCommunityMask; }
  // Tests only the form of the path and name. Whether the action is accepted is a separate
  // question, which execute puts to the dispatcher.
  bool isValid() const;
  // This invoker's own identifier, given on the first call: no two live
  // invokers share one, so their requests never pass for duplicates.
  unsigned serviceIdentifier();
  std::string description() const;

  // Null once the sender is gone, so test the result before using it.
  std::shared_ptr<QZServiceActionSender> sender() const { return sender_.lock(); }
  // Who started it, for identity tests, even once gone.
  const void* senderIdentity() const { return senderIdentity_; }
  // Sets the weak reference and the identity together, so that the two always name the same
  // object.
  void setSender(const std::shared_ptr<QZServiceActionSender>& s);
  std::weak_ptr<QZRequestWrapperDelegate> requestWrapperDelegate() const { return requestWrapperDelegate_; }
  void setRequestWrapperDelegate(const std::weak_ptr<QZRequestWrapperDelegate>& d) { requestWrapperDelegate_ = d; }
  const std::optional<std::string>& requestURL() const { return requestURL_; }
  const std::shared_ptr<QZServiceActionPath>& servicePath() const { return servicePath_; }
  // Cancelling by path compares the path held at that moment, so changing it on a running invoker
  // changes which cancel finds it.
  void setServicePath(const std::shared_ptr<QZServiceActionPath>& p) { servicePath_ = p; }
  const std::shared_ptr<QZQuery>& query() const { return query_; }
  void setQuery(const std::shared_ptr<QZQuery>& q) { query_ = q; }
  const std::optional<Headers>& requestHeaders() const { return requestHeaders_; }
  void setRequestHeaders(const std::optional<Headers>& h) { requestHeaders_ = h; }
  unsigned mask() const { return mask_; }
  // Changes the flags but not a URL already built. To move to the other base URL, call
  // configWithMaskServiceURL again.
  void setMask(unsigned m) { mask_ = m; }
  int tag() const { return tag_; }
  const DidCompleteBlock& didCompleteBlock() const { return didCompleteBlock_; }
  void setDidCompleteBlock(const DidCompleteBlock& b) { didCompleteBlock_ = b; }
  // Set once the services have built its request wrapper.
  bool hasRequestWrapper() const { return hasRequestWrapper_; }
  void setHasRequestWrapper(bool v) { hasRequestWrapper_ = v; }

 private:
  // Weak, so that a running request does not keep its sender alive.
  std::weak_ptr<QZServiceActionSender> sender_;
  const void* senderIdentity_ = nullptr;
  // Weak because the delegate set by the executor is the executor itself, which owns this invoker
  // while it is listed; an owning pointer would make a cycle.
  std::weak_ptr<QZRequestWrapperDelegate> requestWrapperDelegate_;
  // Empty until configWithMaskServiceURL or resetRequestURL gives it a value.
  std::optional<std::string> requestURL_;
  std::shared_ptr<QZServiceActionPath> servicePath_;
  std::shared_ptr<QZQuery> query_;
  std::optional<Headers> requestHeaders_;
  unsigned mask_ = 0;
  // Zero means that no identifier has been asked for yet.
  unsigned serviceIdentifier_ = 0;
  int tag_ = 0;
  DidCompleteBlock didCompleteBlock_;
  // Still false after dispatch means that no request was built, and the executor then forgets the
  // invoker.
  bool hasRequestWrapper_ = false;
};
