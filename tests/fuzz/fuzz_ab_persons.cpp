// Address-book answers into colleagues.
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Input that is not JSON ends the run early. Persons that come out of the parser are also
// formatted as message bodies, so odd field values reach the text building too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  if (auto persons = QZBaseParser::parserWithClass<QZABPersonParser>()->parseType(*value, 2))
    for (const auto& p : *persons) (void)p->formatAsMessageBody();
  return 0;
}
