/*
 * Holds the key as text in a single property, which is empty until the parser or a caller sets it.
 */
#pragma once
// The data of the company public-key action.
#include "lorvist_common/net/PUXBaseDataModel.h"

class CustomerPublicKeyDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<CustomerPublicKeyDataModel> init();
  static std::shared_ptr<CustomerPublicKeyDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, publicKey, setPublicKey);
};
