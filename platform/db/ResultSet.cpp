/*
 * Steps a prepared statement row by row and converts the current row's columns to C++ values. The
 * set holds its statement until next() reaches the end or an error, or until close() or the
 * destructor runs; the statement is then reset and marked free for reuse. Readers by name look up
 * an index and hand it to the readers by index, which answer a bad index or a closed set with a
 * zero, empty or absent value. next() must return true before values are read.
 */
#include "platform/db/ResultSet.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseInternal.h"
#include "platform/db/DbLog.h"

#include <cctype>

namespace platform::db {

namespace {
std::string resultSetLower(std::string s) {
  // Without the unsigned cast a UTF-8 byte such as 0xC3 is negative where char is signed, which
  // tolower does not accept.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

ResultSet::ResultSet(Database* db, std::shared_ptr<CachedStatement> stmt) : db_(db), stmt_(std::move(stmt)) {}

ResultSet::~ResultSet() { close(); }

void ResultSet::close() {
  // An empty stmt_ means closed, so the destructor may follow a finished next() or an earlier
  // close().
  if (!stmt_) return;
  if (sqlite3_stmt* raw = stmt_->raw()) {
    sqlite3_reset(raw);
    // A reset alone keeps the bound values; clearing them frees the copies of texts and blobs.
    sqlite3_clear_bindings(raw);
  }
  stmt_->inUse = false;
  stmt_.reset();
}

bool ResultSet::next() {
  if (!stmt_) return false;
  int rc = sqlite3_step(stmt_->raw());
  if (rc == SQLITE_ROW) return true;
  // The end and an error both return false, but only the error is noted. This comes before
  // close(), which lets go of the statement that holds the SQL text.
  if (rc != SQLITE_DONE) db_->noteResult(rc, sqlite3_sql(stmt_->raw()) ? sqlite3_sql(stmt_->raw()) : "");
  close();
  return false;
}

int ResultSet::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_->raw()) : 0; }

std::string ResultSet::columnNameForIndex(int index) const {
  if (!stmt_ || index < 0 || index >= columnCount()) return {};
  const char* name = sqlite3_column_name(stmt_->raw(), index);
  return name ? name : "";
}

int ResultSet::columnIndexForName(const std::string& name) const {
  if (!stmt_) return -1;
  // Built at the first lookup and kept, with lowered names so that case does not matter.
  if (!columnsLoaded_) {
    int n = columnCount();
    for (int i = 0; i < n; ++i) columns_.emplace(resultSetLower(columnNameForIndex(i)), i);
    columnsLoaded_ = true;
  }
  auto it = columns_.find(resultSetLower(name));
  if (it != columns_.end()) return it->second;
  detail::logLine("Warning: I could not find the column named '" + name + "'.");
  return -1;
}

// Also catches the -1 of a failed name lookup; SQLite leaves reads outside the column range
// undefined.
bool ResultSet::validIndex(int index) const { return stmt_ && index >= 0 && index < columnCount(); }

bool ResultSet::columnIndexIsNull(int index) const {
  return !validIndex(index) || sqlite3_column_type(stmt_->raw(), index) == SQLITE_NULL;
}
bool ResultSet::columnIsNull(const std::string& name) const { return columnIndexIsNull(columnIndexForName(name)); }

std::string ResultSet::stringForColumnIndex(int index) const {
  if (!validIndex(index)) return {};
  const unsigned char* text = sqlite3_column_text(stmt_->raw(), index);
  if (!text) return {};
  // The size is asked after the text, so it counts the UTF-8 form, and zero bytes inside the value
  // survive.
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_->raw(), index)));
}
std::optional<std::string> ResultSet::optionalStringForColumnIndex(int index) const {
  if (!validIndex(index)) return std::nullopt;
  sqlite3_stmt* s = stmt_->raw();
  // SQLite gives no text for a NULL value only (and when out of memory).
  const unsigned char* text = sqlite3_column_text(s, index);
  if (!text) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, index)));
}
std::string ResultSet::stringForColumn(const std::string& name) const { return stringForColumnIndex(columnIndexForName(name)); }

long long ResultSet::longLongIntForColumnIndex(int index) const {
  return validIndex(index) ? sqlite3_column_int64(stmt_->raw(), index) : 0;
}
long long ResultSet::longLongIntForColumn(const std::string& name) const {
  return longLongIntForColumnIndex(columnIndexForName(name));
}

// Keeps only the low 32 bits: a stored 4294967297 reads as 1.
int ResultSet::intForColumnIndex(int index) const { return validIndex(index) ? sqlite3_column_int(stmt_->raw(), index) : 0; }
int ResultSet::intForColumn(const std::string& name) const { return intForColumnIndex(columnIndexForName(name)); }

long ResultSet::longForColumnIndex(int index) const { return static_cast<long>(longLongIntForColumnIndex(index)); }
long ResultSet::longForColumn(const std::string& name) const { return longForColumnIndex(columnIndexForName(name)); }

unsigned long long ResultSet::unsignedLongLongIntForColumnIndex(int index) const {
  // Same 64 bits, read unsigned: a stored -1 gives 18446744073709551615.
  return static_cast<unsigned long long>(longLongIntForColumnIndex(index));
}
unsigned long long ResultSet::unsignedLongLongIntForColumn(const std::string& name) const {
  return unsignedLongLongIntForColumnIndex(columnIndexForName(name));
}

// Goes through the integer reading, so a stored 0.5 becomes 0 and reads as false.
bool ResultSet::boolForColumnIndex(int index) const { return longLongIntForColumnIndex(index) != 0; }
bool ResultSet::boolForColumn(const std::string& name) const { return boolForColumnIndex(columnIndexForName(name)); }

double ResultSet::doubleForColumnIndex(int index) const {
  return validIndex(index) ? sqlite3_column_double(stmt_->raw(), index) : 0.0;
}
double ResultSet::doubleForColumn(const std::string& name) const { return doubleForColumnIndex(columnIndexForName(name)); }

std::optional<Date> ResultSet::dateForColumnIndex(int index) const {
  // Keeps NULL apart from a stored 0, which is a date.
  if (columnIndexIsNull(index)) return std::nullopt;
  return Date(sqlite3_column_double(stmt_->raw(), index));
}
std::optional<Date> ResultSet::dateForColumn(const std::string& name) const {
  return dateForColumnIndex(columnIndexForName(name));
}

std::optional<Data> ResultSet::dataForColumnIndex(int index) const {
  if (columnIndexIsNull(index)) return std::nullopt;
  const void* bytes = sqlite3_column_blob(stmt_->raw(), index);
  int length = sqlite3_column_bytes(stmt_->raw(), index);
  // SQLite returns a null pointer for an empty blob. NULL was ruled out above, so this becomes
  // empty Data and not nullopt.
  return bytes && length > 0 ? Data(bytes, static_cast<size_t>(length)) : Data();
}
std::optional<Data> ResultSet::dataForColumn(const std::string& name) const {
  return dataForColumnIndex(columnIndexForName(name));
}

}  // namespace platform::db
