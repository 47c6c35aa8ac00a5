/*
 * Turns one search hit into a record of company number and name; input that is not a dictionary
 * gives an empty record, not null.
 */
#include "lorvist_common/net/CustomerSearchDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<CustomerSearchDataModel> CustomerSearchDataModel::init() {
  return std::make_shared<CustomerSearchDataModel>();
}

std::shared_ptr<CustomerSearchDataModel> CustomerSearchDataModel::initWithDictionary(const platform::Value& dict) {
  auto company = init();
  if (!dictionaryOf(dict)) return company;
  applyText(dict, "cust3gNo", company->cust3gNo());
  applyText(dict, "customerName", company->customerName());
  return company;
}
