/*
 * Fills a sign-in record from a dictionary; other input gives the record with its defaults.
 */
#include "lorvist_common/net/LoginDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<LoginDataModel> LoginDataModel::init() { return std::make_shared<LoginDataModel>(); }

std::shared_ptr<LoginDataModel> LoginDataModel::initWithDictionary(const platform::Value& dict) {
  auto login = init();
  if (dictionaryOf(dict)) login->applyLoginKeys(dict);
  return login;
}

// Does not check the kind of dict itself; initWithDictionary does so before calling.
void LoginDataModel::applyLoginKeys(const platform::Value& dict) {
  applyText(dict, "ssoToken", ssoToken());
  applyText(dict, "accessToken", accessToken());
  applyText(dict, "loginToken", loginToken());
  applyText(dict, "homePage", homePage());
}
