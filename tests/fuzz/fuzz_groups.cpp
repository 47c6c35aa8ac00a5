// Group answers into groups.
#include "dazarur_common/Classes/Model/V2/QZGroupParser.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The same value is read both as one group and as a group list, whatever its shape, so each reader
// also meets input meant for the other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  auto parser = QZBaseParser::parserWithClass<QZGroupParser>();
  (void)parser->parse(*value);
  (void)parser->parseAsGroupList(*value);
  return 0;
}
