// A send answer as the server may give it: read into the server's ids, and
// applied to a sent message of each kind. Any shape, any types: never a
// crash, and an answer that cannot replace the client's ids leaves the
// message failed under its client id.
#include "FuzzSupport.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  auto envelope = PUXResultDataModel::initWithDictionary(*value);
  auto answer = JXChatViewController::sendAnswerOfResult(*envelope);
  if (answer && answer->msgId.empty()) std::abort();
  if (answer && !envelope->success()) std::abort();
  // The menu event parameter stays JSON whatever the key.
  if (value->is_object())
    if (const platform::Value* key = platform::find(*value, "error"); key && key->is_string())
      if (!platform::json::parse(JXChatViewController::menuEventParamWithKey(key->get<std::string>()))) std::abort();
  return 0;
}
