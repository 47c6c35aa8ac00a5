// A colleague's message through the poll into a chat showing 50 and 5,000
// messages (read in by paging up, as a user does): the timeline's round
// trip to the fake IM server (answering that one message), the message
// stored and its row shown. The
// counter gives the main thread's longest turn meanwhile. Beside it, on the
// same file and server in the same run, the bare work of that answer: a
// libcurl POST of the same timeline request with an nlohmann-json read of
// its answer, the bare SQLite insert of the message and pango measuring its
// text at the bubble's width. The message is deleted again outside the
// timing, so every poll finds the chat at its size.
#include "BenchWorld.h"
#include "BareChatWork.h"
#include "BareImPost.h"
#include "ChatBenchWorld.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "support/MainLoopWatch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int kPollBenchStored = 5000;
constexpr const char* kPollBenchGroup = "g-poll-bench";
constexpr const char* kPollBenchText = "收到，我下午把测试报告整理好发到群里，大家有问题随时找我。";

// The chat, and what the server's timeline answers: the one message of this poll.
struct ChatPollBenchWorld : ChatBenchWorld {
  std::shared_ptr<platform::Value> fresh = std::make_shared<platform::Value>(platform::Value::array());
  long said = 0;

  ChatPollBenchWorld()
      : ChatBenchWorld("chat-poll-bench", kPollBenchGroup, kPollBenchStored, std::string("：") + kPollBenchText) {
    if (!ready) return;
    auto answer = [fresh = fresh](const platform::testing::FakeServer::Request&) {
      return platform::testing::FakeServer::json(
          {{"success", true}, {"error", ""}, {"errorCode", 0},
           {"data", {{"groupId", kPollBenchGroup}, {"updateTime", "2026-12-31 00:00:00"}, {"list", *fresh}}}});
    };
    for (const char* path : {"rxLite/convers/recordTimeline.action", "/rxLite/convers/recordTimeline.action",
                             "//rxLite/convers/recordTimeline.action"})
      im->server().on("POST", path, answer);
  }
};

ChatPollBenchWorld& chatPollBenchWorld() {
  ChatPollBenchWorld& w = bench_world::held<ChatPollBenchWorld>();
  return w;
}

void BM_PollAnswerToItsRow(benchmark::State& state) {
  ChatPollBenchWorld& w = chatPollBenchWorld();
  auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0)), true) : nullptr;
  if (!chat) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string msgId = "poll-bench-" + std::to_string(++w.said);
    *w.fresh = platform::Value::array({{{"msgId", msgId}, {"fromUserId", "p02"}, {"sendTime", "2026-12-30 10:00:00"},
                                        {"msgType", 2}, {"content", kPollBenchText}, {"msgLen", 30}, {"direction", 0}}});
    std::optional<module_entry::MainLoopWatch> watch(std::in_place);
    state.ResumeTiming();
    platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
    if (!platform::testing::runUntil([&] { return chat->pendingWork() == 0 && chat->rowOfTableView(msgId) >= 0; }, 10)) {
      state.SkipWithError("the message did not show");
      return;
    }
    platform::testing::drainMainQueue();
    w.window->layoutIfNeeded();
    state.PauseTiming();
    // The watch notes a turn when the loop comes round after it.
    platform::testing::runFor(0.01);
    longest = std::max(longest, watch->longestTurn());
    watch.reset();
    // The message goes as its bubble's menu deletes it.
    auto record = chat->bubbleArray()[static_cast<size_t>(chat->rowOfTableView(msgId))]->record;
    if (!chatBenchDeleteMessage(*chat, record)) {
      state.SkipWithError("the message could not be deleted");
      return;
    }
    w.window->layoutIfNeeded();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(chat->bubbleArray().size());
  state.counters["longestTurnMs"] = longest * 1000;
}

void BM_BarePostInsertAndPango(benchmark::State& state) {
  ChatPollBenchWorld& w = chatPollBenchWorld();
  auto path = JXDataBaseDao::sharedDatabaseDaoInstance()->databasePath();
  auto chat = w.ready ? w.chatShowing(static_cast<int>(state.range(0)), true) : nullptr;
  if (!chat || !path) {
    state.SkipWithError("the chat could not be set up");
    return;
  }
  BareMessageRows rows(*path);
  BarePango pango;
  BareImPost bare(*w.im, "/rxLite/convers/recordTimeline.action");
  const std::string body = *platform::json::write(platform::Value{{"ua", PUXConnect::userAgent()},
                                                                  {"groupId", kPollBenchGroup},
                                                                  {"lastUpdateTime", chat->group()->updateTime()}});
  long n = 0;
  for (auto _ : state) {
    const auto parsed = bare.post(body);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("data")) {
      state.SkipWithError("the bare poll was not answered");
      break;
    }
    rows.insert("bare-" + std::to_string(n++), kPollBenchText, false);
    benchmark::DoNotOptimize(pango.measure(kPollBenchText));
  }
}

}  // namespace

// Each size's pair side by side.
BENCHMARK(BM_PollAnswerToItsRow)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePostInsertAndPango)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollAnswerToItsRow)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePostInsertAndPango)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCH_WORLD_MAIN()
