#pragma once
// The data of a successful company authentication.
#include "lorvist_common/net/PUXBaseDataModel.h"

class AuthDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<AuthDataModel> init();
  static std::shared_ptr<AuthDataModel> initWithDictionary(const platform::Value& dict);

  // A text whose lower-case form begins with "http" stays; anything else gets "http://" in front.
  static std::string checkURL(const std::string& url);

  PUX_PROPERTY(std::string, welcome, setWelcome);
  // The company's IM server URL.
  PUX_PROPERTY(std::string, url, setUrl);
  PUX_PROPERTY(int, security, setSecurity) = 0;
  PUX_PROPERTY(std::string, customerName, setCustomerName);
  PUX_PROPERTY(std::string, authToken, setAuthToken);
  // The company parameters; only a dictionary is taken.
  PUX_PROPERTY(platform::Value, params, setParams) = platform::Value::object();
  PUX_PROPERTY(int, appId, setAppId) = 0;
  PUX_PROPERTY(std::string, loginUser, setLoginUser);
  PUX_PROPERTY(std::string, instanceName, setInstanceName);
  PUX_PROPERTY(std::string, jxOpen, setJxOpen);
};
