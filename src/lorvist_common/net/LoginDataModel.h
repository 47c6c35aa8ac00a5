/*
 * Holds the sign-in tokens and home page as plain strings, empty until read.
 */
#pragma once
// The tokens of the IM token sign-in.
#include "lorvist_common/net/PUXBaseDataModel.h"

class LoginDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<LoginDataModel> init();
  static std::shared_ptr<LoginDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, ssoToken, setSsoToken);
  PUX_PROPERTY(std::string, accessToken, setAccessToken);
  PUX_PROPERTY(std::string, loginToken, setLoginToken);
  PUX_PROPERTY(std::string, homePage, setHomePage);

 protected:
  // Writes into this record, so a derived class can reuse it on its own instance.
  void applyLoginKeys(const platform::Value& dict);
};
