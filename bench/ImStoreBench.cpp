// The IM store against bare SQLite on the same rows: one list write of
// 10,000 messages in one transaction, and 20-message history pages read
// from them. Both sides bind the same values and build the same records.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/core/AppHome.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kMessages = 10000;
constexpr int kPageSize = 20;
constexpr int kPagesPerRun = 50;

const char* const kInsert =
    "INSERT OR REPLACE INTO message_e1 (msgId,fromUserId,sendTime,msgType,msgLen,content,status,direction,groupId,"
    "toUserId,requestType,fromUserNickName,param,notifyType,notifyDesc,emojiType,todoStatus) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
const char* const kPage =
    "SELECT msgId, fromUserId, sendTime, msgType, msgLen, content, status, direction, requestType, fromUserNickName, "
    "param, notifyType, notifyDesc, emojiType, todoStatus FROM message_e1 WHERE msgType != 9 AND groupId = ? "
    "ORDER BY sendTime DESC, direction ASC, rowid DESC LIMIT ? OFFSET ?";

std::string home() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/imstore-bench-XXXXXX";
    std::string d = mkdtemp(tmpl);
    platform::AppHome::setRoot(d);
    std::atexit([] { std::filesystem::remove_all(home()); });
    return d;
  }();
  return dir;
}

const JXDataBaseDao::Records& messages() {
  static const JXDataBaseDao::Records list = [] {
    JXDataBaseDao::Records out;
    for (int i = 0; i < kMessages; ++i) {
      auto r = RecordDataModel::init();
      char time[32];
      std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:%02d", 1 + i / 2000, 1 + i / 100 % 20, i / 60 % 24,
                    i % 60, i % 7);
      r->setMsgId("msg-" + std::to_string(i));
      r->setFromUserId(i % 2 ? "p1" : "p2");
      r->setSendTime(time);
      r->setGroupId("g1");
      r->setMsgDirection(i % 2);
      r->setNickname(i % 2 ? "张三" : "李四");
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
  }();
  return list;
}

// ---- the store ----------------------------------------------------------

JXDataBaseDao& store() {
  static const std::shared_ptr<JXDataBaseDao> dao = [] {
    home();
    auto d = std::make_shared<JXDataBaseDao>();
    d->setOpenIdEId("bench", "e1");
    return d;
  }();
  return *dao;
}

void clearStore() {
  store().databaseQueue()->inDatabase([](platform::db::Database& db) { db.executeUpdate("DELETE FROM message_e1"); });
}

void BM_StoreListWrite(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    clearStore();
    state.ResumeTiming();
    if (!store().insertRecordsPublicId(messages(), std::nullopt)) state.SkipWithError("list write failed");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_StoreHistoryPages(benchmark::State& state) {
  clearStore();
  store().insertRecordsPublicId(messages(), std::nullopt);
  for (auto _ : state) {
    for (int p = 0; p < kPagesPerRun; ++p) {
      auto page = store().queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt,
                                                                          p * 7 * kPageSize, kPageSize);
      benchmark::DoNotOptimize(page.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPagesPerRun);
}

// ---- bare SQLite ---------------------------------------------------------

sqlite3* bare() {
  static sqlite3* db = [] {
    sqlite3* h = nullptr;
    std::string path = home() + "/bare.db";
    sqlite3_open(path.c_str(), &h);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    auto create = JXDatabaseTableManager::createTableSQLWithTableTypeEId(JXDatabaseTableManager::kMessage, "e1");
    sqlite3_exec(h, create->c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(h, "CREATE TABLE privategroup_e1 (groupId VARCHAR PRIMARY KEY, lastMsgId VARCHAR, lastMsgSendTime VARCHAR);"
                 "INSERT INTO privategroup_e1 VALUES ('g1', '', '');",
                 nullptr, nullptr, nullptr);
    return h;
  }();
  return db;
}

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}
void bindOptional(sqlite3_stmt* s, int i, const std::optional<std::string>& v) {
  if (v) bindText(s, i, *v);
  else sqlite3_bind_null(s, i);
}

void BM_BareListWrite(benchmark::State& state) {
  sqlite3* db = bare();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM message_e1", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &s, nullptr);
    const auto& list = messages();
    size_t newest = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->sendTime() >= list[newest]->sendTime()) newest = i;
    for (const auto& r : list) {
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
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_stmt* u = nullptr;
    sqlite3_prepare_v2(db, "UPDATE privategroup_e1 SET lastMsgId = ?, lastMsgSendTime = ? WHERE groupId = ?", -1, &u, nullptr);
    bindText(u, 1, list[newest]->msgId());
    bindText(u, 2, list[newest]->sendTime());
    bindText(u, 3, "g1");
    sqlite3_step(u);
    sqlite3_finalize(u);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

std::string columnText(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

void BM_BareHistoryPages(benchmark::State& state) {
  sqlite3* db = bare();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kPage, -1, &s, nullptr);
  for (auto _ : state) {
    for (int p = 0; p < kPagesPerRun; ++p) {
      JXDataBaseDao::Records page;
      bindText(s, 1, "g1");
      sqlite3_bind_int(s, 2, kPageSize);
      sqlite3_bind_int(s, 3, p * 7 * kPageSize);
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
        if (sqlite3_column_type(s, 12) != SQLITE_NULL) r->setStrNotifyDesc(columnText(s, 12));
        if (sqlite3_column_type(s, 13) != SQLITE_NULL) r->setStrEmojiType(columnText(s, 13));
        r->setTodoStatus(columnText(s, 14));
        if (!param.empty()) r->setParam(MessageParamDataModel::initWithJSONStringType(param, r->msgType()));
        r->setGroupId("g1");
        page.push_back(r);
      }
      sqlite3_reset(s);
      benchmark::DoNotOptimize(page.data());
    }
  }
  sqlite3_finalize(s);
  state.SetItemsProcessed(state.iterations() * kPagesPerRun);
}

}  // namespace

BENCHMARK(BM_StoreListWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareListWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StoreHistoryPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareHistoryPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
