#pragma once
// The services under "/statuses/": the timelines, single statuses, comments,
// followers and friends, counts, the unread counters, posting, forwarding,
// commenting and deleting, the sign-in share, one image download, and the
// posting of a draft with pictures or a video, whose files go up one by one
// through "/upload/:multipleDoc" before the post itself.
//
// Results reach the caller's completion as:
//   statuses of types 0-4 and 1024   QZStatusParser::List<QZStatus>
//   type 10 / 11 / 30                 List<QZMentionMeStatus> / List<QZCommentMeStatus> / List<QZCommentStatus>
//   comment list                      ResultMap {"comments", "nextCursor" (int)}, or a List<QZCommentStatus>
//   user timeline                     ResultMap {"statuses", "nextCursor" (int)}
//   user list                         ResultMap {"users" (shared_ptr<QZUserParser::Users>), "nextCursor"}
//   counts                            List<QZStatusCounts>
//   single status                     ResultMap {"status" (shared_ptr<QZStatus>), "isExist" (bool)}
//   flags                             bool
//   unread                            shared_ptr<QZUnread>
// and an empty result for none.
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/Services/Model/QZServiceRowTable.h"
#include "platform/core/Value.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDraft;
class QZQuery;

class QZServiceStatusesActionHander : public QZServiceActionHander, public QZServiceActionSender {
 public:
  using ResultMap = std::map<std::string, std::any>;
  using ResultBlock = std::function<void(const std::any&)>;

  // How an answer is read.
  enum Result : int {
    kNothing,
    kStatuses,
    kCommentList,
    kUserTimeline,
    kUserList,
    kCounts,
    kCommentDestroyed,
    kValidity,
    kSingleStatus,
    kUnread,
    kShareSignIn,
    kStatusImage,
  };
  // The chain types: the final post of an upload chain.
  static constexpr unsigned kChainUpdate = 1;
  static constexpr unsigned kChainShareSignIn = 5;
  static constexpr unsigned kChainComment = 30;

  static constexpr const char* kDraftProperty = "draft";
  static constexpr const char* kStatusIdProperty = "statusId";
  static constexpr const char* kCommentIdProperty = "commentId";
  static constexpr const char* kURLProperty = "url";
  static constexpr const char* kCacheTypeProperty = "cacheType";
  static constexpr const char* kUserInfoProperty = "userInfo";
  static constexpr const char* kDraftImageAttachmentProperty = "draftImageAttachment";
  static constexpr const char* kUploadActionPath = "/upload/:multipleDoc";
  static constexpr const char* kTemporaryStatusIdFormat = "temp_%ld";

  static const char* supportedServiceActionPath() { return "/statuses/"; }
  static std::shared_ptr<QZServiceStatusesActionHander> init();
  // The services, in the order of the allowed paths.
  static const std::vector<QZServiceRow>& actionTable();

  // The draft a query carries: the query's object of class QZDraft (memo
  // properties hold plain values only).
  static std::shared_ptr<QZDraft> draftOfQuery(const std::shared_ptr<QZQuery>& query);

  void bindDraftToQuery(const std::shared_ptr<QZDraft>& draft, const std::shared_ptr<QZQuery>& query) const;
  void bindDataToQuery(const std::optional<std::string>& path, const std::shared_ptr<QZQuery>& query) const;

  // The chain: start, the picture and the video steps, the progress.
  void upload(const InvokerPtr& invoker);
  void uploadComment(const InvokerPtr& invoker);
  void sharesigninupload(const InvokerPtr& invoker);
  void uploadImagesType(const InvokerPtr& invoker, unsigned type);
  void uploadVideoType(const InvokerPtr& invoker, unsigned type);
  static void postSendingProgress(const std::shared_ptr<QZDraft>& draft);

  // The readers of the answers, on the JSON of a valid response (nothing
  // when it has none); an invalid response never reaches them.
  static std::any statusesOfJSON(const std::optional<platform::Value>& json, unsigned type);
  static std::any commentStatusesOfJSON(const std::optional<platform::Value>& json);
  static std::any userTimelineOfJSON(const std::optional<platform::Value>& json);
  static std::any usersOfJSON(const std::optional<platform::Value>& json);
  static std::any statusCountsOfJSON(const std::optional<platform::Value>& json);
  static std::any singleStatusOfJSON(const std::optional<platform::Value>& json);
  static std::any commentDestroyedOfJSON(const std::optional<platform::Value>& json);
  static std::any shareSignInOfJSON(const std::optional<platform::Value>& json);
  static std::any unreadOfJSON(const std::optional<platform::Value>& json);

  // The background readers: off the main thread, the completion back on it.
  static void _asyncParseStatusesTypeCompletionBlock(const std::shared_ptr<QZResponseWrapper>& response,
                                                     unsigned type, const ResultBlock& completion);
  static void _asyncParseStatusCountsCompletionBlock(const std::shared_ptr<QZResponseWrapper>& response,
                                                     const ResultBlock& completion);
  static void _asyncParseCommentStatusesCompletionBlock(const std::shared_ptr<QZResponseWrapper>& response,
                                                        const ResultBlock& completion);
  static void _asyncParseUserTimelineStatusesCompletionBlock(const std::shared_ptr<QZResponseWrapper>& response,
                                                             const ResultBlock& completion);
  static void _asyncParseUsersCompletionBlock(const std::shared_ptr<QZResponseWrapper>& response,
                                              const ResultBlock& completion);

 private:
  void perform(const QZServiceRow& row, const InvokerPtr& invoker);
  void statusImage(const InvokerPtr& invoker);
  void startChain(const InvokerPtr& invoker, unsigned type);
  void finalPost(const InvokerPtr& invoker, unsigned type);
  void uploadStep(const InvokerPtr& invoker, unsigned type, bool video, const std::optional<std::string>& file);
  void endChain(const InvokerPtr& invoker, const std::shared_ptr<QZRequestWrapper>& request,
                const std::shared_ptr<QZResponseWrapper>& response);
  std::shared_ptr<QZServiceStatusesActionHander> self();
};
