// The IM poll's answer: the envelope, then the signed-in user's entry with
// its flag, times and changed public accounts.
#include "lorvist_common/net/PUXResultDataModel.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto json = platform::json::parse(fuzzsupport::text(data, size));
  if (!json) return 0;
  const JXNeedUpdateServiceHandle::StoredTimes stored{"2024-01-01 00:00:00", ""};
  if (PUXResultDataModel::isPUXResultDataModelClass(*json)) {
    auto envelope = PUXResultDataModel::initWithDictionary(*json);
    (void)JXNeedUpdateServiceHandle::readAnswer(envelope->data(), "p01", stored);
  }
  if (json->is_object())
    for (const auto& item : json->items()) (void)JXNeedUpdateServiceHandle::readAnswer(*json, item.key(), stored);
  (void)JXNeedUpdateServiceHandle::readAnswer(*json, "p01", {});
  return 0;
}
