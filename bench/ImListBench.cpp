// The IM store's conversation list page and person phone search, each beside
// a bare prepared SELECT of the same rows on the same file.
// - 1,000 conversations with 20,000 messages: one 20-row page of the
//   conversation list (pinned first, then newest, with the last message
//   joined), the store with its participants beside the bare join.
// - 50,000 persons: a phone-digit query, the store's hits beside the bare LIKE.
#include "ImStoreBenchHome.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/GroupListDataModel.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

constexpr int kConversations = 1000;
constexpr int kMessagesPerConversation = 20;
constexpr int kPageSize = 20;
constexpr int kPersons = 50000;
constexpr const char* kDigits = "1234";

// Months are given 28 days, so each date made here exists. The largest count used, 19,999, gives
// 2026-01-01 05:33:19. The fields have a fixed width, so comparing two times as text puts them in
// order of time, which ORDER BY lastMsgSendTime relies on.
std::string timeOf(int second) {
  char time[32];
  std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:%02d", 1 + second / 86400 / 28 % 12, 1 + second / 86400 % 28,
                second / 3600 % 24, second / 60 % 60, second % 60);
  return time;
}

// The home is declared before the store, so it is built first and destroyed last, after this
// struct has let go of the store.
struct Conversations {
  ImStoreBenchHome home;
  std::shared_ptr<JXDataBaseDao> store = std::make_shared<JXDataBaseDao>();
  bool ok = false;

  Conversations() {
    store->setOpenIdEId("bench", "e1");
    auto list = GroupListDataModel::init();
    JXDataBaseDao::Records messages;
    for (int c = 0; c < kConversations; ++c) {
      auto g = GroupDataModel::init();
      g->setGroupId("g" + std::to_string(c));
      // Both types are below 3, the bound the bare query binds, so these conversations pass its
      // filter whatever their fold column holds.
      g->setGroupType(c % 3 == 0 ? 2 : 1);
      g->setGroupName("会话 " + std::to_string(c));
      g->setUnreadCount(c % 5);
      // Every 50th conversation is pinned: 0, 50, up to 950, which makes 20 and so exactly one
      // page. The 3 fills the two lowest bits and leaves bit 2, the one the bare query sorts on,
      // to the top bit.
      if (c % 50 == 0) g->setStatus(GroupDataModel::kTopBit | 3);
      auto p = PersonSimpleDataModel::init();
      p->setPersonId("p" + std::to_string(c));
      p->setPersonName("同事 " + std::to_string(c));
      p->setStatus(1);
      g->setParticipant({p});
      list->list().push_back(g);
      for (int m = 0; m < kMessagesPerConversation; ++m) {
        auto r = RecordDataModel::init();
        // Messages go round the conversations one second apart, so no two share a time and the
        // order of the list has no ties. The last message of conversation 7 falls on second 19 *
        // 1000 + 7 = 19,007, or 05:16:47.
        int second = m * kConversations + c;
        r->setMsgId("m" + std::to_string(c) + "-" + std::to_string(m));
        r->setSendTime(timeOf(second));
        r->setGroupId(g->groupId());
        r->setMsgType(2);
        r->setContent("消息内容 " + std::to_string(second));
        r->setFromUserId(p->personId());
        messages.push_back(r);
      }
    }
    // Conversations go in first, then their messages; if the first write fails the second is not
    // tried, and ok stays false.
    ok = store->insertUpdatePrivateGroupList(list) && store->insertRecordsPublicId(messages, std::nullopt);
  }
};

// Built on the first call, before the caller's timed loop starts, and kept until exit. The home is
// put in use again on each call, because the persons live in another home within the same process.
Conversations& conversations() {
  static Conversations data;
  data.home.use();
  return data;
}

struct Persons {
  ImStoreBenchHome home;
  std::shared_ptr<JXDataBaseDao> store = std::make_shared<JXDataBaseDao>();
  bool ok = false;

  Persons() {
    store->setOpenIdEId("bench", "e1");
    std::string path = home.path() + "/data.dat";
    {
      // The inner block closes the stream, so the whole file is written out before the store reads
      // it.
      std::ofstream out(path);
      out << "{\"count\":" << kPersons << "}\n";
      for (int i = 0; i < kPersons; ++i) {
        char phone[16];
        // Eight padded digits after 138 make an 11-digit number. 7919 shares no factor with
        // 100,000,000, so the 50,000 numbers all differ: person 1 gets 13800007919, and person
        // 12,628, whose product is 100,001,132, wraps to 13800001132.
        std::snprintf(phone, sizeof phone, "138%08d", (i * 7919) % 100000000);
        out << "{\"id\":\"p" << i << "\",\"name\":\"同事" << i << "\",\"status\":1,\"defaultPhone\":\"" << phone
            << "\",\"fullPinyin\":\"tong shi\"}\n";
      }
    }
    // Loading counts as done only when the store reports the same number of persons as were
    // written to the file.
    ok = store->initializeWithDataFilePathUpdateTime(path, nullptr) == kPersons;
  }
};

Persons& persons() {
  static Persons data;
  data.home.use();
  return data;
}

// Owns one connection and one statement. A failed prepare leaves stmt null, which is what the
// callers test.
struct Bare {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  Bare(const std::string& path, const char* sql) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  }
  ~Bare() {
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one. Finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
};

// NULL becomes an empty string. The length comes from sqlite3_column_bytes, asked after the text
// is fetched, so a zero byte inside the text does not cut it short.
std::string columnText(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// ---- conversation page ----------------------------------------------------------

void BM_StoreConversationPage(benchmark::State& state) {
  Conversations& data = conversations();
  // No return is needed here: once a run is marked as skipped, the loop below makes no iterations.
  if (!data.ok) state.SkipWithError("data not stored");
  for (auto _ : state) {
    auto page = data.store->queryPrivateGroupListWithLimitOffsetFold(kPageSize, state.range(0), false);
    if (page.size() != kPageSize) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
}

void BM_BareConversationPage(benchmark::State& state) {
  Conversations& data = conversations();
  Bare bare(*data.store->databasePath(),
            "SELECT a.groupId, a.groupType, a.groupName, a.unreadCount, a.lastMsgId, b.fromUserId, a.lastMsgSendTime, "
            "b.msgType, b.msgLen, b.content, b.status, b.direction, b.requestType, b.fromUserNickName, a.updateTime, "
            "a.status, a.menu, a.fold, a.draft, a.notifyType, a.notifyDesc, a.headerUrl, a.creator, a.notifyUnreadCount "
            "FROM \"privategroup_e1\" a LEFT JOIN \"message_e1\" b ON a.lastMsgId = b.msgId WHERE a.showInTimeline = ? "
            "AND (a.groupType < ? OR (a.groupType >= ? AND a.fold = 0)) "
            "ORDER BY ((a.status >> 2) & 1) DESC, a.lastMsgSendTime DESC LIMIT ? OFFSET ?");
  if (!bare.stmt) state.SkipWithError("prepare failed");
  sqlite3_stmt* s = bare.stmt;
  for (auto _ : state) {
    JXDataBaseDao::Groups page;
    // Parameters 2 and 3 are the same type bound: types below 3 pass at once, the others only when
    // not folded.
    sqlite3_bind_int(s, 1, 1);
    sqlite3_bind_int(s, 2, 3);
    sqlite3_bind_int(s, 3, 3);
    sqlite3_bind_int(s, 4, kPageSize);
    sqlite3_bind_int64(s, 5, state.range(0));
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto g = GroupDataModel::init();
      g->setGroupId(columnText(s, 0));
      g->setGroupType(sqlite3_column_int(s, 1));
      g->setGroupName(columnText(s, 2));
      g->setUnreadCount(sqlite3_column_int(s, 3));
      // The message's id and time come from the conversation's row, the rest from the join. Where
      // the LEFT JOIN finds no message, those other columns are NULL and read as 0 or empty text.
      auto m = RecordDataModel::init();
      m->setMsgId(columnText(s, 4));
      m->setFromUserId(columnText(s, 5));
      m->setSendTime(columnText(s, 6));
      m->setMsgType(sqlite3_column_int(s, 7));
      m->setMsgLen(sqlite3_column_int(s, 8));
      m->setContent(columnText(s, 9));
      m->setStatus(sqlite3_column_int(s, 10));
      m->setMsgDirection(sqlite3_column_int(s, 11));
      m->setMsgRequestState(sqlite3_column_int(s, 12));
      m->setNickname(columnText(s, 13));
      g->setLastMsgId(m->msgId());
      g->setLastMsgSendTime(m->sendTime());
      g->setLastMsg(m);
      g->setUpdateTime(columnText(s, 14));
      g->setStatus(sqlite3_column_int(s, 15));
      g->setMenu(columnText(s, 16));
      g->setFold(sqlite3_column_int(s, 17) != 0);
      // Columns 18 to 21 are selected but not copied, so the index jumps from 17 to 22. Any change
      // to the SELECT's column order must be followed here.
      g->setCreator(columnText(s, 22));
      g->setNotifyUnreadCount(columnText(s, 23));
      page.push_back(g);
    }
    // Without the reset, SQLite would refuse the binds of the next iteration.
    sqlite3_reset(s);
    if (page.size() != kPageSize) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
}

// ---- phone search ---------------------------------------------------------------

void BM_StorePhoneSearch(benchmark::State& state) {
  Persons& data = persons();
  if (!data.ok) state.SkipWithError("persons not loaded");
  for (auto _ : state) {
    auto hits = data.store->queryUsersWithPhoneNumber(kDigits);
    if (hits.empty()) state.SkipWithError("no hits");
    benchmark::DoNotOptimize(hits.data());
  }
}

void BM_BarePhoneLike(benchmark::State& state) {
  Persons& data = persons();
  Bare bare(*data.store->databasePath(),
            "SELECT id, defaultPhone FROM \"person_e1\" WHERE personId NOT LIKE 'JX-%' AND personId NOT LIKE 'EXT_%' "
            "AND status > 0 AND defaultPhone LIKE ? ESCAPE '\\'");
  if (!bare.stmt) state.SkipWithError("prepare failed");
  // The leading % lets the digits stand anywhere in the number, so an ordinary index on the phone
  // cannot narrow the search.
  std::string pattern = std::string("%") + kDigits + "%";
  for (auto _ : state) {
    sqlite3_bind_text(bare.stmt, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    std::vector<std::pair<int, std::string>> rows;
    while (sqlite3_step(bare.stmt) == SQLITE_ROW) rows.emplace_back(sqlite3_column_int(bare.stmt, 0), columnText(bare.stmt, 1));
    sqlite3_reset(bare.stmt);
    if (rows.empty()) state.SkipWithError("no rows");
    benchmark::DoNotOptimize(rows.data());
  }
}

}  // namespace

// Offsets: the first page and one deep in the list.
BENCHMARK(BM_StoreConversationPage)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareConversationPage)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorePhoneSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePhoneLike)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
