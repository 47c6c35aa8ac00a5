/*
 * Runs the person queries and writers of the store against real tables, from single rows to
 * weighted search hits. Tests build persons with a helper, store them through add or a special
 * writer, and sometimes change columns by SQL to reach values the model would not write. Results
 * are mostly compared as lists of person ids. The search tests at the end follow one path: typed
 * text gives hits with a row id, a range and a weight, and such a hit is then turned into a person
 * with highlighted fields.
 */
#include "ImStoreFixture.h"

#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist_common/net/PersonDataModel.h"

#include <algorithm>

using Persons = JXDataBaseDao::Persons;

namespace {

// The default status 1 has bit 0 set, which makes the person valid for the filtered queries. The
// oid stays unset unless a test gives one.
std::shared_ptr<PersonSimpleDataModel> dataBaseDaoPersonsTestPerson(const std::string& id, const std::string& name, int status = 1,
                                              const std::string& dataBaseDaoPersonsTestPhone = "") {
  auto p = PersonSimpleDataModel::init();
  p->setPersonId(id);
  p->setPersonName(name);
  p->setStatus(status);
  p->setDefaultPhone(dataBaseDaoPersonsTestPhone);
  return p;
}

// Sorts by default, so that a test does not depend on row order. Pass false where the order itself
// is being checked.
std::vector<std::string> dataBaseDaoPersonsTestIdsOf(const Persons& persons, bool sorted = true) {
  std::vector<std::string> ids;
  for (const auto& p : persons) ids.push_back(p->personId());
  if (sorted) std::sort(ids.begin(), ids.end());
  return ids;
}

class PersonStoreTest : public ImStoreTest {
 protected:
  void SetUp() override {
    ImStoreTest::SetUp();
    dao_->setOpenIdEId("u1", "e1");
  }
  // ASSERT_TRUE returns only from this method, not from the calling test, which goes on after a
  // failed insert; the id in the message tells which person it was.
  void add(const std::shared_ptr<PersonSimpleDataModel>& p) { ASSERT_TRUE(dao_->insertPersonSimple(p)) << p->personId(); }
  // Row ids are assigned by the database, so tests read them back instead of assuming numbers. The
  // models expose this value as userId.
  int rowId(const std::string& personId) {
    return static_cast<int>(number("SELECT id FROM person_e1 WHERE personId = ?", {personId}));
  }
};

TEST_F(PersonStoreTest, TheWriterRefusesNamelessPersonsAndKeepsTheRowIdOnUpdate) {
  EXPECT_FALSE(dao_->insertPersonSimple(dataBaseDaoPersonsTestPerson("p1", "")));
  EXPECT_FALSE(dao_->insertPersonSimple(nullptr));
  EXPECT_EQ(number("SELECT count(*) FROM person_e1"), 0);
  auto p = dataBaseDaoPersonsTestPerson("p1", "张三", 5, "138-0013 8000");
  p->setOid("oid-1");
  add(p);
  int id = rowId("p1");
  p->setPersonName("张三丰");
  // An unset oid means "not carried" and must not erase the stored "oid-1".
  p->setOid(std::nullopt);
  add(p);
  EXPECT_EQ(rowId("p1"), id);
  auto back = dao_->queryPersonWithPersonId("p1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->personName(), "张三丰");
  EXPECT_EQ(back->defaultPhone(), "13800138000");
  EXPECT_EQ(back->userId(), id);
  // The open id stays when a later write does not carry one, and finds the person.
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->queryPersonWithOids({"oid-1", std::to_string(id)})), std::vector<std::string>{"p1"});

  // The signed-in user's own write keeps the row too, and the fields it does not carry.
  sql("UPDATE person_e1 SET menu = 'm' WHERE personId = 'p1'");
  // The empty name would be refused by insertPersonSimple, but this writer takes it and still
  // brings status 7 into the row.
  auto self = dataBaseDaoPersonsTestPerson("p1", "", 7);
  self->setMenu("m");
  dao_->insertSelfPersonSimple(self);
  EXPECT_EQ(rowId("p1"), id);
  EXPECT_EQ(text("SELECT status FROM person_e1 WHERE personId = 'p1'"), "7");
  EXPECT_EQ(text("SELECT oid FROM person_e1 WHERE personId = 'p1'"), "oid-1");
}

TEST_F(PersonStoreTest, IdListsLookupsAndFlags) {
  add(dataBaseDaoPersonsTestPerson("p1", "a", 1));
  add(dataBaseDaoPersonsTestPerson("p2", "b", 2));
  // The value 2 shows that these flags are not read as "anything but zero": both come back false.
  sql("UPDATE person_e1 SET isAdmin = 2, share = 2 WHERE personId = 'p1'");
  auto loaded = dao_->loadPersons({"p1", "unknown"});
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_FALSE(loaded.at("p1")->isAdmin());
  EXPECT_FALSE(loaded.at("p1")->share());
  EXPECT_TRUE(dao_->loadPersons({}).empty());
  // This query keeps repeats, so the plain and the quoted p1 each give a person, while the unknown
  // x is dropped. The valid query below returns p1 once for a similar list, and leaves out p2
  // because status 2 lacks bit 0.
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->queryPersonWithPersonIds({"p1", "'p1'", "x"}), false), (std::vector<std::string>{"p1", "p1"}));
  // Bit 0 filters; one pair of quotes is stripped.
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->queryValidPersonWithPersonIds({"'p1'", "p2", "p1"})), std::vector<std::string>{"p1"});
  EXPECT_EQ(dao_->queryPersonIdsWithPersonIds({"'p2'"}), std::vector<std::string>{"p2"});
  // Stripping one pair of quotes leaves 'p1' with its inner quotes, which matches no id.
  EXPECT_TRUE(dao_->queryValidPersonWithPersonIds({"''p1''"}).empty());
  // A status update needs no name. It reports false when no row has the id, and status 4 makes p2
  // a favourite while p1 with status 1 is not.
  ASSERT_TRUE(dao_->updatePersonStatus(dataBaseDaoPersonsTestPerson("p2", "", 4)));
  EXPECT_FALSE(dao_->updatePersonStatus(dataBaseDaoPersonsTestPerson("nobody", "", 4)));
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->queryFavPersons()), std::vector<std::string>{"p2"});
}

TEST_F(PersonStoreTest, TheDirectoryLeavesOutSystemExternalAndUnavailablePersons) {
  // Only p1 is an ordinary available person. p0 fails by status, the others by prefix: EXTx shows
  // that no underscore has to follow EXT, and jx-2 that letter case does not matter.
  for (auto& p : {dataBaseDaoPersonsTestPerson("p1", "a", 1), dataBaseDaoPersonsTestPerson("p0", "z", 0), dataBaseDaoPersonsTestPerson("JX-1", "pub", 9), dataBaseDaoPersonsTestPerson("EXT_1", "ext", 1),
                  dataBaseDaoPersonsTestPerson("EXTx", "ext", 1), dataBaseDaoPersonsTestPerson("jx-2", "lower", 1), dataBaseDaoPersonsTestPerson("JX-10000", "service", 0)})
    add(p);
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->queryAllContactPersonsContainPublic(false)), std::vector<std::string>{"p1"});
  // Asking for public persons adds JX-10000 alone, in spite of its status 0, and not the public
  // account JX-1.
  auto withService = dao_->queryAllContactPersonsContainPublic(true);
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(withService), (std::vector<std::string>{"JX-10000", "p1"}));
  for (const auto& p : withService) {
    if (p->personId() == "JX-10000") {
      EXPECT_EQ(p->fullPinyin(), "Y");
    }
  }
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->queryPublicAccounts()), std::vector<std::string>{"JX-1"});
}

TEST_F(PersonStoreTest, SearchesRouteByTextAndMatchWildcardsLiterally) {
  add(dataBaseDaoPersonsTestPerson("p1", "张三", 1, "13800138000"));
  add(dataBaseDaoPersonsTestPerson("p2", "李_四", 1, "010-5555%1"));
  add(dataBaseDaoPersonsTestPerson("p3", "王'五", 1, "13912345678"));
  struct Case {
    std::string text;
    std::vector<std::string> ids;
  };
  // Chinese text is looked up in names and digits in phones, while letters or a lone wildcard find
  // nobody. "李_" still finds p2 because its name holds a real underscore, and the quote in "王'"
  // must not break the SQL. Empty text returns everyone.
  for (const Case& c : {Case{"张", {"p1"}}, Case{"0013", {"p1"}}, Case{"", {"p1", "p2", "p3"}}, Case{"abc", {}},
                        Case{"_", {}}, Case{"李_", {"p2"}}, Case{"王'", {"p3"}}, Case{"%", {}}})
    EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->searchPersonsWithSearchText(c.text)), c.ids) << c.text;
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->searchPersonsWithPhoneNumber("5555%")), std::vector<std::string>{"p2"});
  // As a LIKE wildcard the underscore would match all three phones; taken literally it is in none
  // of them.
  EXPECT_TRUE(dao_->searchPersonsWithPhoneNumber("_").empty());
  EXPECT_TRUE(dao_->searchPersonsWithHanzi("%").empty());
  // Short rows: the later fields keep their defaults.
  EXPECT_EQ(dao_->searchPersonsWithHanzi("张")[0]->wbUserId(), "");
}

TEST_F(PersonStoreTest, DetailsAndContactWays) {
  auto p = dataBaseDaoPersonsTestPerson("p1", "a", 1, "138");
  add(p);
  auto detail = PersonDataModel::init();
  detail->setPersonId("p1");
  // A detail without contact ways has nothing to write and is reported as a failure.
  EXPECT_FALSE(dao_->insertPersonContacts(detail));
  for (int type : {1, 2, 3}) {
    auto way = ContactDataModel::init();
    way->setCtype(type);
    way->setCtext("t" + std::to_string(type));
    // Only type 1 gets a phone-like value, to show the clean-up: "+86 138-1" is stored as 861381,
    // without plus sign, space and hyphen.
    way->setCvalue(type == 1 ? "+86 138-1" : "v");
    detail->contact().push_back(way);
  }
  ASSERT_TRUE(dao_->insertPersonContacts(detail));
  auto back = dao_->queryPersonDetailWithPersonId("p1");
  ASSERT_EQ(back->contact().size(), 3u);
  EXPECT_EQ(back->contact()[0]->cvalue(), "861381");
  EXPECT_EQ(back->userId(), rowId("p1"));

  // An unknown id still gives an object carrying that id, so callers cannot take a non-null result
  // as proof that the person exists. The private query further down returns null instead.
  EXPECT_EQ(dao_->queryPersonDetailWithPersonId("nobody")->personId(), "nobody");
  auto absent = dao_->queryPersonDetailWithPerson(dataBaseDaoPersonsTestPerson("x", "x", 1));
  EXPECT_TRUE(absent->contact().empty());
  // For a person who is not stored, the default phone of the passed model becomes the single
  // contact way; without a phone the list stays empty.
  auto withPhone = dao_->queryPersonDetailWithPerson(dataBaseDaoPersonsTestPerson("x", "x", 1, "139"));
  ASSERT_EQ(withPhone->contact().size(), 1u);
  EXPECT_EQ(withPhone->contact()[0]->ctext(), "电话");
  EXPECT_FALSE(dao_->privateQueryPersonDetailWithPersonId("x"));
}

TEST_F(PersonStoreTest, PublicAccountsAndRecentContacts) {
  auto account = dataBaseDaoPersonsTestPerson("JX-1", "号", 9);
  account->setMenu("[1]");
  account->setSubscribe("1");
  ASSERT_TRUE(dao_->insertPublicPersonSimple(account));
  auto changed = dataBaseDaoPersonsTestPerson("JX-1", "新名", 9);
  changed->setManager(true);
  bool ok = false;
  // The block returns nothing, so the writer's own result has to be carried out through ok. The
  // result of inDatabase is checked separately.
  EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) { ok = dao_->insertPublicPersonSimple2Db(changed, db); }));
  ASSERT_TRUE(ok);
  auto stored = dao_->queryPublicPersonSimple("JX-1");
  ASSERT_TRUE(stored);
  // The second write changed only the manager flag: the new name was not taken over, and the
  // missing menu did not clear "[1]".
  EXPECT_EQ(stored->personName(), "号");
  EXPECT_EQ(stored->menu(), "[1]");
  EXPECT_TRUE(stored->manager());
  EXPECT_FALSE(dao_->queryPublicPersonSimple("JX-9"));
  sql("UPDATE publicaccount_e1 SET manager = 2");
  EXPECT_FALSE(dao_->queryAllPublicPersonSimple()[0]->manager());
  ASSERT_TRUE(dao_->deletePublicPersonSimpleSetall());
  EXPECT_TRUE(dao_->queryAllPublicPersonSimple().empty());

  const char* ids[] = {"r1", "JX-10000", "r2", "r3", "r4", "r5", "r6"};
  // Days run from 09 for r1 down to 03 for r6, so the array is already in newest-first order. The
  // writer stores the person along with the time, as these persons were not added before.
  for (int i = 0; i < 7; ++i) {
    bool written = false;
    EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) {
      written = dao_->insertPersonSimpleLastContactTimeDb(dataBaseDaoPersonsTestPerson(ids[i], "n"), "2026-12-0" + std::to_string(9 - i), db);
    }));
    ASSERT_TRUE(written);
  }
  // ghost has the newest time but no person row, so it must neither appear nor use up a place in
  // the limit.
  sql("INSERT INTO recently_e1 VALUES ('ghost', '2026-12-31')");
  // The limit applies before public persons are removed: the five newest are r1, JX-10000, r2, r3
  // and r4, and dropping JX-10000 leaves four, not five.
  EXPECT_EQ(dataBaseDaoPersonsTestIdsOf(dao_->queryRecentPersonsWithLimitNumberIsContainPublic(5, false), false),
            (std::vector<std::string>{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(dao_->queryRecentPersonsWithLimitNumberIsContainPublic(5, true).size(), 5u);
  // A limit of 0 means no limit: six ordinary persons and JX-10000 make seven. Deleting two below
  // leaves five.
  EXPECT_EQ(dao_->queryRecentPersonsWithLimitNumberIsContainPublic(0, true).size(), 7u);
  EXPECT_FALSE(dao_->deleteRecentlyContact({}));
  ASSERT_TRUE(dao_->deleteRecentlyContact({"r1", "r2"}));
  EXPECT_EQ(dao_->queryRecentPersonsWithLimitNumberIsContainPublic(0, true).size(), 5u);
}

// ---- the person search ------------------------------------------------------------

TEST_F(PersonStoreTest, TheSearchIndexSourceAndPhoneHits) {
  add(dataBaseDaoPersonsTestPerson("p1", "张三", 1, "13800138000"));
  add(dataBaseDaoPersonsTestPerson("p2", "李四", 1, "12313800138"));
  add(dataBaseDaoPersonsTestPerson("JX-1", "号", 9, "13800138000"));
  add(dataBaseDaoPersonsTestPerson("EXT1", "外", 1, "13800138000"));
  add(dataBaseDaoPersonsTestPerson("p0", "停", 0, "13800138000"));
  // Set by SQL so that the extra spaces and the NULL are in the column exactly as given. Splitting
  // p1's value must yield no empty parts, and the NULL keeps p2 out of the index.
  sql("UPDATE person_e1 SET fullPinyin = ' zhang  san ' WHERE personId = 'p1'");
  sql("UPDATE person_e1 SET fullPinyin = NULL WHERE personId = 'p2'");
  auto users = dao_->queryAllUsers();
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0]->personId(), "p1");
  EXPECT_EQ(users[0]->fullPinyins(), (std::vector<std::string>{"zhang", "san"}));

  // p2, searchable but without pinyin, is not in the index but found by phone.
  auto hits = dao_->queryUsersWithPhoneNumber("138");
  ASSERT_EQ(hits.size(), 2u);
  for (const auto& hit : hits) {
    EXPECT_EQ(hit->type(), T9SearchResult::kPhoneHit);
    EXPECT_EQ(hit->weight(), 1);
  }
  EXPECT_TRUE(dao_->queryUsersWithPhoneNumber("%").empty());
  EXPECT_TRUE(dao_->queryUsersWithPhoneNumber("").empty());
}

TEST_F(PersonStoreTest, SevenOfElevenDigitsFromTheFourthWeigh6363) {
  // The typed digits begin at index 3 and end before index 10, giving the range {3, 10}. They
  // cover 7 of 11 digits, and 7 * 10000 / 11 cut to an integer is 6363. With six digits the weight
  // falls back to 1 instead of following that share.
  add(dataBaseDaoPersonsTestPerson("p1", "a", 1, "12313800138"));
  auto hits = dao_->queryUsersWithPhoneNumber("1380013");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->matchLength(), (std::vector<int>{3, 10}));
  EXPECT_EQ(hits[0]->weight(), 6363);
  EXPECT_EQ(dao_->queryUsersWithPhoneNumber("138001")[0]->weight(), 1);
}

TEST_F(PersonStoreTest, NameHitsWeighByCoverageAndStartAndDropLikeOnlyMatches) {
  add(dataBaseDaoPersonsTestPerson("p1", "王小", 1));
  add(dataBaseDaoPersonsTestPerson("p2", "Ab_c", 1));
  struct Case {
    std::string typed;
    std::vector<int> range;
    int weight;
  };
  // The weight is the covered share of the name times 10000, plus 10 when the match starts at
  // index 0: one of two characters gives 5000 or 5010, three of four give 7500 or 7510. Ranges
  // count characters, not bytes, and exclude their end. Spaces in the typed text are ignored, and
  // so is letter case.
  for (const Case& c : {Case{"王", {0, 1}, 5010}, Case{"小", {1, 2}, 5000}, Case{" 王 小", {0, 2}, 10010},
                        Case{"ab_", {0, 3}, 7510}, Case{"b_C", {1, 4}, 7500}}) {
    auto hits = dao_->queryUsersWithName(c.typed);
    ASSERT_EQ(hits.size(), 1u) << c.typed;
    EXPECT_EQ(hits[0]->type(), T9SearchResult::kNameHit);
    EXPECT_EQ(hits[0]->matchLength(), c.range) << c.typed;
    EXPECT_EQ(hits[0]->weight(), c.weight) << c.typed;
  }
  // Read as LIKE patterns, "A%" would match Ab_c and "王_" would match 王小. Neither text really
  // occurs in a name, so no hit may remain.
  EXPECT_TRUE(dao_->queryUsersWithName("A%").empty());
  EXPECT_TRUE(dao_->queryUsersWithName("王_").empty());
  EXPECT_TRUE(dao_->queryUsersWithName(std::nullopt).empty());
}

TEST_F(PersonStoreTest, AHitsRecordCarriesTheHighlightsOrIsNothing) {
  auto p = dataBaseDaoPersonsTestPerson("p1", "王小明", 1, "13800138000");
  p->setFullPinyin("wang xiao ming");
  add(p);
  // The hit refers to the person by row id, not by personId. The range {1, 3} covers the last two
  // of three characters, and only the field named by the hit type is marked; the phone stays plain
  // here.
  auto name = T9SearchResult::initWithUserIdMatchLengthWeightType(rowId("p1"), {1, 3}, 6666, T9SearchResult::kNameHit);
  auto found = dao_->queryPersonWithResult(name);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->highlightName(), "王<font color=\"#06A3EC\">小明</font>");
  EXPECT_EQ(found->highlightDefaultPhone(), "13800138000");
  EXPECT_EQ(found->highlightFullPinyin(), "Wang Xiao Ming");
  auto dataBaseDaoPersonsTestPhone = T9SearchResult::initWithUserIdMatchLengthWeightType(rowId("p1"), {0, 3}, 1, T9SearchResult::kPhoneHit);
  EXPECT_EQ(dao_->queryPersonWithResult(dataBaseDaoPersonsTestPhone)->highlightDefaultPhone(), "<font color=\"#06A3EC\">138</font>00138000");
  // Only one person is stored, so row id 999 finds nothing and the result is null, just as for a
  // null hit.
  EXPECT_FALSE(dao_->queryPersonWithResult(
      T9SearchResult::initWithUserIdMatchLengthWeightType(999, {0, 1}, 1, T9SearchResult::kNameHit)));
  EXPECT_FALSE(dao_->queryPersonWithResult(nullptr));
}

}  // namespace
