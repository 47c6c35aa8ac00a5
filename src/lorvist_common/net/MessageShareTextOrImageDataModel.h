#pragma once
// Parameters of a text or picture message (types 2 and 4).
#include "lorvist_common/net/PUXBaseDataModel.h"
#include "platform/core/Date.h"

class MessageShareTextOrImageDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageShareTextOrImageDataModel> init();
  static std::shared_ptr<MessageShareTextOrImageDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, appId, setAppId);
  PUX_PROPERTY(std::string, appName, setAppName);
  // Lifetime in seconds from clientTime; 0 is no limit.
  PUX_PROPERTY(int, effectiveDuration, setEffectiveDuration) = 0;
  // "yyyy-MM-dd HH:mm:ss" in the device's time zone; none when it does not parse.
  PUX_PROPERTY(std::optional<platform::Date>, clientTime, setClientTime);
  PUX_PROPERTY(std::optional<std::string>, fileId, setFileId);
  PUX_PROPERTY(std::optional<std::string>, name, setName);
  PUX_PROPERTY(std::optional<std::string>, ext, setExt);
};
