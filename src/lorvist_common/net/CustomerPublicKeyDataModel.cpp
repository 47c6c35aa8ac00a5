/*
 * Reads the company's public key as plain text, without checking its form; input that is not a
 * dictionary leaves it empty.
 */
#include "lorvist_common/net/CustomerPublicKeyDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<CustomerPublicKeyDataModel> CustomerPublicKeyDataModel::init() {
  return std::make_shared<CustomerPublicKeyDataModel>();
}

std::shared_ptr<CustomerPublicKeyDataModel> CustomerPublicKeyDataModel::initWithDictionary(const platform::Value& dict) {
  auto key = init();
  if (dictionaryOf(dict)) applyText(dict, "publicKey", key->publicKey());
  return key;
}
