#pragma once
// A demonstration account. The password is a credential: it is never logged.
#include "lorvist_common/net/PUXBaseDataModel.h"

class DemoAccountDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<DemoAccountDataModel> init();
  static std::shared_ptr<DemoAccountDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, cust3gNo, setCust3gNo);
  PUX_PROPERTY(std::string, userName, setUserName);
  PUX_PROPERTY(std::string, password, setPassword);
};
