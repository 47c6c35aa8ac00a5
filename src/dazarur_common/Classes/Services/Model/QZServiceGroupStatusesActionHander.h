#pragma once
// A group's timeline and posting into a group under "/group/statuses/": a
// new status, a forward and a comment, their parameters given by the
// caller or bound from a draft, and for a draft with pictures or a video a chain that
// uploads every file first and then posts.
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"
#include "platform/core/Data.h"

class QZDraft;

class QZServiceGroupStatusesActionHander : public QZServiceTableActionHander, public QZServiceActionSender {
 public:
  // The draft being posted travels as the query's QZDraft extension object.
  static constexpr const char* kDraftImageAttachmentKey = "draftImageAttachment";
  static constexpr const char* kFileKey = "pic";
  static constexpr const char* kUploadActionPath = "/upload/:multipleDoc";
  static constexpr unsigned kUpdateType = 1;
  static constexpr unsigned kCommentType = 30;
  static constexpr unsigned kRepostType = 1024;

  static const char* supportedServiceActionPath() { return "/group/statuses/"; }
  static std::shared_ptr<QZServiceGroupStatusesActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }

  static std::shared_ptr<QZDraft> draftOfQuery(const std::shared_ptr<QZQuery>& query);
  // The parameters of a draft by its type (1 and 5 new status, 2 forward, 3
  // and 4 comment or reply); nothing for none or another type.
  static void bindDraftToQuery(const std::shared_ptr<QZDraft>& draft, const std::shared_ptr<QZQuery>& query);
  static void bindImageToQuery(const std::optional<std::string>& path, const std::shared_ptr<QZQuery>& query);
  static void bindDataToQuery(const std::optional<platform::Data>& data, const std::shared_ptr<QZQuery>& query);

  // Statuses of a timeline type from an object or a list answer.
  static std::any statusesOfAnswerType(const QZServiceTableActionHander::Answer& answer, unsigned type);
  static std::any updatedStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any commentStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any repostStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any groupStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer);

  // The upload chain: one file per step, then the post of the type.
  void uploadType(const InvokerPtr& invoker, unsigned type);
  void uploadFileType(const InvokerPtr& invoker, unsigned type);
  // Pictures, or two for a video draft: its still frame and the video.
  static int filesToUpload(const QZDraft& draft);
  // The existing local file of the step at the index; nothing otherwise.
  static std::optional<std::string> fileOfDraftIndex(const QZDraft& draft, int index);
  void postSendingProgress(const std::shared_ptr<QZDraft>& draft);

 private:
  void postWithDraft(const std::string& serviceName, const InvokerPtr& invoker);
  void finalPostType(const InvokerPtr& invoker, unsigned type);
  void endChain(const InvokerPtr& invoker, const std::shared_ptr<QZRequestWrapper>& request,
                const std::shared_ptr<QZResponseWrapper>& response);
};
