// The local person search on 50,000 generated persons in the IM store
// (`--persons=N` for another count), one in 20 of them with a long name of 8
// to 32 syllables and one in 20 with a name in Latin letters
// (`--dump=FILE` writes every key tried with its hits, to compare two builds
// of the engine):
// - the engine's build (pinyin trie and the copy of names and phones), with
//   the heap it keeps as a counter;
// - queries typed one key at a time (initials, a whole pinyin, 4 to 11
//   digits, a Chinese character), every keystroke through the engine, beside
//   the plain loop over the same keys (support/PersonSearchReference.h) and
//   the store's LIKE queries that answer a keystroke without the engine;
// - the keys that find the most (the six characters in the most names,
//   short pinyin prefixes), each timed alone: the slowest key's mean;
// - the slowest keys searched for: every key of two letters, runs of one
//   letter up to the longest pinyin, and initials, whole words and prefixes
//   of the persons with the most words (the generator gives one person in
//   50 a name of many syllables) and of a spread of the others, from several
//   start words; each tried once, the slowest then timed alone.
#include "BenchWorld.h"
#include "demo_backend/DemoDataSet.h"
#include "demo_backend/DemoPersonGenerator.h"
#include "ImStoreBenchHome.h"
#include "lorvist/Function/T9/T9.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "support/PersonSearchReference.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

int kPersonSearchBenchPersons = 50000;
const char* kPersonSearchBenchDump = nullptr;
// Harder than the demo company's mix: many first-letter nodes deep down
// (`--long-every=N` gives one person in N a long name).
demo::PersonMix kPersonSearchBenchMix{20, 20, true};

struct PersonSearchBenchData {
  ImStoreBenchHome home;
  std::shared_ptr<JXDataBaseDao> store;
  std::vector<std::shared_ptr<T9SearchPerson>> users;
  std::vector<JXDataBaseDao::SearchableNamePhone> rows;
  // The keystrokes of each kind of query: initials, whole pinyin, digits,
  // Chinese, and the keys with the most hits.
  std::vector<std::vector<std::string>> groups;
  std::vector<std::string> keystrokes;
  bool ok = false;

  PersonSearchBenchData() {
    store = JXDataBaseDao::sharedDatabaseDaoInstance();
    store->setOpenIdEId("bench", "e1");
    demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
    if (!demo.dataSet) return;
    platform::Value persons = demo::generatedPersons((*demo.dataSet)["orgs"], kPersonSearchBenchPersons, kPersonSearchBenchMix);
    std::string path = home.path() + "/data.dat";
    {
      std::ofstream out(path);
      out << "{\"count\":" << persons.size() << "}\n";
      for (const platform::Value& p : persons) out << platform::json::write(p).value_or("{}") << "\n";
    }
    if (store->initializeWithDataFilePathUpdateTime(path, nullptr) != kPersonSearchBenchPersons) return;
    users = store->queryAllUsers();
    rows = store->querySearchableNamesAndPhones(nullptr);
    // Each query typed from its first key to its last.
    const platform::Value& sample = persons[persons.size() / 3];
    const std::string pinyin = platform::text::replace(sample["fullPinyin"].get<std::string>(), " ", "");
    std::string initials;
    for (const std::string& word : platform::text::split(sample["fullPinyin"].get<std::string>(), " "))
      if (!word.empty()) initials += word[0];
    const std::string phone = sample["defaultPhone"].get<std::string>();
    groups.resize(4);
    for (const std::string& query : {initials, std::string("wxm")})
      for (size_t n = 1; n <= query.size(); ++n) groups[0].push_back(query.substr(0, n));
    for (const std::string& query : {pinyin, std::string("zhangwei")})
      for (size_t n = 1; n <= query.size(); ++n) groups[1].push_back(query.substr(0, n));
    for (size_t n = 4; n <= phone.size() && n <= 11; ++n) groups[2].push_back(phone.substr(0, n));
    for (const std::string& hanzi : {std::string("张"), std::string("王"), std::string("欧阳")}) groups[3].push_back(hanzi);
    for (const auto& g : groups) keystrokes.insert(keystrokes.end(), g.begin(), g.end());
    // The characters in the most names (each of them a key that finds
    // every such name), and pinyin prefixes that many names share.
    std::map<char32_t, int> characters;
    for (const auto& row : rows)
      if (row.name) {
        std::u32string seen = platform::text::codePoints(*row.name);
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (char32_t c : seen) ++characters[c];
      }
    std::vector<std::pair<int, char32_t>> commonest;
    for (const auto& [c, n] : characters) commonest.emplace_back(n, c);
    std::sort(commonest.begin(), commonest.end(), std::greater<>());
    groups.emplace_back();
    for (size_t i = 0; i < commonest.size() && i < 6; ++i) groups[4].push_back(platform::text::fromCodePoint(commonest[i].second));
    for (const char* prefix : {"zh", "zha", "zhan", "zhans", "wa", "li", "ch"}) groups[4].push_back(prefix);
    candidates = slowKeyCandidates();
    ok = users.size() == static_cast<size_t>(kPersonSearchBenchPersons) && !keystrokes.empty();
  }

  // The keys tried in the search for the slowest ones.
  std::vector<std::string> candidates;

  std::vector<std::string> slowKeyCandidates() const {
    std::vector<std::string> out = keystrokes;
    out.insert(out.end(), groups[4].begin(), groups[4].end());
    for (char a = 'a'; a <= 'z'; ++a)
      for (char b = 'a'; b <= 'z'; ++b) out.push_back(std::string{a, b});
    size_t longest = 0;
    for (const auto& user : users) {
      size_t letters = 0;
      for (const auto& word : user->fullPinyins()) letters += word.size();
      longest = std::max(longest, letters);
    }
    for (char a = 'a'; a <= 'z'; ++a)
      for (size_t n = 3; n <= longest + 1; n = n < 8 ? n + 1 : n * 3 / 2) out.push_back(std::string(n, a));
    // The persons with the most words, and a spread of all of them.
    std::vector<size_t> order(users.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return users[a]->fullPinyins().size() > users[b]->fullPinyins().size(); });
    std::vector<size_t> chosen(order.begin(), order.begin() + std::min<size_t>(order.size(), 16));
    for (size_t i = 0; i < 16 && !users.empty(); ++i) chosen.push_back(i * users.size() / 16);
    for (size_t index : chosen) {
      const auto& words = users[index]->fullPinyins();
      for (size_t start = 0; start < words.size() && start < 12; start += start < 2 ? 1 : 3) {
        std::string initials, pinyin, wordThenInitials = words[start];
        for (size_t w = start; w < words.size() && initials.size() < 24; ++w) {
          if (words[w].empty()) continue;
          initials += words[w][0];
          if (initials.size() >= 2) out.push_back(initials);
          if (w > start) {
            wordThenInitials += words[w][0];
            out.push_back(wordThenInitials);
          }
        }
        for (size_t w = start; w < words.size() && pinyin.size() < 48; ++w) pinyin += words[w];
        for (size_t n = 2; n <= pinyin.size(); ++n) out.push_back(pinyin.substr(0, n));
      }
    }
    // Case shares an index: one spelling of each key is enough.
    for (std::string& key : out)
      if (key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
        key = platform::text::lowercase(key);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
};

PersonSearchBenchData& personSearchBenchData() {
  PersonSearchBenchData& data = bench_world::held<PersonSearchBenchData>();
  data.home.use();
  return data;
}

size_t personSearchBenchHeap() { return mallinfo2().uordblks; }

// The heap the last build kept, printed once more when the program closes.
size_t personSearchBenchKeptHeap = 0;

void BM_EngineBuild(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  for (auto _ : state) {
    const size_t before = personSearchBenchHeap();
    auto engine = std::make_shared<T9>();
    engine->initTrie();
    state.PauseTiming();
    personSearchBenchKeptHeap = personSearchBenchHeap() - before;
    if (engine->personTotalCount() != kPersonSearchBenchPersons) state.SkipWithError("short index");
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["heap_MB"] = static_cast<double>(personSearchBenchKeptHeap) / (1024.0 * 1024.0);
}

std::shared_ptr<T9> personSearchBenchEngine() {
  static std::shared_ptr<T9> engine = [] {
    auto e = std::make_shared<T9>();
    e->initTrie();
    return e;
  }();
  return engine;
}

// The thread's CPU seconds: a key's own cost, whatever else the machine runs.
double personSearchBenchCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The slowest of the candidate keys: each searched once, the slowest 24 of
// them three times more, and the 12 of them with the highest median kept.
const std::vector<std::string>& personSearchBenchWorstKeys(const PersonSearchBenchData& data) {
  static const std::vector<std::string> worst = [&] {
    auto engine = personSearchBenchEngine();
    auto timed = [&](const std::string& key) {
      const double started = personSearchBenchCpuSeconds();
      benchmark::DoNotOptimize(engine->search(key).size());
      return personSearchBenchCpuSeconds() - started;
    };
    std::vector<std::pair<double, std::string>> once;
    for (const std::string& key : data.candidates) once.emplace_back(timed(key), key);
    std::sort(once.begin(), once.end(), std::greater<>());
    once.resize(std::min<size_t>(once.size(), 24));
    for (auto& [seconds, key] : once) {
      double runs[4] = {seconds, timed(key), timed(key), timed(key)};
      std::sort(runs, runs + 4);
      seconds = (runs[1] + runs[2]) / 2;
    }
    std::sort(once.begin(), once.end(), std::greater<>());
    std::vector<std::string> keys;
    for (size_t i = 0; i < once.size() && i < 12; ++i) keys.push_back(once[i].second);
    std::fprintf(stderr, "slowest of %zu candidate keys searched for:", data.candidates.size());
    for (const auto& key : keys) std::fprintf(stderr, " \"%s\"", key.c_str());
    std::fprintf(stderr, "\n");
    return keys;
  }();
  return worst;
}

// The keystrokes of the group the benchmark's argument names (4: all of the
// first four, 5: the keys with the most hits, 6: the slowest keys searched for).
const std::vector<std::string>& personSearchBenchKeys(const PersonSearchBenchData& data, int64_t group) {
  if (group == 6) return personSearchBenchWorstKeys(data);
  if (group == 5) return data.groups[4];
  return group >= 0 && group < 4 ? data.groups[static_cast<size_t>(group)] : data.keystrokes;
}

// Seconds per keystroke (shown in the benchmark's time unit as a rate inverted).
void personSearchBenchPerKeystroke(benchmark::State& state, size_t keystrokes) {
  state.counters["keystroke"] = benchmark::Counter(static_cast<double>(keystrokes),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keystrokes));
}

void BM_EngineKeystrokes(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  auto engine = personSearchBenchEngine();
  const auto& keys = personSearchBenchKeys(data, state.range(0));
  size_t hits = 0;
  for (auto _ : state)
    for (const std::string& key : keys) hits += engine->search(key).size();
  if (hits == 0) state.SkipWithError("no hits");
  personSearchBenchPerKeystroke(state, keys.size());
}

// Every key of every group timed alone (thread CPU time); the counters give
// the slowest key's mean (and its hits), the key itself is printed.
void BM_EngineSlowestKey(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  auto engine = personSearchBenchEngine();
  std::vector<std::string> keys = data.keystrokes;
  keys.insert(keys.end(), data.groups[4].begin(), data.groups[4].end());
  const auto& worst = personSearchBenchWorstKeys(data);
  keys.insert(keys.end(), worst.begin(), worst.end());
  std::vector<double> total(keys.size(), 0.0);
  std::vector<size_t> hits(keys.size(), 0);
  for (auto _ : state)
    for (size_t k = 0; k < keys.size(); ++k) {
      const double started = personSearchBenchCpuSeconds();
      hits[k] = engine->search(keys[k]).size();
      total[k] += personSearchBenchCpuSeconds() - started;
    }
  size_t slowest = 0;
  for (size_t k = 1; k < keys.size(); ++k)
    if (total[k] > total[slowest]) slowest = k;
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["max_key_ms"] = total[slowest] / runs * 1000.0;
  state.counters["max_key_hits"] = static_cast<double>(hits[slowest]);
  std::vector<size_t> ranked(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) ranked[k] = k;
  std::sort(ranked.begin(), ranked.end(), [&](size_t a, size_t b) { return total[a] > total[b]; });
  std::string line = "slowest keys:";
  for (size_t i = 0; i < ranked.size() && i < 6; ++i) {
    char part[160];
    std::snprintf(part, sizeof part, " \"%s\" %.3f ms (%zu hits)", keys[ranked[i]].c_str(), total[ranked[i]] / runs * 1000.0,
                  hits[ranked[i]]);
    line += part;
  }
  // And the keys that find the most, whatever they cost.
  std::sort(ranked.begin(), ranked.end(), [&](size_t a, size_t b) { return hits[a] > hits[b]; });
  ranked.erase(std::unique(ranked.begin(), ranked.end(), [&](size_t a, size_t b) { return keys[a] == keys[b]; }), ranked.end());
  line += "; most hits:";
  for (size_t i = 0; i < ranked.size() && i < 4; ++i) {
    char part[160];
    std::snprintf(part, sizeof part, " \"%s\" %.3f ms (%zu hits)", keys[ranked[i]].c_str(), total[ranked[i]] / runs * 1000.0,
                  hits[ranked[i]]);
    line += part;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  personSearchBenchPerKeystroke(state, keys.size());
}

void BM_PlainLoopKeystrokes(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  const auto& keys = personSearchBenchKeys(data, state.range(0));
  size_t hits = 0;
  for (auto _ : state)
    for (const std::string& key : keys) {
      switch (T9::calcSearchType(key)) {
        case T9::kPinyin:
          hits += person_search_reference::pinyin(data.users, key).size();
          break;
        case T9::kPhoneNumber:
          hits += person_search_reference::names(data.rows, key).size();
          if (key.size() > 3) hits += person_search_reference::phones(data.rows, key).size();
          break;
        default:
          hits += person_search_reference::names(data.rows, key).size();
      }
    }
  if (hits == 0) state.SkipWithError("no hits");
  personSearchBenchPerKeystroke(state, keys.size());
}

void BM_StoreLikeKeystrokes(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  const auto& keys = personSearchBenchKeys(data, state.range(0));
  size_t hits = 0;
  for (auto _ : state)
    for (const std::string& key : keys) {
      hits += data.store->queryUsersWithName(key).size();
      if (T9::calcSearchType(key) == T9::kPhoneNumber && key.size() > 3) hits += data.store->queryUsersWithPhoneNumber(key).size();
    }
  // Letters find no Chinese name by LIKE: no hits is an answer here.
  benchmark::DoNotOptimize(hits);
  personSearchBenchPerKeystroke(state, keys.size());
}

}  // namespace

BENCHMARK(BM_EngineBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
// Arguments: 0 initials, 1 whole pinyin, 2 digits, 3 Chinese, 4 all of them, 5 the keys with the most hits,
// 6 the slowest keys searched for.
BENCHMARK(BM_EngineKeystrokes)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSlowestKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopKeystrokes)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreLikeKeystrokes)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// Every candidate key and keystroke with its hits (person, kind, weight,
// letters per word) in the engine's order: the same file from two builds
// means the same answers in the same order.
void personSearchBenchDump(const char* path) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) return;
  auto engine = personSearchBenchEngine();
  std::vector<std::string> keys = data.candidates;
  keys.insert(keys.end(), data.keystrokes.begin(), data.keystrokes.end());
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::ofstream out(path);
  for (const std::string& key : keys) {
    std::vector<std::string> lines;
    for (const auto& hit : engine->search(key)) {
      std::string line = std::to_string(hit->userId()) + " " + std::to_string(hit->type()) + " " +
                         std::to_string(hit->weight()) + " [";
      for (int m : hit->matchLength()) line += std::to_string(m) + ",";
      lines.push_back(line + "]");
    }
    out << key << "\t" << lines.size() << "\n";
    for (const auto& line : lines) out << "  " << line << "\n";
  }
  std::fprintf(stderr, "%zu keys and their hits written to %s\n", keys.size(), path);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc;) {
    if (std::strncmp(argv[i], "--persons=", 10) == 0) kPersonSearchBenchPersons = std::max(1, std::atoi(argv[i] + 10));
    else if (std::strncmp(argv[i], "--dump=", 7) == 0) kPersonSearchBenchDump = argv[i] + 7;
    else if (std::strncmp(argv[i], "--long-every=", 13) == 0)
      kPersonSearchBenchMix.longNameEvery = static_cast<unsigned>(std::max(1, std::atoi(argv[i] + 13)));
    else {
      ++i;
      continue;
    }
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
  }
  if (kPersonSearchBenchDump) {
    personSearchBenchDump(kPersonSearchBenchDump);
    bench_world::endAll();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  bench_world::endAll();
  benchmark::Shutdown();
  std::fprintf(stderr, "engine heap kept after a build of %d persons: %.1f MB\n", kPersonSearchBenchPersons,
               static_cast<double>(personSearchBenchKeptHeap) / (1024.0 * 1024.0));
  return 0;
}
