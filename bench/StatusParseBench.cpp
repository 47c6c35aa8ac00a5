// A 100-status timeline answer parsed into records, beside nlohmann-json
// alone reading the same bytes.
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "platform/core/Json.h"

#include <benchmark/benchmark.h>

namespace {

std::string timelineAnswer() {
  platform::Value list = platform::Value::array();
  for (int i = 0; i < 100; ++i) {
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
    if (i % 3 == 0)
      s["retweeted_status"] = {{"id", "f" + id}, {"text", "forwarded"}, {"created_at", "Mon Nov 13 09:00:00 +0800 2023"},
                               {"user", {{"id", "u99"}, {"name", "wang"}}}};
    if (i % 5 == 0)
      s["msgExtra"] = {{"id", "e" + id}, {"type", "vote"}, {"refId", "v" + id}, {"properties", {{"content", "pick"}}}};
    list.push_back(std::move(s));
  }
  return list.dump();
}

const std::string& answer() {
  static const std::string text = timelineAnswer();
  return text;
}

void BM_BareJsonRead(benchmark::State& state) {
  for (auto _ : state) {
    auto value = platform::Value::parse(answer());
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BareJsonRead);

void BM_TimelineIntoStatuses(benchmark::State& state) {
  auto parser = QZBaseParser::parserWithClass<QZStatusParser>();
  for (auto _ : state) {
    auto statuses = parser->parseAsStatusesType(platform::Value::parse(answer()), 0);
    benchmark::DoNotOptimize(statuses);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TimelineIntoStatuses);

}  // namespace

BENCHMARK_MAIN();
