// One object of 80,000 keys (about 1 MB) read by our reader, beside
// nlohmann-json's own object type reading the same bytes.
#include "platform/core/Json.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

// Both readers parse the same text, which wideObject builds once and hands out by reference, so
// their byte rates compare directly; the last benchmark times key lookup in an object parsed
// beforehand.
constexpr int kKeys = 80000;

const std::string& wideObject() {
  static const std::string text = [] {
    std::string out = "{";
    for (int i = 0; i < kKeys; ++i) {
      if (i) out += ',';
      // The multiplier scatters the keys out of order: 126 gives 997794, 127 gives 5710. They stay
      // distinct because 1000003 is prime and larger than kKeys. The product peaks at 633,512,081,
      // which fits an int; past about 271,000 keys it would overflow.
      out += "\"member-" + std::to_string(i * 7919 % 1000003) + "\":" + std::to_string(i);
    }
    return out + "}";
  }();
  return text;
}

void BM_BareNlohmannParse(benchmark::State& state) {
  for (auto _ : state) {
    auto value = nlohmann::json::parse(wideObject());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wideObject().size()));
}
BENCHMARK(BM_BareNlohmannParse)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
  for (auto _ : state) {
    auto value = platform::json::parse(wideObject());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wideObject().size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

// Every key found once in the parsed object.
void BM_JsonLookupEveryKey(benchmark::State& state) {
  auto value = platform::json::parse(wideObject());
  std::vector<std::string> keys;
  // Keys are copied out first, so the timed loop does lookups alone.
  for (auto it = value->begin(); it != value->end(); ++it) keys.push_back(it.key());
  for (auto _ : state) {
    size_t found = 0;
    for (const auto& k : keys) found += platform::find(*value, k) != nullptr;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_JsonLookupEveryKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
