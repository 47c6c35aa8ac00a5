// What the local person search reads of the IM store's person table.
#include "lorvist/Function/T9/T9SearchPerson.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDataBaseDaoRows.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/core/Text.h"
#include "platform/core/Saturating.h"

using platform::db::Database;
using DataBaseDaoT9TM = JXDatabaseTableManager;
using namespace JXDataBaseDaoRows;
namespace text = platform::text;

namespace {

// From this many matched digits on, a phone hit weighs by how much of the number it covers.
constexpr size_t kWeighedPhoneDigits = 7;
constexpr int kFullWeight = 10000;
constexpr int kLeadingNameBonus = 10;

int coverage(size_t matched, size_t whole) {
  return platform::saturatingCast<int>(static_cast<double>(matched) / static_cast<double>(whole) * kFullWeight);
}

}  // namespace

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

std::vector<std::shared_ptr<T9SearchResult>> JXDataBaseDao::queryUsersWithPhoneNumber(const std::string& digits) {
  std::vector<std::shared_ptr<T9SearchResult>> hits;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT id, defaultPhone FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE " + searchableCondition() +
                                  " AND defaultPhone LIKE ?" + kLikeEscape,
                              {containsPattern(digits)});
    while (rs && rs->next()) {
      std::string phone = rs->stringForColumnIndex(1);
      // LIKE ignores case; a hit must also be found as typed, or it has no range to show.
      text::Range16 match = text::rangeOfString(phone, digits, text::kLiteral);
      if (!match.found()) continue;
      int weight = match.length < kWeighedPhoneDigits ? 1 : coverage(match.length, text::length16(phone));
      hits.push_back(T9SearchResult::initWithUserIdMatchLengthWeightType(
          rs->intForColumnIndex(0), {static_cast<int>(match.location), static_cast<int>(match.end())}, weight,
          T9SearchResult::kPhoneHit));
    }
  });
  if (!ran) hits.clear();
  return hits;
}

std::vector<std::shared_ptr<T9SearchResult>> JXDataBaseDao::queryUsersWithName(const std::optional<std::string>& name) {
  std::vector<std::shared_ptr<T9SearchResult>> hits;
  if (!name) return hits;
  std::string typed = text::replace(*name, " ", "");
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT id, personName FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE " + searchableCondition() +
                                  " AND personName LIKE ?" + kLikeEscape,
                              {containsPattern(typed)});
    while (rs && rs->next()) {
      std::string personName = rs->stringForColumnIndex(1);
      text::Range16 match = text::rangeOfString(personName, typed, text::kCaseInsensitive);
      if (!match.found()) continue;
      int weight = coverage(match.length, text::length16(personName)) + (match.location == 0 ? kLeadingNameBonus : 0);
      hits.push_back(T9SearchResult::initWithUserIdMatchLengthWeightType(
          rs->intForColumnIndex(0), {static_cast<int>(match.location), static_cast<int>(match.end())}, weight,
          T9SearchResult::kNameHit));
    }
  });
  if (!ran) hits.clear();
  return hits;
}

std::shared_ptr<PersonSimpleDataModel> JXDataBaseDao::queryPersonWithResult(const std::shared_ptr<T9SearchResult>& result) {
  if (!result) return nullptr;
  std::shared_ptr<PersonSimpleDataModel> person;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT " + personColumns() + " FROM " + ctx.table(DataBaseDaoT9TM::kPerson) + " WHERE id = ? LIMIT 1",
                              {result->userId()});
    if (rs && rs->next()) person = personFromRow(*rs);
  });
  if (!ran || !person) return nullptr;
  person->setHighlightName(result->calcHighlightName(person->personName()));
  person->setHighlightDefaultPhone(result->calcHighlightPhone(person->defaultPhone()));
  person->setHighlightFullPinyin(result->calcHighlightPinYin(person->fullPinyin()));
  return person;
}
