#pragma once
// Typed binders of the microblog store. Every bind copies its text or bytes
// into SQLite, so temporaries (joined lists, archives) are safe. A missing
// statement (a failed prepare) makes every bind and step fail.
#include "platform/core/Data.h"
#include "platform/core/Date.h"
#include "platform/db/Statement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace SQLiteStatement_Extensions {

using StatementRef = const std::shared_ptr<platform::db::Statement>&;

bool bindBoolAtIndex(StatementRef s, bool value, int index);
bool bindShortAtIndex(StatementRef s, int16_t value, int index);
bool bindIntAtIndex(StatementRef s, int32_t value, int index);
bool bindLongAtIndex(StatementRef s, int32_t value, int index);
bool bindLongLongAtIndex(StatementRef s, long long value, int index);
// The same 64 bits, read back unsigned.
bool bindUnsignedLongLongAtIndex(StatementRef s, unsigned long long value, int index);
bool bindFloatAtIndex(StatementRef s, float value, int index);
bool bindDoubleAtIndex(StatementRef s, double value, int index);
// Nothing binds NULL.
bool bindStringAtIndex(StatementRef s, const std::optional<std::string>& value, int index);
// Nothing binds 0.0.
bool bindDateAtIndex(StatementRef s, const std::optional<platform::Date>& value, int index);
// Always a blob; nothing or no bytes bind an empty blob, never NULL.
bool bindDataAtIndex(StatementRef s, const std::optional<platform::Data>& value, int index);
// YES only when SQLite answers done; a row (100) counts as a failure.
bool step(StatementRef s);

}  // namespace SQLiteStatement_Extensions
