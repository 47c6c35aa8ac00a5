// The conversation operations of the IM store: the server's lists, single
// conversations, list pages with folding, participants and small updates.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDataBaseDaoRows.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/AnnountDataModel.h"
#include "lorvist_common/net/FoldPublicDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

using platform::db::Arguments;
using platform::db::Database;
using platform::db::ResultSet;
using DataBaseDaoGroupsTM = JXDatabaseTableManager;
using namespace JXDataBaseDaoRows;

namespace {

// Reads and writes conversations with their last message and participants. List reads share one
// joined select, map each row by position and then attach the people; the server's lists are
// written by helpers that take an open Database, so that a conversation, its message and its
// people land in one transaction. In most writes that take a public id, its presence selects the
// public-account table and its absence the private one. The timeline page takes its unread counts
// from a one-row table that triggers keep in step, so keepUnreadSumsIn has to have set that table
// up before.
constexpr int kEventType = 9;
// Conversations of this type and above are public-account conversations.
constexpr int kFirstPublicType = 3;
// SQLite limits how many values one statement may bind, so long id lists are cut up: 1200 ids run
// as 500, 500 and 200.
constexpr int kIdsPerStatement = 500;
// The folded public conversations, written out (not bound) so that SQLite
// can prove the partial index of their latest one serves the query.
const std::string kFoldedPublic = "a.fold = 1 AND a.groupType >= " + std::to_string(kFirstPublicType);

// The order is a contract: dataBaseDaoGroupsGroupFromRow reads these by number, 0 to 15. Here a is
// the conversation and b its last message. A new column belongs in a tail, or else the count below
// and the numbers in the reader have to move with it.
constexpr const char* kGroupColumns =
    "a.groupId, a.groupType, a.groupName, a.unreadCount, a.lastMsgId, b.fromUserId, a.lastMsgSendTime, b.msgType, "
    "b.msgLen, b.content, b.status AS bStatus, b.direction, b.requestType, b.fromUserNickName, a.updateTime, "
    "a.status AS aStatus";
// Has to equal the number of columns above. Tail columns start at this index, and
// queryPublicGroupListWithPublicId counts its person columns from it as well.
constexpr int kGroupColumnCount = 16;
// A tail starts with a comma, as it is pasted right after the fixed columns. Its order is free,
// since the row reader finds these by name.
constexpr const char* kListTail = ", a.menu, a.fold, a.creator";
constexpr const char* kPageTail =
    ", a.menu, a.fold, a.draft, a.notifyType, a.notifyDesc, a.headerUrl, a.creator, a.notifyUnreadCount";

// One conversation from the conversation select; the tail columns by name.
std::shared_ptr<GroupDataModel> dataBaseDaoGroupsGroupFromRow(const ResultSet& rs) {
  auto g = GroupDataModel::init();
  g->setGroupId(rs.stringForColumnIndex(0));
  g->setGroupType(rs.intForColumnIndex(1));
  g->setGroupName(rs.stringForColumnIndex(2));
  g->setUnreadCount(rs.intForColumnIndex(3));
  // The id comes from the conversation's row, not from the joined message. If the message itself
  // is not stored, the left join gives nulls for its columns, and the conversation still gets a
  // last message carrying the id and the time.
  std::string lastMsgId = rs.stringForColumnIndex(4);
  if (!lastMsgId.empty()) {
    auto m = RecordDataModel::init();
    m->setMsgId(lastMsgId);
    m->setFromUserId(rs.stringForColumnIndex(5));
    // The conversation's own time: the list is ordered by it.
    m->setSendTime(rs.stringForColumnIndex(6));
    m->setMsgType(rs.intForColumnIndex(7));
    m->setMsgLen(rs.intForColumnIndex(8));
    m->setContent(rs.stringForColumnIndex(9));
    m->setStatus(rs.intForColumnIndex(10));
    m->setMsgDirection(rs.intForColumnIndex(11));
    m->setMsgRequestState(rs.intForColumnIndex(12));
    m->setNickname(rs.stringForColumnIndex(13));
    // The select has no group id for the message, so it is taken from the conversation.
    m->setGroupId(g->groupId());
    g->setLastMsgId(m->msgId());
    g->setLastMsgSendTime(m->sendTime());
    g->setLastMsg(std::move(m));
  } else {
    // The list is ordered by this time, with or without a last message.
    g->setLastMsgSendTime(rs.stringForColumnIndex(6));
  }
  g->setUpdateTime(rs.stringForColumnIndex(14));
  g->setStatus(rs.intForColumnIndex(15));
  // Each query asks only for the tail it needs, and a field whose column is absent keeps the value
  // init gave it. Names not listed here, such as cursorRowid or personId, are passed over.
  for (int i = kGroupColumnCount; i < rs.columnCount(); ++i) {
    const std::string name = rs.columnNameForIndex(i);
    if (name == "menu") g->setMenu(rs.stringForColumnIndex(i));
    else if (name == "fold") g->setFold(rs.intForColumnIndex(i) != 0);
    else if (name == "draft") g->setDraft(optionalText(rs, i));
    else if (name == "notifyType") g->setINotifyType(rs.intForColumnIndex(i));
    else if (name == "notifyDesc") g->setStrNotifyDesc(optionalText(rs, i));
    else if (name == "headerUrl") g->setHeaderUrl(optionalText(rs, i));
    else if (name == "creator") g->setCreator(rs.stringForColumnIndex(i));
    else if (name == "notifyUnreadCount") g->setNotifyUnreadCount(rs.stringForColumnIndex(i));
  }
  return g;
}

// The conversation select of `groups` joined with its last messages in `messages`.
std::string groupSelect(const std::string& groups, const std::string& messages, const std::string& tail) {
  // The left join keeps conversations whose last message is missing from the message table; an
  // inner join would drop them from the lists.
  return std::string("SELECT ") + kGroupColumns + tail + " FROM " + groups + " a LEFT JOIN " + messages +
         " b ON a.lastMsgId = b.msgId";
}

// The list's page: shown, not a folded public account. Bound: 1, then the
// first public type twice.
constexpr const char* kListPageWhere =
    "a.showInTimeline = ? AND (a.groupType < ? OR (a.groupType >= ? AND a.fold = 0))";
// Bit 2 of the status marks a pinned conversation: status 5 (binary 101) gives 1, status 3 (binary
// 011) gives 0. cursorOfRow works out the same bit from the model, and the two have to agree for
// paging to continue at the right place.
constexpr const char* kPinnedTerm = "((a.status >> 2) & 1)";
// What a row's place in the list is read from, after the page's columns.
constexpr const char* kCursorTail = ", a.rowid AS cursorRowid, a.lastMsgSendTime AS cursorTime";

// Turns a database sum into an unsigned count: -4 and 0 become 0, and 5000000000 is capped at
// 4294967295 instead of wrapping round.
unsigned clampedCount(long long n) { return n < 1 ? 0 : static_cast<unsigned>(std::min<long long>(n, 0xffffffffLL)); }

// The place of the row `rs` is on, from the cursor columns at `at`.
JXDataBaseDao::TimelineCursor cursorOfRow(const ResultSet& rs, int at, const GroupDataModel& g) {
  JXDataBaseDao::TimelineCursor c;
  c.pinned = ((g.status() >> 2) & 1) != 0;
  c.rowid = rs.longLongIntForColumnIndex(at);
  // A null time stays apart from an empty one, because queryTimelineRowsAfter walks the rows
  // without a time in a run of their own.
  c.lastMsgSendTime = rs.optionalStringForColumnIndex(at + 1);
  return c;
}

// A decimal count from its leading digits; anything else is 0.
unsigned leadingCount(const std::string& text) {
  // "12 new" gives 12, "-3" gives 0 because it does not start with a digit, and "4294967296" gives
  // 4294967295.
  unsigned long long n = 0;
  for (char c : text) {
    // The cast matters: std::isdigit is undefined for negative values, which a plain char above
    // 127 can be.
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = n * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so n is at most 4294967295 before the next multiplication and
    // can't overflow its 64 bits.
    if (n > 0xffffffffULL) return 0xffffffffU;
  }
  return static_cast<unsigned>(n);
}

}  // namespace

// ---- reads ------------------------------------------------------------------

JXDataBaseDao::Groups JXDataBaseDao::groupsWhere(const std::string& tail, const std::string& where, const Arguments& args,
                                                 const std::string& order, std::string* unreadTotal) {
  // Where, order and tail are pasted into the SQL, while args fill the question marks from left to
  // right: first those in where, then those in order. An order text may therefore carry its own
  // LIMIT and OFFSET marks, as the list pages do.
  Groups groups;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery(groupSelect(ctx.table(DataBaseDaoGroupsTM::kPrivateGroup), ctx.table(DataBaseDaoGroupsTM::kMessage), tail) + " WHERE " + where + " ORDER BY " + order, args);
    while (rs && rs->next()) groups.push_back(dataBaseDaoGroupsGroupFromRow(*rs));
  });
  if (!ran) groups.clear();
  // The total covers just the conversations returned, and is "0" when there are none or the read
  // failed.
  if (unreadTotal) {
    long long sum = 0;
    for (const auto& g : groups) sum += g->unreadCount();
    *unreadTotal = std::to_string(sum);
  }
  // Called after the block has ended, because it starts database reads of its own.
  resolveParticipants(groups);
  return groups;
}

// Works in two rounds instead of one query per conversation: first the participant ids of all the
// conversations, then each distinct person once. With A holding p1 and p2, and B holding p2 and
// p3, loadPersons is asked for p1, p2 and p3. It appends to the participants, so the conversations
// should come in with none.
void JXDataBaseDao::resolveParticipants(const Groups& groups) {
  if (groups.empty()) return;
  PersonIds groupIds;
  for (const auto& g : groups) groupIds.push_back(g->groupId());
  auto idsByGroup = loadPaticipantIds(groupIds);
  PersonIds personIds;
  std::unordered_set<std::string> seen;
  // An id shared by several conversations is taken only the first time, since insert reports false
  // for one already seen.
  for (const auto& [groupId, ids] : idsByGroup)
    for (const auto& id : ids)
      if (seen.insert(id).second) personIds.push_back(id);
  auto persons = loadPersons(personIds);
  for (const auto& g : groups) {
    // The lookup adds no entry to the map: loadPaticipantIds makes one for each id it is asked
    // about, even when nobody is found. An id without a person record is left out of the
    // conversation.
    for (const auto& id : idsByGroup[g->groupId()]) {
      auto found = persons.find(id);
      if (found != persons.end()) g->participant().push_back(found->second);
    }
  }
}

JXDataBaseDao::Groups JXDataBaseDao::queryPrivateGroupList(std::string* unreadTotal) {
  return groupsWhere(kListTail, "a.showInTimeline = 1", {}, "a.lastMsgSendTime DESC", unreadTotal);
}

// Bit 3 of the status marks a favorite: status 8 or 12 matches, 4 does not. Visibility is not
// asked for, so favorites hidden from the timeline are listed and counted too.
JXDataBaseDao::Groups JXDataBaseDao::queryFavoriteGroupList(std::string* unreadTotal) {
  return groupsWhere(kListTail, "((a.status >> 3) & 1)", {}, "a.lastMsgSendTime DESC", unreadTotal);
}

// The tail leaves out the menu, so these models keep the menu value that init gave them.
JXDataBaseDao::Groups JXDataBaseDao::queryPrivateTypeManyGroupList() {
  return groupsWhere(", a.fold, a.creator", "a.groupType = ? AND a.showInTimeline = 1", {GroupDataModel::kMultiPerson},
                     "a.lastMsgSendTime DESC", nullptr);
}

// Gives the first match with its participants, or null when nothing matches or the read fails.
// There is no ORDER BY, so when several conversations match, SQLite decides which one comes. The
// where text refers to the conversation as a.
std::shared_ptr<GroupDataModel> JXDataBaseDao::firstGroupWhere(const Context& ctx, const std::string& where,
                                                               const Arguments& args) {
  std::shared_ptr<GroupDataModel> group;
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery(groupSelect(ctx.table(DataBaseDaoGroupsTM::kPrivateGroup), ctx.table(DataBaseDaoGroupsTM::kMessage), kListTail) + " WHERE " + where + " LIMIT 1", args);
    if (rs && rs->next()) group = dataBaseDaoGroupsGroupFromRow(*rs);
    // The result set is finished before the same Database runs the participant query.
    if (rs) rs->close();
    if (group) queryParticipantDb(group, db);
  });
  return ran ? group : nullptr;
}

std::shared_ptr<GroupDataModel> JXDataBaseDao::queryPrivateGroupWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person || person->personId().empty()) return nullptr;
  Context ctx = context();
  std::string where = "EXISTS (SELECT 1 FROM " + ctx.table(DataBaseDaoGroupsTM::kParticipant) +
                      " c WHERE c.groupId = a.groupId AND c.personId = ?)";
  // The values follow the order of the question marks: the person inside EXISTS first, then the
  // type if it is added below.
  Arguments args{person->personId()};
  // With a colleague only the one-to-one conversation counts; a public
  // account is found in any conversation that lists it.
  if (!person->isPublicAccount()) {
    where += " AND a.groupType = ?";
    args.emplace_back(GroupDataModel::kOneToOne);
  }
  return firstGroupWhere(ctx, where, args);
}

// Looks for the same pair of type and person that queryTimelinePageWithLimitTodoPersonId tests for
// its to-do flag.
std::shared_ptr<GroupDataModel> JXDataBaseDao::queryFullPublicGroupWithPersonId(const std::string& personId) {
  if (personId.empty()) return nullptr;
  Context ctx = context();
  return firstGroupWhere(ctx,
                         "EXISTS (SELECT 1 FROM " + ctx.table(DataBaseDaoGroupsTM::kParticipant) +
                             " c WHERE c.groupId = a.groupId AND c.personId = ?) AND a.groupType = ?",
                         {personId, GroupDataModel::kNoTodo});
}

std::shared_ptr<GroupDataModel> JXDataBaseDao::queryPrivateGroupWithGroupId(const std::string& groupId) {
  return queryPrivateGroupWithGroupNameOrIdById(groupId, true);
}

std::shared_ptr<GroupDataModel> JXDataBaseDao::queryPrivateGroupWithGroupName(const std::string& groupName) {
  return queryPrivateGroupWithGroupNameOrIdById(groupName, false);
}

// The text is bound and matched exactly. Several conversations can share a name, in which case one
// of them is returned.
std::shared_ptr<GroupDataModel> JXDataBaseDao::queryPrivateGroupWithGroupNameOrIdById(const std::string& text, bool byId) {
  return firstGroupWhere(context(), byId ? "a.groupId = ?" : "a.groupName = ?", {text});
}

// Reads the conversation's row alone, without the message join: the result has the last message's
// id and time but no message object. If the person takes part in several conversations, the inner
// LIMIT 1 settles on one of them.
std::shared_ptr<GroupDataModel> JXDataBaseDao::queryPublicGroupWithPublicPersonId(const std::string& personId) {
  std::shared_ptr<GroupDataModel> group;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery(
        "SELECT groupId, groupType, groupName, unreadCount, lastMsgId, lastMsgSendTime, status, updateTime, menu, fold, "
        "creator FROM " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " WHERE groupId = (SELECT groupId FROM " +
            ctx.table(DataBaseDaoGroupsTM::kParticipant) + " WHERE personId = ? LIMIT 1) LIMIT 1",
        {personId});
    // Leaving the block here keeps group null, which is how "not found" reaches the caller.
    if (!rs || !rs->next()) return;
    group = GroupDataModel::init();
    group->setGroupId(rs->stringForColumnIndex(0));
    group->setGroupType(rs->intForColumnIndex(1));
    group->setGroupName(rs->stringForColumnIndex(2));
    group->setUnreadCount(rs->intForColumnIndex(3));
    group->setLastMsgId(rs->stringForColumnIndex(4));
    group->setLastMsgSendTime(rs->stringForColumnIndex(5));
    group->setStatus(rs->intForColumnIndex(6));
    group->setUpdateTime(rs->stringForColumnIndex(7));
    group->setMenu(rs->stringForColumnIndex(8));
    group->setFold(rs->intForColumnIndex(9) != 0);
    group->setCreator(rs->stringForColumnIndex(10));
    rs->close();
    queryParticipantDb(group, db);
  });
  return ran ? group : nullptr;
}

// No public id gives an empty list at once, while an empty string is still looked up. Each row of
// this table carries its one person in its own columns, so the participant table is not consulted.
JXDataBaseDao::Groups JXDataBaseDao::queryPublicGroupListWithPublicId(const std::optional<std::string>& publicId) {
  Groups groups;
  if (!publicId) return groups;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery(groupSelect(ctx.table(DataBaseDaoGroupsTM::kPublicGroup), ctx.table(DataBaseDaoGroupsTM::kMessage),
                                          ", a.personId, a.personName, a.defaultPhone, a.department, a.photoUrl, "
                                          "a.personStatus, a.jobTitle, a.wbUserId") +
                                  " WHERE a.publicId = ? ORDER BY a.lastMsgSendTime DESC",
                              {*publicId});
    while (rs && rs->next()) {
      auto g = dataBaseDaoGroupsGroupFromRow(*rs);
      auto p = PersonSimpleDataModel::init();
      // The person columns follow the 16 shared ones and are read by position, 16 to 23, in the
      // order the tail above lists them.
      int i = kGroupColumnCount;
      p->setPersonId(rs->stringForColumnIndex(i));
      p->setPersonName(rs->stringForColumnIndex(i + 1));
      p->setDefaultPhone(rs->stringForColumnIndex(i + 2));
      p->setDepartment(rs->stringForColumnIndex(i + 3));
      p->setPhotoUrl(rs->stringForColumnIndex(i + 4));
      p->setStatus(rs->intForColumnIndex(i + 5));
      p->setJobTitle(rs->stringForColumnIndex(i + 6));
      p->setWbUserId(rs->stringForColumnIndex(i + 7));
      g->participant().push_back(std::move(p));
      groups.push_back(std::move(g));
    }
  });
  if (!ran) groups.clear();
  return groups;
}

// Newest message that is not an event. No value can mean that there is no such message, that its
// content is null or that the read failed.
std::optional<std::string> JXDataBaseDao::queryLastContentExcludeEventMessageWithGroupId(const std::string& groupId) {
  std::optional<std::string> content;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT content FROM " + ctx.table(DataBaseDaoGroupsTM::kMessage) +
                                  " \nWHERE groupId = ? AND msgType != ?\nORDER BY sendTime DESC\nLIMIT 1;",
                              {groupId, kEventType});
    if (rs && rs->next()) content = optionalText(*rs, 0);
  });
  return ran ? content : std::nullopt;
}

// No value stands for a missing conversation, a conversation without a draft and a failed read
// alike.
std::optional<std::string> JXDataBaseDao::queryDraftWithGroupId(const std::string& groupId) {
  std::optional<std::string> draft;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT draft FROM " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " \nWHERE groupId = ?;", {groupId});
    if (rs && rs->next()) draft = optionalText(*rs, 0);
  });
  return ran ? draft : std::nullopt;
}

// ---- the server's lists -------------------------------------------------------

bool JXDataBaseDao::storeLastMessageInDb(GroupDataModel& group, const std::optional<std::string>& publicId, Database& db) {
  const auto& m = group.lastMsg();
  // Nothing to store counts as success; otherwise one conversation without a last message would
  // fail the whole list.
  if (!m || m->msgId().empty()) return true;
  m->setGroupId(group.groupId());
  // Types 0 to 2 get status 1 and other types keep the status they came with. This changes the
  // caller's own message object.
  if (m->msgType() >= 0 && m->msgType() <= 2) m->setStatus(1);
  m->setMsgRequestState(0);
  // A list's last message is a partial copy: what it leaves out reads as the
  // record's defaults (sent by the user, no parameters). A message the store
  // already holds, from a history page or a send, keeps its row; only the
  // conversation's last message moves to it.
  Context ctx = context();
  auto rs = db.executeQuery("SELECT 1 FROM " + ctx.table(DataBaseDaoGroupsTM::kMessage) + " WHERE msgId = ? LIMIT 1;",
                            {m->msgId()});
  if (!rs) return false;
  const bool stored = rs->next();
  // Closed before the writes below run on the same Database.
  rs->close();
  // A stored message without a send time changes nothing and still succeeds, so that an empty time
  // does not reach the conversation.
  if (stored) return m->sendTime().empty() || updateConversationInDb(*m, publicId, ctx, db);
  // A message not yet stored is inserted on the caller's open Database, with its conversation
  // updated along with it.
  return insertRecordToUserIdNeedUpdateGroupPublicIdDb(m, std::string(), true, publicId, &db);
}

// Writes one conversation in several steps and stops at the first that fails. It opens no
// transaction itself: the caller has to hold one, or a failure half way would leave the row
// without its people. The passed model is changed too, as it takes on the stored update time and
// draft.
bool JXDataBaseDao::insertPrivateGroupInDb(GroupDataModel& g, const Context& ctx, Database& db) {
  const std::string& table = ctx.table(DataBaseDaoGroupsTM::kPrivateGroup);
  // The local update time and draft survive the server's write.
  auto rs = db.executeQuery("SELECT updateTime, draft FROM " + table + " where groupId = ?;", {g.groupId()});
  if (!rs) return false;
  if (rs->next()) {
    g.setUpdateTime(rs->stringForColumnIndex(0));
    g.setDraft(optionalText(*rs, 1));
  }
  rs->close();
  // A replace drops the old row whole, so a column left out of this list would lose its stored
  // value. showInTimeline is written as 1, which brings a hidden conversation back, and the notify
  // type is reduced to 0 or 1: a 5 is stored as 1.
  bool ok = db.executeUpdate(
      "INSERT OR REPLACE INTO " + table +
          " (groupId,creator,groupType,groupName,unreadCount,lastMsgId,updateTime,lastMsgSendTime,status,menu,fold,draft,"
          "notifyType,notifyDesc,showInTimeline, headerUrl, notifyUnreadCount) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {g.groupId(), g.creator(), g.groupType(), g.groupName(), g.unreadCount(), g.lastMsgId(), g.updateTime(),
       g.lastMsgSendTime(), g.status(), g.menu(), g.fold() ? 1 : 0, g.draft(), g.iNotifyType() != 0 ? 1 : 0,
       g.strNotifyDesc(), 1, g.headerUrl(), g.notifyUnreadCount()});
  // Comes after the conversation's row is written, because storing the message may also update
  // that row.
  ok = ok && storeLastMessageInDb(g, std::nullopt, db);
  for (const auto& p : g.participant()) {
    if (!ok) break;
    if (!p) continue;
    // A missing name skips only the person record. A public account is still written to its own
    // table below, and the id still goes into the participant list.
    bool named = !p->personName().empty();
    std::optional<std::string> contactTime;
    // Only a one-to-one conversation tells when the user was last in touch with this person. In
    // other types the person is stored without a contact time.
    if (g.groupType() == GroupDataModel::kOneToOne) contactTime = g.lastMsgSendTime();
    // A person without a name is not stored; that is no failure of the list.
    if (named) ok = insertPersonSimpleLastContactTimeDb(p, contactTime, db);
    if (ok && p->isPublicAccount()) {
      // The manager flag belongs to the conversation in the server's data and is copied to the
      // account before that is saved.
      p->setManager(g.manager() == 1);
      ok = insertPublicPersonSimple2Db(p, db);
      // The service account gets the conversation's time as its contact time whatever the
      // conversation's type, so it is written a second time here.
      if (ok && named && p->personId() == kServicePersonId)
        ok = insertPersonSimpleLastContactTimeDb(p, g.lastMsgSendTime(), db);
    }
  }
  // The participant list is replaced last, and only when the steps before it succeeded.
  return ok && updateParticipantWithGroupIdPersonDb(g.groupId(), g.participant(), db);
}

// The whole list is one transaction, and the first conversation that fails ends it with false.
// Null entries are skipped; a missing or empty list returns false without writing.
bool JXDataBaseDao::insertUpdatePrivateGroupList(const std::shared_ptr<GroupListDataModel>& list) {
  if (!list || list->list().empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    for (const auto& g : list->list())
      if (g && !insertPrivateGroupInDb(*g, ctx, db)) return false;
    return true;
  });
}

// Public-account counterpart of insertPrivateGroupInDb. Only the update time is carried over from
// the old row, and the first participant is saved in the conversation's own columns instead of the
// participant table. It also relies on the caller's transaction.
bool JXDataBaseDao::insertPublicGroupInDb(GroupDataModel& g, const std::string& publicId, const Context& ctx, Database& db) {
  const std::string& table = ctx.table(DataBaseDaoGroupsTM::kPublicGroup);
  auto rs = db.executeQuery("SELECT updateTime FROM " + table + " where groupId = ?;", {g.groupId()});
  if (!rs) return false;
  if (rs->next()) g.setUpdateTime(rs->stringForColumnIndex(0));
  rs->close();
  // Further participants are not stored. With none at all the person's text columns are set to
  // null and the person's status to 0.
  std::shared_ptr<PersonSimpleDataModel> p = g.participant().empty() ? nullptr : g.participant().front();
  bool ok = db.executeUpdate(
      "INSERT OR REPLACE INTO " + table +
          " (groupId,groupType,groupName,unreadCount,lastMsgId,publicId,updateTime,lastMsgSendTime,status,personId,"
          "personName,defaultPhone,department,photoUrl,personStatus,jobTitle,wbUserId) VALUES "
          "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {g.groupId(), g.groupType(), g.groupName(), g.unreadCount(), g.lastMsgId(), publicId, g.updateTime(),
       g.lastMsgSendTime(), g.status(), p ? platform::db::SqlValue(p->personId()) : nullptr,
       p ? platform::db::SqlValue(p->personName()) : nullptr, p ? platform::db::SqlValue(p->defaultPhone()) : nullptr,
       p ? platform::db::SqlValue(p->department()) : nullptr, p ? platform::db::SqlValue(p->photoUrl()) : nullptr,
       p ? p->status() : 0, p ? platform::db::SqlValue(p->jobTitle()) : nullptr,
       p ? platform::db::SqlValue(p->wbUserId()) : nullptr});
  // The public id goes along so that the message's update reaches the public-account conversation.
  return ok && storeLastMessageInDb(g, publicId, db);
}

bool JXDataBaseDao::insertUpdatePublicGroupListWithPublicId(const std::shared_ptr<GroupListDataModel>& list,
                                                            const std::optional<std::string>& publicId) {
  // An empty public id passes this check; only a missing one is refused.
  if (!list || !publicId || list->list().empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    for (const auto& g : list->list())
      if (g && !insertPublicGroupInDb(*g, *publicId, ctx, db)) return false;
    // For the service account the list's public members are not stored, but the conversations
    // written above still count.
    if (*publicId == kServicePersonId) return true;
    // Members without a name are passed over, and the others are stored without a contact time.
    for (const auto& p : list->publicMember())
      if (p && !p->personName().empty() && !insertPersonSimpleLastContactTimeDb(p, std::nullopt, db)) return false;
    return true;
  });
}

// ---- small updates --------------------------------------------------------------

bool JXDataBaseDao::updatePrivateGroupListWithStatusWithGroupId(int status, const std::string& groupId) {
  // The status is replaced whole, not merged. The caller has to pass the bits it wants to keep:
  // writing 4 leaves a conversation pinned but clears its favorite bit, which is 8.
  if (groupId.empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " SET status = ? Where groupId = ?;", {status, groupId});
  });
}

// Passing no public id is what selects the private table in the shared helper.
bool JXDataBaseDao::updatePrivateGroupListWithUpdateTimeWithGroupId(const std::string& updateTime, const std::string& groupId) {
  return updateGroupListWithUpdateTimeWithGroupIdWithPublicId(updateTime, groupId, std::nullopt);
}

bool JXDataBaseDao::updatePublicGroupListWithUpdateTimeWithGroupIdWithPublicId(const std::string& updateTime,
                                                                              const std::string& groupId,
                                                                              const std::optional<std::string>& publicId) {
  // A missing id becomes an empty string, so the helper stays with the public-account table
  // instead of taking the call for a private one.
  return updateGroupListWithUpdateTimeWithGroupIdWithPublicId(updateTime, groupId, publicId.value_or(""));
}

// Only hides the conversation. Its messages and participants stay, and the next server list that
// contains it shows it again, because insertPrivateGroupInDb writes showInTimeline as 1.
bool JXDataBaseDao::setPrivateGroupListToDeleteWithGroupId(const std::string& groupId) {
  return deleteGroupAndRecordsWithGroupIdPublicIdRealDel(groupId, std::nullopt, false);
}

bool JXDataBaseDao::setPublicGroupListToDeleteWithGroupIdWithPublicId(const std::string& groupId,
                                                                     const std::optional<std::string>& publicId) {
  // Always the public-account table: a missing public id must not delete a private conversation.
  return deleteGroupAndRecordsWithGroupIdPublicIdRealDel(groupId, publicId.value_or(""), true);
}

// Sets the draft and nothing else. removeDraftWithGroupId clears it by passing no value.
bool JXDataBaseDao::updateDraftWithGroupId(const std::optional<std::string>& draft, const std::string& groupId) {
  if (groupId.empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " SET draft = ? Where groupId = ?;", {draft, groupId});
  });
}

bool JXDataBaseDao::removeDraftWithGroupId(const std::string& groupId) { return updateDraftWithGroupId(std::nullopt, groupId); }

// The table has one date column; it keeps the announcement's start.
bool JXDataBaseDao::updateAnnount(const std::vector<std::shared_ptr<AnnountDataModel>>& announts) {
  if (announts.empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    for (const auto& a : announts) {
      // One entry that is null or has no id fails the whole batch, unlike the conversation lists,
      // where null entries are skipped.
      if (!a || a->annountId().empty()) return false;
      if (!db.executeUpdate("INSERT OR REPLACE INTO " + ctx.table(DataBaseDaoGroupsTM::kAnnount) +
                                " (annountId,issuer,annountTitle,annountContent,createData) VALUES (?,?,?,?,?);",
                            {a->annountId(), a->issuer(), a->annountTitle(), a->annountContent(), a->startData()}))
        return false;
    }
    return true;
  });
}

bool JXDataBaseDao::insertAnnount(const std::shared_ptr<AnnountDataModel>& a) {
  if (!a || a->annountId().empty()) return false;
  Context ctx = context();
  const std::string& table = ctx.table(DataBaseDaoGroupsTM::kAnnount);
  // Updates in place when the id is known, so columns not named here keep their values, which the
  // replace in updateAnnount would not do. The id is bound last for the update and first for the
  // insert.
  return transaction(ctx, [&](Database& db) {
    if (db.longLongForQuery("SELECT count(1) FROM " + table + " WHERE annountId = ?", {a->annountId()}) > 0)
      return db.executeUpdate("UPDATE " + table + " SET issuer = ?, annountTitle = ?, annountContent = ?, createData = ? "
                                                  "WHERE annountId = ?;",
                              {a->issuer(), a->annountTitle(), a->annountContent(), a->startData(), a->annountId()});
    return db.executeUpdate("INSERT INTO " + table +
                                " (annountId,issuer,annountTitle,annountContent,createData) VALUES (?,?,?,?,?);",
                            {a->annountId(), a->issuer(), a->annountTitle(), a->annountContent(), a->startData()});
  });
}

bool JXDataBaseDao::delectAnnount(const std::optional<std::string>& annountId) {
  // Only a missing id is refused; an empty one still runs the delete.
  if (!annountId) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    return db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoGroupsTM::kAnnount) + " WHERE annountId = ?;", {*annountId});
  });
}

// ---- list pages -------------------------------------------------------------------

JXDataBaseDao::Groups JXDataBaseDao::queryPrivateGroupListWithLimitOffsetFold(long long limit, long long offset, bool fold) {
  // The values have to match the marks in both forms: folded binds 1, 3, limit, offset; unfolded
  // binds 1, 3, 3, limit, offset, because its condition names the first public type twice.
  Arguments args{1, kFirstPublicType};
  std::string where = fold ? "a.showInTimeline = ? AND a.groupType >= ? AND a.fold = 1"
                           : "a.showInTimeline = ? AND (a.groupType < ? OR (a.groupType >= ? AND a.fold = 0))";
  if (!fold) args.emplace_back(kFirstPublicType);
  // Bound as it comes. SQLite takes a negative limit as no limit at all.
  args.emplace_back(limit);
  args.emplace_back(offset < 0 ? 0 : offset);
  // Pinned conversations come first, and within each part the newest last message leads.
  return groupsWhere(kPageTail, where, args, "((a.status >> 2) & 1) DESC, a.lastMsgSendTime DESC LIMIT ? OFFSET ?",
                     nullptr);
}

JXDataBaseDao::Groups JXDataBaseDao::queryPrivateGroupListWithLimitOffset(long long limit, long long offset) {
  return queryPrivateGroupListWithLimitOffsetFold(limit, offset, false);
}

JXDataBaseDao::Groups JXDataBaseDao::queryFoldPublicGroupListWithLimitOffset(long long limit, long long offset) {
  return queryPrivateGroupListWithLimitOffsetFold(limit, offset, true);
}

// Builds the single row that stands for the folded public accounts, or null. The sum always yields
// one row, but the latest message may yield none, and joining the two then gives nothing. Unread
// folded conversations alone therefore produce no model.
std::shared_ptr<FoldPublicDataModel> JXDataBaseDao::queryFoldPublicModel() {
  std::shared_ptr<FoldPublicDataModel> folded;
  Context ctx = context();
  const std::string& groups = ctx.table(DataBaseDaoGroupsTM::kPrivateGroup);
  // Hidden folded conversations count in the sum; only shown ones with a
  // last message that is not an event give the latest.
  std::string sql = "SELECT s.total, l.content, l.msgType, l.sendTime, l.groupName FROM "
                    "(SELECT sum(unreadCount) AS total FROM " + groups + " a WHERE " + kFoldedPublic + ") s, "
                    "(SELECT b.content, b.msgType, b.sendTime, a.groupName FROM " + groups + " a LEFT JOIN " +
                    ctx.table(DataBaseDaoGroupsTM::kMessage) + " b ON a.lastMsgId = b.msgId WHERE " + kFoldedPublic + " AND "
                    "a.showInTimeline = 1 AND b.msgType != ? ORDER BY a.lastMsgSendTime DESC LIMIT 1) l";
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery(sql, {kEventType});
    if (!rs || !rs->next()) return;
    folded = FoldPublicDataModel::init();
    long long total = rs->longLongIntForColumnIndex(0);
    // A total below 1 becomes 0, and one too large for an unsigned count is capped.
    folded->setUnreadCount(total >= 1 ? static_cast<unsigned>(std::min<long long>(total, 0xffffffffLL)) : 0);
    folded->setLatestMessage(optionalText(*rs, 1));
    folded->setLatestMessageType(rs->intForColumnIndex(2));
    folded->setLatestMessageTime(optionalText(*rs, 3));
    folded->setGroupName(optionalText(*rs, 4));
  });
  return ran ? folded : nullptr;
}

JXDataBaseDao::TimelinePage JXDataBaseDao::queryTimelinePageWithLimitTodoPersonId(long long limit,
                                                                                 const std::string& todoPersonId,
                                                                                 bool sums) {
  // Gathers what the first screen needs in one block: the page, its participants, the to-do flag,
  // the unread sums and the folded row. If plain reports failure the caller gets an empty page
  // instead of a partly filled one.
  TimelinePage page;
  Context ctx = context();
  const std::string& groups = ctx.table(JXDatabaseTableManager::kPrivateGroup);
  const std::string& participants = ctx.table(JXDatabaseTableManager::kParticipant);
  bool ran = plain(ctx, [&](Database& db) {
    // The page, as queryPrivateGroupListWithLimitOffset reads it.
    auto rs = db.executeQuery(groupSelect(groups, ctx.table(JXDatabaseTableManager::kMessage),
                                          std::string(kPageTail) + kCursorTail) +
                                  " WHERE " + kListPageWhere + " ORDER BY " + kPinnedTerm +
                                  " DESC, a.lastMsgSendTime DESC LIMIT ?",
                              {1, kFirstPublicType, kFirstPublicType, limit});
    int cursorAt = -1;
    while (rs && rs->next()) {
      page.groups.push_back(dataBaseDaoGroupsGroupFromRow(*rs));
      // The column index is looked up on the first row and reused. cursorOfRow reads the time from
      // the column right after it, so kCursorTail has to keep the two together in that order.
      if (cursorAt < 0) cursorAt = rs->columnIndexForName("cursorRowid");
      // Overwritten with each row, so it ends as the place of the page's last one.
      // queryTimelineRowsAfter continues from there.
      page.last = cursorOfRow(*rs, cursorAt, *page.groups.back());
    }
    if (rs) rs->close();
    // Their participants in the order they were stored, in one join.
    std::unordered_map<std::string, GroupDataModel*> byId;
    // The map holds plain pointers to models that page.groups owns; they are good only while
    // page.groups keeps those models.
    for (const auto& g : page.groups) byId.emplace(g->groupId(), g.get());
    // One conversation's people always fall into a single batch, so sorting by rowid inside each
    // batch is enough to keep their stored order.
    for (size_t from = 0; from < page.groups.size(); from += kIdsPerStatement) {
      size_t to = std::min(page.groups.size(), from + kIdsPerStatement);
      Arguments ids;
      for (size_t i = from; i < to; ++i) ids.emplace_back(page.groups[i]->groupId());
      // The group id takes column 0, which is why personFromRow is told to start at column 1.
      auto people = db.executeQuery("SELECT c.groupId, " + personColumns("p.") + " FROM " + participants + " c JOIN " +
                                        ctx.table(JXDatabaseTableManager::kPerson) + " p ON c.personId = p.personId WHERE c.groupId IN (" +
                                        platform::db::placeholders(ids.size()) + ") ORDER BY c.rowid",
                                    ids);
      while (people && people->next()) {
        auto found = byId.find(people->stringForColumnIndex(0));
        if (found != byId.end()) found->second->participant().push_back(personFromRow(*people, 1));
      }
    }
    // The to-do check by its type.
    page.hasTodo = !todoPersonId.empty() &&
                   db.longLongForQuery("SELECT EXISTS (SELECT 1 FROM " + groups + " t JOIN " + participants +
                                           " c ON c.groupId = t.groupId WHERE t.groupType = ? AND c.personId = ?)",
                                       {GroupDataModel::kNoTodo, todoPersonId}) == 1;
    // Without sums these keep their initial values, so the caller should not read page.unread or
    // the folded count as current in that case.
    TimelineSums counted;
    if (sums) counted = unreadSums(db, ctx.names->unreadSumsTable);
    page.unread = counted.unread;
    const unsigned folded = counted.folded;
    // The folded row's latest message, as queryFoldPublicModel reads it.
    auto latest = db.executeQuery("SELECT b.content, b.msgType, b.sendTime, a.groupName FROM " + groups + " a LEFT JOIN " +
                                      ctx.table(JXDatabaseTableManager::kMessage) +
                                      " b ON a.lastMsgId = b.msgId WHERE " + kFoldedPublic + " AND "
                                      "a.showInTimeline = 1 AND b.msgType != ? ORDER BY a.lastMsgSendTime DESC LIMIT 1",
                                  {kEventType});
    // page.fold stays unset unless a shown folded conversation has a last message that is not an
    // event, even when the folded count is above zero.
    if (latest && latest->next()) {
      page.fold = FoldPublicDataModel::init();
      page.fold->setUnreadCount(folded);
      page.fold->setLatestMessage(optionalText(*latest, 0));
      page.fold->setLatestMessageType(latest->intForColumnIndex(1));
      page.fold->setLatestMessageTime(optionalText(*latest, 2));
      page.fold->setGroupName(optionalText(*latest, 3));
    }
  });
  if (!ran) return {};
  return page;
}

// For a table called groups this gives unreadsums_groups_kept. The trigger names are built on it,
// so each conversation table has its own set.
std::string JXDataBaseDao::unreadSumsTableName(const std::string& groups) { return "unreadsums_" + groups + "_kept"; }

// Sets up the one-row table of unread sums and the four triggers that keep it right, so that
// reading a count need not add up all conversations. present holds the lower-case names of what
// the database has; it gains the new names only after every statement has succeeded.
bool JXDataBaseDao::keepUnreadSumsIn(Database& db, const std::string& groups, std::set<std::string>& present) {
  const std::string table = unreadSumsTableName(groups);
  const std::string triggers[] = {table + "_before_insert", table + "_insert", table + "_update", table + "_delete"};
  // Only names are compared. Changing a trigger's text below has no effect on a database that
  // already has all five names, unless a name changes as well. If even one is missing, everything
  // is rebuilt, as writes may have gone uncounted.
  bool whole = present.count(lowerAscii(table)) > 0;
  for (const auto& t : triggers) whole = whole && present.count(lowerAscii(t)) > 0;
  if (whole) return true;
  // A row's part of each sum, as the list counts it: the shown ones', and
  // the folded public accounts' (shown or not).
  auto unreadOf = [](const std::string& row) {
    return "(CASE WHEN " + row + ".showInTimeline = 1 THEN coalesce(" + row + ".unreadCount, 0) ELSE 0 END)";
  };
  auto foldedOf = [](const std::string& row) {
    return "(CASE WHEN " + row + ".fold = 1 AND " + row + ".groupType >= " + std::to_string(kFirstPublicType) +
           " THEN coalesce(" + row + ".unreadCount, 0) ELSE 0 END)";
  };
  const std::string quotedGroups = DataBaseDaoGroupsTM::quotedIdentifier(groups);
  const std::string sums = DataBaseDaoGroupsTM::quotedIdentifier(table);
  // The parts are pasted after a plus sign, so a part that starts with a minus subtracts: "unread
  // + -coalesce(...)".
  auto move = [&](const std::string& by, const std::string& folded) {
    return "BEGIN UPDATE " + sums + " SET unread = unread + " + by + ", folded = folded + " + folded + "; END";
  };
  auto trigger = [&](const std::string& name, const std::string& when) {
    return "CREATE TRIGGER " + DataBaseDaoGroupsTM::quotedIdentifier(name) + " " + when + " ON " + quotedGroups +
           " FOR EACH ROW ";
  };
  // A write that replaces a conversation (INSERT OR REPLACE) deletes the
  // old row without its delete trigger (SQLite's default, which the store
  // keeps): the row it replaces leaves the sums before the insert.
  const std::string replaced = "(SELECT %s FROM " + quotedGroups + " a WHERE a.groupId = NEW.groupId)";
  // For a conversation that is new the subquery finds no row and gives null; coalesce turns that
  // into 0 and the sums stay as they are.
  auto ofReplaced = [&](const std::string& part) {
    std::string sql = replaced;
    sql.replace(sql.find("%s"), 2, part);
    return "-coalesce(" + sql + ", 0)";
  };
  std::vector<std::string> statements;
  // The order matters. Old triggers go before the table they write to, the new table is filled
  // from the current rows, and only then are the triggers created, so they add just the writes
  // that follow.
  for (const auto& t : triggers) statements.push_back("DROP TRIGGER IF EXISTS " + DataBaseDaoGroupsTM::quotedIdentifier(t));
  statements.push_back("DROP TABLE IF EXISTS " + sums);
  // The check on id lets the table hold no row other than number 1, the one unreadSums reads and
  // the triggers change.
  statements.push_back("CREATE TABLE " + sums +
                       " ('id' INTEGER PRIMARY KEY CHECK (id = 1), 'unread' INTEGER NOT NULL, 'folded' INTEGER NOT NULL)");
  // Starts from the sums of all current rows. The outer coalesce covers an empty conversation
  // table, where sum gives null and the NOT NULL columns would refuse it.
  statements.push_back("INSERT INTO " + sums + " (id, unread, folded) SELECT 1, coalesce(sum(" + unreadOf("a") +
                       "), 0), coalesce(sum(" + foldedOf("a") + "), 0) FROM " + quotedGroups + " a");
  // Replacing a shown conversation with 5 unread by one with 2 takes 5 off here and adds 2 in the
  // trigger after the insert, so the sum moves by -3.
  statements.push_back(trigger(triggers[0], "BEFORE INSERT") + move(ofReplaced(unreadOf("a")), ofReplaced(foldedOf("a"))));
  statements.push_back(trigger(triggers[1], "AFTER INSERT") + move(unreadOf("NEW"), foldedOf("NEW")));
  // Fires only for updates that name one of the four columns the sums depend on, so saving a draft
  // costs nothing extra. Hiding a conversation with 5 unread gives 0 - 5 and lowers the shown sum
  // by 5. A column added to unreadOf or foldedOf has to be added to this list too.
  statements.push_back(trigger(triggers[2], "AFTER UPDATE OF unreadCount, showInTimeline, fold, groupType") +
                       move(unreadOf("NEW") + " - " + unreadOf("OLD"), foldedOf("NEW") + " - " + foldedOf("OLD")));
  statements.push_back(trigger(triggers[3], "AFTER DELETE") + move("-" + unreadOf("OLD"), "-" + foldedOf("OLD")));
  for (const auto& sql : statements)
    if (!db.executeUpdate(sql)) return false;
  present.insert(lowerAscii(table));
  for (const auto& t : triggers) present.insert(lowerAscii(t));
  return true;
}

// The table name goes into the SQL as it stands, so it has to arrive ready for use there. A failed
// read or a missing row is not reported; the sums then keep their initial values.
JXDataBaseDao::TimelineSums JXDataBaseDao::unreadSums(Database& db, const std::string& sumsTable) {
  auto rs = db.executeQuery("SELECT unread, folded FROM " + sumsTable + " WHERE id = 1");
  TimelineSums sums;
  if (rs && rs->next()) {
    sums.unread = clampedCount(rs->longLongIntForColumnIndex(0));
    sums.folded = clampedCount(rs->longLongIntForColumnIndex(1));
  }
  if (rs) rs->close();
  return sums;
}

// Gives the counts alone, for callers that don't need a page read along with them.
JXDataBaseDao::TimelineSums JXDataBaseDao::timelineUnreadSums() {
  TimelineSums sums;
  Context ctx = context();
  if (!plain(ctx, [&](Database& db) { sums = unreadSums(db, ctx.names->unreadSumsTable); })) return {};
  return sums;
}

JXDataBaseDao::TimelineRows JXDataBaseDao::queryTimelineRowsAfter(const TimelineCursor& after, long long limit) {
  // Continues the list from a row's place instead of an offset, so conversations that arrive above
  // that row don't shift the next page. rows.last is the place to continue from, and it is
  // meaningful only when rows came back.
  TimelineRows rows;
  if (limit < 1) return rows;
  // The rows after `after` in the list's order, in runs the index walks in
  // order from a seek (each run has one pinned value, which SQLite then
  // leaves out of its order): the rest of the same time, the older ones of
  // the same pinned value, those without a time, then the unpinned ones.
  struct Run {
    // where starts with " AND " because it extends the page's own condition. Its values are bound
    // between that condition's three and the limit.
    std::string where, order;
    Arguments args;
  };
  const int pinned = after.pinned ? 1 : 0;
  const std::string samePinned = std::string(" AND ") + kPinnedTerm + " = " + std::to_string(pinned);
  std::vector<Run> runs;
  // After a pinned row with time T and rowid 7 the runs are: pinned at T with a rowid above 7,
  // pinned and older than T, pinned without a time, then everything unpinned. Null times come last
  // because SQLite sorts null below any value and the list is in descending order.
  if (after.lastMsgSendTime) {
    runs.push_back({samePinned + " AND a.lastMsgSendTime = ? AND a.rowid > ?", "a.rowid", {*after.lastMsgSendTime, after.rowid}});
    runs.push_back({samePinned + " AND a.lastMsgSendTime < ?", "a.lastMsgSendTime DESC, a.rowid", {*after.lastMsgSendTime}});
    runs.push_back({samePinned + " AND a.lastMsgSendTime IS NULL", "a.rowid", {}});
  } else {
    // The cursor is already among the rows without a time, which come last in their part, so only
    // later rowids remain.
    runs.push_back({samePinned + " AND a.lastMsgSendTime IS NULL AND a.rowid > ?", "a.rowid", {after.rowid}});
  }
  // Pinned rows come first in the list, so an unpinned cursor has no other part after it.
  if (pinned == 1)
    runs.push_back({std::string(" AND ") + kPinnedTerm + " = 0", "a.lastMsgSendTime DESC, a.rowid", {}});
  Context ctx = context();
  const std::string select = groupSelect(ctx.table(DataBaseDaoGroupsTM::kPrivateGroup), ctx.table(DataBaseDaoGroupsTM::kMessage),
                                         std::string(kPageTail) + kCursorTail) +
                             " WHERE " + kListPageWhere;
  bool ran = plain(ctx, [&](Database& db) {
    for (const Run& run : runs) {
      // Each run is asked only for what is still missing: with a limit of 20 and 3 rows from the
      // first run, the second is limited to 17.
      const long long wanted = limit - static_cast<long long>(rows.groups.size());
      if (wanted <= 0) break;
      // The order of values has to be the page condition's three, then the run's own, then the
      // limit.
      Arguments args{1, kFirstPublicType, kFirstPublicType};
      args.insert(args.end(), run.args.begin(), run.args.end());
      args.emplace_back(wanted);
      auto rs = db.executeQuery(select + run.where + " ORDER BY " + run.order + " LIMIT ?", args);
      int cursorAt = -1;
      while (rs && rs->next()) {
        rows.groups.push_back(dataBaseDaoGroupsGroupFromRow(*rs));
        if (cursorAt < 0) cursorAt = rs->columnIndexForName("cursorRowid");
        rows.last = cursorOfRow(*rs, cursorAt, *rows.groups.back());
      }
    }
  });
  if (!ran) return {};
  // Runs after the block, as it reads the database through calls of its own.
  resolveParticipants(rows.groups);
  return rows;
}

// Re-reads single rows of the timeline under the page's own condition, so an id that is now
// hidden, folded or deleted is simply absent from the result. The rows come in no set order, and
// the caller has to place them. An id repeated within a batch gives one row, but repeated across
// two batches it gives two.
JXDataBaseDao::Groups JXDataBaseDao::queryTimelineRowsWithGroupIds(const PersonIds& groupIds) {
  Groups groups;
  if (groupIds.empty()) return groups;
  Context ctx = context();
  const std::string select = groupSelect(ctx.table(DataBaseDaoGroupsTM::kPrivateGroup), ctx.table(DataBaseDaoGroupsTM::kMessage),
                                         kPageTail) +
                             " WHERE " + kListPageWhere + " AND a.groupId IN (";
  bool ran = plain(ctx, [&](Database& db) {
    // A full batch binds 503 values: the three of the page condition and 500 ids.
    for (size_t from = 0; from < groupIds.size(); from += kIdsPerStatement) {
      const size_t to = std::min(groupIds.size(), from + kIdsPerStatement);
      Arguments args{1, kFirstPublicType, kFirstPublicType};
      args.insert(args.end(), groupIds.begin() + static_cast<long>(from), groupIds.begin() + static_cast<long>(to));
      auto rs = db.executeQuery(select + platform::db::placeholders(to - from) + ")", args);
      while (rs && rs->next()) groups.push_back(dataBaseDaoGroupsGroupFromRow(*rs));
    }
  });
  if (!ran) return {};
  resolveParticipants(groups);
  return groups;
}

// Hides the folded public conversations and deletes nothing; their rows, messages and unread
// counts stay.
bool JXDataBaseDao::deleteAllFoldPublicGroup() {
  Context ctx = context();
  // Without a queue there is no store to change, and that is reported as success.
  if (!ctx.queue) return true;
  bool ok = true;
  bool ran = plain(ctx, [&](Database& db) {
    ok = db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " SET showInTimeline = 0 WHERE groupType >= ? AND fold = 1;",
                          {kFirstPublicType});
  });
  return ran && ok;
}

// Adds up the shown conversations on each call and does not use the kept sums. A sum below 1 gives
// 0.
unsigned JXDataBaseDao::queryJXTimelineUnreadCount() {
  long long sum = 0;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    sum = db.longLongForQuery("SELECT\n\tsum(unreadCount)\nFROM\n\t" + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + "\nWHERE showInTimeline = 1;");
  });
  if (!ran || sum < 1) return 0;
  return static_cast<unsigned>(std::min<long long>(sum, 0xffffffffLL));
}

// ---- participants -----------------------------------------------------------------

std::map<std::string, JXDataBaseDao::PersonIds> JXDataBaseDao::loadPaticipantIds(const PersonIds& groupIds) {
  std::map<std::string, PersonIds> ids;
  if (groupIds.empty()) return ids;
  // Makes an entry for each conversation asked about, so a caller finds an empty list, not a
  // missing key, where there are no participants.
  for (const auto& g : groupIds) ids[g];
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    for (size_t from = 0; from < groupIds.size(); from += kIdsPerStatement) {
      size_t to = std::min(groupIds.size(), from + kIdsPerStatement);
      Arguments args(groupIds.begin() + static_cast<long>(from), groupIds.begin() + static_cast<long>(to));
      // No order is asked for, so the ids of one conversation may come in any order, unlike the
      // page read that sorts by rowid.
      auto rs = db.executeQuery("SELECT personId, groupId FROM " + ctx.table(DataBaseDaoGroupsTM::kParticipant) + " WHERE groupId IN (" +
                                    platform::db::placeholders(args.size()) + ")",
                                args);
      while (rs && rs->next()) ids[rs->stringForColumnIndex(1)].push_back(rs->stringForColumnIndex(0));
    }
  });
  // After a failure the keys stay and only the lists are emptied, which keeps the promise of one
  // entry per conversation.
  if (!ran)
    for (auto& [g, list] : ids) list.clear();
  return ids;
}

// Meant to be called inside a block that already has the Database open. It appends to the
// participants, and the inner join leaves out ids that have no person record.
void JXDataBaseDao::queryParticipantDb(const std::shared_ptr<GroupDataModel>& group, Database& db) {
  if (!group) return;
  Context ctx = context();
  auto rs = db.executeQuery("SELECT " + personColumns("p.") + " FROM " + ctx.table(DataBaseDaoGroupsTM::kParticipant) + " c JOIN " +
                                ctx.table(DataBaseDaoGroupsTM::kPerson) + " p ON c.personId = p.personId WHERE c.groupId = ?",
                            {group->groupId()});
  while (rs && rs->next()) group->participant().push_back(personFromRow(*rs));
}

// Replaces the whole participant list: the old rows go, then one is inserted per person. An empty
// list therefore removes everybody. Call it inside a transaction, or a failed insert leaves the
// list cut short.
bool JXDataBaseDao::updateParticipantWithGroupIdPersonDb(const std::string& groupId, const Persons& persons, Database& db) {
  // Copied instead of held by reference, since the context it is taken from is a temporary that
  // ends with this statement.
  const std::string table = context().table(DataBaseDaoGroupsTM::kParticipant);
  bool ok = db.executeUpdate("DELETE FROM " + table + " WHERE groupId = ?;", {groupId});
  for (const auto& p : persons) {
    if (!ok) break;
    if (p) ok = db.executeUpdate("INSERT INTO " + table + " (groupId,personId) VALUES (?,?);", {groupId, p->personId()});
  }
  return ok;
}

bool JXDataBaseDao::addParticpantWithPersonIdGroupId(const std::string& personId, const std::string& groupId) {
  if (personId.empty() || groupId.empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    return db.executeUpdate("INSERT INTO " + ctx.table(DataBaseDaoGroupsTM::kParticipant) + " (groupId,personId) VALUES (?,?);", {groupId, personId});
  });
}

bool JXDataBaseDao::deleteParticpantWithPersonIdGroupId(const std::string& personId, const std::string& groupId) {
  if (personId.empty() || groupId.empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    return db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoGroupsTM::kParticipant) + " Where groupId = ? and personId = ?;",
                            {groupId, personId});
  });
}

// When the person takes part in several conversations, one of them is returned with no rule as to
// which.
std::optional<std::string> JXDataBaseDao::queryGroupIdWithPublicPersonId(const std::string& personId) {
  std::optional<std::string> groupId;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT groupId from " + ctx.table(DataBaseDaoGroupsTM::kParticipant) + " where personId = ?", {personId});
    if (rs && rs->next()) groupId = optionalText(*rs, 0);
  });
  return ran ? groupId : std::nullopt;
}

// Fits conversations with a single participant. With more, it gives whichever row SQLite returns
// first.
std::optional<std::string> JXDataBaseDao::queryPersonIdWithGroupId(const std::string& groupId) {
  std::optional<std::string> personId;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT personId from " + ctx.table(DataBaseDaoGroupsTM::kParticipant) + " where groupId = ?", {groupId});
    if (rs && rs->next()) personId = optionalText(*rs, 0);
  });
  return ran ? personId : std::nullopt;
}

bool JXDataBaseDao::updateGroupListWithUpdateTimeWithGroupIdWithPublicId(const std::string& updateTime,
                                                                        const std::string& groupId,
                                                                        const std::optional<std::string>& publicId) {
  // An empty time is refused so that it can't wipe the stored one.
  if (updateTime.empty() || groupId.empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) {
    if (!publicId)
      return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " SET updateTime = ? Where groupId = ?;",
                              {updateTime, groupId});
    // In the public-account table the row has to match both ids, so a wrong public id updates
    // nothing.
    return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoGroupsTM::kPublicGroup) + " SET updateTime = ? Where groupId = ? And publicId = ?;",
                            {updateTime, groupId, *publicId});
  });
}

// Despite its name it takes only the id from the model and sets that conversation's unread count
// to 0.
bool JXDataBaseDao::updateGroupListWithGroupWithPublicId(const std::shared_ptr<GroupDataModel>& group,
                                                        const std::optional<std::string>& publicId) {
  if (!group || group->groupId().empty()) return false;
  return transaction(context(), [&](Database& db) {
    return updateGroupListWithUnreadCountWithGroupIdWithPublicIdDb(0, group->groupId(), publicId, db);
  });
}

bool JXDataBaseDao::updateNotifyUnreadWithGroupWithPublicId(const std::shared_ptr<GroupDataModel>& group,
                                                           const std::optional<std::string>& publicId) {
  if (!group || group->groupId().empty()) return false;
  // Read before the transaction starts, because the query opens a block of its own. The cap comes
  // before the cast: 3000000000 would not fit an int and becomes 2147483647.
  auto count = static_cast<int>(std::min<unsigned>(queryJXTimelinenotifyUnreadCount(group->groupId()), 0x7fffffffU));
  return transaction(context(), [&](Database& db) {
    return updateGroupListWithUnreadCountWithGroupIdWithPublicIdDb(count, group->groupId(), publicId, db);
  });
}

// The count is kept as text, so it is parsed from its leading digits. An unknown conversation, an
// empty text or a failed read gives 0.
unsigned JXDataBaseDao::queryJXTimelinenotifyUnreadCount(const std::string& groupId) {
  std::string text;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT notifyUnreadCount FROM " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " WHERE groupId = ?", {groupId});
    if (rs && rs->next()) text = rs->stringForColumnIndex(0);
  });
  return ran ? leadingCount(text) : 0;
}

// With realDel false it only hides the row, and always in the private table, as publicId plays no
// part there. With realDel true the conversation and its participants are deleted, and publicId
// selects the table. It leaves the messages alone and expects the caller's transaction.
bool JXDataBaseDao::deleteGroupInDb(const std::string& groupId, const std::optional<std::string>& publicId, bool realDel,
                                    const Context& ctx, Database& db) {
  if (!realDel)
    return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoGroupsTM::kPrivateGroup) + " SET showInTimeline = 0 Where groupId = ?;", {groupId});
  return db.executeUpdate("DELETE FROM " + ctx.table(publicId ? DataBaseDaoGroupsTM::kPublicGroup : DataBaseDaoGroupsTM::kPrivateGroup) + " WHERE groupId = ?;",
                          {groupId}) &&
         db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoGroupsTM::kParticipant) + " WHERE groupId = ?;", {groupId});
}

bool JXDataBaseDao::deleteGroupWithGroupIdPublicIdRealDel(const std::string& groupId,
                                                         const std::optional<std::string>& publicId, bool realDel) {
  if (groupId.empty()) return false;
  Context ctx = context();
  return transaction(ctx, [&](Database& db) { return deleteGroupInDb(groupId, publicId, realDel, ctx, db); });
}

bool JXDataBaseDao::deleteGroupAndRecordsWithGroupIdPublicIdRealDel(const std::string& groupId,
                                                                   const std::optional<std::string>& publicId,
                                                                   bool realDel) {
  // Hiding keeps the messages, so that the history is there if the conversation is shown again.
  if (!realDel) return deleteGroupWithGroupIdPublicIdRealDel(groupId, publicId, false);
  if (groupId.empty()) return false;
  Context ctx = context();
  // The conversation and its messages go together or not at all.
  return transaction(ctx, [&](Database& db) {
    // Calls the helper that takes the open Database, not deleteGroupWithGroupIdPublicIdRealDel,
    // which would start a transaction of its own inside this one.
    return deleteGroupInDb(groupId, publicId, true, ctx, db) &&
           db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoGroupsTM::kMessage) + " Where groupId = ?;", {groupId});
  });
}
