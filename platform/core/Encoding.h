#pragma once
// Text in the byte encodings the system reads and writes. Text is UTF-8 in
// and out; ICU converters do the work.
#include "platform/core/Data.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

enum class Encoding { UTF8, ASCII, GB18030, GBK, GB2312, ShiftJIS };

// The converter name ("UTF-8", "US-ASCII", "GB18030", "GBK", "GB2312", "Shift_JIS").
const char* encodingName(Encoding encoding);

// Outside bytes as text: ill-formed UTF-8 becomes U+FFFD, nothing is dropped.
std::string decodeLossy(std::string_view bytes);
inline std::string decodeLossy(const Data& data) { return decodeLossy(data.view()); }

// Strict: nothing when the bytes are not valid in `encoding`.
std::optional<std::string> decode(std::string_view bytes, Encoding encoding);
inline std::optional<std::string> decode(const Data& data, Encoding encoding) { return decode(data.view(), encoding); }
// Nothing when a character has no form in `encoding`.
std::optional<Data> encode(std::string_view text, Encoding encoding);
bool canEncode(std::string_view text, Encoding encoding);
// Bytes of the encoded text; 0 when it cannot be encoded.
size_t byteLength(std::string_view text, Encoding encoding);

// A byte-order mark (UTF-8, UTF-16 either order) decides; then valid UTF-8;
// then GB 18030; then lossy UTF-8.
std::string detectAndDecode(const Data& data);

}  // namespace platform::text
