// The message operations of the IM store.
#include "lorvist/Utils/JXDataBaseDao.h"

#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/core/Json.h"

#include <algorithm>

using platform::db::Arguments;
using platform::db::Database;
using platform::db::ResultSet;
using DataBaseDaoMessagesTM = JXDatabaseTableManager;

namespace {

constexpr int kDataBaseDaoMessagesEventType = 9;
// Stands in when historyPage is given a count below 1. A count of 0 or -5 reads up to 100 rows,
// and a count of 1 or more is used as given.
constexpr int kDefaultPageCount = 100;
// Sends whose copies are remembered: the few whose answers can still come.
constexpr size_t kTakenPlacesKept = 32;

// The order of names in these lists is free, because columnsOf finds each column by its name. A
// column added here also needs an entry in its name table and a case in recordFromRow; without
// them its value is read as kOther and dropped.
constexpr const char* kFullColumns =
    "msgId, fromUserId, sendTime, msgType, msgLen, content, status, direction, requestType, fromUserNickName, param, "
    "notifyType, notifyDesc, emojiType, todoStatus";
constexpr const char* kNoticeColumns =
    "msgId, fromUserId, sendTime, msgType, msgLen, content, status, direction, requestType, fromUserNickName, param, "
    "notifyType, notifyDesc";
constexpr const char* kDocumentColumns =
    "msgId, fromUserId, sendTime, msgType, msgLen, content, status, direction, requestType, fromUserNickName, param, "
    "todoStatus";
constexpr const char* kPictureColumns =
    "msgId, fromUserId, sendTime, msgType, msgLen, content, status, direction, requestType, fromUserNickName, param, "
    "emojiType";

// The document and picture listings share msgType 8 and are told apart by these two lists alone,
// so an extension put in both would show the same message in both listings.
constexpr const char* kDocumentExtensions[] = {"xlsx", "xls", "doc", "docx", "ppt", "pptx", "html", "pdf", "txt"};
constexpr const char* kPictureExtensions[] = {"png", "jpeg", "jpg", "bmp", "gif"};

bool dataBaseDaoMessagesIsEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

// Keeps SQL NULL apart from empty text: NULL gives nullopt, while a stored "" gives an empty
// string. The notice description and emoji type are read this way; the other text columns are read
// directly.
std::optional<std::string> dataBaseDaoMessagesOptionalText(const ResultSet& rs, int index) {
  if (rs.columnIndexIsNull(index)) return std::nullopt;
  return rs.stringForColumnIndex(index);
}

// The message columns a query returned, each named once per query rather
// than once per row.
enum class Column { kMsgId, kFromUserId, kSendTime, kMsgType, kMsgLen, kContent, kStatus, kDirection, kRequestType,
                    kNickName, kParam, kNotifyType, kNotifyDesc, kEmojiType, kTodoStatus, kOther };

// Turns the result's column names into a list indexed by column position, so that recordFromRow
// can switch on an enum for each cell. A name not in the table becomes kOther.
std::vector<Column> columnsOf(const ResultSet& rs) {
  static const std::pair<const char*, Column> kNames[] = {
      {"msgId", Column::kMsgId},         {"fromUserId", Column::kFromUserId}, {"sendTime", Column::kSendTime},
      {"msgType", Column::kMsgType},     {"msgLen", Column::kMsgLen},         {"content", Column::kContent},
      {"status", Column::kStatus},       {"direction", Column::kDirection},   {"requestType", Column::kRequestType},
      {"fromUserNickName", Column::kNickName}, {"param", Column::kParam},     {"notifyType", Column::kNotifyType},
      {"notifyDesc", Column::kNotifyDesc}, {"emojiType", Column::kEmojiType}, {"todoStatus", Column::kTodoStatus}};
  std::vector<Column> columns;
  for (int i = 0; i < rs.columnCount(); ++i) {
    const std::string name = rs.columnNameForIndex(i);
    Column column = Column::kOther;
    for (const auto& [text, value] : kNames)
      if (name == text) column = value;
    columns.push_back(column);
  }
  return columns;
}

// A record from whichever message columns the query returned.
std::shared_ptr<RecordDataModel> recordFromRow(const ResultSet& rs, const std::vector<Column>& columns,
                                               const std::string& groupId, bool decodeParam) {
  auto r = RecordDataModel::init();
  // The param text is held back during the loop because decoding it needs the message type, and
  // the row may return that column after param.
  std::string param;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    switch (columns[static_cast<size_t>(i)]) {
      case Column::kMsgId: r->setMsgId(rs.stringForColumnIndex(i)); break;
      case Column::kFromUserId: r->setFromUserId(rs.stringForColumnIndex(i)); break;
      case Column::kSendTime: r->setSendTime(rs.stringForColumnIndex(i)); break;
      case Column::kMsgType: r->setMsgType(rs.intForColumnIndex(i)); break;
      case Column::kMsgLen: r->setMsgLen(rs.intForColumnIndex(i)); break;
      case Column::kContent: r->setContent(rs.stringForColumnIndex(i)); break;
      case Column::kStatus: r->setStatus(rs.intForColumnIndex(i)); break;
      case Column::kDirection: r->setMsgDirection(rs.intForColumnIndex(i)); break;
      case Column::kRequestType: r->setMsgRequestState(rs.intForColumnIndex(i)); break;
      case Column::kNickName: r->setNickname(rs.stringForColumnIndex(i)); break;
      case Column::kParam: param = rs.stringForColumnIndex(i); break;
      case Column::kNotifyType: r->setINotifyType(rs.intForColumnIndex(i)); break;
      case Column::kNotifyDesc: r->setStrNotifyDesc(dataBaseDaoMessagesOptionalText(rs, i)); break;
      case Column::kEmojiType: r->setStrEmojiType(dataBaseDaoMessagesOptionalText(rs, i)); break;
      case Column::kTodoStatus: r->setTodoStatus(rs.stringForColumnIndex(i)); break;
      case Column::kOther: break;
    }
  }
  // Runs after the loop, when msgType is set whatever the column order. Empty text or decodeParam
  // false leaves the record without a decoded param.
  if (decodeParam && !param.empty()) r->setParam(MessageParamDataModel::initWithJSONStringType(param, r->msgType()));
  // The group id comes from the caller, not from the row, since none of the column lists select
  // it. Records found by person id therefore carry the empty group id the caller passed.
  r->setGroupId(groupId);
  return r;
}

// Every row of `rs` as a record.
void appendRecords(const std::shared_ptr<ResultSet>& rs, const std::string& groupId, bool decodeParam,
                   JXDataBaseDao::Records& out) {
  std::vector<Column> columns;
  // A null result set, which the queries may hand over, adds nothing, so callers pass it on
  // without a check of their own.
  while (rs && rs->next()) {
    // The column list is built at the first row and reused for the rest; a result without rows
    // skips the work.
    if (columns.empty()) columns = columnsOf(*rs);
    out.push_back(recordFromRow(*rs, columns, groupId, decodeParam));
  }
}

// The conversation filter: by conversation id, else by person id, else nothing.
std::string conversationFilter(const std::string& groupId, const std::optional<std::string>& toUserId, Arguments& args) {
  // Each branch appends its argument together with its placeholder. Callers must put the returned
  // text into the SQL at the point that matches the argument's place in args, or later values bind
  // to the wrong "?".
  if (!groupId.empty()) {
    args.emplace_back(groupId);
    return "groupId = ?";
  }
  if (!dataBaseDaoMessagesIsEmpty(toUserId)) {
    args.emplace_back(*toUserId);
    return "toUserId = ?";
  }
  // As a WHERE term, 0 is false, so a request that names no conversation matches no row instead of
  // the whole table. No argument is added for it.
  return "0";
}

// "(param LIKE ? OR …)" for the stored pretty form `"ext" : "<value>"`.
template <size_t N>
std::string extensionCondition(const char* const (&extensions)[N], Arguments& args) {
  // For the picture extensions this gives five placeholders joined by OR inside one pair of
  // brackets, with five patterns added to args, the first being %"ext" : "png"%. The brackets let
  // callers join the result with AND.
  std::string sql = "(";
  for (size_t i = 0; i < N; ++i) {
    sql += i ? " OR param LIKE ?" : "param LIKE ?";
    // The closing quote is part of the pattern, so "xls" does not match a stored "xlsx", nor "doc"
    // a stored "docx". The spaces around the colon must match the stored text exactly; param saved
    // in a compact form would not be found.
    args.emplace_back(std::string("%\"ext\" : \"") + extensions[i] + "\"%");
  }
  return sql + ")";
}

std::string pictureCondition(Arguments& args) {
  // A message counts as a picture if its type is 4, whatever its param, or if its type is 8 and
  // its param names a picture extension. The outer brackets keep the OR from escaping the
  // conversation filter that callers put before it.
  return "(msgType = 4 OR (msgType = 8 AND " + extensionCondition(kPictureExtensions, args) + "))";
}

std::string normalisedTodo(const std::optional<std::string>& status) {
  if (status && (*status == "undo" || *status == "done")) return *status;
  return "";
}

}  // namespace

bool JXDataBaseDao::insertRecordToUserIdNeedUpdateGroupPublicId(const std::shared_ptr<RecordDataModel>& record,
                                                                const std::optional<std::string>& toUserId,
                                                                bool needUpdateGroup,
                                                                const std::optional<std::string>& publicId) {
  // The null database makes the insert open a transaction of its own.
  return insertRecordToUserIdNeedUpdateGroupPublicIdDb(record, toUserId, needUpdateGroup, publicId, nullptr);
}

// Stores one record, either on a connection the caller already holds or in a new transaction on
// the queue. With a connection passed in, nothing is rolled back here: on false the caller must
// undo the partial work.
bool JXDataBaseDao::insertRecordToUserIdNeedUpdateGroupPublicIdDb(const std::shared_ptr<RecordDataModel>& record,
                                                                  const std::optional<std::string>& toUserId,
                                                                  bool needUpdateGroup,
                                                                  const std::optional<std::string>& publicId,
                                                                  Database* db) {
  if (!record) return false;
  Context ctx = context();
  if (db) return insertInDb(*record, toUserId, needUpdateGroup, publicId, ctx, *db);
  if (!ctx.queue) return false;
  // The message and the conversation's last message change together.
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& d, bool& rollback) {
    ok = insertInDb(*record, toUserId, needUpdateGroup, publicId, ctx, d);
    rollback = !ok;
  });
  // Both are needed: ok tells that the statements worked, committed that the transaction was
  // closed with its changes kept.
  return committed && ok;
}

// A record with a nonzero direction is stored with status 1, the value markAllReadInTransaction
// writes, whatever status the record carries. With direction 0 its own status is kept.
int JXDataBaseDao::storedStatusOf(const RecordDataModel& r) { return r.msgDirection() != 0 ? 1 : r.status(); }

// A nonzero direction also stores notify type 0. queryNotifyRecordsWithGroupId asks for status 0
// and notify type 1, so such a record stays out of the unread notices on both counts.
int JXDataBaseDao::storedNotifyTypeOf(const RecordDataModel& r) { return r.msgDirection() != 0 ? 0 : r.iNotifyType(); }

// The shared insert path for single records, pages and replacements. It clears the row kept under
// the client id, inserts the message, then moves the conversation if asked. It opens no
// transaction, so after a false return the earlier steps may already be done and the caller has to
// roll back.
bool JXDataBaseDao::insertInDb(const RecordDataModel& r, const std::optional<std::string>& toUserId, bool needUpdateGroup,
                               const std::optional<std::string>& publicId, const Context& ctx, Database& db) {
  db.setLogsErrors(true);
  // The person id is stored only for a message without a group id. This mirrors
  // conversationFilter, which looks at the person id only when the group id is empty.
  std::string storedPerson = (!r.groupId().empty() || !toUserId) ? std::string() : *toUserId;
  std::string param = r.param() && r.param()->paramString() ? *r.param()->paramString() : std::string();
  // Built in place: each text is copied once, into the bound copy.
  Arguments args;
  // One slot for each of the 17 values below. They are bound by position, so their order must
  // follow the placeholders of ctx.insertMessageSql(), and a new column means changing both.
  args.reserve(17);
  args.emplace_back(r.msgId());
  args.emplace_back(r.fromUserId());
  args.emplace_back(r.sendTime());
  args.emplace_back(r.msgType());
  args.emplace_back(r.msgLen());
  args.emplace_back(r.content());
  args.emplace_back(storedStatusOf(r));
  args.emplace_back(r.msgDirection());
  args.emplace_back(r.groupId());
  args.emplace_back(std::move(storedPerson));
  args.emplace_back(r.msgRequestState());
  args.emplace_back(r.nickname());
  args.emplace_back(std::move(param));
  args.emplace_back(storedNotifyTypeOf(r));
  args.emplace_back(r.strNotifyDesc());
  args.emplace_back(r.strEmojiType());
  args.emplace_back(r.todoStatus());
  // This comes after the arguments are built and before the insert; if it fails, the new message
  // is not written.
  if (!takePlaceOfClientRowInDb(r, publicId, ctx, db)) return false;
  bool ok = db.executeUpdate(ctx.insertMessageSql(), args);
  if (!ok) return false;
  // A record lacking an id, a send time or a group id is still stored and reported as success; it
  // just cannot become a conversation's last message.
  if (!needUpdateGroup || r.msgId().empty() || r.sendTime().empty() || r.groupId().empty()) return true;
  return updateConversationInDb(r, publicId, ctx, db);
}

// Returns true also when there is nothing to replace; false means that a statement failed.
bool JXDataBaseDao::takePlaceOfClientRowInDb(const RecordDataModel& r, const std::optional<std::string>& publicId,
                                             const Context& ctx, Database& db) {
  // The server's copy of a message sent from this device names the id the
  // device gave it. A send whose answer never arrived (the program killed,
  // the answer lost, the store refusing it) left a row under that id,
  // sending or failed: the copy takes its place, so that one message never
  // shows as two nor invites a second send. Only the same sender's row goes.
  if (r.clientMsgId().empty() || r.clientMsgId() == r.msgId() || r.fromUserId().empty()) return true;
  if (!db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " WHERE msgId = ? AND fromUserId = ?;",
                        {r.clientMsgId(), r.fromUserId()}))
    return false;
  // Must be read straight after the DELETE, since the count belongs to the latest statement. Zero
  // means that no such row was stored, so there is no replacement to remember and no last message
  // to correct.
  if (db.changes() == 0) return true;
  {
    // Kept even if the transaction rolls back: the client row is then back,
    // and a reader asks for the copy only once that row is gone.
    auto& taken = *ctx.names->takenPlaces;
    // The list is shared with copyInPlaceOfClientMsgId, which may run on another thread. The
    // enclosing block releases the lock before the next SQL statement.
    std::lock_guard lock(taken.mutex);
    // Drops the oldest entry once 32 are held, so the 33rd replacement pushes out the first.
    if (taken.list.size() >= kTakenPlacesKept) taken.list.erase(taken.list.begin());
    taken.list.emplace_back(r.clientMsgId(), CopyOfSend{r.msgId(), r.groupId(), r.sendTime()});
  }
  // The update below runs even when needUpdateGroup is false, because the old id no longer names a
  // stored message. An empty send time turns into NULL through NULLIF, and COALESCE then keeps the
  // time already stored.
  const int table = publicId ? DataBaseDaoMessagesTM::kPublicGroup : DataBaseDaoMessagesTM::kPrivateGroup;
  // A conversation whose last message was that row now ends with the copy.
  return db.executeUpdate("UPDATE " + ctx.table(table) +
                              " SET lastMsgId = ?, lastMsgSendTime = COALESCE(NULLIF(?, ''), lastMsgSendTime)"
                              " WHERE lastMsgId = ?;",
                          {r.msgId(), r.sendTime(), r.clientMsgId()});
}

bool JXDataBaseDao::updateConversationInDb(const RecordDataModel& r, const std::optional<std::string>& publicId,
                                           const Context& ctx, Database& db) {
  // Only a newer message (by its "yyyy-MM-dd HH:mm:ss" text) replaces the
  // last one, so storing an old page never moves the conversation back.
  int table = publicId ? DataBaseDaoMessagesTM::kPublicGroup : DataBaseDaoMessagesTM::kPrivateGroup;
  // Text order equals time order for this fixed-width form. With a stored time ending in 10:00:00,
  // a message of the same day at 09:59:59 changes nothing, while one at 10:00:00 takes over, since
  // equal times pass the <= test. A conversation without a time accepts any message.
  return db.executeUpdate("Update " + ctx.table(table) +
                              " Set lastMsgId = ?,lastMsgSendTime = ? Where groupId = ? "
                              "AND (lastMsgSendTime IS NULL OR lastMsgSendTime <= ?);",
                          {r.msgId(), r.sendTime(), r.groupId(), r.sendTime()});
}

// Stores a page as a whole or not at all: the first null record or failed insert rolls back the
// rows already written.
bool JXDataBaseDao::insertRecordsPublicId(const Records& records, const std::optional<std::string>& publicId) {
  Context ctx = context();
  if (!ctx.queue) return false;
  // The conversation moves to the newest record of the page, whatever the
  // page's order; ties go to the later one.
  size_t newest = 0;
  // The >= lets a later record win a tie: for send times 10:00, 10:05, 10:05 the index ends at 2.
  // A null entry is skipped here but makes the transaction below fail.
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i] && records[newest] && records[i]->sendTime() >= records[newest]->sendTime()) newest = i;
  bool all = true;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool& rollback) {
    for (size_t i = 0; i < records.size(); ++i) {
      // Only the record at the newest index asks for the conversation update. The person id passed
      // is empty, so rows stored through here can be found by group id but not by person id.
      if (!records[i] || !insertInDb(*records[i], std::string(), i == newest, publicId, ctx, db)) {
        all = false;
        rollback = true;
        return;
      }
    }
  });
  return all && committed;
}

JXDataBaseDao::Records JXDataBaseDao::historyPage(const std::string& groupId, const std::optional<std::string>& toUserId,
                                                  int page, int count, const std::optional<std::string>* todoStatus) {
  Records result;
  if (groupId.empty() && dataBaseDaoMessagesIsEmpty(toUserId)) return result;
  Context ctx = context();
  if (!ctx.queue) return result;
  Arguments args;
  std::string where = "msgType != 9 AND " + conversationFilter(groupId, toUserId, args);
  if (todoStatus) {
    where += " AND todoStatus = ?";
    args.emplace_back(normalisedTodo(*todoStatus));
  }
  // These two must stay last in args, as LIMIT and OFFSET end the statement. The page value is
  // bound directly as OFFSET, so it counts rows to skip: page 40 with count 20 reads the 41st to
  // the 60th row.
  args.emplace_back(count < 1 ? kDefaultPageCount : count);
  args.emplace_back(page < 0 ? 0 : page);
  // A closed queue runs no block: the page stays empty.
  (void)ctx.queue->inDatabase([&](Database& db) {
    db.setLogsErrors(true);
    // Messages can share a send time, so direction and then rowid settle the order. Without a
    // fixed order for ties, rows could repeat or go missing between two stretches.
    auto rs = db.executeQuery(std::string("SELECT ") + kFullColumns + " FROM " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " WHERE " +
                                  where + " ORDER BY sendTime DESC, direction ASC, rowid DESC LIMIT ? OFFSET ?",
                              args);
    appendRecords(rs, groupId, true, result);
  });
  return result;
}

JXDataBaseDao::Records JXDataBaseDao::queryRecordWithGroupIdToUserIdPublicIdPageCount(
    const std::string& groupId, const std::optional<std::string>& toUserId, const std::optional<std::string>&, int page,
    int count) {
  return historyPage(groupId, toUserId, page, count, nullptr);
}

JXDataBaseDao::Records JXDataBaseDao::queryRecordWithGroupIdToUserIdPublicIdPageCountTodoStatus(
    const std::string& groupId, const std::optional<std::string>& toUserId, const std::optional<std::string>&, int page,
    int count, const std::optional<std::string>& todoStatus) {
  return historyPage(groupId, toUserId, page, count, &todoStatus);
}

// Returns the conversation's messages from the send time of msgId onwards, newest first and with
// no limit on their number. Others sent at that same time are included. If msgId is not stored,
// the subquery gives NULL, the comparison is not true for any row and the result is empty.
JXDataBaseDao::Records JXDataBaseDao::fromMessage(const std::string& groupId, const std::optional<std::string>& toUserId,
                                                  const std::string& msgId) {
  Records result;
  if (groupId.empty() && dataBaseDaoMessagesIsEmpty(toUserId)) return result;
  Context ctx = context();
  if (!ctx.queue) return result;
  Arguments args;
  std::string filter = conversationFilter(groupId, toUserId, args);
  // Added after the filter's argument because its placeholder stands in the subquery at the end of
  // the statement.
  args.emplace_back(msgId);
  std::string table = ctx.table(DataBaseDaoMessagesTM::kMessage);
  (void)ctx.queue->inDatabase([&](Database& db) {
    db.setLogsErrors(true);
    auto rs = db.executeQuery(std::string("SELECT ") + kFullColumns + " FROM " + table + " WHERE msgType != 9 AND " +
                                  filter + " AND sendTime >= (SELECT sendTime FROM " + table +
                                  " WHERE msgId = ?) ORDER BY sendTime DESC, direction ASC, rowid DESC",
                              args);
    // The param text is not decoded here, unlike in historyPage, so these records come back
    // without a param model.
    appendRecords(rs, groupId, false, result);
  });
  return result;
}

JXDataBaseDao::Records JXDataBaseDao::queryRecordsWithGroupIdToUserIdPublicIdFromMsgId(
    const std::string& groupId, const std::optional<std::string>& toUserId, const std::optional<std::string>&,
    const std::string& msgId) {
  return fromMessage(groupId, toUserId, msgId);
}

JXDataBaseDao::Records JXDataBaseDao::queryRecordsWithGroupIdToUserIdPublicIdFromMsgIdToduStatus(
    const std::string& groupId, const std::optional<std::string>& toUserId, const std::optional<std::string>&,
    const std::string& msgId, const std::optional<std::string>&) {
  return fromMessage(groupId, toUserId, msgId);
}

// Lists the unread notices of a group, newest first. updateNotifyToEmptyWithGroupId relies on an
// empty result to mean that none are left.
JXDataBaseDao::Records JXDataBaseDao::queryNotifyRecordsWithGroupId(const std::optional<std::string>& groupId) {
  Records result;
  if (!groupId) return result;
  Context ctx = context();
  if (!ctx.queue) return result;
  (void)ctx.queue->inTransaction([&](Database& db, bool&) {
    db.setLogsErrors(true);
    auto rs = db.executeQuery(std::string("SELECT ") + kNoticeColumns + " FROM " + ctx.table(DataBaseDaoMessagesTM::kMessage) +
                                  " WHERE status = 0 AND notifyType = 1 AND groupId = ? ORDER BY sendTime DESC, rowid DESC",
                              {*groupId});
    appendRecords(rs, *groupId, true, result);
  });
  return result;
}

// Has three answers: true, false, and nullopt when the store could not be asked because the id is
// empty, there is no queue or the query failed. Callers should not take nullopt for "not stored".
std::optional<bool> JXDataBaseDao::hasRecordWithMsgId(const std::string& msgId) {
  Context ctx = context();
  if (msgId.empty() || !ctx.queue) return std::nullopt;
  std::optional<bool> found;
  (void)ctx.queue->inDatabase([&](Database& db) {
    db.setLogsErrors(true);
    auto rs = db.executeQuery("SELECT 1 FROM " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " WHERE msgId = ? LIMIT 1", {msgId});
    if (!rs) return;
    found = rs->next();
    rs->close();
  });
  return found;
}

// Tells which stored message replaced the row kept under a client id. It reads the list in memory,
// not the database, so it knows just the latest 32 replacements.
std::optional<JXDataBaseDao::CopyOfSend> JXDataBaseDao::copyInPlaceOfClientMsgId(const std::string& clientMsgId) const {
  if (clientMsgId.empty()) return std::nullopt;
  Context ctx = context();
  auto& taken = *ctx.names->takenPlaces;
  std::lock_guard lock(taken.mutex);
  // Searches from the newest entry back, so if a client id was recorded twice the later copy is
  // the one returned.
  for (auto it = taken.list.rbegin(); it != taken.list.rend(); ++it)
    if (it->first == clientMsgId) return it->second;
  return std::nullopt;
}

bool JXDataBaseDao::updateTodoStatusWithMsgId(const std::string& msgId, const std::string& todoStatus) {
  Context ctx = context();
  if (msgId.empty()) return false;
  // The change count is part of the result: a msgId that is not stored gives false, although the
  // UPDATE itself succeeds.
  return transaction(ctx, [&](Database& db) {
    return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " SET todoStatus = ? WHERE msgId = ?;",
                            {normalisedTodo(todoStatus), msgId}) &&
           db.changes() > 0;
  });
}

// Success means that the statement ran and was committed. Deleting a message that is not stored
// also gives true, unlike updateTodoStatusWithMsgId.
bool JXDataBaseDao::deleteRecordWithMsgId(const std::string& msgId) {
  Context ctx = context();
  if (msgId.empty() || !ctx.queue) return false;
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool&) {
    db.setLogsErrors(true);
    ok = db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " Where msgId = ?;", {msgId});
  });
  return committed && ok;
}

bool JXDataBaseDao::replaceRecordWithMsgIdRecordPublicId(const std::string& oldMsgId,
                                                         const std::shared_ptr<RecordDataModel>& record,
                                                         const std::optional<std::string>& publicId) {
  Context ctx = context();
  if (oldMsgId.empty() || !record || record->msgId().empty() || !ctx.queue) return false;
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool& rollback) {
    db.setLogsErrors(true);
    // The delete comes first so that the new record may carry the same msgId as the old one. If
    // the insert then fails, the rollback brings the old row back.
    ok = db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " Where msgId = ?;", {oldMsgId}) &&
         insertInDb(*record, std::string(), true, publicId, ctx, db);
    rollback = !ok;
  });
  return committed && ok;
}

// Clears the messages of a group; the conversation's own row is left in place.
bool JXDataBaseDao::deleteRecordsWithGroupId(const std::string& groupId) {
  Context ctx = context();
  if (groupId.empty() || !ctx.queue) return false;
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool&) {
    db.setLogsErrors(true);
    ok = db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " Where groupId = ?;", {groupId});
  });
  return committed && ok;
}

// The column name is pasted into the SQL text because a name cannot be bound as a value. It must
// therefore be a constant from the code, as in the two callers below.
bool JXDataBaseDao::markAllReadInTransaction(const std::shared_ptr<GroupDataModel>& group, const char* counterColumn) {
  Context ctx = context();
  if (!group || group->groupId().empty() || !ctx.queue) return false;
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool& rollback) {
    db.setLogsErrors(true);
    // Every message of the group gets status 1, whatever its notify type. The missing public id
    // sends the counter reset to the private conversation table.
    ok = db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " SET status = ? WHERE groupId = ?;", {1, group->groupId()}) &&
         setUnreadInDb(counterColumn, 0, group->groupId(), std::nullopt, ctx, db);
    // Messages and counter stay consistent: both change or neither.
    rollback = !ok;
  });
  return committed && ok;
}

bool JXDataBaseDao::updateAllRecordsToReadWithGroup(const std::shared_ptr<GroupDataModel>& group) {
  return markAllReadInTransaction(group, "unreadCount");
}

bool JXDataBaseDao::updateNotifyRecordsToReadWithGroup(const std::shared_ptr<GroupDataModel>& group) {
  // Differs from updateAllRecordsToReadWithGroup just in the counter that is set to 0; the
  // messages are marked the same way.
  return markAllReadInTransaction(group, "notifyUnreadCount");
}

bool JXDataBaseDao::updateNotifyRecordStatusWithMsgIdGroupId(const std::string& msgId, const std::string& groupId) {
  Context ctx = context();
  if (msgId.empty() || !ctx.queue) return false;
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool&) {
    db.setLogsErrors(true);
    ok = db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoMessagesTM::kMessage) + " SET status = ? WHERE msgId = ?;", {1, msgId});
  });
  // Called after the block has ended because it opens transactions of its own, and because its
  // query has to see the new status. It runs whatever the outcome above, and its own outcome is
  // not part of the result.
  updateNotifyToEmptyWithGroupId(groupId);
  return committed && ok;
}

// Sets the notice mark on a private conversation. An absent description is passed on as an empty
// optional, not turned into empty text.
bool JXDataBaseDao::updateNotifyTypeNotifyDescWithGroupId(int notifyType, const std::optional<std::string>& notifyDesc,
                                                          const std::string& groupId) {
  Context ctx = context();
  if (groupId.empty() || !ctx.queue) return false;
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool&) {
    db.setLogsErrors(true);
    ok = db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoMessagesTM::kPrivateGroup) + " SET notifyType = ?, notifyDesc = ? Where groupId = ?;",
                          {notifyType, notifyDesc, groupId});
  });
  return committed && ok;
}

void JXDataBaseDao::updateNotifyToEmptyWithGroupId(const std::string& groupId) {
  // The mark is cleared when the last unread notice is gone. With two unread notices, reading the
  // first leaves one row in the query and the mark stays; reading the second empties it, and
  // notify type 0 with an empty description is written.
  if (queryNotifyRecordsWithGroupId(groupId).empty()) updateNotifyTypeNotifyDescWithGroupId(0, std::string(), groupId);
}

// Sets one counter on a conversation. With a public id it works on the public table and the row
// must match both ids; without one, the group id alone picks the row in the private table. As in
// markAllReadInTransaction, column must be a constant from the code.
bool JXDataBaseDao::setUnreadInDb(const char* column, int count, const std::string& groupId,
                                  const std::optional<std::string>& publicId, const Context& ctx, Database& db) {
  db.setLogsErrors(true);
  if (!publicId)
    return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoMessagesTM::kPrivateGroup) + " SET " + column + " = ? Where groupId = ?;",
                            {count, groupId});
  return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoMessagesTM::kPublicGroup) + " SET " + column + " = ? Where groupId = ? And publicId = ?;",
                          {count, groupId, *publicId});
}

bool JXDataBaseDao::updateGroupListWithUnreadCountWithGroupIdWithPublicIdDb(int count, const std::string& groupId,
                                                                            const std::optional<std::string>& publicId,
                                                                            Database& db) {
  // Runs on the caller's connection without a transaction of its own, so the change is kept or
  // undone together with the caller's other statements.
  return setUnreadInDb("unreadCount", count, groupId, publicId, context(), db);
}

bool JXDataBaseDao::updateGroupNotifyWithUnreadCountWithGroupIdWithPublicIdDb(int count, const std::string& groupId,
                                                                              const std::optional<std::string>& publicId,
                                                                              Database& db) {
  return setUnreadInDb("notifyUnreadCount", count, groupId, publicId, context(), db);
}

// The shared reader behind the document, picture and text listings. Page 0 holds the newest
// matches and higher pages go back in time. The placeholders in condition must be in the order of
// conditionArgs. On the early returns isAtEnd is left as the caller set it.
JXDataBaseDao::Records JXDataBaseDao::pagedListing(const std::string& groupId, const std::optional<std::string>& toUserId,
                                                   const std::string& columns, const std::string& condition,
                                                   const Arguments& conditionArgs, int pageIndex, bool& isAtEnd) {
  Records result;
  // A present but empty person id passes this check; conversationFilter then gives "0", so the
  // count is 0, the result is empty and isAtEnd becomes true.
  if (groupId.empty() && !toUserId) return result;
  Context ctx = context();
  if (!ctx.queue) return result;
  Arguments args;
  std::string where = conversationFilter(groupId, toUserId, args) + " AND " + condition;
  args.insert(args.end(), conditionArgs.begin(), conditionArgs.end());
  // In 64 bits: a page index near INT_MAX is a page past the end, not the first.
  long long offset = pageIndex < 0 ? 0 : static_cast<long long>(pageIndex) * kSearchPageSize;
  std::string table = ctx.table(DataBaseDaoMessagesTM::kMessage);
  (void)ctx.queue->inDatabase([&](Database& db) {
    db.setLogsErrors(true);
    // Uses the same WHERE text and arguments as the page query below, so the total and the pages
    // describe the same set of rows.
    long long total = db.longLongForQuery("SELECT count(*) FROM " + table + " WHERE " + where, args);
    // True when no row lies beyond this page. If the page size were 20 and 45 rows matched, page 1
    // would compare 45 with 40 and give false, and page 2 would compare 45 with 60 and give true.
    isAtEnd = total <= offset + kSearchPageSize;
    // LIMIT and OFFSET go into a copy, so args keeps just the values that the filter needs.
    Arguments pageArgs = args;
    pageArgs.emplace_back(kSearchPageSize);
    pageArgs.emplace_back(offset);
    auto rs = db.executeQuery("SELECT " + columns + " FROM " + table + " WHERE " + where +
                                  " ORDER BY sendTime DESC, rowid DESC LIMIT ? OFFSET ?",
                              pageArgs);
    appendRecords(rs, groupId, true, result);
  });
  // Each page reads oldest first.
  std::reverse(result.begin(), result.end());
  return result;
}

JXDataBaseDao::Records JXDataBaseDao::queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd(
    const std::string& groupId, const std::optional<std::string>& toUserId, int pageIndex, bool& isAtEnd) {
  Arguments args;
  // The type test adds no argument, so args holds just the extension patterns, in the order of
  // their placeholders.
  std::string condition = "msgType = 8 AND " + extensionCondition(kDocumentExtensions, args);
  return pagedListing(groupId, toUserId, kDocumentColumns, condition, args, pageIndex, isAtEnd);
}

JXDataBaseDao::Records JXDataBaseDao::queryAllPicturesWithGroupIdToUserIdPageIndexIsAtEnd(
    const std::string& groupId, const std::optional<std::string>& toUserId, int pageIndex, bool& isAtEnd) {
  Arguments args;
  std::string condition = pictureCondition(args);
  return pagedListing(groupId, toUserId, kPictureColumns, condition, args, pageIndex, isAtEnd);
}

JXDataBaseDao::Records JXDataBaseDao::queryAllContentWithGroupIdToUserIdContentPageIndexIsAtEnd(
    const std::string& groupId, const std::optional<std::string>& toUserId, const std::string& content, int pageIndex,
    bool& isAtEnd) {
  // "%" and "_" typed by the user are looked for, not used as wildcards.
  Arguments args{"%" + platform::db::likeEscaped(content) + "%"};
  // The ESCAPE character has to be the one likeEscaped puts before wildcards. The message type is
  // not tested, so any message whose content matches is listed.
  return pagedListing(groupId, toUserId, kDocumentColumns, "content LIKE ? ESCAPE '\\'", args, pageIndex, isAtEnd);
}

// Gives a conversation's newest pictures, oldest first, with the position of the picture msgId in
// that list. A picture too far back for the limit is returned alone. On the early returns index is
// not written.
JXDataBaseDao::Records JXDataBaseDao::queryAllPicturesWithGroupIdToUserIdMsgIdSendTimeIndex(
    const std::string& groupId, const std::optional<std::string>& toUserId, const std::string& msgId,
    const std::string& sendTime, std::string* index) {
  Records result;
  if (groupId.empty() && dataBaseDaoMessagesIsEmpty(toUserId)) return result;
  Context ctx = context();
  if (!ctx.queue) return result;
  Arguments args;
  // Two steps: the arguments must follow the text's order.
  std::string where = conversationFilter(groupId, toUserId, args);
  where += " AND " + pictureCondition(args);
  std::string table = ctx.table(DataBaseDaoMessagesTM::kMessage);
  int ordinal = -1;
  (void)ctx.queue->inDatabase([&](Database& db) {
    db.setLogsErrors(true);
    Arguments countArgs = args;
    countArgs.emplace_back(sendTime);
    // Counts the pictures sent at or after sendTime, so the wanted picture itself is included when
    // sendTime is its own.
    long long newer = db.longLongForQuery("SELECT count(*) FROM " + table + " WHERE " + where + " AND sendTime >= ?", countArgs);
    std::shared_ptr<ResultSet> rs;
    // With more pictures than the limit from that time on, the newest ones might not reach back to
    // the wanted picture, so it is fetched by its id alone.
    if (newer > kPicturesAroundLimit) {
      rs = db.executeQuery("SELECT msgId, msgType, param, sendTime FROM " + table + " WHERE msgId = ?", {msgId});
    } else {
      Arguments pageArgs = args;
      pageArgs.emplace_back(kPicturesAroundLimit);
      rs = db.executeQuery("SELECT msgId, msgType, param, sendTime FROM " + table + " WHERE " + where +
                               " ORDER BY sendTime DESC, rowid DESC LIMIT ?",
                           pageArgs);
    }
    for (int row = 0; rs && rs->next(); ++row) {
      auto r = RecordDataModel::init();
      r->setMsgId(rs->stringForColumnIndex(0));
      r->setMsgType(rs->intForColumnIndex(1));
      r->setGroupId(groupId);
      std::string param = rs->stringForColumnIndex(2);
      // Param is decoded for type 8 only; a type 4 picture comes back without a param model.
      if (r->msgType() == 8 && !param.empty()) r->setParam(MessageParamDataModel::initWithJSONStringType(param, 8));
      // Remembers the row of the wanted picture in the query's newest-first order, before the list
      // is reversed.
      if (ordinal < 0 && r->msgId() == msgId) ordinal = row;
      result.push_back(std::move(r));
    }
  });
  std::reverse(result.begin(), result.end());
  // Converts the newest-first row into a position in the reversed list. With 5 pictures and the
  // wanted one second newest, ordinal is 1 and the index is 5 - 1 - 1 = 3. If it was not found,
  // the index points at the newest picture, and for an empty list it is "-1".
  if (index) *index = std::to_string(static_cast<long long>(result.size()) - (ordinal < 0 ? 0 : ordinal) - 1);
  return result;
}
