/*
 * Stores direct messages in two tables: dm_thread_messages for those of a thread, trimmed to the
 * newest ones after each save, and unsend_messages for those still to be sent. Pictures and
 * attachments live with their own DAOs and are written or loaded only when the message's mask says
 * so. Queries first copy the rows out and close the result set, then run the follow-up lookups for
 * senders, pictures and attachments. The batch saves stop at the first failing row and report it
 * through a rollback flag, leaving the transaction itself to the caller.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZDMMessageDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZCompositeImageSourceDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZAttachmentDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "platform/core/Text.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

using namespace SQLiteStatement_Extensions;

namespace {
// Passed as the limit to the cleanup that ends each save of thread messages, so it applies per
// thread and not to the whole table.
constexpr unsigned kKeptMessages = 20;
// A shared picture's text, which marks an unsent picture message.
constexpr int kStateSendFailed = 2;
// An unsent message whose last send got no answer keeps that in its mask
// column, beside (and above) the extra-source bits.
constexpr unsigned kUnsentUnansweredMask = 0x100;

QZDudizDAOManager& daos() { return QZDudizDAOManager::globalDudizDAOManager(); }
}  // namespace

// The mask decides what is written, not the presence of data: a message with pictures but no
// picture bit loses them here. Pictures are filed under the message id passed along, whereas
// attachments are handed over without it, so they must already carry the object id by which the
// load below finds them.
void QZDMMessageDAOImpl::_saveDMMessageExtraSourceDatabase(const std::shared_ptr<QZDMMessage>& m, Database& db) {
  if (m->extraSourceMask & QZDMMessage::kMaskPictures)
    daos().compositeImageSourceDAO()->saveCompositeImageSourceEntityIdDatabase(m->compositeImageSource, m->messageId, db);
  if ((m->extraSourceMask & QZDMMessage::kMaskAttachments) && m->attachments)
    daos().attachmentDAO()->saveAttachmentsDatabase(*m->attachments, db);
}

// Mirror of the save above. A set bit overwrites the field even when nothing is found, leaving it
// null; a clear bit leaves the field untouched.
void QZDMMessageDAOImpl::_queryDMMessageExtraSourceDatabase(const std::shared_ptr<QZDMMessage>& m, Database& db) {
  if (m->extraSourceMask & QZDMMessage::kMaskPictures)
    m->compositeImageSource = daos().compositeImageSourceDAO()->queryCompositeImageSourceWithEntityIdDatabase(m->messageId, db);
  if (m->extraSourceMask & QZDMMessage::kMaskAttachments) {
    auto list = daos().attachmentDAO()->queryAttachmentsWithObjectIdDatabase(m->messageId, db);
    m->attachments = list ? std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(std::move(*list)) : nullptr;
  }
}

// Writes the batch through one reused statement and then trims the thread. The rollback flag is
// only ever set to true, never cleared, so the caller must start it at false; it may also be null.
// Null entries in the batch are skipped.
void QZDMMessageDAOImpl::saveDMMessagesThreadIdDatabaseRollback(const Messages& messages, const Text& threadId,
                                                                Database& db, bool* rollback) {
  if (!threadId || messages.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO dm_thread_messages(message_id, thread_id, message, created_at, is_system_message, "
                   "unread, latitude, longitude, address, sender_id, recipient_id, mask) VALUES(?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?)");
  auto& users = *daos().userDAO();
  for (const auto& m : messages) {
    if (!m) continue;
    // Bind positions start at 1 and must follow the column list of the statement, so a new column
    // needs its bind call at the same place in the sequence.
    int i = 1;
    bindStringAtIndex(s, m->messageId, i++);
    bindStringAtIndex(s, threadId, i++);
    bindStringAtIndex(s, m->message, i++);
    bindDoubleAtIndex(s, m->createdAt, i++);
    bindBoolAtIndex(s, m->isSystemMessage, i++);
    bindBoolAtIndex(s, m->unread, i++);
    bindFloatAtIndex(s, m->latitude, i++);
    bindFloatAtIndex(s, m->longitude, i++);
    bindStringAtIndex(s, m->address, i++);
    // Only the ids of the two people go into this row. The sender's own record is saved separately
    // below, and the query later rebuilds the sender from its id.
    bindStringAtIndex(s, m->sender ? m->sender->userId : std::nullopt, i++);
    bindStringAtIndex(s, m->recipient ? m->recipient->userId : std::nullopt, i++);
    bindIntAtIndex(s, static_cast<int32_t>(m->extraSourceMask), i++);
    if (!step(s)) {
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save dm message with id=" + m->messageId.value_or("(null)"));
      // The rest of the batch is dropped, but leaving the loop this way still reaches the finalize
      // and the cleanup below.
      break;
    }
    // Sender, pictures and attachments follow only after the message row has been written, so a
    // failed row adds none of them.
    users.saveUserDatabase(m->sender, db);
    _saveDMMessageExtraSourceDatabase(m, db);
    resetStatement(s);
  }
  finalizeStatement(s);
  if (!cleanExpiredDMMessagesLimitDatabase(threadId, kKeptMessages, db))
    QZ_DB_LOG("Can not clean expired direct messages with specificed thread id=" + *threadId);
}

// Deletes what is strictly older than the oldest of the newest `limit` messages. With limit 3 and
// times 50, 40, 30, 30, 10, the newest three end at 30, so only 10 goes and four rows stay,
// because ties with the boundary survive. A thread with fewer rows than the limit has its own
// oldest time as the boundary and loses nothing; in an empty thread MIN gives NULL and the
// comparison matches no row.
bool QZDMMessageDAOImpl::cleanExpiredDMMessagesLimitDatabase(const Text& threadId, unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM dm_thread_messages WHERE thread_id = ? AND created_at < (SELECT MIN(temp.created_at) FROM "
      "(SELECT created_at FROM dm_thread_messages WHERE thread_id = ? ORDER BY created_at DESC LIMIT ?) AS temp);",
      {threadId, threadId, limit});
}

// Returns the newest messages first. A missing thread id gives nullopt, while a failed query or an
// empty thread gives an empty list. The thread and recipient ids are not selected, so those fields
// stay as init leaves them.
std::optional<QZDMMessageDAO::Messages> QZDMMessageDAOImpl::queryDMMessagesWithThreadIdLimitDatabase(
    const Text& threadId, unsigned limit, Database& db) {
  if (!threadId) return std::nullopt;
  Messages out;
  std::vector<Text> senders;
  auto rs = db.executeQuery(
      "SELECT message_id, message, created_at, is_system_message, unread, latitude, longitude, address, sender_id, "
      "mask FROM dm_thread_messages WHERE thread_id = ? ORDER BY created_at DESC limit ?;",
      {threadId, limit});
  while (rs && rs->next()) {
    auto m = QZDMMessage::init();
    m->messageId = textAt(*rs, 0);
    m->message = textAt(*rs, 1);
    m->createdAt = rs->doubleForColumnIndex(2);
    m->isSystemMessage = rs->boolForColumnIndex(3);
    m->unread = rs->boolForColumnIndex(4);
    m->latitude = static_cast<float>(rs->doubleForColumnIndex(5));
    m->longitude = static_cast<float>(rs->doubleForColumnIndex(6));
    m->address = textAt(*rs, 7);
    // Runs parallel to out: senders[i] belongs to out[i], so both must be pushed exactly once per
    // row.
    senders.push_back(textAt(*rs, 8));
    m->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(9));
    out.push_back(m);
  }
  if (rs) rs->close();
  // Lookups run after the rows are read, so the reader is not held open
  // while further queries run.
  for (size_t i = 0; i < out.size(); ++i) {
    out[i]->sender = QZUser::userWithIdDatabase(senders[i], db);
    // A zero mask means no pictures or attachments, which saves the extra queries for plain
    // messages.
    if (out[i]->extraSourceMask) _queryDMMessageExtraSourceDatabase(out[i], db);
  }
  return out;
}

// Gives nullopt alike for a missing thread id, a thread without stored messages and a failed
// query.
QZDMMessageDAOImpl::Text QZDMMessageDAOImpl::queryLatestDMMessageIdWithThreadIdDatabase(const Text& threadId,
                                                                                        Database& db) {
  if (!threadId) return std::nullopt;
  auto rs = db.executeQuery(
      "SELECT message_id FROM dm_thread_messages WHERE thread_id=? ORDER BY created_at DESC LIMIT 1;", {threadId});
  Text id;
  if (rs && rs->next()) id = textAt(*rs, 0);
  if (rs) rs->close();
  return id;
}

bool QZDMMessageDAOImpl::isExistsDMMessageWithIdDatabase(const Text& messageId, Database& db) {
  if (!messageId) return false;
  return db.intForQuery("SELECT COUNT(message_id) FROM dm_thread_messages WHERE message_id=?;", {messageId}) > 0;
}

bool QZDMMessageDAOImpl::removeDMMessageWithIdDatabase(const Text& messageId, Database& db) {
  if (!messageId) return false;
  return db.executeUpdate("DELETE FROM dm_thread_messages WHERE message_id=?;", {messageId});
}

bool QZDMMessageDAOImpl::removeAllDMMessagesInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM dm_thread_messages;");
}

// Saves messages that have not gone out, with the same stop-and-flag handling as the thread save
// but without trimming old rows. Besides the mask-driven extras it stores one file path per
// message, from which the query can rebuild a voice or picture message.
void QZDMMessageDAOImpl::saveUnsendDMMessagesDatabaseRollback(const Messages& messages, Database& db, bool* rollback) {
  if (messages.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO unsend_messages(message_id, thread_id, message, created_at, mask,file_path, "
                   "latitude, longitude, address) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const auto& m : messages) {
    if (!m) continue;
    Text filePath;
    // A voice message keeps the url of its last attachment. Anything else, including an audio
    // message without a usable attachment, falls through to the thumbnail of its last picture;
    // with neither, the path stays NULL.
    if (m->hasAudio() && m->attachments && !m->attachments->empty() && m->attachments->back())
      filePath = orNull(m->attachments->back()->url);
    else if (m->compositeImageSource)
      if (auto last = m->compositeImageSource->lastImageSource()) filePath = orNull(last->thumbnail);
    int i = 1;
    bindStringAtIndex(s, m->messageId, i++);
    bindStringAtIndex(s, m->threadId, i++);
    bindStringAtIndex(s, m->message, i++);
    bindDoubleAtIndex(s, m->createdAt, i++);
    // Folds the unanswered state into the stored mask because the table has no state column. A
    // source mask of 0x3 on an unanswered message is stored as 0x103, and the query splits it
    // again into 0x3 and the state flag. This holds only while no extra-source bit uses 0x100.
    const unsigned mask = m->extraSourceMask | ((m->messageState & QZDMMessage::kStateUnanswered) ? kUnsentUnansweredMask : 0);
    bindIntAtIndex(s, static_cast<int32_t>(mask), i++);
    bindStringAtIndex(s, filePath, i++);
    bindFloatAtIndex(s, m->latitude, i++);
    bindFloatAtIndex(s, m->longitude, i++);
    bindStringAtIndex(s, m->address, i++);
    if (!step(s)) {
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save dm message with id=" + m->messageId.value_or("(null)"));
      break;
    }
    _saveDMMessageExtraSourceDatabase(m, db);
    resetStatement(s);
  }
  finalizeStatement(s);
}

void QZDMMessageDAOImpl::saveUnsendDMMessageDatabaseRollback(const std::shared_ptr<QZDMMessage>& message, Database& db,
                                                             bool* rollback) {
  if (message) saveUnsendDMMessagesDatabaseRollback({message}, db, rollback);
}

// Moves the pending messages of one thread over to another id, changing nothing else in their
// rows. If either id is missing nothing happens, and the result of the update is deliberately
// dropped.
void QZDMMessageDAOImpl::updateUnsendDMMessagesWithThreadIdToNewThreadDatabase(const Text& threadId,
                                                                               const Text& newThreadId, Database& db) {
  if (!threadId || !newThreadId) return;
  (void)db.executeUpdate("UPDATE unsend_messages SET thread_id = ? WHERE thread_id = ?", {newThreadId, threadId});
}

std::optional<QZDMMessageDAO::Messages> QZDMMessageDAOImpl::queryUnsendDMMessagesWithThreadIdDatabase(
    const Text& threadId, Database& db) {
  if (!threadId) return std::nullopt;
  // Holds what has to wait until the result set is closed, since turning the path into a picture
  // or attachment comes after the queries for the extras.
  struct Row {
    std::shared_ptr<QZDMMessage> message;
    Text filePath;
    float latitude = 0, longitude = 0;
    Text address;
  };
  std::vector<Row> rows;
  auto rs = db.executeQuery(
      "SELECT message_id, thread_id, message, created_at, mask, file_path, latitude, longitude, address FROM "
      "unsend_messages WHERE thread_id = ? ORDER BY created_at DESC",
      {threadId});
  while (rs && rs->next()) {
    Row row;
    row.message = QZDMMessage::init();
    row.message->messageId = textAt(*rs, 0);
    row.message->threadId = textAt(*rs, 1);
    row.message->message = textAt(*rs, 2);
    row.message->createdAt = rs->doubleForColumnIndex(3);
    // The message state is not stored, so each row read back counts as failed to send; the
    // unanswered flag is added below when the stored mask has it.
    row.message->messageState = kStateSendFailed;
    row.message->unread = false;
    const unsigned mask = static_cast<unsigned>(rs->intForColumnIndex(4));
    // The marker bit must be stripped here, or a message without extras would have a non-zero mask
    // and trigger the lookup below.
    row.message->extraSourceMask = mask & ~kUnsentUnansweredMask;
    if (mask & kUnsentUnansweredMask) row.message->messageState |= QZDMMessage::kStateUnanswered;
    row.filePath = textAt(*rs, 5);
    row.latitude = static_cast<float>(rs->doubleForColumnIndex(6));
    row.longitude = static_cast<float>(rs->doubleForColumnIndex(7));
    row.address = textAt(*rs, 8);
    rows.push_back(std::move(row));
  }
  if (rs) rs->close();
  Messages out;
  for (auto& row : rows) {
    auto& m = row.message;
    // Must run before the file path is handled: a stored path then replaces the pictures or
    // attachments loaded here with a single local file.
    if (m->extraSourceMask) _queryDMMessageExtraSourceDatabase(m, db);
    if (row.filePath) {
      // A voice take is kept as an AMR file; any other file is a picture,
      // whatever text was typed with it.
      const bool voice = platform::text::hasSuffix(*row.filePath, ".amr");
      if (!voice) {
        auto picture = QZImageSource::init();
        // Only one path was stored, so the three sizes all point at the same file.
        picture->thumbnail = picture->middle = picture->original = *row.filePath;
        m->compositeImageSource = QZCompositeImageSource::initWithImageSources({picture});
      } else {
        auto attachment = QZAttachment::init();
        attachment->url = *row.filePath;
        m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(
            std::vector<std::shared_ptr<QZAttachment>>{attachment});
      }
    }
    m->latitude = row.latitude;
    m->longitude = row.longitude;
    m->address = row.address;
    out.push_back(m);
  }
  return out;
}

// Lists each thread that has pending messages once; rows without a thread id are left out.
std::vector<std::string> QZDMMessageDAOImpl::queryAllThreadIdInUnsendDMMessageTableOfDatabase(Database& db) {
  std::vector<std::string> out;
  auto rs = db.executeQuery("SELECT DISTINCT thread_id FROM unsend_messages ORDER BY created_at DESC");
  while (rs && rs->next())
    if (auto id = textAt(*rs, 0)) out.push_back(*id);
  return out;
}

bool QZDMMessageDAOImpl::removeUnsendDMMessageWithIdDatabase(const Text& messageId, Database& db) {
  if (!messageId) return false;
  return db.executeUpdate("DELETE FROM unsend_messages WHERE message_id = ?;", {messageId});
}

// Matches the path exactly as the unsent save chose it: the last attachment's url for voice,
// otherwise the last picture's thumbnail.
bool QZDMMessageDAOImpl::removeUnsendDMMessageWithFilePathDatabase(const Text& filePath, Database& db) {
  if (!filePath) return false;
  return db.executeUpdate("DELETE FROM unsend_messages WHERE file_path = ?", {filePath});
}

bool QZDMMessageDAOImpl::removeUnsendDMMessageWithThreadIdDatabase(const Text& threadId, Database& db) {
  if (!threadId) return false;
  return db.executeUpdate("DELETE FROM unsend_messages WHERE thread_id = ?", {threadId});
}

// Fetching a single row is enough to answer, so no count is taken. A failed query also reads as
// false.
bool QZDMMessageDAOImpl::hasUnsendMessageInDatabase(Database& db) {
  auto rs = db.executeQuery("SELECT 1 FROM unsend_messages");
  bool any = rs && rs->next();
  if (rs) rs->close();
  return any;
}
