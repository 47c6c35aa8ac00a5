/*
 * Builds one answer object from a parsed dictionary. init supplies the defaults and
 * initWithDictionary fills in the fields over them, so the caller gets an object back even when
 * the value is not a dictionary.
 */
#include "lorvist_common/net/GroupListDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<GroupListDataModel> GroupListDataModel::init() { return std::make_shared<GroupListDataModel>(); }

std::shared_ptr<GroupListDataModel> GroupListDataModel::initWithDictionary(const platform::Value& dict) {
  auto answer = init();
  if (!dictionaryOf(dict)) return answer;
  applyInt(dict, "count", answer->count());
  applyInt(dict, "unreadTotal", answer->unreadTotal());
  applyText(dict, "updateTime", answer->updateTime());
  applyBool(dict, "more", answer->more());
  if (auto groups = recordsOf<GroupDataModel>(dict, "list")) answer->setList(std::move(*groups));
  if (auto persons = recordsOf<PersonSimpleDataModel>(dict, "publicMember")) answer->setPublicMember(std::move(*persons));
  return answer;
}
