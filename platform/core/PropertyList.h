#pragma once
// Property lists (XML or binary) as Values. Bytes are Value binaries; dates
// are binaries of subtype 0x44 holding the big-endian double of seconds
// since 1970 (see valueFromDate).
#include "platform/core/Data.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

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
  // Lists longer than this are refused unread.
  static constexpr size_t kMaxLength = 32u << 20;

  // XML or binary, told apart by the bytes. Nothing for anything else: a
  // list over kMaxLength, nested too deeply, or a binary one whose shared
  // objects would expand far beyond its size; the refusal is logged. Texts
  // read as UTF-8, ill-formed bytes as U+FFFD.
  [[nodiscard]] static std::optional<Value> read(const Data& data);
  // Also nothing for a missing file, a folder or a read error.
  [[nodiscard]] static std::optional<Value> readFile(const std::string& path);

  // Nothing when `v` holds what a property list cannot (a null; in XML a
  // date out of the format's range or a text holding U+0000); the failure
  // is logged. What read() gives back serialises and reads back equal.
  [[nodiscard]] static std::optional<Data> serialize(const Value& v, PropertyListFormat format);
  // Serialises, then replaces `path` atomically.
  [[nodiscard]] static bool write(const Value& v, PropertyListFormat format, const std::string& path);
};

namespace PropertyListTesting {
// The two ways an XML list is read: the quick one for plain lists (nothing
// for any other) and the library's.
std::optional<Value> readPlainXml(std::string_view text);
std::optional<Value> readXmlWithLibrary(const Data& data);
}  // namespace PropertyListTesting

}  // namespace platform
