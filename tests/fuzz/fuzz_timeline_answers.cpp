// Feeds bytes to the readers of the conversation list's answers: the answer
// envelope, then its data as a group list (the paged and incremental syncs,
// a public account's conversations) and as the names answer of the web
// application's pending chat.
#include "module/JXTimelineViewController.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  platform::Data body(data, size);
  int code = 0;
  PUXConnectResult result = PUXConnect::resultFromAnswer(200, std::string("application/json"), body, code);
  if (auto list = JXTimelineViewController::groupListOfResult(result)) {
    for (const auto& group : list->list())
      if (group) (void)JXTimelineViewController::rightButtonsWithGroupDataModel(*group).size();
  }
  if (result.envelope) (void)JXTimelineViewController::pendingChatOfData(result.envelope->data());
  return 0;
}
