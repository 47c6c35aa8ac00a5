// Direct-message threads and messages.
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// One parsed value goes to the thread parser, as a list and as a single thread, then to the
// message parser. Each message of a returned list is dereferenced without a null check, so a null
// entry would crash the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  auto threads = QZBaseParser::parserWithClass<QZDMThreadParser>();
  (void)threads->parse(*value);
  (void)threads->parseSingle(*value);
  if (auto messages = QZBaseParser::parserWithClass<QZDMMessageParser>()->parseAsDMMessageList(*value))
    for (const auto& m : *messages) (void)m->hasAudio();
  return 0;
}
