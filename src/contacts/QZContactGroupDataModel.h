#pragma once
// One section of the contacts page: its name and its persons.
#include "lorvist_common/net/PersonSimpleDataModel.h"

#include <memory>
#include <string>
#include <vector>

class QZContactGroupDataModel {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;

  static std::shared_ptr<QZContactGroupDataModel> init() { return std::make_shared<QZContactGroupDataModel>(); }

  const std::string& sectionName() const { return sectionName_; }
  void setSectionName(std::string name) { sectionName_ = std::move(name); }
  const Persons& contactArray() const { return contactArray_; }
  // Copied: the page's list does not follow later changes of the caller's.
  void setContactArray(const Persons& persons) { contactArray_ = persons; }

 private:
  std::string sectionName_;
  Persons contactArray_;
};
