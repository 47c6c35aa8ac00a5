/*
 * Sends one direct message and settles its local state by the answer. main marks the message as
 * sending and takes one of three ways: a server copy already at hand goes to didSendMessage, an
 * unanswered message in a known thread goes through lookUpServerCopy, and the rest go to send.
 * Success moves the picture into the cache, fills the message from the server's, updates the
 * database and ends in taskDidSuccess; failure ends in taskDisFailed. requestInFlight_ tells
 * cancel that a post is out, and timedOut_ tells taskDisFailed whether to keep the unanswered
 * mark. The callbacks hold the task by shared pointer, which keeps it alive until the answer.
 */
#include "media/QZMessageUploadTask.h"

#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kMessageUploadTag = "QZMessageUploadTask";
constexpr const char* kThreadMessagesAction = "/dm/:threadMessages";
// The thread's newest messages a look-up reads, as a page of the screen.
constexpr unsigned kLookUpCount = 20;

std::string messageUploadLocalized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

// The local file a message sends: a voice recording, else its last picture.
std::optional<std::string> messageUploadFileOf(const QZDMMessage& m) {
  // A voice message without a usable last attachment yields no file; it does not fall back to a
  // picture.
  if (m.hasAudio()) {
    if (m.attachments && !m.attachments->empty() && m.attachments->back()) return m.attachments->back()->url;
    return std::nullopt;
  }
  if (!m.compositeImageSource) return std::nullopt;
  auto last = m.compositeImageSource->lastImageSource();
  if (!last || last->thumbnail.empty()) return std::nullopt;
  return last->thumbnail;
}
}  // namespace

std::shared_ptr<QZMessageUploadTask> QZMessageUploadTask::initWithMessageSendEmail(
    const std::shared_ptr<QZDMMessage>& message, bool sendEmail) {
  auto task = std::make_shared<QZMessageUploadTask>();
  task->setEntity(message);
  task->isSendEmail = sendEmail;
  return task;
}

std::shared_ptr<QZDMMessage> QZMessageUploadTask::message() const {
  // Null when the entity is missing or of another type. main fails the task in that case, so send
  // and lookUpServerCopy use the result unchecked and must be reached only through main.
  return std::dynamic_pointer_cast<QZDMMessage>(entity());
}

QZMessageUploadTask::Request QZMessageUploadTask::requestOfMessage(const QZDMMessage& m, bool sendEmail) {
  Request r;
  r.query = QZQuery::query();
  auto& q = *r.query;
  q.setParameterStringValue("text", m.message);
  q.setParameterStringValue("send_email", std::string(sendEmail ? "true" : "false"));
  const std::string thread = m.threadId.value_or("");
  if (thread.rfind(kTempThreadPrefix, 0) == 0) {
    // A temporary id carries its participants after the prefix: "tempThreadId+12+34" splits into
    // three parts, the first is skipped, and the parameter becomes "12,34".
    auto parts = platform::text::split(thread, "+");
    std::string participants;
    for (size_t i = 1; i < parts.size(); ++i) participants += (i > 1 ? "," : "") + parts[i];
    q.setParameterStringValue("participants", participants);
    r.actionPath = kNewThreadAction;
  } else {
    q.setPropertyForKey(platform::Value(thread), "threadId");
    q.setParameterStringValue("thread", m.threadId);
    r.actionPath = kThreadMessageAction;
  }
  // The attachment flag is set in both branches, so the query states it even for a message of text
  // alone.
  if (auto file = messageUploadFileOf(m)) {
    q.setPropertyForKey(platform::Value(true), QZServiceTableActionHander::kHasAttachmentsKey);
    q.setParameterFilePath("pic", file);
  } else {
    q.setPropertyForKey(platform::Value(false), QZServiceTableActionHander::kHasAttachmentsKey);
  }
  // Longitude, latitude and address go together or not at all.
  if (m.hasLocationInfo()) {
    q.setParameterStringValue("long", platform::format("%f", {static_cast<double>(m.longitude)}));
    q.setParameterStringValue("lat", platform::format("%f", {static_cast<double>(m.latitude)}));
    q.setParameterStringValue("address", m.address);
  }
  return r;
}

// The checks run from the most specific to the least. No JSON at all gives the general failure
// text; the integer code 40006 gives the repeated-message text even if the answer has its own
// wording; a "message" string holding the marker anywhere is replaced by the fixed text, and
// another one is shown as it came. An answer that fits none of these gets the unavailable text.
std::string QZMessageUploadTask::errorTextOfAnswer(const std::optional<platform::Value>& json) {
  if (!json) return messageUploadLocalized(kSendFailedKey);
  if (json->is_object()) {
    const platform::Value* code = platform::find(*json, "code");
    if (code && code->is_number_integer() && code->get<long long>() == kRepeatedCode)
      return messageUploadLocalized(kRepeatedKey);
    const platform::Value* text = platform::find(*json, "message");
    if (text && text->is_string()) {
      const std::string& message = text->get_ref<const std::string&>();
      if (message.find(kUnavailableMarker) != std::string::npos) return kUnavailableText;
      return message;
    }
  }
  return kUnavailableText;
}

std::shared_ptr<QZMessageUploadTask> QZMessageUploadTask::taskWithMessageServerCopy(
    const std::shared_ptr<QZDMMessage>& message, const std::shared_ptr<QZDMMessage>& copy) {
  // The e-mail flag is false because this task posts nothing; main finds serverCopy_ set and goes
  // straight to the success steps.
  auto task = initWithMessageSendEmail(message, false);
  task->serverCopy_ = copy;
  return task;
}

std::shared_ptr<QZDMMessage> QZMessageUploadTask::serverCopyOfMessageAmong(
    const QZDMMessage& m, const std::vector<std::shared_ptr<QZDMMessage>>& candidates) {
  // Without the unanswered mark a match would be a different message that merely reads the same,
  // and a temporary thread has no messages on the server to compare with.
  if (!(m.messageState & QZDMMessage::kStateUnanswered) || !m.threadId || m.threadId->empty() ||
      isTemporaryThreadId(*m.threadId))
    return nullptr;
  const auto me = QZManagerContext::globalManagerContext().userManager().currentUserId();
  const auto localFile = messageUploadFileOf(m);
  // The server dates by the second.
  const double made = std::floor(m.createdAt);
  std::shared_ptr<QZDMMessage> found;
  for (const auto& c : candidates) {
    // The message itself may be among the candidates, as the same object or under the same id, and
    // must not be taken for its own copy.
    if (!c || c.get() == &m || !c->messageId || c->messageId->empty() || c->messageId == m.messageId) continue;
    // The sender's id must be present before it is compared; otherwise two missing ids would count
    // as equal.
    if (!c->sender || !c->sender->userId || c->sender->userId != me) continue;
    // With the fraction cut off, a message made at 100.7 still accepts a copy dated 100, while one
    // dated 99 is too early. A missing text equals an empty one.
    if (c->createdAt < made || c->message.value_or("") != m.message.value_or("")) continue;
    if (m.hasAudio()) {
      if (!c->hasAudio() || !c->attachments || c->attachments->empty() || !c->attachments->back()) continue;
      const std::string& name = c->attachments->back()->filename;
      // File names are compared only when both are known; a copy without a name passes on sender,
      // text and date.
      if (localFile && !name.empty() && name != platform::path::lastComponent(*localFile)) continue;
    } else if (localFile) {
      // A picture is matched by its presence alone, since no name is compared here.
      if (!c->hasPicture()) continue;
    } else if (c->hasAudio() || c->hasPicture()) {
      // A message of text alone is never matched with one that carries a file.
      continue;
    }
    // The oldest match is the nearest to the first attempt. On equal dates the earlier candidate
    // in the list stays.
    if (!found || c->createdAt < found->createdAt) found = c;
  }
  return found;
}

void QZMessageUploadTask::main() {
  auto m = message();
  if (!m) {
    taskDisFailed(messageUploadLocalized(kSendFailedKey));
    return;
  }
  // Read before the state is overwritten and then put back, because serverCopyOfMessageAmong finds
  // nothing for a message without the mark.
  const bool unanswered = m->messageState & QZDMMessage::kStateUnanswered;
  m->setMessageState(QZDMMessage::kStateUndelivered | QZDMMessage::kStateSending |
                     (unanswered ? QZDMMessage::kStateUnanswered : 0));
  if (serverCopy_) {
    didSendMessage(serverCopy_);
    return;
  }
  // The look-up needs a thread id the server knows. An unanswered first message of a new thread
  // has only a temporary one, so it is posted again directly.
  const bool known = m->threadId && !m->threadId->empty() && !isTemporaryThreadId(*m->threadId);
  if (unanswered && known) lookUpServerCopy();
  else send();
}

// Reads the thread's newest messages and either ends with the copy found there or goes on to send.
// requestInFlight_ stays false meanwhile, so cancel can still stop the task: nothing has been
// posted in this attempt.
void QZMessageUploadTask::lookUpServerCopy() {
  auto m = message();
  auto query = QZQuery::query();
  query->setParameterStringValue("threadId", m->threadId);
  query->setParameterStringValue("count", std::to_string(kLookUpCount));
  query->setPropertyForKey(platform::Value(*m->threadId), "threadId");
  auto self = std::static_pointer_cast<QZMessageUploadTask>(shared_from_this());
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      self, kThreadMessagesAction, query, nullptr,
      [self](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
             const std::shared_ptr<QZResponseWrapper>& response) {
        // An answer that comes after the task has ended must not start a post.
        if (self->isEnded()) return;
        if (!response || !response->isValidResponse()) {
          // Cancelling is checked before failing, so it ends the task without failure notices and
          // leaves the message's state alone.
          if (response && response->isCancelled()) {
            self->taskDidCanceled();
            return;
          }
          // Still unknown whether the server has it: the mark stays.
          self->timedOut_ = true;
          // timedOut_ has to be set first: taskDisFailed clears the unanswered mark without it,
          // and the next attempt would then post without looking.
          self->taskDisFailed(messageUploadLocalized(kSendFailedKey));
          return;
        }
        auto m = self->message();
        // The pointer form of any_cast gives null on another type instead of throwing; a null
        // list, like one without a match, leads to send.
        const auto* list = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<QZDMMessage>>>>(&results);
        auto copy = m && list && *list ? serverCopyOfMessageAmong(*m, **list) : nullptr;
        if (copy) {
          platform::log::info(kMessageUploadTag, "the server has the message already; its copy is taken");
          self->didSendMessage(copy);
          return;
        }
        self->send();
      });
}

void QZMessageUploadTask::send() {
  auto m = message();
  Request r = requestOfMessage(*m, isSendEmail);
  auto self = std::static_pointer_cast<QZMessageUploadTask>(shared_from_this());
  // Set before the call, so that a callback running at once is not overwritten by it.
  requestInFlight_ = true;
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      self, r.actionPath, r.query, nullptr,
      [self](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
             const std::shared_ptr<QZResponseWrapper>& response) {
        self->requestInFlight_ = false;
        // Overwritten by each answer: a refusal after an earlier time-out sets it to false, and
        // taskDisFailed then clears the unanswered mark.
        self->timedOut_ = response && response->isTimedOut();
        if (response && response->isValidResponse()) {
          const auto* returned = std::any_cast<std::shared_ptr<QZDMMessage>>(&results);
          // A valid answer without a message object still counts as sent. didSendMessage then
          // keeps the message's own fields and local file and only finishes the bookkeeping.
          self->didSendMessage(returned ? *returned : nullptr);
          return;
        }
        if (response)
          if (auto diagnosis = response->responseDiagnosis())
            platform::log::info(kMessageUploadTag, diagnosis->getCauseDescription());
        if (response && response->isCancelled()) {
          self->taskDidCanceled();
          return;
        }
        self->taskDisFailed(errorTextOfAnswer(response ? response->responseAsJSONObject() : std::nullopt));
      });
}

// Success steps for a fresh answer and for a copy found later. Their order matters: the local file
// is handled while the message still points to it, the old ids are saved before the server's
// fields come in, and the database is updated before success is announced.
void QZMessageUploadTask::didSendMessage(const std::shared_ptr<QZDMMessage>& returned) {
  auto m = message();
  if (!m) return;
  if (returned) {
    if (m->hasAudio()) {
      std::optional<std::string> fileId;
      if (returned->attachments && !returned->attachments->empty() && returned->attachments->back())
        fileId = returned->attachments->back()->fileId;
      // The recording is handed over with its local path and the server's file id, which is empty
      // when the answer has no attachment.
      QZAudioController::sharedInstance()->didSendAudioWithPathAsAttachment(messageUploadFileOf(*m), fileId);
    } else if (auto path = messageUploadFileOf(*m)) {
      // Loaded before the clean-up below, which deletes the cached copies under the local path and
      // then the file itself.
      auto image = platform::ui::Image::imageWithContentsOfFile(*path);
      const std::string key = QZCache::cacheKeyForURL(*path);
      for (QZCacheImageType type : {QZCacheImageTypePreview, QZCacheImageTypeOriginal, QZCacheImageTypeBlurredPreview,
                                    QZCacheImageTypeMiddle, QZCacheImageTypeThumbnail})
        if (auto cached = QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type);
            cached && platform::FileManager::fileExistsAtPath(*cached))
          (void)platform::FileManager::removeItemAtPath(*cached);
      if (image && returned->compositeImageSource) {
        auto cache = QZCache::sharedCache();
        const auto& c = *returned->compositeImageSource;
        // The picture is encoded at three qualities: 1.0 for the preview and original, 0.75 for
        // the middle size and thumbnail, and 0.0 for the blurred preview. The pixel size is not
        // changed here.
        auto best = platform::ui::JPEGRepresentation(image, 1.0);
        auto least = platform::ui::JPEGRepresentation(image, 0.0);
        auto middle = platform::ui::JPEGRepresentation(image, 0.75);
        // Each size is stored only if the server gave an address for it, so one missing address
        // does not hold back the others.
        if (auto big = c.bigImageURL(); big && !big->empty()) {
          cache->storeImageDataForURLImageType(best, *big, QZCacheImageTypePreview);
          cache->storeImageDataForURLImageType(best, *big, QZCacheImageTypeOriginal);
          cache->storeImageDataForURLImageType(least, *big, QZCacheImageTypeBlurredPreview);
        }
        if (auto mid = c.middleImageURL(); mid && !mid->empty()) cache->storeImageDataForURLImageType(middle, *mid, QZCacheImageTypeMiddle);
        if (auto thumb = c.thumbnailImageURL(); thumb && !thumb->empty())
          cache->storeImageDataForURLImageType(middle, *thumb, QZCacheImageTypeThumbnail);
      }
      (void)platform::FileManager::removeItemAtPath(*path);
    }
  }
  // Kept from before the server's fields are taken over: the unsent row is found by the local
  // message id, and the participants of a new thread are read from its temporary id.
  const auto messageId = m->messageId;
  const auto sentInto = m->threadId;
  if (returned) {
    m->poulatedByMessage(*returned);
    // Dated as the server has it, which is what every participant sees (a
    // resent one is the server's from its resend on): the device's clock
    // may be off, and the thread is ordered by the server's times.
    if (returned->createdAt > 0) m->createdAt = returned->createdAt;
  }
  // The unsent copy goes, and in the same pass the store keeps what the
  // server named: the sent message among its thread's, and a new thread
  // under its own id, so the conversation opens on it from now on.
  const bool named = m->threadId && !m->threadId->empty() && !isTemporaryThreadId(*m->threadId);
  // Judged after the server's fields are in. If the thread still has no id, or only a temporary
  // one, sent is null and the block below removes the unsent row and stores nothing.
  auto sent = named ? m : nullptr;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [messageId, sentInto, sent](platform::db::Database& db) -> std::any {
        auto& daos = QZDudizDAOManager::globalDudizDAOManager();
        auto dao = daos.dmMessageDAO();
        dao->removeUnsendDMMessageWithIdDatabase(messageId, db);
        if (!sent) return {};
        dao->saveDMMessagesThreadIdDatabaseRollback({sent}, sent->threadId, db, nullptr);
        // Other unsent messages may wait under the same temporary id. If "tempThreadId+12+34"
        // became thread 77, they are moved to 77, so that they are next sent into that thread
        // instead of opening another.
        if (sentInto && isTemporaryThreadId(*sentInto) && sentInto != sent->threadId)
          dao->updateUnsendDMMessagesWithThreadIdToNewThreadDatabase(sentInto, sent->threadId, db);
        keepThreadOfSentMessage(*sent, sentInto, db);
        return {};
      },
      nullptr);
  taskDidSuccess();
}

bool QZMessageUploadTask::isTemporaryThreadId(const std::string& threadId) {
  return threadId.rfind(kTempThreadPrefix, 0) == 0;
}

// Updates the stored thread, or builds one from the temporary id when the store has none. It runs
// inside the caller's database block and uses the handle given to it.
void QZMessageUploadTask::keepThreadOfSentMessage(const QZDMMessage& sent, const std::optional<std::string>& sentInto,
                                                  platform::db::Database& db) {
  auto dao = QZDudizDAOManager::globalDudizDAOManager().dmThreadDAO();
  if (!dao || !sent.threadId) return;
  auto thread = dao->queryDMThreadWithIdDatabase(sent.threadId, db);
  if (!thread) {
    // Only a thread named for a temporary one is new here: its
    // participants are those of the temporary id.
    if (!sentInto || !isTemporaryThreadId(*sentInto)) return;
    auto parts = platform::text::split(*sentInto, "+");
    std::string ids;
    unsigned count = 0;
    // Index 0 is the prefix, and empty parts are passed over: "tempThreadId+12++34" gives "12,34"
    // and a count of 2. With no participant left, no thread is stored.
    for (size_t i = 1; i < parts.size(); ++i)
      if (!parts[i].empty()) {
        ids += (count ? "," : "") + parts[i];
        ++count;
      }
    if (!count) return;
    thread = QZDMThread::init();
    thread->threadId = sent.threadId;
    thread->participantIDs = ids;
    thread->participantsCount = count;
    thread->createdAt = sent.createdAt;
    // A pair's thread is named after the other person.
    const auto& other = sent.sender && QZManagerContext::globalManagerContext().userManager().isCurrentUserId(
                                           sent.sender->userId)
                            ? sent.recipient
                            : sent.sender;
    // A larger group, or a person without a screen name, leaves the subject unset.
    if (count == 2 && other && other->screenName && !other->screenName->empty()) thread->subject = other->screenName;
  }
  // The later of the two times is kept, so a copy dated before the thread's last update does not
  // move the thread back.
  thread->updatedAt = std::max(thread->updatedAt, sent.createdAt);
  thread->latestDMId = sent.messageId;
  thread->latestDMText = sent.message;
  // A message without a sender leaves the stored sender id as it was.
  if (sent.sender) thread->latestDMSenderId = sent.sender->userId;
  dao->saveDMThreadsDatabaseRollback({thread}, db, nullptr);
}

void QZMessageUploadTask::postFinished(bool success, const std::optional<std::string>& errorText) {
  auto notice = std::make_shared<QZUploadNotice>();
  notice->task = shared_from_this();
  notice->entity = message();
  notice->object = platform::ObjectRef(shared_from_this());
  platform::Value info = {{kIsSuccessKey, success}};
  // The key is absent on success, so a listener should read kIsSuccessKey first.
  if (errorText) info[kErrorMsgKey] = *errorText;
  QZUploadNotice::post(kMessageTaskFinishedNotification, notice, info);
}

void QZMessageUploadTask::keepUnsentMessage(const std::shared_ptr<QZDMMessage>& m) {
  // An unsent row is found again by its message id, so a message without one is not stored.
  if (!m || !m->messageId) return;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [m](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO())
          dao->saveUnsendDMMessageDatabaseRollback(m, db, nullptr);
        return {};
      },
      nullptr);
}

void QZMessageUploadTask::taskDisFailed(const std::string& errorText) {
  // An ended task ignores a later failure, so the notices are not posted twice.
  if (isEnded()) return;
  // Holds the task until the method returns, even if a listener drops its last other reference
  // during a notice.
  auto self = shared_from_this();
  if (auto m = message()) {
    const int before = m->messageState;
    // Sending and unanswered are cleared together and the second is set again only after a
    // time-out. From 0x02 | 0x04, a refusal leaves 0x02, and a time-out leaves 0x02 plus the
    // unanswered mark.
    int state = (before & ~(QZDMMessage::kStateSending | QZDMMessage::kStateUnanswered)) | QZDMMessage::kStateUndelivered;
    if (timedOut_) state |= QZDMMessage::kStateUnanswered;
    m->setMessageState(state);
    // The exclusive or picks out the bits that changed; the row is written again only when the
    // unanswered mark was gained or lost.
    if ((before ^ state) & QZDMMessage::kStateUnanswered) keepUnsentMessage(m);
  }
  auto failed = std::make_shared<QZUploadNotice>();
  failed->entity = message();
  QZUploadNotice::post(kTaskFailedNotification, failed, {{kErrorMsgKey, errorText}});
  postFinished(false, errorText);
  QZManagerContext::globalManagerContext().unreadManager().start(false);
  // The base step comes last, so the message has its final state and both notices are out before
  // the task itself ends.
  QZUploadTask::taskDisFailed();
}

void QZMessageUploadTask::taskDidSuccess() {
  // Unlike the failure path, this one also tests for cancelling, so a cancelled task does not mark
  // its message delivered.
  if (isEnded() || isCanceled()) return;
  auto self = shared_from_this();
  if (auto m = message()) {
    // The other bits stay as didSendMessage left them; an answer settles the unanswered mark
    // whichever way the copy was obtained.
    m->setMessageState((m->messageState & ~(QZDMMessage::kStateSending | QZDMMessage::kStateUnanswered)) |
                       QZDMMessage::kStateDelivered);
  }
  auto entity = std::make_shared<QZUploadNotice>();
  entity->entity = message();
  QZUploadNotice::post(kTaskFinishedNotification, entity);
  postFinished(true, std::nullopt);
  QZManagerContext::globalManagerContext().unreadManager().start(false);
  // As on failure, the base step follows the state change and the notices.
  QZUploadTask::taskDidSuccess();
}

void QZMessageUploadTask::cancel() {
  // A message already sent is left to its answer: the server may keep it,
  // and a resend of a message shown as failed would deliver it twice.
  if (requestInFlight_) {
    platform::log::info(kMessageUploadTag, "the message is on its way; its answer decides");
    return;
  }
  // Reached only with no post out, such as before the start or during a look-up. The message's
  // state is not touched, so an unanswered mark survives for the next attempt.
  QZServiceActionInvoker::cancelInvokersWithSender(shared_from_this());
  taskDidCanceled();
}
