// Property lists (XML and binary) with any bytes; whatever the reader
// accepts, each format writes and reads back the same. The XML form holds
// dates to the whole second only (the binary form to the microsecond), so
// the XML leg compares dates at that precision.
#include "FuzzSupport.h"
#include "platform/core/PropertyList.h"

#include <cmath>

namespace {

// `v` with every date cut to its whole second (toward zero since 2001, as the
// writer splits it).
platform::Value toWholeSeconds(const platform::Value& v) {
  if (auto date = platform::dateFromValue(v)) {
    double micros = std::round(date->timeIntervalSinceReferenceDate() * 1e6);
    return platform::valueFromDate(platform::Date::dateWithTimeIntervalSinceReferenceDate(std::trunc(micros / 1e6)));
  }
  if (v.is_array()) {
    platform::Value out = platform::Value::array();
    for (const auto& item : v) out.push_back(toWholeSeconds(item));
    return out;
  }
  if (v.is_object()) {
    platform::Value out = platform::Value::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = toWholeSeconds(it.value());
    return out;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = platform::PropertyList::read(platform::Data(data, size));
  if (!value) return 0;
  for (platform::PropertyListFormat format : {platform::PropertyListFormat::XML, platform::PropertyListFormat::Binary}) {
    std::optional<platform::Data> written = platform::PropertyList::serialize(*value, format);
    if (!written) continue;
    std::optional<platform::Value> again = platform::PropertyList::read(*written);
    const platform::Value expected = format == platform::PropertyListFormat::XML ? toWholeSeconds(*value) : *value;
    if (!again || !fuzzsupport::same(*again, expected)) __builtin_trap();
  }
  return 0;
}
