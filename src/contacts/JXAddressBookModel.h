#pragma once
// One contact of the device address book, as an invite list and the
// contacts strip hold it.
#include <memory>
#include <string>
#include <vector>

class JXAddressBookModel {
 public:
  static std::shared_ptr<JXAddressBookModel> init() { return std::make_shared<JXAddressBookModel>(); }
  std::string name;
  std::vector<std::string> telephones;
};
