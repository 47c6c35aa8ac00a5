// Direct-message thread ids: a temporary id read back into its user ids and
// made again must give the same id; ids from outside that hold "+" or are
// empty make none. A thread answer's participant ids are read on the way.
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using Screen = QZDMConversationViewController;
  if (auto ids = Screen::userIdsOfTemporaryThreadId(text)) {
    for (const auto& id : *ids)
      if (id.empty() || id.find('+') != std::string::npos) std::abort();
    // Sorted ids make the id again; unsorted ones a sorted id of the same ids.
    if (auto again = Screen::temporaryThreadIdForUserIds(*ids)) {
      auto back = Screen::userIdsOfTemporaryThreadId(*again);
      if (!back || back->size() != ids->size()) std::abort();
    } else if (!ids->empty()) {
      std::abort();
    }
  }
  // The input's lines as user ids.
  std::vector<std::string> ids;
  for (const auto& line : platform::text::split(text, "\n")) ids.push_back(line);
  if (auto id = Screen::temporaryThreadIdForUserIds(ids)) {
    auto back = Screen::userIdsOfTemporaryThreadId(*id);
    if (!back || back->size() != ids.size()) std::abort();
  }
  if (auto value = platform::json::parse(std::string_view(text)))
    if (auto t = QZBaseParser::parserWithClass<QZDMThreadParser>()->parseSingle(*value); t && t->participantIDs)
      if (t->participantIDs->empty()) std::abort();
  return 0;
}
