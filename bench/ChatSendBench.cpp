// The return key in a chat showing 50 (and 5,000) messages, through the
// server's answer: the record made, stored, handed to the sender, its row
// added and laid out, the send's round trip to the fake IM server, the echo
// swapped for the server's id in the store and its row shown as sent.
// Beside it, on the same file and server in the same run, the bare SQLite
// insert of the same row plus pango measuring the visible texts at the
// bubble's width, a bare libcurl POST of the same send with an nlohmann-json
// read of its answer, and the bare SQLite update of the row to the server's
// id. The echo is deleted again outside the timing, so every send finds the
// chat at its size.
#include "BenchWorld.h"
#include "BareChatWork.h"
#include "BareImPost.h"
#include "ChatBenchWorld.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/core/Json.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSendBenchStored = 5000;
constexpr const char* kSendBenchGroup = "g-send-bench";
constexpr const char* kSendBenchText = "好的，明天上午十点在三楼会议室见，我会带上新版本的发布计划。";

ChatBenchWorld& chatSendBenchWorld() {
  ChatBenchWorld& w = bench_world::held<ChatBenchWorld>("chat-send-bench", kSendBenchGroup, kSendBenchStored,
                                                        std::string("：") + kSendBenchText);
  return w;
}

void BM_ReturnKeyThroughAnswer(benchmark::State& state) {
  ChatBenchWorld& w = chatSendBenchWorld();
  const int rows = static_cast<int>(state.range(0));
  auto chat = w.ready ? w.chatShowing(rows) : nullptr;
  if (!chat) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  const size_t shown = chat->bubbleArray().size();
  for (auto _ : state) {
    chat->contentView()->setText(kSendBenchText);
    chat->contentView()->insertText("\n");
    w.window->layoutIfNeeded();
    auto echo = chat->recordsList().back();
    if (!platform::testing::runUntil([&] { return echo->msgRequestState() != RecordDataModel::kRequestInProgress; }, 10) ||
        echo->msgRequestState() != RecordDataModel::kRequestDone) {
      state.SkipWithError("the send was not answered");
      return;
    }
    platform::testing::drainMainQueue();
    w.window->layoutIfNeeded();
    benchmark::DoNotOptimize(chat->bubbleArray().size());
    state.PauseTiming();
    if (!chatBenchDeleteMessage(*chat, echo) || chat->bubbleArray().size() != shown) {
      state.SkipWithError("the echo could not be deleted");
      return;
    }
    w.window->layoutIfNeeded();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(chat->bubbleArray().size());
}

void BM_BareInsertPangoPostAndSwap(benchmark::State& state) {
  ChatBenchWorld& w = chatSendBenchWorld();
  auto path = JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath();
  auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0))) : nullptr;
  if (!chat || !path) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  const size_t visible = chat->bubbleTable()->visibleCells().size();
  BareMessageRows rows(*path);
  BarePango pango;
  const char* swap = "UPDATE message_e1 SET msgId = ?, sendTime = ?, requestType = 0 WHERE msgId = ?";
  // The send as the client posts it, to the same server and conversation.
  BareImPost bare(*w.im, "/rxLite/convers/send.action");
  long n = 0;
  for (auto _ : state) {
    const std::string id = "bare-" + std::to_string(n++);
    rows.insert(id, kSendBenchText, true);
    const std::string body = *platform::json::write(
        platform::Value{{"ua", PUXConnect::userAgent()}, {"groupId", kSendBenchGroup}, {"toUserId", ""}, {"msgType", 2},
                        {"content", kSendBenchText}, {"msgLen", 30}, {"clientMsgId", id}});
    const auto parsed = bare.post(body);
    if (parsed.is_discarded()) {
      state.SkipWithError("the bare send failed");
      break;
    }
    const auto* data = parsed.is_object() && parsed.contains("data") ? &parsed["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("msgId")) {
      state.SkipWithError("the bare send was not answered");
      break;
    }
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(rows.db(), swap, -1, &s, nullptr);
    const std::string serverId = (*data)["msgId"].is_string() ? (*data)["msgId"].get<std::string>() : id + "-s";
    const std::string sent = data->contains("sendTime") && (*data)["sendTime"].is_string()
                                 ? (*data)["sendTime"].get<std::string>()
                                 : std::string("2026-12-17 10:00:01");
    sqlite3_bind_text(s, 1, serverId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, sent.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
    for (size_t i = 0; i < visible; ++i) benchmark::DoNotOptimize(pango.measure(kSendBenchText));
  }
  state.counters["texts"] = static_cast<double>(visible);
}

}  // namespace

// Each size's pair side by side.
BENCHMARK(BM_ReturnKeyThroughAnswer)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInsertPangoPostAndSwap)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReturnKeyThroughAnswer)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInsertPangoPostAndSwap)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCH_WORLD_MAIN()
