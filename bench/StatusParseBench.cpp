// A timeline answer of 25 to 1,600 statuses parsed into records, beside the
// bare JSON read of the same bytes at each size.
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "platform/core/Json.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Builds the JSON text of an array of `count` statuses. Everything derives from the index, so a
// given count yields the same content on every run. Authors repeat every ten statuses (3 and 13
// are both u3), while the avatar address, picture and id differ for each.
std::string timelineAnswer(int count) {
  platform::Value list = platform::Value::array();
  for (int i = 0; i < count; ++i) {
    std::string id = "s" + std::to_string(i);
    platform::Value s = {
        {"id", id},
        {"text", "status text number " + std::to_string(i) + " with a little more to read"},
        {"source", "web"},
        {"group_id", "g1"},
        {"group_Name", "Team"},
        {"created_at", "Tue Nov 14 10:13:20 +0800 2023"},
        {"update_at", "Tue Nov 14 10:13:20.250 +0800 2023"},
        {"favorited", false},
        {"liked", i % 2 == 0},
        {"like_count", i},
        {"reply_count", i * 2},
        {"user", {{"id", "u" + std::to_string(i % 10)}, {"name", "li"}, {"screen_name", "Li"},
                  {"profile_image_url", "http://h/avatar?id=" + std::to_string(i)}}},
        {"pictures", platform::Value::array({{{"fileId", "p" + id}, {"thumbnail_pic", "http://h/t/" + id},
                                              {"bmiddle_pic", "http://h/m/" + id}, {"original_pic", "http://h/o/" + id}}})},
    };
    // Optional parts fall on different strides so that the statuses vary in shape: of 25, nine
    // carry a forwarded status, five a vote, and two (0 and 15) both.
    if (i % 3 == 0)
      s["retweeted_status"] = {{"id", "f" + id}, {"text", "forwarded"}, {"created_at", "Mon Nov 13 09:00:00 +0800 2023"},
                               {"user", {{"id", "u99"}, {"name", "wang"}}}};
    if (i % 5 == 0)
      s["msgExtra"] = {{"id", "e" + id}, {"type", "vote"}, {"refId", "v" + id}, {"properties", {{"content", "pick"}}}};
    list.push_back(std::move(s));
  }
  return *platform::json::write(list);
}

// Keeps one text per size, so both benchmarks read the same bytes and repeated calls by the
// library don't rebuild them. The returned reference stays valid as other sizes are added, because
// std::map doesn't move its elements.
const std::string& answer(int count) {
  static std::map<int, std::string> texts;
  auto& text = texts[count];
  if (text.empty()) text = timelineAnswer(count);
  return text;
}

void BM_BareJsonRead(benchmark::State& state) {
  const auto& text = answer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto value = platform::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  // Counts statuses, not passes, so rates compare across sizes: 10 passes over 400 are 4,000
  // items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareJsonRead)->Arg(25)->Arg(100)->Arg(400)->Arg(1600);

void BM_TimelineIntoStatuses(benchmark::State& state) {
  const auto& text = answer(static_cast<int>(state.range(0)));
  auto parser = QZBaseParser::parserWithClass<QZStatusParser>();
  for (auto _ : state) {
    // The JSON read is inside the timed loop here too, so the time beyond BM_BareJsonRead at the
    // same size is the cost of making the records.
    auto statuses = parser->parseAsStatusesType(*platform::json::parse(text), 0);
    benchmark::DoNotOptimize(statuses);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TimelineIntoStatuses)->Arg(25)->Arg(100)->Arg(400)->Arg(1600);

}  // namespace

BENCHMARK_MAIN();
