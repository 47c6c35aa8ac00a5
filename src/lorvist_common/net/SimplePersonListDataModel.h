/*
 * Keeps the persons of one search page beside the count the server sent, which nothing here ties
 * to the list's size.
 */
#pragma once
// One page of a person search.
#include "lorvist_common/net/PersonSimpleDataModel.h"

class SimplePersonListDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<SimplePersonListDataModel> init();
  static std::shared_ptr<SimplePersonListDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(int, count, setCount) = 0;
  PUX_PROPERTY(std::vector<std::shared_ptr<PersonSimpleDataModel>>, list, setList);
};
