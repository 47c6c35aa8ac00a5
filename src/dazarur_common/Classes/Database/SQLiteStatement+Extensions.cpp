#include "dazarur_common/Classes/Database/SQLiteStatement+Extensions.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

namespace SQLiteStatement_Extensions {

bool bindBoolAtIndex(StatementRef s, bool value, int index) { return s && s->bindInt(index, value ? 1 : 0); }
bool bindShortAtIndex(StatementRef s, int16_t value, int index) { return s && s->bindInt(index, value); }
bool bindIntAtIndex(StatementRef s, int32_t value, int index) { return s && s->bindInt(index, value); }
bool bindLongAtIndex(StatementRef s, int32_t value, int index) { return s && s->bindInt(index, value); }
bool bindLongLongAtIndex(StatementRef s, long long value, int index) { return s && s->bindLongLong(index, value); }
bool bindUnsignedLongLongAtIndex(StatementRef s, unsigned long long value, int index) {
  return s && s->bindLongLong(index, static_cast<long long>(value));
}
bool bindFloatAtIndex(StatementRef s, float value, int index) {
  return s && s->bindDouble(index, static_cast<double>(value));
}
bool bindDoubleAtIndex(StatementRef s, double value, int index) { return s && s->bindDouble(index, value); }
bool bindStringAtIndex(StatementRef s, const std::optional<std::string>& value, int index) {
  return s && s->bindText(index, value);
}
bool bindDateAtIndex(StatementRef s, const std::optional<platform::Date>& value, int index) {
  return s && s->bindDouble(index, value ? value->timeIntervalSince1970() : 0.0);
}
bool bindDataAtIndex(StatementRef s, const std::optional<platform::Data>& value, int index) {
  return s && s->bindData(index, value ? *value : platform::Data());
}

bool step(StatementRef s) {
  if (!s || s->isFinalized()) return false;
  int rc = s->step();
  if (rc == SQLITE_DONE) return true;
  // Error answers are logged by the statement; a row is not an error there.
  if (rc == SQLITE_ROW) platform::log::error("db", "step error : " + std::to_string(rc));
  return false;
}

}  // namespace SQLiteStatement_Extensions
