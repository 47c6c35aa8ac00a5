/*
 * Sends one status to the server and keeps its draft, its stored record and the on-screen messages
 * in step. taskByDraftStatus() picks the task class, and setEntity() turns the status's files into
 * a dependency whose file ids query() later sends. taskWillStart() marks and stores the status as
 * sending, main() makes the request, and the answer ends in taskDidSuccess(), taskDisFailed() or
 * taskDidCanceled(). The path, the query and the draft are each looked up once and then kept, so
 * what goes into them must be ready before the first call.
 */
#include "media/QZStatusUploadTask.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDraftManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "media/QZCommentUploadTask.h"
#include "media/QZDocumentUploadTask.h"
#include "media/QZForwardStatusUploadTask.h"
#include "media/QZImageUploadTask.h"
#include "media/QZNormalStatusUploadTask.h"
#include "media/QZSignShareUploadTask.h"
#include "media/QZVideoUploadTask.h"
#include "dazarur_common/Classes/Model/V2/QZStatusCounts.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/screens/BlogViewController.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringNumbers.h"

namespace {
constexpr const char* kStatusUploadTag = "QZStatusUploadTask";
constexpr unsigned kStatusUploadCommentType = 30, kStatusUploadForwardType = 1024, kStatusUploadSignShareType = 5;

// any_cast matches only the exact type stored, so a list of a derived status type is not found
// when asked for as a list of QZStatus. That is why firstStatusOfResults() tries the types one by
// one. A null or empty list gives null.
template <class T>
std::shared_ptr<QZStatus> statusUploadFirstOf(const std::any& results) {
  using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;
  if (const auto* list = std::any_cast<List>(&results); list && *list && !(*list)->empty()) return (*list)->front();
  return nullptr;
}
// The status of a group post is a plain status with a group id; the group
// table takes group records.
std::shared_ptr<QZGroupStatus> statusUploadGroupCopyOf(const QZStatus& s) {
  // Copied field by field, so a field added to QZStatus has to be added here too, or group posts
  // stored through this copy lose it.
  auto g = QZStatus::make<QZGroupStatus>();
  g->statusId = s.statusId;
  g->text = s.text;
  g->groupId = s.groupId;
  g->groupName = s.groupName;
  g->source = s.source;
  g->address = s.address;
  g->replyStatusId = s.replyStatusId;
  g->replyUserId = s.replyUserId;
  g->replyScreenName = s.replyScreenName;
  g->author = s.author;
  g->createdAt = s.createdAt;
  g->updatedAt = s.updatedAt;
  g->latitude = s.latitude;
  g->longitude = s.longitude;
  g->favorited = s.favorited;
  g->truncated = s.truncated;
  g->isPrivate = s.isPrivate;
  g->forwardedStatus = s.forwardedStatus;
  g->extendStatus = s.extendStatus;
  g->extraMessage = s.extraMessage;
  g->compositeImageSource = s.compositeImageSource;
  g->attachments = s.attachments;
  g->type = s.type;
  g->extraSourceMask = s.extraSourceMask;
  g->sendingState = s.sendingState;
  g->sendingProgress = s.sendingProgress;
  g->setCommentsCount(s.commentsCount());
  g->setForwardsCount(s.forwardsCount());
  g->setLikedCount(s.likedCount());
  g->setLiked(s.liked());
  return g;
}
}  // namespace

std::shared_ptr<QZStatusUploadTask> QZStatusUploadTask::taskByDraftStatus(const std::shared_ptr<QZDraft>& draft,
                                                                          const std::shared_ptr<QZStatus>& status) {
  std::shared_ptr<QZStatusUploadTask> task;
  // A null status counts as type 0 and, like any type not listed below, gets the normal task;
  // 1024, for example, gets the forward task.
  const unsigned type = status ? status->type : 0;
  if (type == kStatusUploadCommentType)
    task = std::make_shared<QZCommentUploadTask>();
  else if (type == kStatusUploadForwardType)
    task = std::make_shared<QZForwardStatusUploadTask>();
  else if (type == kStatusUploadSignShareType)
    task = std::make_shared<QZSignShareUploadTask>();
  else
    task = std::make_shared<QZNormalStatusUploadTask>();
  task->setDraft(draft);
  task->setEntity(status);
  return task;
}

std::shared_ptr<QZObject> QZStatusUploadTask::entity() const { return status_; }

void QZStatusUploadTask::setEntity(const std::shared_ptr<QZObject>& entity) {
  // An entity that is not a QZStatus becomes null here. Setting the same status again returns
  // early, so its file tasks are not built twice.
  auto status = std::dynamic_pointer_cast<QZStatus>(entity);
  if (status == status_) return;
  status_ = status;
  if (!status_) return;
  auto container = QZDocumentUploadTask::init();
  // The first matching case wins. With both the video and the picture bit set, the video is added
  // first and the picture goes along as its cover; with the picture bit alone, the pictures are
  // uploaded themselves; with neither, attachments that already have file ids are used.
  if (status_->extraSourceMask & QZStatus::kHasAttachmentsOrVideo) {
    if (auto video = QZVideoUploadTask::videoUploadTaskWithAttachements(status_->attachments)) {
      container->addSubTask(video);
      if (status_->extraSourceMask & QZStatus::kHasPictures)
        if (auto cover = QZVideoCoverUploadTask::imageUploadTaskWithCompositeImageSource(status_->compositeImageSource))
          container->addSubTask(cover);
    }
  } else if (status_->extraSourceMask & QZStatus::kHasPictures) {
    if (auto pictures = QZImageUploadTask::imageUploadTaskWithCompositeImageSource(status_->compositeImageSource))
      container->addSubTask(pictures);
  } else if (status_->attachments) {
    for (const auto& attachment : *status_->attachments) {
      if (!attachment) continue;
      // The attachment has its file id already, so this task only carries it and shows no
      // progress. It joins the container because query() reads the ids from there.
      auto preset = QZDocumentUploadTask::init();
      preset->setFetchedFileId(attachment->fileId);
      preset->disableShowingProgress = true;
      container->addSubTask(preset);
    }
  }
  // An empty container is not attached: a status with text alone has no dependency, and its query
  // gets no fileids.
  if (container->subTasks() && !container->subTasks()->empty()) setDependency(container);
}

std::shared_ptr<QZDraft> QZStatusUploadTask::draft() {
  // Only a status id that starts with "-" is looked up as a draft, for instance "-12"; an id
  // without the sign leaves the draft as it was set.
  if (draft_ || !status_ || !status_->statusId || status_->statusId->rfind("-", 0) != 0) return draft_;
  const int draftId = platform::text::intValue(*status_->statusId);
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [draftId](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().draftDAO()->queryAllDraftsWithDraftIdDatabase(draftId, db);
      },
      [this](const std::any& result) {
        const auto* drafts = std::any_cast<QZDraftDAO::Drafts>(&result);
        // Finding nothing is not remembered, so the next call asks the database again.
        if (!drafts || drafts->empty()) return;
        draft_ = drafts->front();
        platform::log::debug(kStatusUploadTag, platform::format("[%d] %s 从数据库获取draft 成功", {__LINE__, __func__}));
      });
  return draft_;
}

std::shared_ptr<QZQuery> QZStatusUploadTask::query() {
  // Built once and kept. A call made before the dependency has its file ids would fix the query
  // without them for the rest of the task's life.
  if (query_ || !status_) return query_;
  auto q = QZQuery::query();
  if (status_->groupId) q->setParameterStringValue("group_id", status_->groupId);
  if (auto document = std::dynamic_pointer_cast<QZDocumentUploadTask>(dependency()))
    q->setParameterStringValue("fileids", document->fetchedFileId());
  // The coordinates are sent only together with an address; without one, latitude and longitude
  // are left out even if they are set.
  if (status_->address) {
    q->setParameterFloatValue("lat", status_->latitude);
    q->setParameterFloatValue("long", status_->longitude);
    q->setParameterStringValue("address", status_->address);
  }
  // The subclass adds its own parameters last, on top of the shared ones.
  addParametersToQuery(*q);
  query_ = q;
  return query_;
}

std::optional<std::string> QZStatusUploadTask::actionPath() {
  // Without a status there is no path, and main() then ends the task as failed. The group flag
  // only says whether a group id is present.
  if (!actionPath_ && status_) actionPath_ = actionPathWithGroup(status_->groupId.has_value());
  return actionPath_;
}

std::shared_ptr<QZStatus> QZStatusUploadTask::firstStatusOfResults(const std::any& results) {
  if (auto s = statusUploadFirstOf<QZStatus>(results)) return s;
  if (auto s = statusUploadFirstOf<QZCommentStatus>(results)) return s;
  if (auto s = statusUploadFirstOf<QZGroupStatus>(results)) return s;
  if (auto s = statusUploadFirstOf<QZMentionMeStatus>(results)) return s;
  return statusUploadFirstOf<QZCommentMeStatus>(results);
}

std::shared_ptr<QZStatus> QZStatusUploadTask::answeredTargetStatus() const {
  if (!fetchedStatus_) return nullptr;
  // A comment's answer leads to the status commented on, any other answer to the one it forwards.
  // A plain post forwards nothing, so this gives null and announceTargetCounts() stops there.
  if (auto comment = std::dynamic_pointer_cast<QZCommentStatus>(fetchedStatus_)) return comment->status;
  return fetchedStatus_->forwardedStatus;
}

// The status forwarded or commented on, as the server counts it now: the
// lists that show it take its figures without a refresh. A status map
// carries no forward count, so the counters are asked for; without their
// answer nothing is announced.
void QZStatusUploadTask::announceTargetCounts() {
  auto target = answeredTargetStatus();
  if (!target || !target->statusId || target->statusId->empty()) return;
  auto query = QZQuery::query();
  query->setParameterStringValue("ids", target->statusId);
  // Captured by the completion block, so the task stays alive until the counters arrive.
  auto self = std::static_pointer_cast<QZStatusUploadTask>(shared_from_this());
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      self, std::string(BlogViewController::kCountsAction), query, nullptr,
      [self, target](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                     const std::shared_ptr<QZResponseWrapper>& response) {
        if (!response || !response->isValidResponse()) return;
        const auto* list = std::any_cast<QZStatusParser::List<QZStatusCounts>>(&results);
        if (!list || !*list) return;
        for (const auto& counts : **list) {
          // Only the entry with the target's own id is used. All three counts are written before
          // the notification, so its listeners read the new figures.
          if (!counts || counts->statusId != target->statusId) continue;
          target->setForwardsCount(counts->forwardsCount);
          target->setCommentsCount(counts->commentsCount);
          target->setLikedCount(counts->likedCount);
          platform::NotificationCenter::defaultCenter().postNotification(
              QZStatusDataset::kStatusAttributionShouledUpdatedNotification, target);
          return;
        }
      });
}

void QZStatusUploadTask::handleResults(const std::any& results) {
  fetchedStatus_ = firstStatusOfResults(results);
  // sendingState is 2 while sending, 3 once answered and 1 after a failure. It is set here because
  // taskDidSuccess() stores the fetched status afterwards. A subclass that overrides this with
  // nothing leaves fetchedStatus_ null, and the storing and the announcement are then skipped.
  if (fetchedStatus_) fetchedStatus_->sendingState = 3;
}

void QZStatusUploadTask::taskWillStart() {
  if (!status_) return;
  // Set before saveStatus(), so that the stored record also says the status is being sent.
  status_->sendingState = 2;
  saveStatus();
  sycDraftBeforeSend();
  // The posting notice needs a draft and leaves out types 2 and 5. Types 3 and 4 do get it,
  // although shouldSaveStatus() keeps them out of the status table.
  if (auto d = draft(); d && d->type != 2 && d->type != 5) {
    auto notice = std::make_shared<QZUploadNotice>();
    notice->entity = status_;
    QZUploadNotice::post(kStatusOnPostingNotification, notice);
  }
  if (auto overlay = DIVadovOduZedorida::getAppDelegate()->getOverlay())
    overlay->postImmediateMessageAnimated(processingMessage(), true);
}

void QZStatusUploadTask::main() {
  auto path = actionPath();
  auto q = query();
  if (!path || !q) {
    taskDisFailed();
    return;
  }
  auto self = std::static_pointer_cast<QZStatusUploadTask>(shared_from_this());
  // Raised before the request is made, so an answer that came back at once would clear it and not
  // be overwritten. While it is up, cancel() does nothing but log.
  requestInFlight_ = true;
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      self, path, q, nullptr,
      [self](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
             const std::shared_ptr<QZResponseWrapper>& response) {
        self->requestInFlight_ = false;
        // There are three ways out. A valid answer with results is a success, an invalid one
        // marked as cancelled is a cancellation, and everything else is a failure, including no
        // response at all and a valid answer without results.
        const bool valid = response && response->isValidResponse();
        if (valid && results.has_value()) {
          // Comes before taskDidSuccess(), which stores and announces what this call has put in
          // fetchedStatus_.
          self->handleResults(results);
          self->taskDidSuccess();
        } else if (!valid && response && response->isCancelled()) {
          self->taskDidCanceled();
        } else {
          self->taskDisFailed();
        }
      });
}

void QZStatusUploadTask::cancel() {
  // A status already sent is left to its answer: the server may keep it,
  // and a status shown as failed would then be posted twice by a resend.
  if (requestInFlight_) {
    platform::log::info(kStatusUploadTag, "the status is on its way; its answer decides");
    return;
  }
  platform::log::info(kStatusUploadTag, "cancel the status");
  QZServiceActionInvoker::cancelInvokersWithSender(shared_from_this());
  taskDidCanceled();
}

void QZStatusUploadTask::taskDidSuccess() {
  // A task that has already ended in one of these ways keeps that outcome, so a late answer cannot
  // store the status or delete the draft.
  if (isCanceled() || isFailed() || isSuccess()) return;
  if (auto overlay = DIVadovOduZedorida::getAppDelegate()->getOverlay())
    overlay->postImmediateFinishMessageDurationAnimated(successMsg(), kMessageDuration, true);
  // The sent status is handed over for storing before the draft's deletion is asked for.
  saveFetchedStatus();
  sycDraftOnSuccess();
  announceTargetCounts();
  QZUploadTask::taskDidSuccess();
}

void QZStatusUploadTask::taskDisFailed() {
  // An ended task ignores later failures: a cancel after the dependency
  // failed must not report and store the failure a second time.
  if (isFailed() || isSuccess()) return;
  // Keeps the task alive to the end of this method, even if one of the calls below lets go of the
  // last other reference.
  auto self = shared_from_this();
  if (status_) {
    QZSession::globalSession()->setUnsendedStatus(status_);
    // Has to come before saveStatus() below, or the stored record would still say the status is
    // being sent.
    status_->sendingState = 1;
  }
  if (auto overlay = DIVadovOduZedorida::getAppDelegate()->getOverlay())
    overlay->postImmediateErrorMessageDurationAnimated(errorMessage(), kMessageDuration, true);
  sycDraftOnFailed();
  saveStatus();
  QZUploadTask::taskDisFailed();
}

void QZStatusUploadTask::saveDraft() {
  // A refusal is logged by the manager; the task's own state goes on.
  (void)QZDraftManager::shareDraftManager().storeDraft(draft());
}

bool QZStatusUploadTask::shouldSaveStatus() {
  auto d = draft();
  if (!d) return true;
  // Drafts of types 2 to 5 keep their statuses out of the status tables; another type, or no draft
  // at all, lets them be stored.
  return d->type != 2 && d->type != 3 && d->type != 4 && d->type != 5;
}

void QZStatusUploadTask::saveStatusRecord(const std::shared_ptr<QZStatus>& status) {
  if (!status || !shouldSaveStatus()) return;
  // Judged by the status being sent, not by the record passed in: the answer to a group post may
  // come back as a plain status and still belongs in the group table.
  const bool group = status_ && status_->isGroup();
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [status, group](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().statusDAO();
        if (!group) {
          dao->saveStatusDatabase(status, db);
        } else if (auto g = std::dynamic_pointer_cast<QZGroupStatus>(status)) {
          // A record that is a group status is stored as it is; a plain one is first copied into a
          // group record, the only kind this table call is given.
          dao->saveGroupStatusDatabase(g, db);
        } else {
          dao->saveGroupStatusDatabase(statusUploadGroupCopyOf(*status), db);
        }
        return true;
      },
      nullptr);
}

void QZStatusUploadTask::saveStatus() { saveStatusRecord(status_); }

void QZStatusUploadTask::saveFetchedStatus() { saveStatusRecord(fetchedStatus_); }

void QZStatusUploadTask::sycDraftBeforeSend() {
  auto d = draft();
  if (!d) return;
  // The flag is stored with the draft before the request goes out; sycDraftOnFailed() takes it
  // back.
  d->sending = true;
  saveDraft();
}

void QZStatusUploadTask::sycDraftOnSuccess() {
  auto d = draft();
  if (!d) return;
  // Only success deletes the draft. After a failure it stays, with sending switched off, so what
  // was written is still there.
  QZDraftManager::shareDraftManager().deleteDraftsCompletionBlock({d}, nullptr);
}

void QZStatusUploadTask::sycDraftOnFailed() {
  auto d = draft();
  if (!d) return;
  d->sending = false;
  saveDraft();
}
