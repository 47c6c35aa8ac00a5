/*
 * Reads text and picture parameters into one record, parsing the client time into a date on the
 * way. Non-dictionary input returns the defaults.
 */
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"

#include "platform/core/DateFormatter.h"

using namespace PUXRecordReading;

namespace {
// The client time has no zone part, so the same text means different moments on devices in
// different zones.
constexpr const char* kClientTimeFormat = "yyyy-MM-dd HH:mm:ss";
}

std::shared_ptr<MessageShareTextOrImageDataModel> MessageShareTextOrImageDataModel::init() {
  return std::make_shared<MessageShareTextOrImageDataModel>();
}

std::shared_ptr<MessageShareTextOrImageDataModel> MessageShareTextOrImageDataModel::initWithDictionary(
    const platform::Value& dict) {
  auto param = init();
  if (!dictionaryOf(dict)) return param;
  applyText(dict, "appId", param->appId());
  applyText(dict, "appName", param->appName());
  applyInt(dict, "effectiveDuration", param->effectiveDuration());
  // A time sent as a number is skipped, which leaves clientTime as none.
  if (const Value* time = presentValue(dict, "clientTime"); time && time->is_string()) {
    // The formatter locks around each use, so one can serve every parsing thread.
    static platform::DateFormatter formatter(kClientTimeFormat);
    param->setClientTime(formatter.dateFromString(time->get<std::string>()));
  }
  applyText(dict, "fileId", param->fileId());
  applyText(dict, "name", param->name());
  applyText(dict, "ext", param->ext());
  return param;
}
