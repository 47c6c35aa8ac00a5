// The to-do answer into items.
#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input as JSON, loads it into a parser built anew for each run, then has that parser
// represent itself as a dictionary.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  QZTodoParser parser;
  parser.parse(*value);
  (void)parser.dictionaryRepresentation();
  return 0;
}
