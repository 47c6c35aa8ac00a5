/*
 * Carries two counters, a flag, a time text and two lists of shared records; until an answer is
 * read into it, the numbers are zero, the flag is false and the lists are empty.
 */
#pragma once
// One answer of the conversation-list actions.
#include "lorvist_common/net/GroupDataModel.h"

class GroupListDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<GroupListDataModel> init();
  static std::shared_ptr<GroupListDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(int, count, setCount) = 0;
  PUX_PROPERTY(int, unreadTotal, setUnreadTotal) = 0;
  PUX_PROPERTY(bool, more, setMore) = false;
  // Goes back with the next request.
  PUX_PROPERTY(std::string, updateTime, setUpdateTime);
  PUX_PROPERTY(std::vector<std::shared_ptr<GroupDataModel>>, list, setList);
  PUX_PROPERTY(std::vector<std::shared_ptr<PersonSimpleDataModel>>, publicMember, setPublicMember);
};
