// The JSON reader with any bytes; whatever it accepts, the writer writes in
// both styles and the reader reads back the same.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  for (platform::json::Style style : {platform::json::Style::Compact, platform::json::Style::Pretty}) {
    std::optional<std::string> written = platform::json::write(*value, style);
    if (!written) continue;
    std::optional<platform::Value> again = platform::json::parse(*written);
    if (!again || platform::json::write(*again, style) != written) __builtin_trap();
  }
  return 0;
}
