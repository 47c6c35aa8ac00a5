#pragma once
// Rows and patterns that several parts of the IM store share.
#include "platform/db/DatabaseQueue.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PersonSimpleDataModel;

namespace JXDataBaseDaoRows {

// The person row: id, personId, personName, defaultPhone, fullPinyin,
// photoUrl, status, department, jobTitle, wbUserId, isAdmin, subscribe,
// canUnsubscribe, note, reply, menu, share; `alias` is "" or "p." for a join.
std::string personColumns(const std::string& alias = "");
// The first nine of them (id to jobTitle), as the searches read them.
std::string shortPersonColumns();
// A person from the person row starting at column `first`; a short row
// leaves the later fields at their defaults.
std::shared_ptr<PersonSimpleDataModel> personFromRow(const platform::db::ResultSet& rs, int first = 0,
                                                     bool shortRow = false);

// "INSERT … ON CONFLICT(personId) DO UPDATE" of `columns` (personId among
// them): a stored person keeps its row id and every column not written. An
// open id the record does not carry leaves the stored one.
std::string personUpsertSql(const std::string& table, const std::vector<std::string>& columns);

// Searchable persons: no system, public or external ids, some status bit set.
std::string searchableCondition(const std::string& alias = "");

// `LIKE ? ESCAPE '\'` pattern finding the text anywhere, literally.
std::string containsPattern(const std::string& text);
inline constexpr const char* kLikeEscape = " ESCAPE '\\'";

// An id handed in already quoted ('abc') loses one pair of quotes.
std::string unquoted(const std::string& id);

std::optional<std::string> optionalText(const platform::db::ResultSet& rs, int index);
inline bool isEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }
// Exactly 1 is true; anything else, NULL included, false.
bool isOne(const platform::db::ResultSet& rs, int index);

}  // namespace JXDataBaseDaoRows
