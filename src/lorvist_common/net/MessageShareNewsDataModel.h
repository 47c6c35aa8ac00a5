/*
 * Declares the shared-link record, whose fields are plain strings, so an absent value cannot be
 * told from an empty one.
 */
#pragma once
// Parameters of a shared link (type 7).
#include "lorvist_common/net/PUXBaseDataModel.h"

class MessageShareNewsDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<MessageShareNewsDataModel> init();
  // Gives a record even for input that is not a dictionary.
  static std::shared_ptr<MessageShareNewsDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, appId, setAppId);
  PUX_PROPERTY(std::string, appName, setAppName);
  PUX_PROPERTY(std::string, title, setTitle);
  PUX_PROPERTY(std::string, content, setContent);
  PUX_PROPERTY(std::string, thumbUrl, setThumbUrl);
  PUX_PROPERTY(std::string, webpageUrl, setWebpageUrl);
  PUX_PROPERTY(std::string, lightAppId, setLightAppId);
};
