// A direct-message thread list (50 threads) and an inbox page (50 items)
// parsed into records, each beside nlohmann-json alone reading the same bytes.
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"
#include "platform/core/Value.h"

#include <benchmark/benchmark.h>

namespace {

// Two generators build the JSON pages as values and dump them to text, which is kept in function
// statics. For each page one benchmark times reading the text into a value and the other times the
// same reading plus the parser that turns the value into records. The difference between the two
// is the cost of building the records, so the reading has to stay inside the loop in both.
constexpr int kCount = 50;

// Fields vary with the index so that the parser meets different shapes. Thread 12, for example,
// has sender u5, 2 unread, multi true and a participantCount of 2, while the photo list has five
// entries whatever that count is.
std::string threadList() {
  platform::Value list = platform::Value::array();
  for (int i = 0; i < kCount; ++i) {
    std::string n = std::to_string(i);
    platform::Value photos = platform::Value::array();
    for (int p = 0; p < 5; ++p) photos.push_back("http://h/avatar?id=" + n + "_" + std::to_string(p));
    platform::Value last = {
        {"id", "m" + n},
        {"text", "the last message of thread " + n + " with a few words more"},
        {"sender_id", "u" + std::to_string(i % 7)},
        {"composite_avatar", "http://h/composite?id=" + n},
        {"sender", {{"id", "u" + std::to_string(i % 7)}, {"name", "li"}, {"screen_name", "Li"},
                    {"profile_image_url", "http://h/avatar?id=" + n}}},
        {"recipient", {{"id", "me"}, {"name", "me"}, {"screen_name", "Me"}}},
    };
    // 17 of the 50 threads carry pictures and 13 an attachment; the five whose index divides by 12
    // carry both, and the rest have neither key.
    if (i % 3 == 0) last["pictures"] = platform::Value::array({{{"fileId", "p" + n}}, {{"fileId", "q" + n}}});
    if (i % 4 == 0) last["attachment"] = platform::Value::array({{{"fileName", "voice.amr"}}});
    list.push_back({
        {"id", "t" + n},
        {"subject", "subject " + n},
        {"create_at", "Tue Nov 14 10:13:20 +0800 2023"},
        {"update_at", "Tue Nov 14 10:13:20.250 +0800 2023"},
        {"unread", i % 5},
        {"multi", i % 2 == 0},
        {"participantCount", 2 + i % 4},
        {"participants_photo", photos},
        {"last", last},
    });
  }
  return list.dump();
}

// Item 5, for instance, has an unReadCount of 1 and isNew false; ids and texts change with the
// index too, while the participants, dates and group stay the same throughout.
std::string inboxPage() {
  platform::Value items = platform::Value::array();
  for (int i = 0; i < kCount; ++i) {
    std::string n = std::to_string(i);
    items.push_back({
        {"id", "i" + n},
        {"refUserName", "Li"},
        {"participants", platform::Value::array({"u1", "u2", "u3"})},
        {"networkId", "n1"},
        {"unReadCount", i % 4},
        {"updateTime", "Tue Nov 14 10:13:20.250 +0800 2023"},
        {"isUpdate", true},
        {"isNew", i % 2 == 0},
        {"refId", "s" + n},
        {"latestFeed", {{"content", "a reply to the post number " + n}, {"refId", "s" + n}, {"subtype", "reply"},
                        {"type", "comment"}, {"groupId", "g1"}, {"repliederName", "Wang"}, {"repliederId", "u2"},
                        {"senderUser", {{"id", "u2"}, {"name", "wang"}, {"screen_name", "Wang"}}}}},
        {"type", "comment"},
        {"participants_photo", platform::Value::array({"http://h/a?id=1", "http://h/a?id=2"})},
        {"isUnRead", true},
        {"groupName", "Team"},
        {"createTime", "Mon Nov 13 09:00:00.000 +0800 2023"},
        {"delete", false},
        {"groupId", "g1"},
        {"refUserId", "u1"},
        {"content", "the post number " + n},
        {"userId", "me"},
    });
  }
  // The total is the number of items built above, so the page describes itself as complete.
  platform::Value page = {{"success", true}, {"total", kCount}, {"items", items}};
  return page.dump();
}

// The static is filled on the first call and returned by reference afterwards, so both thread
// benchmarks read identical bytes without a copy.
const std::string& threads() {
  static const std::string text = threadList();
  return text;
}

const std::string& inbox() {
  static const std::string text = inboxPage();
  return text;
}

void BM_BareJsonReadThreads(benchmark::State& state) {
  for (auto _ : state) {
    auto value = platform::Value::parse(threads());
    benchmark::DoNotOptimize(value);
  }
  // Counts threads rather than pages, 50 per iteration, so the rate reads as threads per second.
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareJsonReadThreads);

void BM_ThreadListIntoThreads(benchmark::State& state) {
  // Made once outside the loop, since parse returns the list and the parser can be used again.
  auto parser = QZBaseParser::parserWithClass<QZDMThreadParser>();
  for (auto _ : state) {
    auto list = parser->parse(platform::Value::parse(threads()));
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ThreadListIntoThreads);

void BM_BareJsonReadInbox(benchmark::State& state) {
  for (auto _ : state) {
    auto value = platform::Value::parse(inbox());
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareJsonReadInbox);

void BM_InboxPageIntoEntries(benchmark::State& state) {
  for (auto _ : state) {
    // This parser leaves its result in its items member, so each iteration takes a new one and
    // starts without the entries of the page before. Its construction and destruction are
    // therefore part of the time.
    QZInboxParser parser;
    parser.parse(platform::Value::parse(inbox()));
    benchmark::DoNotOptimize(parser.items);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InboxPageIntoEntries);

}  // namespace

BENCHMARK_MAIN();
