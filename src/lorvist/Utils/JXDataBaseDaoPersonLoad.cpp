// The bulk load of the company's person file into the IM store.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDataBaseDaoRows.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <filesystem>
#include <fstream>

using platform::db::Database;
using DataBaseDaoPersonLoadTM = JXDatabaseTableManager;

namespace {

constexpr const char* kLocation = "JXDataBaseDao::initializeWithDataFilePathUpdateTime";
constexpr const char* kReadFailure = "Fail to read t9 data.";
constexpr const char* kBadLine = "Json parser t9 data error. line = ";

// The order must match the values bound in the load below, where personId comes first and oid
// last; a column added here needs its value at the same position there.
const std::vector<std::string> kLoadedColumns = {"personId", "fullPinyin", "personName", "defaultPhone", "department",
                                                 "photoUrl", "status",     "jobTitle",   "wbUserId",     "isAdmin",
                                                 "oid"};

void logError(const std::string& message, int line) {
  PUXLogger::sharedLogger()->errorInFileInLine(message, kLocation, line);
}

}  // namespace

// Returns the number the file states in its "count" line, not a tally of stored rows, and 0 when
// the file is missing or unreadable or the load is undone. updateTime is written only after the
// load is stored, so on failure the caller's old value stays.
int JXDataBaseDao::initializeWithDataFilePathUpdateTime(const std::string& path, std::string* updateTime) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return 0;
  auto self = PUXConfig::sharedConfig()->currentUser();
  std::string selfId = self ? self->personId() : std::string();
  std::ifstream in;
  // A directory also passes the exists check; it is left unopened here and so ends in the read
  // failure below.
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    logError(kReadFailure, __LINE__);
    return 0;
  }
  Context ctx = context();
  int count = 0;
  std::optional<std::string> fileTime;
  bool sawSelf = false;
  std::string sql = JXDataBaseDaoRows::personUpsertSql(ctx.table(DataBaseDaoPersonLoadTM::kPerson), kLoadedColumns);
  // One transaction, one commit, however many persons; a person that does
  // not go in undoes the load, so nothing half-loaded is marked as synced.
  bool stored = transaction(ctx, [&](Database& db) {
    std::string line;
    while (std::getline(in, line)) {
      auto value = platform::json::parse(line);
      if (!value || !value->is_object()) {
        logError(kBadLine + line, __LINE__);
        continue;
      }
      const platform::Value* id = PUXRecordReading::presentValue(*value, "id");
      // The order of the tests decides the kind of line: a non-empty string id makes it a person,
      // and only other lines are tried for "count" and then "updateTime". A line holding both of
      // those yields only its count.
      if (id && id->is_string() && !id->get<std::string>().empty()) {
        auto p = PersonSimpleDataModel::initWithDictionary(*value);
        if (!db.executeUpdate(sql, {p->personId(), platform::text::uppercase(platform::text::trim(p->fullPinyin())),
                                    p->personName(), p->defaultPhone(), p->department(), p->photoUrl(), p->status(),
                                    p->jobTitle(), p->wbUserId(), p->isAdmin() ? 1 : 0, p->oid()}))
          return false;
        if (!sawSelf && p->personId() == selfId) sawSelf = true;
      } else if (PUXRecordReading::presentValue(*value, "count")) {
        PUXRecordReading::applyInt(*value, "count", count);
      } else if (const platform::Value* time = PUXRecordReading::presentValue(*value, "updateTime")) {
        if (time->is_string()) fileTime = time->get<std::string>();
      }
    }
    // getline stops the loop both at the end of the file and on a read error; only bad() tells
    // them apart, and returning false undoes the rows written so far.
    if (in.bad()) {
      logError(kReadFailure, __LINE__);
      return false;
    }
    return true;
  });
  if (!stored) return 0;
  // The signed-in user is read back from the table after the load, so the shared config gets the
  // stored row rather than the line from the file.
  if (sawSelf) PUXConfig::sharedConfig()->setCurrentUser(queryPersonWithPersonId(selfId));
  if (fileTime && updateTime) *updateTime = *fileTime;
  return count;
}
