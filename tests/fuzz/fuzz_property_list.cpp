// Property lists (XML and binary) with any bytes; whatever the reader
// accepts, each format writes and reads back the same.
#include "FuzzSupport.h"
#include "platform/core/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = platform::PropertyList::read(platform::Data(data, size));
  if (!value) return 0;
  for (platform::PropertyListFormat format : {platform::PropertyListFormat::XML, platform::PropertyListFormat::Binary}) {
    std::optional<platform::Data> written = platform::PropertyList::serialize(*value, format);
    if (!written) continue;
    std::optional<platform::Value> again = platform::PropertyList::read(*written);
    if (!again || !fuzzsupport::same(*again, *value)) __builtin_trap();
  }
  return 0;
}
