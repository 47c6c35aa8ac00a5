/*
 * Builds the SQL fragments for the person table and turns result rows back into person objects.
 * One name list drives the SELECT lists, and personFromRow reads the same columns by position, so
 * a query written with personColumns or shortPersonColumns can be handed straight to it. The
 * remaining helpers build conditions, patterns and the upsert text, or read single cells with NULL
 * kept apart from a value.
 */
#include "lorvist/Utils/JXDataBaseDaoRows.h"

#include "lorvist_common/net/PersonSimpleDataModel.h"

using platform::db::ResultSet;

namespace JXDataBaseDaoRows {

namespace {
// The order is a contract with personFromRow, which reads by offset: id is 0, jobTitle 8, share
// 16. Inserting or moving a name here without moving the offsets there puts values into the wrong
// fields.
constexpr const char* kPersonColumnNames[] = {"id",          "personId", "personName", "defaultPhone", "fullPinyin",
                                              "photoUrl",    "status",   "department", "jobTitle",     "wbUserId",
                                              "isAdmin",     "subscribe", "canUnsubscribe", "note",    "reply",
                                              "menu",        "share"};
constexpr int kShortColumns = 9;
}  // namespace

// With alias "p." the result runs "p.id, p.personId, …"; the dot belongs to the alias, as nothing
// is put between the two parts.
std::string personColumns(const std::string& alias) {
  std::string out;
  for (const char* name : kPersonColumnNames) out += (out.empty() ? "" : ", ") + alias + name;
  return out;
}

std::string shortPersonColumns() {
  std::string out;
  for (int i = 0; i < kShortColumns; ++i) out += (i ? ", " : "") + std::string(kPersonColumnNames[i]);
  return out;
}

// `first` is the position of id, so a join that selects two columns of its own before the person
// passes 2, and personName is then read from column 4.
std::shared_ptr<PersonSimpleDataModel> personFromRow(const ResultSet& rs, int first, bool shortRow) {
  auto p = PersonSimpleDataModel::init();
  p->setUserId(rs.intForColumnIndex(first));
  p->setPersonId(rs.stringForColumnIndex(first + 1));
  p->setPersonName(rs.stringForColumnIndex(first + 2));
  p->setDefaultPhone(rs.stringForColumnIndex(first + 3));
  p->setFullPinyin(rs.stringForColumnIndex(first + 4));
  p->setPhotoUrl(rs.stringForColumnIndex(first + 5));
  p->setStatus(rs.intForColumnIndex(first + 6));
  p->setDepartment(rs.stringForColumnIndex(first + 7));
  p->setJobTitle(rs.stringForColumnIndex(first + 8));
  // A short query selects offsets 0 to 8, so reading on from here would go past its last column.
  if (shortRow) return p;
  p->setWbUserId(rs.stringForColumnIndex(first + 9));
  p->setIsAdmin(isOne(rs, first + 10));
  p->setSubscribe(optionalText(rs, first + 11));
  p->setCanUnsubscribe(optionalText(rs, first + 12));
  p->setNote(optionalText(rs, first + 13));
  p->setReply(optionalText(rs, first + 14));
  p->setMenu(rs.stringForColumnIndex(first + 15));
  p->setShare(isOne(rs, first + 16));
  return p;
}

// For personId, personName and oid the SET part becomes "personName = excluded.personName, oid =
// COALESCE(excluded.oid, oid)". Values are bound in the order of `columns`, and a name besides
// personId is needed, or SET has nothing after it. Names go into the text unescaped.
std::string personUpsertSql(const std::string& table, const std::vector<std::string>& columns) {
  std::string names, sets;
  for (const auto& c : columns) {
    names += (names.empty() ? "" : ",") + c;
    if (c == "personId") continue;
    sets += (sets.empty() ? "" : ", ") + c + " = " + (c == "oid" ? "COALESCE(excluded.oid, oid)" : "excluded." + c);
  }
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + platform::db::placeholders(columns.size()) +
         ") ON CONFLICT(personId) DO UPDATE SET " + sets + ";";
}

// A NULL personId or status makes its comparison NULL, so such rows drop out too. The parts are
// joined by AND without parentheses, which lets callers append further AND terms; an OR added here
// would need parentheses around it.
std::string searchableCondition(const std::string& alias) {
  return alias + "personId NOT LIKE 'JX-%' AND " + alias + "personId NOT LIKE 'EXT_%' AND " + alias + "status > 0";
}

// The escapes work only if the query also carries kLikeEscape after the LIKE.
std::string containsPattern(const std::string& text) { return "%" + platform::db::likeEscaped(text) + "%"; }

std::string unquoted(const std::string& id) {
  // The size check matters for a lone quote, which is its own front and back: it is returned
  // unchanged. Two quotes give an empty string.
  if (id.size() >= 2 && id.front() == '\'' && id.back() == '\'') return id.substr(1, id.size() - 2);
  return id;
}

std::optional<std::string> optionalText(const ResultSet& rs, int index) {
  if (rs.columnIndexIsNull(index)) return std::nullopt;
  return rs.stringForColumnIndex(index);
}

// Reads 64 bits, so that a large number such as 4294967297 cannot be cut down to 1.
bool isOne(const ResultSet& rs, int index) { return !rs.columnIndexIsNull(index) && rs.longLongIntForColumnIndex(index) == 1; }

}  // namespace JXDataBaseDaoRows
