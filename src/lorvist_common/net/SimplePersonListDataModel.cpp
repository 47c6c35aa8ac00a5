/*
 * Reads one page of persons; anything but a dictionary gives an empty page, never null. The count
 * comes from its own key, not from the list's size.
 */
#include "lorvist_common/net/SimplePersonListDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<SimplePersonListDataModel> SimplePersonListDataModel::init() {
  return std::make_shared<SimplePersonListDataModel>();
}

std::shared_ptr<SimplePersonListDataModel> SimplePersonListDataModel::initWithDictionary(const platform::Value& dict) {
  auto page = init();
  if (!dictionaryOf(dict)) return page;
  applyInt(dict, "count", page->count());
  if (auto persons = recordsOf<PersonSimpleDataModel>(dict, "list")) page->setList(std::move(*persons));
  return page;
}
