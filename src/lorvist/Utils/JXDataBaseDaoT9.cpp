// What the local person search reads of the IM store's person table.
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDataBaseDaoRows.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/core/Text.h"
#include "platform/core/Saturating.h"

#include <atomic>

using platform::db::Database;
using DataBaseDaoT9TM = JXDatabaseTableManager;
using namespace JXDataBaseDaoRows;
namespace text = platform::text;

namespace {

// One count for the whole process, shared by all companies' tables. It starts at 0 in each run, so
// a remembered value can be compared only within the same run.
std::atomic<unsigned long long> jxPersonWrites{0};

}  // namespace

// The acquire load pairs with the release half of notePersonWrite, so a thread that sees a new
// count also sees what the writing thread did before raising it.
unsigned long long JXDataBaseDao::personWriteCount() { return jxPersonWrites.load(std::memory_order_acquire); }

void JXDataBaseDao::notePersonWrite() { jxPersonWrites.fetch_add(1, std::memory_order_acq_rel); }

// Callers can keep the returned count beside the rows and compare it later with personWriteCount:
// a different number means that persons were written since. `writeCount` may be null, and it keeps
// its old value if the lambda does not run.
std::vector<JXDataBaseDao::SearchableNamePhone> JXDataBaseDao::querySearchableNamesAndPhones(unsigned long long* writeCount) {
  std::vector<SearchableNamePhone> rows;
  Context ctx = context();
  // Read on the store's queue, where every person write also counts itself,
  // so that the count and the rows belong together.
  bool ran = plain(ctx, [&](Database& db) {
    if (writeCount) *writeCount = personWriteCount();
    // The SELECT order fixes the indexes below: id 0, personName 1, defaultPhone 2. The last two
    // go through optionalText, so a NULL name stays distinct from an empty one.
    auto rs = db.executeQuery("SELECT id, personName, defaultPhone FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE " +
                              searchableCondition() + " ORDER BY id");
    while (rs && rs->next())
      rows.push_back({rs->intForColumnIndex(0), optionalText(*rs, 1), optionalText(*rs, 2)});
  });
  // When the store reports failure, rows gathered so far are dropped, so a caller gets no partial
  // list. The other list queries here follow the same rule.
  if (!ran) rows.clear();
  return rows;
}

// Persons without pinyin are left out in SQL, since NULL cannot be searched by it; an empty string
// still passes. There is no ORDER BY, so callers cannot count on an order.
std::vector<std::shared_ptr<T9SearchPerson>> JXDataBaseDao::queryAllUsers() {
  std::vector<std::shared_ptr<T9SearchPerson>> persons;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT id, fullPinyin, personId FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE " +
                              searchableCondition() + " AND fullPinyin IS NOT NULL");
    while (rs && rs->next()) {
      auto p = T9SearchPerson::init();
      p->setUserId(rs->intForColumnIndex(0));
      p->setFullPinyin(rs->stringForColumnIndex(1));
      p->setPersonId(rs->stringForColumnIndex(2));
      persons.push_back(std::move(p));
    }
  });
  if (!ran) persons.clear();
  return persons;
}

// Works in two stages: LIKE narrows the table to phones containing the digits, then phoneHitFor
// examines each row and may still refuse it by returning null. A NULL phone fails the LIKE and is
// not examined.
std::vector<std::shared_ptr<T9SearchResult>> JXDataBaseDao::queryUsersWithPhoneNumber(const std::string& digits) {
  std::vector<std::shared_ptr<T9SearchResult>> hits;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT id, defaultPhone FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE " + searchableCondition() +
                                  " AND defaultPhone LIKE ?" + kLikeEscape,
                              {containsPattern(digits)});
    while (rs && rs->next()) {
      if (auto hit = T9SearchResult::phoneHitFor(rs->intForColumnIndex(0), rs->stringForColumnIndex(1), digits))
        hits.push_back(std::move(hit));
    }
  });
  if (!ran) hits.clear();
  return hits;
}

// No name gives no hits without touching the store. An empty name, or one of spaces, does run the
// query: its pattern is "%%", which lets each searchable person with a non-NULL name through to
// nameHitFor.
std::vector<std::shared_ptr<T9SearchResult>> JXDataBaseDao::queryUsersWithName(const std::optional<std::string>& name) {
  std::vector<std::shared_ptr<T9SearchResult>> hits;
  if (!name) return hits;
  // Typed "wa ng" becomes "wang". Both the LIKE pattern and nameHitFor get this form, so the two
  // stages judge the same text.
  std::string typed = text::replace(*name, " ", "");
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT id, personName FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE " + searchableCondition() +
                                  " AND personName LIKE ?" + kLikeEscape,
                              {containsPattern(typed)});
    while (rs && rs->next()) {
      if (auto hit = T9SearchResult::nameHitFor(rs->intForColumnIndex(0), rs->stringForColumnIndex(1), typed))
        hits.push_back(std::move(hit));
    }
  });
  if (!ran) hits.clear();
  return hits;
}

// Turns a hit, which carries the row id, into a full person with highlights. The lookup goes by id
// alone, without searchableCondition, so a person whose status has dropped to 0 since the search
// is still returned. The result is null for a null hit, a failed read or a row that is gone.
std::shared_ptr<PersonSimpleDataModel> JXDataBaseDao::queryPersonWithResult(const std::shared_ptr<T9SearchResult>& result) {
  if (!result) return nullptr;
  std::shared_ptr<PersonSimpleDataModel> person;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    // personColumns without an alias puts id at column 0, which is where personFromRow starts by
    // default.
    auto rs = db.executeQuery("SELECT " + personColumns() + " FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE id = ? LIMIT 1",
                              {result->userId()});
    if (rs && rs->next()) person = personFromRow(*rs);
  });
  if (!ran || !person) return nullptr;
  // Highlights are worked out from the text just read, not from the text at search time, so they
  // belong to the values this person object holds.
  person->setHighlightName(result->calcHighlightName(person->personName()));
  person->setHighlightDefaultPhone(result->calcHighlightPhone(person->defaultPhone()));
  person->setHighlightFullPinyin(result->calcHighlightPinYin(person->fullPinyin()));
  return person;
}
