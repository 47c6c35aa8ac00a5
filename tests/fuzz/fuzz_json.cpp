// The JSON reader on any bytes: what it accepts writes out as valid UTF-8
// and reads back equal.
#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = platform::json::parse(text);
  if (!value) return 0;
  for (auto style : {platform::json::Style::Compact, platform::json::Style::Pretty}) {
    auto written = platform::json::write(*value, style);
    if (!written) continue;  // NaN cannot come from text; bytes neither
    if (!platform::text::isValidUtf8(*written)) std::abort();
    auto back = platform::json::parse(*written);
    if (!back || *platform::json::write(*back, style) != *written) std::abort();
  }
  return 0;
}
