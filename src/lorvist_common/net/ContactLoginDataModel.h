/*
 * Extends the login record with one shared extras object, which stays null unless the answer has
 * "extraData", so check it before use.
 */
#pragma once
// The token sign-in with its extras.
#include "lorvist_common/net/ExtraDataModel.h"
#include "lorvist_common/net/LoginDataModel.h"

class ContactLoginDataModel : public LoginDataModel {
 public:
  static std::shared_ptr<ContactLoginDataModel> init();
  static std::shared_ptr<ContactLoginDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::shared_ptr<ExtraDataModel>, extraData, setExtraData);
};
