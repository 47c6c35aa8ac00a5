// The inbox answer into entries.
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The parser is a local object that keeps what it read: parse returns nothing used here, and
// description is then called on the same object, so it must come second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  QZInboxParser parser;
  parser.parse(*value);
  (void)parser.description();
  return 0;
}
