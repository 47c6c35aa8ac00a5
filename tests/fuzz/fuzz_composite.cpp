// The unread, network, topic, version, application and invitation answers.
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input as JSON once and gives that one value to six answer readers on a single parser,
// so anything the parser keeps from one call is still there for the next. Only the unread result,
// when there is one, is used further.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  auto parser = QZBaseParser::parserWithClass<QZCompositeParser>();
  if (auto unread = parser->parseAsUnread(*value)) (void)unread->groupsAllUnreadCount();
  (void)parser->parseAsCommunities(*value);
  (void)parser->parseAsTopics(*value);
  (void)parser->parseAsAppVersionUpdates(*value);
  (void)parser->parseAsClientApplications(*value);
  (void)parser->parseAsABRecord(*value);
  return 0;
}
