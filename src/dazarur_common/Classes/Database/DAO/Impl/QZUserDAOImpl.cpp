/*
 * Stores user profiles in the users table and the frequent-contact lists in frequent_contacts.
 * Profiles can be written in full or in a shorter form, with single-user saves passing through the
 * list versions. Full reads share one column list and one row reader, while the simple listing has
 * its own smaller set. Contact lists hold only user ids and a type, so reading them depends on the
 * matching profiles being in users.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZUserDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

using namespace SQLiteStatement_Extensions;

namespace {
// The sixteen placeholders are filled in this order by saveUsersDatabase.
constexpr const char* kSave =
    "REPLACE INTO users(user_id, name, screen_name, email, profile_image_url, followees, fans, description, "
    "statuses_count, favorites_count, department, job, topic, company_name, is_team_user, is_public_user) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// REPLACE inserts a whole new row, so when it displaces a stored user the columns not listed here,
// such as email and fans, take their defaults and do not keep earlier values.
constexpr const char* kSaveSimple =
    "REPLACE INTO users(user_id, name, screen_name, profile_image_url, is_team_user, "
    "is_public_user,company_name,department,job) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)";
// userWithResultSetShouldNext reads these by fixed position, user_id at 0 up to is_public_user at
// 15, so inserting a column in the middle shifts the later indexes there.
constexpr const char* kUserDAOImplColumns =
    "SELECT user_id, name, screen_name, email, profile_image_url, followees, fans, description, statuses_count, "
    "favorites_count, department, job, topic, company_name,  is_team_user, is_public_user FROM users ";
// This has only six columns, so its rows cannot go through userWithResultSetShouldNext; for
// example, position 3 is the image URL here but email there.
constexpr const char* kSimpleList =
    "SELECT user_id, name, screen_name, profile_image_url, is_team_user, is_public_user FROM users ORDER by "
    "screen_name LIMIT ?;";
}  // namespace

// Each user is written independently: a null entry is skipped, and a failed one is logged without
// stopping the rest.
void QZUserDAOImpl::saveUsersDatabase(const Users& users, Database& db) {
  if (users.empty()) return;
  auto s = prepare(db, kSave);
  for (const auto& u : users) {
    if (!u) continue;
    int i = 1;
    bindStringAtIndex(s, u->userId, i++);
    bindStringAtIndex(s, u->username, i++);
    bindStringAtIndex(s, u->screenName, i++);
    bindStringAtIndex(s, u->email, i++);
    bindStringAtIndex(s, u->profileImageUrl, i++);
    // "followees" holds the followers count and "fans" the friends count.
    bindIntAtIndex(s, u->followersCount, i++);
    bindIntAtIndex(s, u->friendsCount, i++);
    bindStringAtIndex(s, u->summary, i++);
    bindIntAtIndex(s, u->statusesCount, i++);
    bindIntAtIndex(s, u->favoritesCount, i++);
    bindStringAtIndex(s, u->department, i++);
    bindStringAtIndex(s, u->jobTitle, i++);
    bindIntAtIndex(s, u->topicsCount, i++);
    bindStringAtIndex(s, u->companyName, i++);
    bindBoolAtIndex(s, u->isTeamUser, i++);
    bindBoolAtIndex(s, u->isPublicUser, i++);
    if (!step(s)) QZ_DB_LOG("Can not save user with id=" + u->userId.value_or("(null)"));
    resetStatement(s);
  }
  finalizeStatement(s);
}

void QZUserDAOImpl::saveUserDatabase(const std::shared_ptr<QZUser>& user, Database& db) {
  if (user) saveUsersDatabase({user}, db);
}

// Company, department and job come last here, unlike in the full save, so the bind order follows
// kSaveSimple and must not be copied from saveUsersDatabase.
void QZUserDAOImpl::saveUsersSimpleDatabase(const Users& users, Database& db) {
  if (users.empty()) return;
  auto s = prepare(db, kSaveSimple);
  for (const auto& u : users) {
    if (!u) continue;
    int i = 1;
    bindStringAtIndex(s, u->userId, i++);
    bindStringAtIndex(s, u->username, i++);
    bindStringAtIndex(s, u->screenName, i++);
    bindStringAtIndex(s, u->profileImageUrl, i++);
    bindBoolAtIndex(s, u->isTeamUser, i++);
    bindBoolAtIndex(s, u->isPublicUser, i++);
    bindStringAtIndex(s, u->companyName, i++);
    bindStringAtIndex(s, u->department, i++);
    bindStringAtIndex(s, u->jobTitle, i++);
    if (!step(s)) QZ_DB_LOG("Can not save user with id=" + u->userId.value_or("(null)"));
    resetStatement(s);
  }
  finalizeStatement(s);
}

void QZUserDAOImpl::saveUserSimpleDatabase(const std::shared_ptr<QZUser>& user, Database& db) {
  if (user) saveUsersSimpleDatabase({user}, db);
}

std::shared_ptr<QZUser> QZUserDAOImpl::userWithResultSetShouldNext(ResultSet& rs, bool shouldNext) {
  // Pass false when the caller has already moved to a row; moving again would skip that row.
  if (shouldNext && !rs.next()) return nullptr;
  auto u = QZUser::init();
  u->userId = textAt(rs, 0);
  u->username = textAt(rs, 1);
  u->screenName = textAt(rs, 2);
  u->email = textAt(rs, 3);
  u->profileImageUrl = textAt(rs, 4);
  u->followersCount = rs.intForColumnIndex(5);
  u->friendsCount = rs.intForColumnIndex(6);
  u->summary = textAt(rs, 7);
  u->statusesCount = rs.intForColumnIndex(8);
  u->favoritesCount = rs.intForColumnIndex(9);
  u->department = textAt(rs, 10);
  u->jobTitle = textAt(rs, 11);
  u->topicsCount = rs.intForColumnIndex(12);
  u->companyName = textAt(rs, 13);
  u->isTeamUser = rs.boolForColumnIndex(14);
  u->isPublicUser = rs.boolForColumnIndex(15);
  return u;
}

// Looks up one user by a WHERE clause with a single placeholder. A missing key gives null without
// a query, and if several rows match, only the first one returned is used.
std::shared_ptr<QZUser> QZUserDAOImpl::queryOne(const std::string& where, const Text& key, Database& db) {
  if (!key) return nullptr;
  auto rs = db.executeQuery(sqlJoin(kUserDAOImplColumns, where), {key});
  if (!rs) return nullptr;
  auto user = userWithResultSetShouldNext(*rs, true);
  rs->close();
  return user;
}

std::shared_ptr<QZUser> QZUserDAOImpl::queryUserWithIdDatabase(const Text& userId, Database& db) {
  return queryOne("WHERE user_id=?;", userId, db);
}

std::shared_ptr<QZUser> QZUserDAOImpl::queryUserWithNameDatabase(const Text& name, Database& db) {
  return queryOne("WHERE name=?", name, db);
}

std::shared_ptr<QZUser> QZUserDAOImpl::queryUserWithScreenNameDatabase(const Text& screenName, Database& db) {
  return queryOne("WHERE screen_name=?", screenName, db);
}

// The users come back partly filled: email, counts, summary, company, department and job stay as
// init left them. A limit of 0 gives an empty list.
QZUserDAO::Users QZUserDAOImpl::queryUsersSimpleWithLimitDatabase(unsigned limit, Database& db) {
  Users out;
  auto rs = db.executeQuery(kSimpleList, {limit});
  while (rs && rs->next()) {
    auto u = QZUser::init();
    u->userId = textAt(*rs, 0);
    u->username = textAt(*rs, 1);
    u->screenName = textAt(*rs, 2);
    u->profileImageUrl = textAt(*rs, 3);
    u->isTeamUser = rs->boolForColumnIndex(4);
    u->isPublicUser = rs->boolForColumnIndex(5);
    out.push_back(u);
  }
  return out;
}

bool QZUserDAOImpl::removeUserWithIdDatabase(const Text& userId, Database& db) {
  if (!userId) return false;
  return db.executeUpdate("DELETE FROM users WHERE user_id=?;", {userId});
}

bool QZUserDAOImpl::removeAllUsersInDatabase(Database& db) { return db.executeUpdate("DELETE FROM users;"); }

void QZUserDAOImpl::saveFrequentContactsWithTypeIntoDatabase(const Users& users, int type, Database& db) {
  // An empty list leaves the stored contacts of this type as they are; it does not clear them.
  if (users.empty()) return;
  // Only the list being saved is replaced: the mention picks (type 0) and
  // the thread-member picks (type 2) are kept apart.
  (void)db.executeUpdate("DELETE FROM frequent_contacts WHERE type=?", {type});
  // With no column list, the two values go in the table's own column order, user id first and type
  // second.
  auto s = prepare(db, "REPLACE INTO frequent_contacts VALUES(?, ?)");
  if (!s) return;
  bool failed = false;
  for (const auto& u : users) {
    if (!u) continue;
    bindStringAtIndex(s, u->userId, 1);
    bindIntAtIndex(s, type, 2);
    if (!step(s)) {
      QZ_DB_LOG("Failed to save frequent contacts");
      // The loop still tries the remaining contacts, but one failure is enough to skip saving the
      // profiles below.
      failed = true;
    }
    resetStatement(s);
  }
  // queryFrequentcontactsWithTypeFrom selects from users, so the profiles must be stored as well
  // for the contacts to be found.
  if (!failed) saveUsersDatabase(users, db);
  finalizeStatement(s);
}

// A contact without a row in users is left out. There is no ORDER BY, so the order in which the
// contacts were saved is not promised.
QZUserDAO::Users QZUserDAOImpl::queryFrequentcontactsWithTypeFrom(int type, Database& db) {
  Users out;
  auto rs = db.executeQuery(sqlJoin(kUserDAOImplColumns, "WHERE user_id IN (SELECT user_id FROM frequent_contacts WHERE type=?)"),
                            {type});
  // The loop itself moves to each row, which is why the row reader is called with false.
  while (rs && rs->next())
    if (auto u = userWithResultSetShouldNext(*rs, false)) out.push_back(u);
  return out;
}
