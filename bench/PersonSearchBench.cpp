// The local person search on 50,000 generated persons in the IM store:
// - the engine's build (pinyin trie and the copy of names and phones), with
//   the heap it keeps as a counter;
// - queries typed one key at a time (initials, a whole pinyin, 4 to 11
//   digits, a Chinese character), every keystroke through the engine, beside
//   the plain loop over the same keys (support/PersonSearchReference.h) and
//   the store's LIKE queries that answer a keystroke without the engine.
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

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPersonSearchBenchPersons = 50000;

struct PersonSearchBenchData {
  ImStoreBenchHome home;
  std::shared_ptr<JXDataBaseDao> store;
  std::vector<std::shared_ptr<T9SearchPerson>> users;
  std::vector<JXDataBaseDao::SearchableNamePhone> rows;
  std::vector<std::string> keystrokes;
  bool ok = false;

  PersonSearchBenchData() {
    store = JXDataBaseDao::sharedDatabaseDaoInstance();
    store->setOpenIdEId("bench", "e1");
    demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
    if (!demo.dataSet) return;
    platform::Value persons = demo::generatedPersons((*demo.dataSet)["orgs"], kPersonSearchBenchPersons);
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
    for (const std::string& query : {initials, pinyin, std::string("zhang"), std::string("wxm")})
      for (size_t n = 1; n <= query.size(); ++n) keystrokes.push_back(query.substr(0, n));
    for (size_t n = 4; n <= phone.size() && n <= 11; ++n) keystrokes.push_back(phone.substr(0, n));
    for (const std::string& hanzi : {std::string("张"), std::string("王"), std::string("欧阳")})
      keystrokes.push_back(hanzi);
    ok = users.size() == static_cast<size_t>(kPersonSearchBenchPersons) && !keystrokes.empty();
  }
};

PersonSearchBenchData& personSearchBenchData() {
  static PersonSearchBenchData data;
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

void personSearchBenchPerKeystroke(benchmark::State& state, size_t keystrokes) {
  state.counters["per_keystroke_us"] = benchmark::Counter(
      static_cast<double>(keystrokes) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keystrokes));
}

void BM_EngineKeystrokes(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  auto engine = personSearchBenchEngine();
  size_t hits = 0;
  for (auto _ : state)
    for (const std::string& key : data.keystrokes) hits += engine->search(key).size();
  if (hits == 0) state.SkipWithError("no hits");
  personSearchBenchPerKeystroke(state, data.keystrokes.size());
}

void BM_PlainLoopKeystrokes(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  size_t hits = 0;
  for (auto _ : state)
    for (const std::string& key : data.keystrokes) {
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
  personSearchBenchPerKeystroke(state, data.keystrokes.size());
}

void BM_StoreLikeKeystrokes(benchmark::State& state) {
  PersonSearchBenchData& data = personSearchBenchData();
  if (!data.ok) state.SkipWithError("persons not loaded");
  size_t hits = 0;
  for (auto _ : state)
    for (const std::string& key : data.keystrokes) {
      hits += data.store->queryUsersWithName(key).size();
      if (T9::calcSearchType(key) == T9::kPhoneNumber && key.size() > 3) hits += data.store->queryUsersWithPhoneNumber(key).size();
    }
  if (hits == 0) state.SkipWithError("no hits");
  personSearchBenchPerKeystroke(state, data.keystrokes.size());
}

}  // namespace

BENCHMARK(BM_EngineBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EngineKeystrokes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopKeystrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLikeKeystrokes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fprintf(stderr, "engine heap kept after a build of %d persons: %.1f MB\n", kPersonSearchBenchPersons,
               static_cast<double>(personSearchBenchKeptHeap) / (1024.0 * 1024.0));
  return 0;
}
