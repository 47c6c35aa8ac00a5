// The IM store against bare SQLite on the same rows: a list write of n
// messages in one transaction, and the first 20-message history page of one
// conversation of n messages, read by the store and by a bare prepared
// SELECT on the same file (so through the same index). Both sides bind the
// same values and build the same records. Sizes: 1k, 10k and 50k messages.
// And the conversation list write (each conversation with its participants
// replaced) of 1k, 10k and 100k conversations, beside the bare insert of as
// many rows: its cost per conversation stays the same at every size.
#include "ImStoreBenchHome.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kPageSize = 20;

// The 17 placeholders follow the column list, and BM_BareListWrite binds them by number, so the
// two have to change together.
const char* const kInsert =
    "INSERT OR REPLACE INTO message_e1 (msgId,fromUserId,sendTime,msgType,msgLen,content,status,direction,groupId,"
    "toUserId,requestType,fromUserNickName,param,notifyType,notifyDesc,emojiType,todoStatus) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
// Newest first; at equal times the lower direction, then the later row, comes first. The msgType
// filter removes none of the rows made here, which are of type 2 or 8. BM_BareHistoryFirstPage
// reads the columns by position.
const char* const kPage =
    "SELECT msgId, fromUserId, sendTime, msgType, msgLen, content, status, direction, requestType, fromUserNickName, "
    "param, notifyType, notifyDesc, emojiType, todoStatus FROM \"message_e1\" WHERE msgType != 9 AND groupId = ? "
    "ORDER BY sendTime DESC, direction ASC, rowid DESC LIMIT ? OFFSET ?";

// All messages belong to conversation g1. Their times all differ and rise with i, so the last one
// made is the newest: in the largest set, message 49,999 is sent at 13:53:19, still on the first
// day.
JXDataBaseDao::Records makeMessages(int n) {
  JXDataBaseDao::Records out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto r = RecordDataModel::init();
    char time[32];
    // One message a second from 2026-01-01 on.
    std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:%02d", 1 + i / 86400 / 28 % 12, 1 + i / 86400 % 28,
                  i / 3600 % 24, i / 60 % 60, i % 60);
    r->setMsgId("msg-" + std::to_string(i));
    r->setFromUserId(i % 2 ? "p1" : "p2");
    r->setSendTime(time);
    r->setGroupId("g1");
    r->setMsgDirection(i % 2);
    r->setNickname(i % 2 ? "张三" : "李四");
    // One message in ten carries a file parameter, so that writing and reading parameters is part
    // of the cost on both sides. The type given to the parameter matches the message's own.
    if (i % 10 == 0) {
      r->setMsgType(8);
      r->setParam(MessageParamDataModel::initWithDictionaryType(
          platform::Value{{"ext", "pdf"}, {"name", "report.pdf"}, {"size", "2048"}}, 8));
      r->setContent("report.pdf");
    } else {
      r->setMsgType(2);
      r->setContent("消息内容 message text number " + std::to_string(i));
    }
    out.push_back(r);
  }
  return out;
}

// The messages of one size, and a store in a home of its own holding them.
struct DataSet {
  // Member order matters: the home is built first and destroyed last, and the messages are ready
  // before the constructor body stores them.
  ImStoreBenchHome home;
  JXDataBaseDao::Records messages;
  std::shared_ptr<JXDataBaseDao> store = std::make_shared<JXDataBaseDao>();
  bool ok = false;

  explicit DataSet(int n) : messages(makeMessages(n)) {
    store->setOpenIdEId("bench", "e1");
    ok = store->insertRecordsPublicId(messages, std::nullopt);
  }
};

DataSet& dataSet(int n) {
  // Destroyed at exit, each removing its own folder.
  static std::map<int, std::unique_ptr<DataSet>> sets;
  // A size seen for the first time yields an empty pointer here, and the set is then built. Later
  // benchmarks of the same size get the same set back, so what one leaves in the store is what the
  // next one finds.
  auto& set = sets[n];
  if (!set) set = std::make_unique<DataSet>(n);
  // Each size has its own home, so the right one has to be put in use on every call, not just
  // after building.
  set->home.use();
  return *set;
}

// The length is passed, so the text needs no terminator. SQLITE_TRANSIENT makes SQLite take its
// own copy, which allows temporaries such as an empty std::string() as the value.
void bindText(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}
// Keeps a missing value apart from an empty one: the first is stored as NULL, the second as text
// of length 0.
void bindOptional(sqlite3_stmt* s, int i, const std::optional<std::string>& v) {
  if (v) bindText(s, i, *v);
  else sqlite3_bind_null(s, i);
}
// NULL and empty text both come back as an empty string; a caller that must tell them apart checks
// the column type first.
std::string columnText(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// A bare connection of the bench's own: its own file, or the store's.
struct Bare {
  sqlite3* db = nullptr;
  explicit Bare(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    // The synchronous setting holds for this connection only, so it has to be made on each open;
    // WAL mode is recorded in the file itself.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  }
  // Statements belong to the callers, who must finalize them before this runs; with one still
  // open, sqlite3_close would refuse.
  ~Bare() { sqlite3_close(db); }
};

// ---- list write ----------------------------------------------------------

void BM_StoreListWrite(benchmark::State& state) {
  DataSet& data = dataSet(static_cast<int>(state.range(0)));
  if (!data.ok) state.SkipWithError("data set not stored");
  for (auto _ : state) {
    state.PauseTiming();
    // Both results are needed: inDatabase reports on its own call, and cleared carries the outcome
    // of the DELETE out of the lambda. The clearing is not timed, and without it each write after
    // the first would replace existing rows instead of inserting into an empty table.
    bool cleared = false;
    if (!data.store->databaseQueue()->inDatabase(
            [&](platform::db::Database& db) { cleared = db.executeUpdate("DELETE FROM message_e1"); }) ||
        !cleared) {
      state.SkipWithError("the list could not be cleared");
    }
    state.ResumeTiming();
    // Each iteration ends with the full list stored again, which leaves the set complete for the
    // history benchmarks of the same size.
    if (!data.store->insertRecordsPublicId(data.messages, std::nullopt)) state.SkipWithError("list write failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareListWrite(benchmark::State& state) {
  DataSet& data = dataSet(static_cast<int>(state.range(0)));
  // The same schema and index in a file of its own.
  Bare bare(data.home.path() + "/bare.db");
  // The statement comes from the store's own table manager, so the bare table keeps the store's
  // columns. The id e1 gives the table name that kInsert expects.
  auto create = JXDatabaseTableManager::createTableSQLWithTableTypeEId(JXDatabaseTableManager::kMessage, "e1");
  sqlite3_exec(bare.db, create->c_str(), nullptr, nullptr, nullptr);
  // The conversation row for g1 is put in beforehand so that the UPDATE closing each timed write
  // finds a row to change.
  sqlite3_exec(bare.db,
               "CREATE INDEX IF NOT EXISTS bare_index ON message_e1 ('groupId', 'sendTime', 'direction' DESC);"
               "CREATE TABLE IF NOT EXISTS privategroup_e1 (groupId VARCHAR PRIMARY KEY, lastMsgId VARCHAR, "
               "lastMsgSendTime VARCHAR); INSERT OR REPLACE INTO privategroup_e1 VALUES ('g1', '', '');",
               nullptr, nullptr, nullptr);
  const auto& list = data.messages;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(bare.db, "DELETE FROM message_e1", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    // One transaction spans all inserts and the update; otherwise SQLite would commit after each
    // statement, and that cost would swamp the comparison. Preparing and finalizing the statements
    // falls inside the timed part as well.
    sqlite3_exec(bare.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(bare.db, kInsert, -1, &s, nullptr);
    // Finds the newest message by comparing the time texts; >= lets the later of two equal times
    // win. list[newest] is read further down, so the list must not be empty; the smallest
    // registered size is 1,000.
    size_t newest = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->sendTime() >= list[newest]->sendTime()) newest = i;
    for (const auto& r : list) {
      // A message without a parameter stores empty text, which the bare page reader takes to mean
      // that there is none.
      std::string param = r->param() && r->param()->paramString() ? *r->param()->paramString() : std::string();
      bindText(s, 1, r->msgId());
      bindText(s, 2, r->fromUserId());
      bindText(s, 3, r->sendTime());
      sqlite3_bind_int(s, 4, r->msgType());
      sqlite3_bind_int(s, 5, r->msgLen());
      bindText(s, 6, r->content());
      sqlite3_bind_int(s, 7, r->status());
      sqlite3_bind_int(s, 8, r->msgDirection());
      bindText(s, 9, r->groupId());
      bindText(s, 10, std::string());
      sqlite3_bind_int(s, 11, r->msgRequestState());
      bindText(s, 12, r->nickname());
      bindText(s, 13, param);
      sqlite3_bind_int(s, 14, r->iNotifyType());
      bindOptional(s, 15, r->strNotifyDesc());
      bindOptional(s, 16, r->strEmojiType());
      bindText(s, 17, r->todoStatus());
      if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("insert failed");
      // Makes the statement ready for the next row; without it the following binds would be
      // refused. The old bindings survive a reset, so all 17 are set anew for each message.
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_stmt* u = nullptr;
    sqlite3_prepare_v2(bare.db, "UPDATE privategroup_e1 SET lastMsgId = ?, lastMsgSendTime = ? WHERE groupId = ?", -1, &u,
                       nullptr);
    bindText(u, 1, list[newest]->msgId());
    bindText(u, 2, list[newest]->sendTime());
    bindText(u, 3, "g1");
    sqlite3_step(u);
    sqlite3_finalize(u);
    sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  // Reports messages per second, so the sizes can be compared directly: 10 iterations of 1,000
  // messages count as 10,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- first history page --------------------------------------------------------

void BM_StoreHistoryFirstPage(benchmark::State& state) {
  DataSet& data = dataSet(static_cast<int>(state.range(0)));
  if (!data.ok) state.SkipWithError("data set not stored");
  for (auto _ : state) {
    // Page 0 with 20 messages, the counterpart of LIMIT 20 OFFSET 0 in the bare query.
    auto page = data.store->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, kPageSize);
    if (page.size() != kPageSize) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
}

void BM_BareHistoryFirstPage(benchmark::State& state) {
  DataSet& data = dataSet(static_cast<int>(state.range(0)));
  // Opens the store's own file through a second connection, so both sides read the same rows.
  Bare bare(*data.store->databasePath());
  sqlite3_stmt* s = nullptr;
  // Prepared once, outside the timing, and reused by all iterations; the figure therefore covers
  // binding, stepping and building records, but no SQL parsing.
  if (sqlite3_prepare_v2(bare.db, kPage, -1, &s, nullptr) != SQLITE_OK) state.SkipWithError("prepare failed");
  for (auto _ : state) {
    JXDataBaseDao::Records page;
    bindText(s, 1, "g1");
    sqlite3_bind_int(s, 2, kPageSize);
    sqlite3_bind_int(s, 3, 0);
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto r = RecordDataModel::init();
      r->setMsgId(columnText(s, 0));
      r->setFromUserId(columnText(s, 1));
      r->setSendTime(columnText(s, 2));
      r->setMsgType(sqlite3_column_int(s, 3));
      r->setMsgLen(sqlite3_column_int(s, 4));
      r->setContent(columnText(s, 5));
      r->setStatus(sqlite3_column_int(s, 6));
      r->setMsgDirection(sqlite3_column_int(s, 7));
      r->setMsgRequestState(sqlite3_column_int(s, 8));
      r->setNickname(columnText(s, 9));
      std::string param = columnText(s, 10);
      r->setINotifyType(sqlite3_column_int(s, 11));
      // The type is checked because columnText would turn NULL into empty text, and the record
      // would then hold a value where the row has none.
      if (sqlite3_column_type(s, 12) != SQLITE_NULL) r->setStrNotifyDesc(columnText(s, 12));
      if (sqlite3_column_type(s, 13) != SQLITE_NULL) r->setStrEmojiType(columnText(s, 13));
      r->setTodoStatus(columnText(s, 14));
      // Needs the message type to read the JSON, so it must come after setMsgType above.
      if (!param.empty()) r->setParam(MessageParamDataModel::initWithJSONStringType(param, r->msgType()));
      // The query does not select groupId; it is known from the filter.
      r->setGroupId("g1");
      page.push_back(r);
    }
    sqlite3_reset(s);
    if (page.size() != kPageSize) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
  sqlite3_finalize(s);
}

// ---- conversation list write ----------------------------------------------------

// `n` conversations with two participants each, and a store in a home of
// its own that holds them already, so every write replaces participants.
struct ConversationSet {
  ImStoreBenchHome home;
  std::shared_ptr<GroupListDataModel> list = GroupListDataModel::init();
  std::shared_ptr<JXDataBaseDao> store = std::make_shared<JXDataBaseDao>();
  bool ok = false;

  explicit ConversationSet(int n) {
    store->setOpenIdEId("bench", "e1");
    for (int c = 0; c < n; ++c) {
      auto g = GroupDataModel::init();
      g->setGroupId("g" + std::to_string(c));
      g->setGroupType(2);
      g->setGroupName("会话 " + std::to_string(c));
      JXDataBaseDao::Persons members;
      for (int k = 0; k < 2; ++k) {
        auto p = PersonSimpleDataModel::init();
        // The two ids lie 7 apart, so they differ within a conversation. Above 5,000 conversations
        // the same people return: conversation 4,995 has p4995 and p2, as 5,002 wraps to 2.
        p->setPersonId("p" + std::to_string((c + k * 7) % 5000));
        p->setPersonName("同事");
        p->setStatus(1);
        members.push_back(p);
      }
      g->setParticipant(members);
      list->list().push_back(g);
    }
    // This first write happens before any timing, so the timed ones find the conversations already
    // there.
    ok = store->insertUpdatePrivateGroupList(list);
  }
};

ConversationSet& conversationSet(int n) {
  static std::map<int, std::unique_ptr<ConversationSet>> sets;
  auto& set = sets[n];
  if (!set) set = std::make_unique<ConversationSet>(n);
  set->home.use();
  return *set;
}

void BM_StoreConversationListWrite(benchmark::State& state) {
  ConversationSet& data = conversationSet(static_cast<int>(state.range(0)));
  if (!data.ok) state.SkipWithError("data set not stored");
  // Nothing is cleared between iterations: the same list is written over itself, so the work stays
  // alike from one iteration to the next.
  for (auto _ : state)
    if (!data.store->insertUpdatePrivateGroupList(data.list)) state.SkipWithError("list write failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The bare anchor: as many conversation rows and twice as many
// participant rows inserted with prepared statements in one transaction.
void BM_BareConversationRowsWrite(benchmark::State& state) {
  ConversationSet& data = conversationSet(static_cast<int>(state.range(0)));
  // A file separate from the store's, so these two small tables do not touch the data of the set.
  Bare bare(data.home.path() + "/bare-conversations.db");
  sqlite3_exec(bare.db,
               "CREATE TABLE IF NOT EXISTS g (groupId VARCHAR PRIMARY KEY, groupType INTEGER, groupName VARCHAR);"
               "CREATE TABLE IF NOT EXISTS c (groupId VARCHAR NOT NULL, personId VARCHAR NOT NULL);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* row = nullptr;
  sqlite3_stmt* member = nullptr;
  sqlite3_prepare_v2(bare.db, "INSERT OR REPLACE INTO g VALUES (?,?,?)", -1, &row, nullptr);
  sqlite3_prepare_v2(bare.db, "INSERT INTO c VALUES (?,?)", -1, &member, nullptr);
  for (auto _ : state) {
    // Table c has no key, so without the DELETE its rows would pile up with each iteration. Table
    // g needs none, since its primary key makes the insert replace the old row. The DELETE is
    // inside the transaction and is timed.
    sqlite3_exec(bare.db, "BEGIN; DELETE FROM c;", nullptr, nullptr, nullptr);
    for (const auto& g : data.list->list()) {
      sqlite3_bind_text(row, 1, g->groupId().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(row, 2, g->groupType());
      sqlite3_bind_text(row, 3, g->groupName().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(row);
      // Both statements are prepared once and run many times, so each must be reset before its
      // next binds.
      sqlite3_reset(row);
      for (const auto& p : g->participant()) {
        sqlite3_bind_text(member, 1, g->groupId().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(member, 2, p->personId().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(member);
        sqlite3_reset(member);
      }
    }
    sqlite3_exec(bare.db, "COMMIT;", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(row);
  sqlite3_finalize(member);
  // Items are conversations, not rows: each one stands for three inserted rows, one in g and two
  // in c.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_StoreConversationListWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareConversationRowsWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered by default, so the list writes come before the
// history pages that read the same sets.
BENCHMARK(BM_StoreListWrite)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareListWrite)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreHistoryFirstPage)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareHistoryFirstPage)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
