#pragma once
// The data of an authentication refused because the client is too old.
#include "lorvist_common/net/PUXBaseDataModel.h"

class AuthVersionLowDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<AuthVersionLowDataModel> init();
  static std::shared_ptr<AuthVersionLowDataModel> initWithDictionary(const platform::Value& dict);

  // Where the newer client can be had.
  PUX_PROPERTY(std::string, iosURL, setIosURL);
};
