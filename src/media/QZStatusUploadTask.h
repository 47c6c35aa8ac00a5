#pragma once
// One post of the user going out: a new status, a comment, a forward or a
// sign-in share. The pictures, or the video and its cover, go up first as
// the task's dependency; then the status action is sent with the joined
// "fileids". Status, draft, database and status-bar overlay follow it:
//
//   moment       task  status sendingState  draft sending  overlay
//   started      1     2 (saved)            YES (saved)    processingMessage
//   request      2     2                    YES
//   success      3     3 on the fetched one draft deleted  successMsg, 1 s
//   failure      4     1 (saved)            NO (saved)     errorMessage, 1 s
//
// A failed status stays in the feed with its draft; a resend is a new task.
#include "dazarur_common/Classes/Internal/QZUploadTask.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

class QZDraft;
class QZQuery;
class QZStatus;

class QZStatusUploadTask : public QZUploadTask {
 public:
  static constexpr const char* kStatusOnPostingNotification = "kQZStatusOnPosting";
  static constexpr const char* kStatusKey = "status";
  static constexpr double kMessageDuration = 1.0;

  // The class by the status type: 30 comment, 1024 forward, 5 sign-in
  // share, any other a new status. The draft is set before the status.
  static std::shared_ptr<QZStatusUploadTask> taskByDraftStatus(const std::shared_ptr<QZDraft>& draft,
                                                               const std::shared_ptr<QZStatus>& status);

  const std::shared_ptr<QZStatus>& status() const { return status_; }
  std::shared_ptr<QZObject> entity() const override;
  // A new status builds its attachment tree as the task's dependency.
  void setEntity(const std::shared_ptr<QZObject>& entity) override;
  // Without one, a status standing for a draft (its id begins with "-")
  // finds it in the database.
  std::shared_ptr<QZDraft> draft();
  void setDraft(const std::shared_ptr<QZDraft>& draft) { draft_ = draft; }
  const std::shared_ptr<QZStatus>& fetchedStatus() const { return fetchedStatus_; }

  // Built on first use and kept.
  std::shared_ptr<QZQuery> query();
  std::optional<std::string> actionPath();
  virtual void handleResults(const std::any& results);
  // The status a forward or a comment went to, as the answer brings it back.
  std::shared_ptr<QZStatus> answeredTargetStatus() const;
  void announceTargetCounts();
  virtual std::string processingMessage() const { return "↑  微博发送中…"; }
  virtual std::string errorMessage() const { return "×  微博发送失败，已经保存到草稿箱。"; }
  virtual std::string successMsg() const { return "√  微博发送成功"; }

  void taskWillStart() override;
  void main() override;
  void cancel() override;
  void taskDidSuccess() override;
  void taskDisFailed() override;

  void saveDraft();
  void saveStatus();
  void saveFetchedStatus();
  bool shouldSaveStatus();
  void sycDraftBeforeSend();
  void sycDraftOnSuccess();
  void sycDraftOnFailed();

  // The first status of a status action's results; nothing for others.
  static std::shared_ptr<QZStatus> firstStatusOfResults(const std::any& results);

 protected:
  // The class's own parameters, after the common ones.
  virtual void addParametersToQuery(QZQuery& query) = 0;
  virtual std::string actionPathWithGroup(bool group) const = 0;
  void saveStatusRecord(const std::shared_ptr<QZStatus>& status);

 private:
  std::shared_ptr<QZStatus> status_;
  std::shared_ptr<QZDraft> draft_;
  std::shared_ptr<QZQuery> query_;
  std::optional<std::string> actionPath_;
  std::shared_ptr<QZStatus> fetchedStatus_;
  // The status action has been sent and its answer has not come.
  bool requestInFlight_ = false;
};
