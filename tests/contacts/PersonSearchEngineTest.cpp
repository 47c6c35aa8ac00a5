/*
 * Checks which persons a search by name, pinyin or phone number finds, and with what rank and
 * weight. Each test loads persons into a fresh store, searches through the shared engine and
 * compares the hits with fixed numbers or with plain reference scans. The engine keeps an index of
 * its own beside the store, so some tests write to the store or reload the index between searches
 * and look at what is answered meanwhile. The gate that holds a search back until the first
 * download is done is tested here as well.
 */
#include "PersonSearchFixture.h"

#include "demo_backend/DemoDataSet.h"
#include "demo_backend/DemoPersonGenerator.h"
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Function/T9/Trie/T9Trie.h"
#include "lorvist/Utils/JXSetting.h"
#include "module/JXInitializationManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "support/PersonSearchReference.h"
#include "support/RunLoopDriving.h"

#include <atomic>
#include <map>
#include <thread>

using platform::Value;
namespace ref = person_search_reference;

namespace {

// The markup expected around the matched part of a name in highlightName.
const std::string kEngineMarkOpen = "<font color=\"#06A3EC\">";
const std::string kEngineMarkClose = "</font>";

class PersonSearchEngineTest : public PersonSearchTest {
 protected:
  void SetUp() override {
    PersonSearchTest::SetUp();
    // The persons are chosen to collide: a2 and a3 share a pinyin, a4 and a5 have digits for a
    // name, and a5's name is also its phone number. a7, with status 0, and JX-1 must not be found,
    // which leaves 6 of the 8 in the engine's count.
    loadPersons(Value::array({person("a1", "王小明", "wang xiao ming", "13800000001"),
                              person("a2", "张三", "zhang san", "13800000002"),
                              person("a3", "章三", "zhang san", "13900110003"),
                              person("a4", "10086", "", "02000000004"),
                              person("a5", "13900000009", "yi san", "13900000009"),
                              person("a6", "欧阳修", "ou yang xiu", "13800000006"),
                              person("a7", "离职者", "li zhi zhe", "13800000007", 0),
                              person("JX-1", "服务号", "fu wu hao", "13800000008")}));
    engine_ = T9::sharedInstance();
  }
  // Keeps the order of the hits, so comparing the result also checks the rank.
  std::vector<int> ids(const std::vector<std::shared_ptr<T9SearchResult>>& hits) {
    std::vector<int> out;
    for (const auto& h : hits) out.push_back(h->userId());
    return out;
  }
  std::shared_ptr<T9> engine_;
};

TEST_F(PersonSearchEngineTest, KindsDecideWhatIsSearched) {
  struct Case {
    std::string input;
    int kind;
    std::vector<std::string> found;  // person ids, in rank order
  };
  // The order of "1390" shows the ranking: a5 holds it in its name and weighs 10000 * 4 / 11 =
  // 3636, while a3 has it only in the phone number and weighs 1. "a1" is a person id, and ids are
  // not searched. "yx" finds a6 although its first word, ou, is passed over.
  for (const Case& c : {Case{"张", T9::kHanzi, {"a2"}}, Case{"zs", T9::kPinyin, {"a3", "a2"}},
                        // Three digits search the names only; four also the phones.
                        Case{"138", T9::kPhoneNumber, {}}, Case{"1390", T9::kPhoneNumber, {"a5", "a3"}},
                        Case{"a1", T9::kMixedNumber, {}}, Case{"1008", T9::kPhoneNumber, {"a4"}},
                        Case{"zhang san", T9::kPinyin, {}}, Case{"yx", T9::kPinyin, {"a6"}},
                        Case{"离职", T9::kHanzi, {}}, Case{"服务", T9::kHanzi, {}}, Case{"", T9::kPhoneNumber, {}},
                        Case{"   ", T9::kPhoneNumber, {}}}) {
    EXPECT_EQ(T9::calcSearchType(c.input), c.kind) << c.input;
    std::vector<int> expected;
    // Row ids are given by the store, so they are looked up. An unknown person gives -1, which no
    // hit should carry, so a bad load fails the comparison.
    for (const auto& id : c.found) expected.push_back(rowIdOf(id));
    EXPECT_EQ(ids(engine_->search(c.input)), expected) << c.input;
  }
  // An empty text counts as a phone number, which is why the empty case above has that kind and
  // still finds nobody.
  EXPECT_TRUE(T9::isPhoneNumber(""));
  EXPECT_FALSE(T9::hasNumber("zs"));
  EXPECT_TRUE(T9::hasHanzi("a张"));
  EXPECT_EQ(engine_->personTotalCount(), 6);
}

TEST_F(PersonSearchEngineTest, NameAndPhoneHitsWeighTheirShare) {
  auto hits = engine_->search("小明");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->type(), T9SearchResult::kNameHit);
  // Start and end of the match, the end not included: 小明 covers characters 1 and 2 of 王小明. Two of
  // three characters give 10000 * 2 / 3 = 6666.
  EXPECT_EQ(hits[0]->matchLength(), (std::vector<int>{1, 3}));
  EXPECT_EQ(hits[0]->weight(), 6666);
  // A hit carries only the row id and the match; the store turns it into a person with the marked
  // name.
  auto shown = dao()->queryPersonWithResult(hits[0]);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->highlightName(), "王" + kEngineMarkOpen + "小明" + kEngineMarkClose);

  auto named = engine_->search("10086");
  ASSERT_EQ(named.size(), 1u);
  // A whole name weighs 10 more than the 10000 of a whole phone number below, so the name comes
  // first when both match.
  EXPECT_EQ(named[0]->weight(), 10010);
  auto mobile = engine_->search("13800000001");
  ASSERT_EQ(mobile.size(), 1u);
  EXPECT_EQ(mobile[0]->type(), T9SearchResult::kPhoneHit);
  EXPECT_EQ(mobile[0]->weight(), 10000);
  // The same person by name and by phone number: listed once, as the name hit.
  auto both = engine_->search("13900000009");
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0]->type(), T9SearchResult::kNameHit);
  EXPECT_EQ(both[0]->weight(), 10010);
  // Four to six digits of a number weigh 1; of a name, their share of it.
  for (const auto& h : engine_->search("0000"))
    EXPECT_EQ(h->weight(), h->type() == T9SearchResult::kPhoneHit ? 1 : 10000 * 4 / 11) << h->userId();
}

TEST_F(PersonSearchEngineTest, EqualPinyinWeightsComeByDescendingRowId) {
  auto hits = engine_->search("zhangsan");
  ASSERT_EQ(hits.size(), 2u);
  // Both persons match the same whole pinyin, so nothing but the row id can order them. Without a
  // fixed rule for ties the list could change from one search to the next.
  EXPECT_EQ(hits[0]->weight(), hits[1]->weight());
  EXPECT_GT(hits[0]->userId(), hits[1]->userId());
}

TEST_F(PersonSearchEngineTest, APersonWrittenLaterIsFoundBeforeTheIndexIsRebuilt) {
  auto p = PersonSimpleDataModel::init();
  p->setPersonId("a9");
  p->setPersonName("赵六");
  p->setFullPinyin("zhao liu");
  p->setDefaultPhone("13712345678");
  p->setStatus(3);
  ASSERT_TRUE(dao()->insertPersonSimple(p));
  // The engine's copy of names and phones is stale now: the store answers.
  EXPECT_EQ(ids(engine_->search("赵六")), std::vector<int>{rowIdOf("a9")});
  // Works for the phone as for the name: both kinds can be answered by a query on the store.
  EXPECT_EQ(ids(engine_->search("12345678")), std::vector<int>{rowIdOf("a9")});
  // Pinyin is answered from the index alone, so the new person stays hidden until reloadData
  // builds it again.
  EXPECT_TRUE(engine_->search("zl").empty());
  engine_->reloadData();
  EXPECT_EQ(ids(engine_->search("zl")), std::vector<int>{rowIdOf("a9")});
  EXPECT_EQ(ids(engine_->search("赵六")), std::vector<int>{rowIdOf("a9")});
}

TEST_F(PersonSearchEngineTest, AReloadOnAnotherThreadNeverShowsHalfAnIndex) {
  // Atomic because the test thread writes it while the other thread reads it.
  std::atomic<bool> stop{false};
  std::thread reloader([&] {
    while (!stop) engine_->reloadData();
  });
  for (int i = 0; i < 300; ++i) {
    // The data stays the same over all reloads, so the counts are fixed: two persons named zhang
    // san and one wang xiao ming. A smaller count would mean a search saw an index still being
    // filled.
    ASSERT_EQ(engine_->search("zs").size(), 2u);
    ASSERT_EQ(engine_->search("wxm").size(), 1u);
  }
  // Must come before join, as the other thread loops until it sees the flag.
  stop = true;
  reloader.join();
}

TEST_F(PersonSearchEngineTest, TheGateWaitsForTheFirstDownloadOnceAndAnswersOnMain) {
  // Ready data: finished at once, no waiting.
  JXSetting::sharedSetting()->t9UpdateTime = "2026-12-01 10:00:00";
  // Waiting is counted apart from finishing: with ready data the first block must not be called at
  // all, not even with false.
  int waited = 0, finished = 0;
  engine_->firstInitialInitFinished([&](bool) { ++waited; }, [&] { ++finished; });
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(finished, 1);

  // Not ready and no download: not waiting, finished.
  JXSetting::sharedSetting()->t9UpdateTime.clear();
  std::vector<bool> waits;
  engine_->firstInitialInitFinished([&](bool w) { waits.push_back(w); }, [&] { ++finished; });
  // Unlike the ready case, the waiting block is called here, with false, and the finish block
  // still runs.
  EXPECT_EQ(waits, std::vector<bool>{false});
  EXPECT_EQ(finished, 2);

  // The first download runs: waiting, and the latest block once the notification comes.
  JXInitializationManager_testing::setFirstInitializing(true);
  int early = 0, late = 0;
  bool onMain = false;
  engine_->firstInitialInitFinished([&](bool w) { waits.push_back(w); }, [&] { ++early; });
  // A second call while the download runs takes the place of the first, so of the two finish
  // blocks only this one may run.
  engine_->firstInitialInitFinished([&](bool w) { waits.push_back(w); }, [&] {
    ++late;
    onMain = platform::dispatch::isMainThread();
  });
  EXPECT_EQ(waits, (std::vector<bool>{false, true, true}));
  // Posted from another thread on purpose, to show that the finish block is moved to the main
  // thread.
  std::thread poster([] {
    platform::NotificationCenter::defaultCenter().postNotification(T9::kInitializationFirstCompletionNotification);
  });
  poster.join();
  // The block reaches the main thread through its queue, so joining the poster is not enough; the
  // loop has to run.
  ASSERT_TRUE(platform::testing::runUntil([&] { return late == 1; }));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(early, 0);
  // Observed once and removed: a second notification calls nothing.
  platform::NotificationCenter::defaultCenter().postNotification(T9::kInitializationFirstCompletionNotification);
  // Lets a block that was wrongly queued again run before the count is checked.
  platform::testing::drainMainQueue();
  EXPECT_EQ(late, 1);
  JXInitializationManager_testing::setFirstInitializing(false);
}

// The engine, a plain loop over the same keys and the store's own queries
// agree on every prefix of every query, on the demo company and 5,000
// made-up persons.
class PersonSearchDifferentialTest : public PersonSearchTest {};

// Three answers are compared for every prefix, as a user typing would produce them. The kind is
// taken from the prefix, not from the whole query, and decides which reference applies.
TEST_F(PersonSearchDifferentialTest, EngineLoopAndStoreAgreeOnEveryPrefix) {
  demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
  ASSERT_TRUE(demo.dataSet) << demo.error;
  Value persons = (*demo.dataSet)["persons"];
  for (auto& p : demo::generatedPersons((*demo.dataSet)["orgs"], 5000)) persons.push_back(p);
  loadPersons(persons);
  auto engine = T9::sharedInstance();
  auto users = dao()->queryAllUsers();
  auto rows = dao()->querySearchableNamesAndPhones(nullptr);
  // The made-up persons alone cannot exceed 5,000, so this also proves that the demo company was
  // loaded.
  ASSERT_GT(users.size(), 5000u);

  std::vector<std::string> queries = {"zhangwei", "linxiaoming", "ouyangwei", "sima", "chenjianguo", "zsf",
                                      "wangfang", "lixm", "zhugeyu", "shangguanhao", "13800000001",
                                      "13900004999", "0000123", "张伟", "王小", "欧阳", "a1", "ZhangWei"};
  // The person of the most words (a name written out sound by sound): its
  // initials, and its pinyin from a later word on, where many readings open.
  std::vector<std::string> longest;
  for (const auto& user : users)
    if (user->fullPinyins().size() > longest.size()) longest = user->fullPinyins();
  // The initials below read 14 words by index, so a shorter pinyin must stop the test here.
  ASSERT_GE(longest.size(), 16u);
  std::string initials, later;
  for (size_t w = 0; w < 14; ++w) initials += longest[w][0];
  // Starts at the fourth word and adds whole words until 18 letters are reached; the last word may
  // run past that.
  for (size_t w = 3; w < longest.size() && later.size() < 18; ++w) later += longest[w];
  queries.insert(queries.end(), {initials, later, "zs", "sm", "ZhAns"});
  size_t compared = 0, found = 0;
  for (const auto& q : queries) {
    std::u16string units = platform::text::toUtf16(q);
    // Cut by UTF-16 units. The queries hold no character of two units, so no prefix ends in the
    // middle of one.
    for (size_t n = 1; n <= units.size(); ++n) {
      std::string prefix = platform::text::fromUtf16(units.substr(0, n));
      auto got = ref::of(engine->search(prefix));
      std::vector<ref::Hit> loop, store;
      switch (T9::calcSearchType(prefix)) {
        case T9::kPinyin:
          loop = ref::pinyin(users, prefix);
          // There is no store query for pinyin here, so the second comparison only repeats the
          // first.
          store = loop;
          break;
        case T9::kPhoneNumber: {
          loop = ref::names(rows, prefix);
          store = ref::of(dao()->queryUsersWithName(prefix));
          // The limit of the engine: up to three digits look at names only, from four on the
          // phones are added.
          if (platform::text::length16(prefix) > 3) {
            // A copy of the name hits taken before any phone hit is added. A person found both
            // ways is kept once, as the name hit, and the phone hits are checked against names
            // alone.
            auto named = loop;
            for (const auto& h : ref::phones(rows, prefix))
              if (std::none_of(named.begin(), named.end(), [&](const ref::Hit& n) { return n.userId == h.userId; }))
                loop.push_back(h);
            for (const auto& h : ref::of(dao()->queryUsersWithPhoneNumber(prefix)))
              if (std::none_of(named.begin(), named.end(), [&](const ref::Hit& n) { return n.userId == h.userId; }))
                store.push_back(h);
            // The phone hits were appended behind the names, so both lists are sorted again into
            // one ranking.
            std::sort(loop.begin(), loop.end());
            std::sort(store.begin(), store.end());
          }
          break;
        }
        default:
          // Chinese characters and mixed input search the names only.
          loop = ref::names(rows, prefix);
          store = ref::of(dao()->queryUsersWithName(prefix));
      }
      EXPECT_EQ(got, loop) << prefix;
      EXPECT_EQ(got, store) << prefix;
      ++compared;
      found += got.size();
    }
  }
  // Lower bounds on the work done: three answers that are all empty would agree too, and prove
  // nothing.
  EXPECT_GT(compared, 100u);
  EXPECT_GT(found, 1000u);
}

// A single character finds every name that holds it: the engine answers
// from where each name first holds it, and must rank, place and weigh the
// hits exactly as a scan of the rows does. Names with a character of two
// units before it, the character twice, a name longer than the places kept,
// digits and signs among the characters.
TEST_F(PersonSearchDifferentialTest, SingleCharactersRankAsTheRowsScannedInOrder) {
  demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
  ASSERT_TRUE(demo.dataSet) << demo.error;
  Value persons = demo::generatedPersons((*demo.dataSet)["orgs"], 3000, {7, 11, true});
  std::string giant;
  for (int i = 0; i < 70000; ++i) giant += "阿";
  // In x1 and x8 the character before 林 takes two units, so 林 starts at 2 instead of 1. In x4 it
  // stands behind 70000 others, in x5 in front of them, which tests the place and the share of the
  // name at both ends.
  for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{
           {"x1", "\xF0\x9F\x98\x80林"}, {"x2", "林林"}, {"x3", "小林林"}, {"x4", giant + "林"}, {"x5", "林" + giant},
           {"x6", "林-1号"}, {"x7", "1号林"}, {"x8", "\xF0\xA0\x80\x80林\xF0\xA0\x80\x80"}})
    persons.push_back(person(id, name, "lin", "13000000000"));
  loadPersons(persons);
  auto engine = T9::sharedInstance();
  auto rows = dao()->querySearchableNamesAndPhones(nullptr);
  // Keyed by code point, so each character is searched once however many names hold it, and one of
  // two units stays whole.
  std::map<char32_t, int> characters;
  for (const auto& row : rows)
    if (row.name)
      for (char32_t c : platform::text::codePoints(*row.name)) ++characters[c];
  ASSERT_GT(characters.size(), 100u);
  size_t found = 0;
  for (const auto& [c, n] : characters) {
    const std::string key = platform::text::fromCodePoint(c);
    // Letters are looked up as pinyin, so a scan of the names is no reference for them.
    if (T9::calcSearchType(key) == T9::kPinyin) continue;
    const auto got = ref::ranked(engine->search(key));
    ASSERT_EQ(got, ref::namesRanked(rows, key)) << key;
    found += got.size();
  }
  EXPECT_GT(found, 10000u);
}

}  // namespace
