/*
 * Reads a demonstration account's company number, user name and password from a dictionary; any
 * other input gives a record with all three empty.
 */
#include "lorvist_common/net/DemoAccountDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<DemoAccountDataModel> DemoAccountDataModel::init() { return std::make_shared<DemoAccountDataModel>(); }

std::shared_ptr<DemoAccountDataModel> DemoAccountDataModel::initWithDictionary(const platform::Value& dict) {
  auto account = init();
  if (!dictionaryOf(dict)) return account;
  applyText(dict, "cust3gNo", account->cust3gNo());
  applyText(dict, "userName", account->userName());
  applyText(dict, "password", account->password());
  return account;
}
