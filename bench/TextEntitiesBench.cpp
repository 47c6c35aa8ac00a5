// Entity extraction runs for every message bubble and feed cell shown, and
// the length count on every keystroke of the post editor.
#include "foundation/TwitterText.h"

#include <benchmark/benchmark.h>

namespace {

const std::string kPost =
    "\xE4\xBB\x8A\xE5\xA4\xA9\xE4\xB8\x8B\xE5\x8D\x88\xE5\xBC\x80\xE4\xBC\x9A #\xE5\x91\xA8\xE6\x8A\xA5# "
    "@\xE5\xBC\xA0\xE4\xB8\x89 \xE8\xAF\xB7\xE7\x9C\x8B http://example.com/a/b?c=1 \xE5\x92\x8C www.example.cn/x "
    "\xE8\x81\x94\xE7\xB3\xBB a.b@example.com \xF0\x9F\x98\x80 $ab";

void BM_EntitiesInText(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += kPost + "\n";
  for (auto _ : state) benchmark::DoNotOptimize(TwitterText::entitiesInText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EntitiesInText)->Arg(1)->Arg(8);

void BM_TweetLength(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TwitterText::tweetLength(kPost));
}
BENCHMARK(BM_TweetLength);

}  // namespace

BENCHMARK_MAIN();
