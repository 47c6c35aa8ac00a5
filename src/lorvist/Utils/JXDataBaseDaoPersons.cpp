// The person, contact-way, public-account and recent-contact operations of the IM store.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDataBaseDaoRows.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <algorithm>

using platform::db::Arguments;
using platform::db::Database;
using platform::db::ResultSet;
using DataBaseDaoPersonsTM = JXDatabaseTableManager;
using namespace JXDataBaseDaoRows;

namespace {

constexpr const char* kContactText = "电话";
// Ids per IN list, well below SQLite's limit of bound values.
constexpr size_t kDataBaseDaoPersonsIdsPerStatement = 500;

// The 16 written columns of a person and the open id, in bind order.
constexpr const char* kWrittenColumns =
    "personId,personName,defaultPhone,department,jobTitle,photoUrl,status,fullPinyin,wbUserId,isAdmin,menu,note,"
    "canUnsubscribe,reply,subscribe,share,oid";

// The values follow kWrittenColumns position by position, 17 in all. personId has to stay first,
// because writePersonInDb drops the first value and appends the id again for its WHERE clause.
Arguments writtenValues(const PersonSimpleDataModel& p) {
  return {p.personId(),  p.personName(),     p.defaultPhone(), p.department(), p.jobTitle(), p.photoUrl(),
          p.status(),    p.fullPinyin(),     p.wbUserId(),     p.isAdmin() ? 1 : 0,         p.menu(),
          p.note(),      p.canUnsubscribe(), p.reply(),        p.subscribe(),  p.share() ? 1 : 0,
          p.oid()};
}

// The public-account row read by name.
std::shared_ptr<PersonSimpleDataModel> publicAccountFromRow(const ResultSet& rs, std::shared_ptr<PersonSimpleDataModel> p) {
  // Columns are read by name because the callers use SELECT *. The caller supplies the object, so
  // the same code fills a simple model or the simple part of a PersonDataModel. defaultPhone,
  // department, fullPinyin and jobTitle are written by publicAccountValues but not read back here.
  p->setPersonId(rs.stringForColumn("personId"));
  p->setPersonName(rs.stringForColumn("personName"));
  p->setPhotoUrl(rs.stringForColumn("photoUrl"));
  p->setNote(optionalText(rs, rs.columnIndexForName("note")));
  p->setReply(optionalText(rs, rs.columnIndexForName("reply")));
  p->setSubscribe(optionalText(rs, rs.columnIndexForName("subscribe")));
  p->setCanUnsubscribe(optionalText(rs, rs.columnIndexForName("canUnsubscribe")));
  p->setMenu(rs.stringForColumn("menu"));
  p->setStatus(rs.intForColumn("status"));
  p->setManager(isOne(rs, rs.columnIndexForName("manager")));
  p->setShare(isOne(rs, rs.columnIndexForName("share")));
  return p;
}

// These 15 values pair with kPublicAccountColumns by position, and both INSERT statements ask for
// 15 placeholders by a literal number. A new column has to be added in all of these places.
Arguments publicAccountValues(const PersonSimpleDataModel& p) {
  return {p.personId(), p.personName(), p.defaultPhone(), p.department(), p.fullPinyin(),
          p.photoUrl(), p.status(),     p.jobTitle(),     p.note(),       p.reply(),
          p.subscribe(), p.canUnsubscribe(), p.menu(),    p.manager() ? 1 : 0, p.share() ? 1 : 0};
}
constexpr const char* kPublicAccountColumns =
    "(personId,personName,defaultPhone,department,fullPinyin,photoUrl,status,jobTitle,note,reply,subscribe,"
    "canUnsubscribe,menu,manager,share)";

// One code point from 0x4E01 to 0x9FFE, both included, is enough, so mixed text such as "张3"
// counts as Hanzi.
bool hasHanzi(const std::string& text) {
  for (char32_t cp : platform::text::codePoints(text))
    if (cp >= 0x4E01 && cp <= 0x9FFE) return true;
  return false;
}

// Works on bytes, and the bytes of a non-ASCII UTF-8 character fall outside '0' to '9' whether
// char is signed or not. Empty text gives true because the loop never runs.
bool allDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Runs `each` for the ids in slices that fit one statement.
template <class Each>
void inSlices(const JXDataBaseDao::PersonIds& ids, Each each) {
  // With 1200 ids the slices are 0 to 500, 500 to 1000 and 1000 to 1200, the upper end being
  // exclusive. An empty list never calls `each`, so no statement with an empty IN list is built.
  for (size_t from = 0; from < ids.size(); from += kDataBaseDaoPersonsIdsPerStatement) {
    size_t to = std::min(ids.size(), from + kDataBaseDaoPersonsIdsPerStatement);
    each(Arguments(ids.begin() + static_cast<long>(from), ids.begin() + static_cast<long>(to)));
  }
}

JXDataBaseDao::PersonIds unquotedAll(const JXDataBaseDao::PersonIds& ids) {
  JXDataBaseDao::PersonIds out;
  out.reserve(ids.size());
  for (const auto& id : ids) out.push_back(unquoted(id));
  return out;
}

}  // namespace

// `columns` and `where` are pasted into the SQL as text, so outside values belong in `args` behind
// a question mark. As `where` ends the statement, it may also carry ORDER BY, LIMIT or a UNION.
// `shortRow` tells the row reader which column list was selected: true goes with
// shortPersonColumns(), false with personColumns().
JXDataBaseDao::Persons JXDataBaseDao::personsWhere(const std::string& columns, const std::string& where,
                                                   const Arguments& args, bool shortRow) {
  Persons persons;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT " + columns + " FROM " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " WHERE " + where, args);
    while (rs && rs->next()) persons.push_back(personFromRow(*rs, 0, shortRow));
  });
  // Rows gathered before a failed run are dropped, so the caller gets the whole result or an empty
  // list.
  if (!ran) persons.clear();
  return persons;
}

// A null result means either that no row has this id or that the database could not be used; the
// caller cannot tell which.
std::shared_ptr<PersonSimpleDataModel> JXDataBaseDao::queryPersonWithPersonId(const std::string& personId) {
  auto found = personsWhere(personColumns(), "personId = ? LIMIT 1", {personId}, false);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<PersonSimpleDataModel> JXDataBaseDao::queryPersonDetailWithWebPersonId(const std::string& wbUserId) {
  auto found = personsWhere(personColumns(), "wbUserId = ? LIMIT 1", {wbUserId}, false);
  return found.empty() ? nullptr : found.front();
}

// The result is keyed by the stored person id, so repeated ids collapse into one entry, unknown
// ids have none, and the order of the request is lost. Use queryPersonWithPersonIds where the
// order matters.
std::unordered_map<std::string, std::shared_ptr<PersonSimpleDataModel>> JXDataBaseDao::loadPersons(const PersonIds& personIds) {
  std::unordered_map<std::string, std::shared_ptr<PersonSimpleDataModel>> persons;
  if (personIds.empty()) return persons;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    inSlices(personIds, [&](const Arguments& args) {
      auto rs = db.executeQuery("SELECT " + personColumns() + " FROM " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " WHERE personId IN (" +
                                    platform::db::placeholders(args.size()) + ")",
                                args);
      while (rs && rs->next()) {
        auto p = personFromRow(*rs);
        // std::move is only a cast here; p is emptied inside the assignment, after its id has been
        // read for the key.
        persons[p->personId()] = std::move(p);
      }
    });
  });
  if (!ran) persons.clear();
  return persons;
}

// Ids are unquoted before the lookup, and the result follows the order of the hash map, not that
// of personIds.
JXDataBaseDao::Persons JXDataBaseDao::queryValidPersonWithPersonIds(const PersonIds& personIds) {
  Persons valid;
  for (auto& [id, person] : loadPersons(unquotedAll(personIds)))
    if (person->accountAvailable()) valid.push_back(person);
  return valid;
}

// Runs one query per id instead of an IN list, which keeps the order of personIds. An id given
// twice yields two entries, and an id without a row is skipped.
JXDataBaseDao::Persons JXDataBaseDao::queryPersonWithPersonIds(const PersonIds& personIds) {
  Persons persons;
  Context ctx = context();
  std::string sql = "SELECT " + personColumns() + " FROM " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " WHERE personId = ? LIMIT 1";
  bool ran = plain(ctx, [&](Database& db) {
    for (const auto& id : personIds) {
      auto rs = db.executeQuery(sql, {unquoted(id)});
      if (rs && rs->next()) persons.push_back(personFromRow(*rs));
    }
  });
  if (!ran) persons.clear();
  return persons;
}

// Narrows a list down to the ids that are stored. Each found id appears once, in no particular
// order.
JXDataBaseDao::PersonIds JXDataBaseDao::queryPersonIdsWithPersonIds(const PersonIds& personIds) {
  PersonIds found;
  for (auto& [id, person] : loadPersons(unquotedAll(personIds)))
    if (!id.empty()) found.push_back(id);
  return found;
}

// The second SELECT must return the same columns as the first. UNION removes equal rows, so the
// service person appears once even when the searchable condition already matched it.
JXDataBaseDao::Persons JXDataBaseDao::queryAllContactPersonsContainPublic(bool containPublic) {
  Context ctx = context();
  std::string where = searchableCondition();
  Arguments args;
  if (containPublic) {
    where += " UNION SELECT " + personColumns() + " FROM " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " WHERE personId = ?";
    args.emplace_back(kServicePersonId);
  }
  Persons persons = personsWhere(personColumns(), where, args, false);
  // The fixed pinyin is set on the returned objects only; the row in the table keeps its own
  // value.
  for (auto& p : persons)
    if (p->personId() == kServicePersonId) p->setFullPinyin("Y");
  return persons;
}

// The shift tests bit 2 of status, whose value is 4. Status 5 gives (5 >> 2) & 1 = 1 and is kept,
// while status 3 gives 0 and is left out.
JXDataBaseDao::Persons JXDataBaseDao::queryFavPersons() {
  return personsWhere(personColumns(),
                      "personId NOT LIKE 'JX-%' AND personId NOT LIKE 'EXT_%' AND ((status >> 2) & 1) "
                      "ORDER BY fullPinyin ASC",
                      {}, false);
}

// Hanzi is tested first, so "张3" searches names and departments while "138" searches phone
// numbers. Text with neither, such as "zhang", returns an empty list without touching the
// database.
JXDataBaseDao::Persons JXDataBaseDao::searchPersonsWithSearchText(const std::string& text) {
  if (hasHanzi(text)) return searchPersonsWithHanzi(text);
  if (allDigits(text)) return searchPersonsWithPhoneNumber(text);
  return {};
}

// The pattern from containsPattern and the kLikeEscape clause belong together: a LIKE that uses
// one needs the other.
JXDataBaseDao::Persons JXDataBaseDao::searchPersonsWithPhoneNumber(const std::string& text) {
  return personsWhere(shortPersonColumns(), std::string("defaultPhone LIKE ?") + kLikeEscape, {containsPattern(text)}, true);
}

// The same pattern is bound twice, once for each question mark, and a match in either the name or
// the department is enough.
JXDataBaseDao::Persons JXDataBaseDao::searchPersonsWithHanzi(const std::string& text) {
  std::string pattern = containsPattern(text);
  return personsWhere(shortPersonColumns(),
                      std::string("personName LIKE ?") + kLikeEscape + " OR department LIKE ?" + kLikeEscape,
                      {pattern, pattern}, true);
}

// Reads the person row first and then the contact rows within the same database access. Null means
// no person row or a failed run; a person without contact rows still gives an object.
std::shared_ptr<PersonDataModel> JXDataBaseDao::privateQueryPersonDetailWithPersonId(const std::string& personId) {
  std::shared_ptr<PersonDataModel> detail;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT " + personColumns() + " FROM " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " WHERE personId = ? LIMIT 1",
                              {personId});
    if (!rs || !rs->next()) return;
    detail = PersonDataModel::init();
    // The cast assigns only the simple-model part of the detail object, so its contact list stays
    // as init() made it and is filled by the loop below.
    static_cast<PersonSimpleDataModel&>(*detail) = *personFromRow(*rs);
    rs->close();
    auto ways = db.executeQuery("SELECT type,text,value from " + ctx.table(DataBaseDaoPersonsTM::kContact) + " where personId = ?;", {personId});
    while (ways && ways->next()) {
      auto way = ContactDataModel::init();
      // The kind first: the value setter cleans mobile numbers by kind.
      way->setCtype(ways->intForColumnIndex(0));
      way->setCtext(ways->stringForColumnIndex(1));
      way->setCvalue(ways->stringForColumnIndex(2));
      detail->contact().push_back(std::move(way));
    }
  });
  return ran ? detail : nullptr;
}

// An unknown id yields an object holding just that id instead of null, so the result does not show
// whether the person is stored.
std::shared_ptr<PersonDataModel> JXDataBaseDao::queryPersonDetailWithPersonId(const std::string& personId) {
  if (auto detail = privateQueryPersonDetailWithPersonId(personId)) return detail;
  auto detail = PersonDataModel::init();
  detail->setPersonId(personId);
  return detail;
}

// A stored person wins over the one passed in. Only when the lookup finds none is the detail
// assembled from the fields of `person`, and this assembled object is not written to the store.
std::shared_ptr<PersonDataModel> JXDataBaseDao::queryPersonDetailWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) return PersonDataModel::init();
  if (auto detail = privateQueryPersonDetailWithPersonId(person->personId())) return detail;
  auto detail = PersonDataModel::init();
  detail->setPersonId(person->personId());
  detail->setPersonName(person->personName());
  detail->setDefaultPhone(person->defaultPhone());
  detail->setJobTitle(person->jobTitle());
  detail->setDepartment(person->department());
  detail->setPhotoUrl(person->photoUrl());
  detail->setStatus(person->status());
  // With no stored contact rows to draw on, the default phone becomes the single contact entry.
  // The kind is set before the value here too, because the value setter depends on it.
  if (!person->defaultPhone().empty()) {
    auto way = ContactDataModel::init();
    way->setCtype(ContactDataModel::kMobile);
    way->setCtext(kContactText);
    way->setCvalue(person->defaultPhone());
    detail->contact().push_back(std::move(way));
  }
  return detail;
}

// Queries through the caller's `db`, so it can run inside an access that is already open, as
// updatePersonStatus does.
bool JXDataBaseDao::personExistDb(const std::string& personId, Database& db) {
  auto rs = db.executeQuery("select count(1) from " + context().table(DataBaseDaoPersonsTM::kPerson) + " where personId = ?;", {personId});
  return rs && rs->next() && rs->longLongIntForColumnIndex(0) > 0;
}

// Unlike the lookups by person id, this one selects every column and leaves the row to
// loadPersonWithResultSet. A repeated oid gives its rows once within a slice, but again for each
// further slice that contains it.
JXDataBaseDao::Persons JXDataBaseDao::queryPersonWithOids(const PersonIds& oids) {
  Persons persons;
  if (oids.empty()) return persons;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    inSlices(oids, [&](const Arguments& args) {
      auto rs = db.executeQuery(
          "SELECT * FROM " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " WHERE oid IN (" + platform::db::placeholders(args.size()) + ")", args);
      while (rs && rs->next()) persons.push_back(loadPersonWithResultSet(*rs));
    });
  });
  if (!ran) persons.clear();
  return persons;
}

// Looks for the row first so that an existing person is updated in place; table columns outside
// the written ones then keep their values, which INSERT OR REPLACE would reset by deleting the old
// row. The caller provides the open database and any transaction.
bool JXDataBaseDao::writePersonInDb(const PersonSimpleDataModel& p, const Context& ctx, Database& db) {
  db.setLogsErrors(true);
  Arguments values = writtenValues(p);
  auto rs = db.executeQuery("select count(1) from " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " where personId = ?;", {p.personId()});
  bool exists = rs && rs->next() && rs->longLongIntForColumnIndex(0) > 0;
  if (rs) rs->close();
  if (!exists)
    return db.executeUpdate("INSERT OR REPLACE INTO " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " (" + kWrittenColumns + ") VALUES (" +
                                platform::db::placeholders(values.size()) + ");",
                            values);
  // The person id moves from the front to the WHERE clause.
  Arguments args(values.begin() + 1, values.end());
  args.push_back(p.personId());
  // The 17 arguments fill 16 assignments and the WHERE clause, in kWrittenColumns order without
  // the leading id. COALESCE keeps the stored oid when NULL is bound, so a model without one does
  // not erase it.
  return db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoPersonsTM::kPerson) +
                              " SET personName = ?, defaultPhone = ?, department = ?, jobTitle = ?, photoUrl = ?, "
                              "status = ?, fullPinyin = ?, wbUserId = ?, isAdmin = ?, menu = ?, note = ?, "
                              "canUnsubscribe = ?, reply = ?, subscribe = ?, share = ?, oid = COALESCE(?, oid) "
                              "WHERE personId = ?;",
                          args);
}

// A person without a name is refused before anything is written. No transaction is opened here, so
// the person row and the recent-contact row stand or fall together only if the caller has one
// open. Without a contact time the recent-contact table is left alone.
bool JXDataBaseDao::insertPersonSimpleLastContactTimeDb(const std::shared_ptr<PersonSimpleDataModel>& person,
                                                        const std::optional<std::string>& lastContactTime, Database& db) {
  if (!person || person->personName().empty()) return false;
  Context ctx = context();
  if (!writePersonInDb(*person, ctx, db)) return false;
  if (!lastContactTime) return true;
  return db.executeUpdate("INSERT OR REPLACE INTO " + ctx.table(DataBaseDaoPersonsTM::kRecently) + " (personId,lastContactTime) VALUES (?,?)",
                          {person->personId(), *lastContactTime});
}

// Passing no contact time limits the write to the person row. The result of the inner call becomes
// the result of the transaction, so a refused person also reports false.
bool JXDataBaseDao::insertPersonSimple(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) return false;
  return transaction(context(), [&](Database& db) { return insertPersonSimpleLastContactTimeDb(person, std::nullopt, db); });
}

// Skips the name check of insertPersonSimple and uses a single upsert instead of a lookup followed
// by a write. The column list is split from kWrittenColumns so that it lines up with
// writtenValues.
void JXDataBaseDao::insertSelfPersonSimple(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) return;
  Context ctx = context();
  std::vector<std::string> columns = platform::text::split(kWrittenColumns, ",");
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) { ok = db.executeUpdate(personUpsertSql(ctx.table(DataBaseDaoPersonsTM::kPerson), columns), writtenValues(*person)); });
  if (ran && !ok) platform::log::error("JXDataBaseDao", "The signed-in user was not stored");
}

// An UPDATE that matches no row is not an error in SQLite, so existence is checked first; true
// then means that a stored person really received the status.
bool JXDataBaseDao::updatePersonStatus(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person || person->personId().empty()) return false;
  Context ctx = context();
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) {
    if (personExistDb(person->personId(), db))
      ok = db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " Set status = ? WHERE personId = ?;",
                            {person->status(), person->personId()});
  });
  return ran && ok;
}

// Works on the person table by wbUserId, not on the public-account table. There is no existence
// check, so true does not prove that a row was changed.
bool JXDataBaseDao::updatePublicPersonSimpleSetPhotoUrlPhotoUrl(const std::optional<std::string>& wbUserId,
                                                               const std::optional<std::string>& photoUrl) {
  if (!wbUserId) return false;
  Context ctx = context();
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) {
    ok = db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " Set photoUrl = ? WHERE wbUserId = ?;", {photoUrl, *wbUserId});
  });
  return ran && ok;
}

// Replaces the whole set: old entries are deleted before the new ones go in, so those missing from
// the list disappear. An empty list returns false before the DELETE, which means this method
// cannot be used to clear a person's contacts.
bool JXDataBaseDao::insertPersonContacts(const std::shared_ptr<PersonDataModel>& person) {
  if (!person || person->personId().empty() || person->contact().empty()) return false;
  Context ctx = context();
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) {
    ok = db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoPersonsTM::kContact) + " WHERE personId = ?;", {person->personId()});
    for (const auto& way : person->contact()) {
      // `ok` carries the result of the DELETE and then of each INSERT, so the first failure ends
      // the loop. Null entries are skipped and do not count as failures.
      if (!ok) break;
      if (!way) continue;
      ok = db.executeUpdate("INSERT OR REPLACE INTO " + ctx.table(DataBaseDaoPersonsTM::kContact) + " (personId,type,text,value) VALUES (?,?,?,?);",
                            {person->personId(), way->ctype(), way->ctext(), way->cvalue()});
    }
  });
  return ran && ok;
}

// ---- public accounts --------------------------------------------------------

bool JXDataBaseDao::deletePublicPersonSimpleSetall() {
  Context ctx = context();
  return transaction(ctx, [&](Database& db) { return db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoPersonsTM::kPublicAccount) + ";"); });
}

// Writes the full row and replaces a conflicting one, whereas insertPublicPersonSimple2Db changes
// only the manager flag of an account that already exists.
bool JXDataBaseDao::insertPublicPersonSimple(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) return false;
  Context ctx = context();
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) {
    ok = db.executeUpdate("INSERT OR REPLACE INTO " + ctx.table(DataBaseDaoPersonsTM::kPublicAccount) + " " + kPublicAccountColumns +
                              " VALUES (" + platform::db::placeholders(15) + ");",
                          publicAccountValues(*person));
  });
  return ran && ok;
}

// For a known account only `manager` is updated, so its stored subscription, menu and other fields
// survive. A plain INSERT is enough for a new one, as the lookup has just shown that the id is
// absent.
bool JXDataBaseDao::insertPublicPersonSimple2Db(const std::shared_ptr<PersonSimpleDataModel>& person, Database& db) {
  if (!person) return false;
  Context ctx = context();
  db.setLogsErrors(true);
  const std::string& table = ctx.table(DataBaseDaoPersonsTM::kPublicAccount);
  auto rs = db.executeQuery("SELECT personId FROM " + table + " WHERE personId = ?;", {person->personId()});
  bool exists = rs && rs->next();
  if (rs) rs->close();
  if (exists)
    return db.executeUpdate("UPDATE " + table + " SET manager = ? WHERE personId = ?;",
                            {person->manager() ? 1 : 0, person->personId()});
  return db.executeUpdate("INSERT INTO " + table + " " + kPublicAccountColumns + " VALUES (" +
                              platform::db::placeholders(15) + ");",
                          publicAccountValues(*person));
}

bool JXDataBaseDao::updatePublicPersonSimpleSetsubscribe(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) return false;
  Context ctx = context();
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) {
    ok = db.executeUpdate("UPDATE " + ctx.table(DataBaseDaoPersonsTM::kPublicAccount) + " Set subscribe = ? WHERE personId = ?;",
                          {person->subscribe(), person->personId()});
  });
  return ran && ok;
}

// Returns null when no account matches. Each row starts a fresh object, so if several rows
// matched, the last one would be returned.
std::shared_ptr<PersonDataModel> JXDataBaseDao::queryPublicPersonSimple(const std::string& personId) {
  std::shared_ptr<PersonDataModel> account;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT * FROM " + ctx.table(DataBaseDaoPersonsTM::kPublicAccount) + " WHERE personId = ?", {personId});
    while (rs && rs->next()) {
      account = PersonDataModel::init();
      publicAccountFromRow(*rs, account);
    }
  });
  return ran ? account : nullptr;
}

JXDataBaseDao::Persons JXDataBaseDao::queryAllPublicPersonSimple() {
  Persons accounts;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT * FROM " + ctx.table(DataBaseDaoPersonsTM::kPublicAccount));
    while (rs && rs->next()) accounts.push_back(publicAccountFromRow(*rs, PersonSimpleDataModel::init()));
  });
  if (!ran) accounts.clear();
  return accounts;
}

// Takes accounts from the person table by bit 3 of status, whose value is 8, while
// queryAllPublicPersonSimple reads the separate public-account table. Status 12 gives (12 >> 3) &
// 1 = 1 and is kept; status 4 gives 0.
JXDataBaseDao::Persons JXDataBaseDao::queryPublicAccounts() {
  return personsWhere(personColumns(), "((status >> 3) & 1) ORDER BY personName ASC", {}, false);
}

// The join keeps only persons present in both tables, the latest contact first, and the WHERE
// clause drops those whose status is not above zero.
JXDataBaseDao::Persons JXDataBaseDao::queryRecentPersonsWithLimitNumberIsContainPublic(int limit, bool containPublic) {
  Persons persons;
  Context ctx = context();
  std::string sql = "SELECT " + personColumns("p.") + " FROM " + ctx.table(DataBaseDaoPersonsTM::kPerson) + " p JOIN " +
                    ctx.table(DataBaseDaoPersonsTM::kRecently) + " r ON p.personId = r.personId WHERE p.status > 0 "
                    "ORDER BY r.lastContactTime DESC";
  Arguments args;
  // A limit of zero or less means no limit, so neither the clause nor its argument is added.
  if (limit >= 1) {
    sql += " LIMIT ?";
    args.emplace_back(limit);
  }
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery(sql, args);
    while (rs && rs->next()) {
      auto p = personFromRow(*rs);
      // This filter runs after the SQL limit: with limit 10 and the service person among the ten
      // rows, leaving public persons out returns nine.
      if (containPublic || p->personId() != kServicePersonId) persons.push_back(std::move(p));
    }
  });
  if (!ran) persons.clear();
  return persons;
}

bool JXDataBaseDao::deleteRecentlyContact(const PersonIds& personIds) {
  if (personIds.empty()) return false;
  Context ctx = context();
  bool ok = true;
  bool ran = plain(ctx, [&](Database& db) {
    inSlices(personIds, [&](const Arguments& args) {
      // inSlices has no early exit, so after a failed DELETE the remaining slices are still
      // visited, but this check keeps them from running a statement or overwriting the failure.
      if (ok)
        ok = db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoPersonsTM::kRecently) + " WHERE personId IN (" +
                                  platform::db::placeholders(args.size()) + ");",
                              args);
    });
  });
  return ran && ok;
}
