// Entity extraction runs for every message bubble and feed cell shown, and
// the length count on every keystroke of the post editor.
#include "foundation/TwitterText.h"
#include "platform/core/Regex.h"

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

// A hostile text: a run of `n` letters and an at sign, the case whose cost
// grew with the square of the run.
std::string letterRun(int64_t n) { return std::string(static_cast<size_t>(n), 'a') + "@"; }

void BM_EntitiesInLetterRun(benchmark::State& state) {
  std::string text = letterRun(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TwitterText::entitiesInText(text));
}
BENCHMARK(BM_EntitiesInLetterRun)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The bare anchor: the e-mail pattern alone, as ICU scans it over the whole
// text, without the bounds and the time limit.
void BM_BareEmailPatternInLetterRun(benchmark::State& state) {
  auto email = platform::text::Regex::make(R"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)",
                                           platform::text::Regex::kCaseInsensitive);
  std::u16string text = platform::text::toUtf16(letterRun(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(email->matches(std::u16string_view(text)));
}
BENCHMARK(BM_BareEmailPatternInLetterRun)->Arg(3000)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The link search over a run of `n` letters and a ".", Latin and Chinese:
// the case whose cost grew with the square of the run.
void BM_UrlsInLetterRunAndDot(benchmark::State& state) {
  std::string text;
  const char* letter = state.range(1) ? "\xE4\xB8\xAD" : "a";  // 中
  for (int64_t i = 0; i < state.range(0); ++i) text += letter;
  text += ".";
  for (auto _ : state) benchmark::DoNotOptimize(TwitterText::URLsInText(text));
}
BENCHMARK(BM_UrlsInLetterRunAndDot)
    ->Args({2500, 0})->Args({10000, 0})->Args({40000, 0})
    ->Args({2500, 1})->Args({10000, 1})->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

// The bare anchor: one pass over the same text, as the e-mail scan makes.
void BM_BareFindOverLetterRun(benchmark::State& state) {
  std::u16string text(static_cast<size_t>(state.range(0)), u'a');
  text += u'.';
  for (auto _ : state) benchmark::DoNotOptimize(text.find(u'@'));
}
BENCHMARK(BM_BareFindOverLetterRun)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
