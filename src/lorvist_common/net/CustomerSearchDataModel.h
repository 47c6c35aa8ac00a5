/*
 * Pairs a company's number with its name; both are empty strings until the parser or a caller sets
 * them.
 */
#pragma once
// One company found by the company search.
#include "lorvist_common/net/PUXBaseDataModel.h"

class CustomerSearchDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<CustomerSearchDataModel> init();
  static std::shared_ptr<CustomerSearchDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, cust3gNo, setCust3gNo);
  PUX_PROPERTY(std::string, customerName, setCustomerName);
};
