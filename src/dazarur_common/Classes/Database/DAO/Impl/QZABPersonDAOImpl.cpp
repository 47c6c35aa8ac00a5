/*
 * Stores people in ab_persons as several lists told apart by type, and reads them back by list or
 * by user. The order of a list lives in sorting_time, which the save hands out in falling values
 * and the list query sorts by. Multi-valued fields such as emails are packed into one text column
 * on the way in and split on the way out.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZABPersonDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "platform/core/Date.h"
#include "platform/core/Saturating.h"

#include <cmath>

using namespace SQLiteStatement_Extensions;

namespace {
constexpr const char* kSeparator = "<,>";
// personsFrom reads these columns by position, 0 to 11, so a change of order must be made there
// too. The trailing space separates the list from the WHERE that sqlJoin appends.
constexpr const char* kColumns =
    "SELECT pid, user_id, name, job_title, department, emails, phones, mobiles, profile_image_url, network_id, "
    "favorited, type FROM ab_persons ";
}  // namespace

// For example, the values a and b become a<,>b, and personCompositeValueFromString turns that back
// into two.
QZABPersonDAOImpl::Text QZABPersonDAOImpl::personCompositeValueToString(const TextList& values) {
  if (!values || values->empty()) return std::nullopt;
  return joined(*values, kSeparator);
}

QZABPersonDAOImpl::TextList QZABPersonDAOImpl::personCompositeValueFromString(const Text& text) {
  if (!text || text->empty()) return std::nullopt;
  return split(*text, kSeparator);
}

void QZABPersonDAOImpl::saveABPersonsTypeClearDatabaseRollback(const Persons& persons, unsigned type, bool clear,
                                                               Database& db, bool* rollback) {
  // An empty list returns before the clearing, so the stored rows stay even with clear set;
  // removeAllABPersonsWithTypeDatabase is the call that empties a list.
  if (persons.empty()) return;
  // A failed clearing is logged and the save still goes on.
  if (clear && !removeAllABPersonsWithTypeDatabase(type, db))
    QZ_DB_LOG("Can not remove the address book persons with specificed type=" + std::to_string(type) +
              " before save action.");
  // The batch takes one time in whole seconds and counts down from it per person. Starting at
  // 1000, three people get 1000, 999 and 998, so sorting by falling time gives back the order of
  // the input. Null entries use up no value.
  auto sortingTime = platform::saturatingCast<long long>(std::floor(platform::Date::now().timeIntervalSince1970()));
  auto s = prepare(db,
                   "REPLACE INTO ab_persons(pid, user_id, name, job_title, department, emails,  phones, mobiles, "
                   "profile_image_url, network_id, favorited, type, sorting_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?);");
  for (const auto& p : persons) {
    if (!p) continue;
    int i = 1;
    bindStringAtIndex(s, p->pId, i++);
    bindStringAtIndex(s, p->userId, i++);
    bindStringAtIndex(s, p->name, i++);
    bindStringAtIndex(s, p->jobTitle, i++);
    bindStringAtIndex(s, p->department, i++);
    bindStringAtIndex(s, personCompositeValueToString(p->emails), i++);
    bindStringAtIndex(s, personCompositeValueToString(p->phones), i++);
    bindStringAtIndex(s, personCompositeValueToString(p->mobiles), i++);
    bindStringAtIndex(s, p->profileImageURL, i++);
    bindStringAtIndex(s, p->networkId, i++);
    bindBoolAtIndex(s, p->favorited, i++);
    // The list is set by the argument, not by the type the person carries.
    bindIntAtIndex(s, static_cast<int32_t>(type), i++);
    bindLongLongAtIndex(s, sortingTime--, i++);
    if (!step(s)) {
      // The first failure ends the batch. The flag is set to true here and never to false, so the
      // caller must initialise it; a null pointer is accepted.
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save ab person with id=" + p->pId.value_or("(null)"));
      break;
    }
    // SQLite takes new bindings for a statement only after it has been reset.
    resetStatement(s);
  }
  finalizeStatement(s);
}

bool QZABPersonDAOImpl::updateABPersonFavoritedStateDatabase(const std::shared_ptr<QZABPerson>& person, Database& db) {
  if (!person || !person->pId) return false;
  // There is no condition on type, so the state changes in every list that holds this pid.
  return db.executeUpdate("UPDATE ab_persons SET favorited = ? WHERE pid = ?;", {person->favorited, person->pId});
}

namespace {
QZABPersonDAO::Persons personsFrom(const std::shared_ptr<platform::db::ResultSet>& rs, std::optional<unsigned> type) {
  QZABPersonDAO::Persons out;
  auto text = [&](int i) { return rs->optionalStringForColumnIndex(i); };
  while (rs && rs->next()) {
    auto p = type ? QZABPerson::initWithType(*type) : QZABPerson::init();
    p->pId = text(0);
    p->userId = text(1);
    p->name = text(2);
    p->jobTitle = text(3);
    p->department = text(4);
    p->emails = QZABPersonDAOImpl::personCompositeValueFromString(text(5));
    p->phones = QZABPersonDAOImpl::personCompositeValueFromString(text(6));
    p->mobiles = QZABPersonDAOImpl::personCompositeValueFromString(text(7));
    p->profileImageURL = text(8);
    p->networkId = text(9);
    p->favorited = rs->boolForColumnIndex(10);
    // The stored type has the last word, also when the object was created with the type asked for.
    p->type = static_cast<unsigned>(rs->intForColumnIndex(11));
    out.push_back(p);
  }
  return out;
}
}  // namespace

QZABPersonDAO::Persons QZABPersonDAOImpl::queryABPersonsByTypeLimitDatabase(unsigned type, unsigned limit,
                                                                            Database& db) {
  auto rs = db.executeQuery(sqlJoin(kColumns, "WHERE type=? ORDER BY sorting_time DESC limit ?;"), {type, limit});
  if (!rs) return {};
  return personsFrom(rs, type);
}

QZABPersonDAO::Persons QZABPersonDAOImpl::queryABPersonsByUserIdDatabase(const Text& userId, Database& db) {
  if (!userId) return {};
  // A user may be found in more than one list; rows come oldest sorting_time first, the reverse of
  // the list query.
  auto rs = db.executeQuery(sqlJoin(kColumns, "WHERE user_id=? ORDER BY sorting_time;"), {userId});
  if (!rs) return {};
  return personsFrom(rs, std::nullopt);
}

bool QZABPersonDAOImpl::removeAllABPersonsWithTypeDatabase(unsigned type, Database& db) {
  return db.executeUpdate("DELETE FROM ab_persons WHERE type = ?;", {type});
}

bool QZABPersonDAOImpl::removeABPersonTypeDatabase(const std::shared_ptr<QZABPerson>& person, unsigned type,
                                                   Database& db) {
  if (!person || !person->pId) return false;
  // Removes the person from this one list; rows with the same pid under another type stay.
  return db.executeUpdate("DELETE FROM ab_persons WHERE pid = ? AND type = ?;", {person->pId, type});
}

bool QZABPersonDAOImpl::cleanExpiredABPersonsByTypeDatabase(unsigned type, Database& db) {
  // The inner query finds the time of the 20th newest row, and strictly older rows go. With 25
  // rows at times 1 to 25 the limit is 6, so 1 to 5 are deleted. Rows that tie with the limit
  // stay, and with 20 rows or fewer nothing is older than the minimum.
  return db.executeUpdate(
      "DELETE FROM ab_persons WHERE type = ? AND sorting_time < (SELECT MIN(temp.sorting_time) FROM (SELECT "
      "sorting_time FROM ab_persons WHERE type = ? ORDER BY sorting_time DESC LIMIT 20) AS temp);",
      {type, type});
}
