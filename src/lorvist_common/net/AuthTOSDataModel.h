#pragma once
// The data of an authentication that waits for the terms of use to be signed.
#include "lorvist_common/net/PUXBaseDataModel.h"

class AuthTOSDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<AuthTOSDataModel> init();
  static std::shared_ptr<AuthTOSDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(int, tosTag, setTosTag) = 0;
};
