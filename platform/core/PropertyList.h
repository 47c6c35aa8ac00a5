#pragma once
// Property lists (XML or binary) as Values. Bytes are Value binaries; dates
// are binaries of subtype 0x44 holding the big-endian double of seconds
// since 1970 (see valueFromDate).
#include "platform/core/Data.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace platform {

constexpr uint8_t kDateValueSubtype = 0x44;

Value valueFromDate(Date date);
// Nothing unless `v` is a date value.
std::optional<Date> dateFromValue(const Value& v);
bool isDateValue(const Value& v);
Value valueFromData(const Data& data);
// The bytes of a plain binary value; nothing for anything else (dates too).
std::optional<Data> dataFromValue(const Value& v);

enum class PropertyListFormat { XML, Binary };

class PropertyList {
 public:
  // XML or binary, told apart by the bytes. Nothing for anything else.
  static std::optional<Value> read(const Data& data);
  static std::optional<Value> readFile(const std::string& path);

  // Nothing when `v` holds what a property list cannot (a null, a date out
  // of the format's range); the failure is logged.
  static std::optional<Data> serialize(const Value& v, PropertyListFormat format);
  // Serialises, then replaces `path` atomically.
  static bool write(const Value& v, PropertyListFormat format, const std::string& path);
};

}  // namespace platform
