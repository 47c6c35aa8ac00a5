/*
 * Builds conversations from a server dictionary or a single participant, and answers whether the
 * user may write in one. The parser fills the kind, the status bits and the participants, and
 * chatAvailable decides from these three together.
 */
#include "lorvist_common/net/GroupDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<GroupDataModel> GroupDataModel::init() { return std::make_shared<GroupDataModel>(); }

std::shared_ptr<GroupDataModel> GroupDataModel::initWithParticipant(const std::shared_ptr<PersonSimpleDataModel>& person) {
  auto group = init();
  // A null person gives a conversation with no participants.
  if (person) group->participant().push_back(person);
  return group;
}

std::shared_ptr<GroupDataModel> GroupDataModel::initWithDictionary(const platform::Value& dict) {
  auto group = init();
  if (!dictionaryOf(dict)) return group;
  applyText(dict, "creator", group->creator());
  applyText(dict, "groupId", group->groupId());
  applyInt(dict, "groupType", group->groupType());
  applyText(dict, "groupName", group->groupName());
  if (auto persons = recordsOf<PersonSimpleDataModel>(dict, "participant")) {
    for (auto& person : *persons) group->participant().push_back(std::move(person));
  }
  applyInt(dict, "unreadCount", group->unreadCount());
  // Without "lastMsg" the empty record from the property's default stays in place.
  if (const Value* last = presentValue(dict, "lastMsg")) group->setLastMsg(RecordDataModel::initWithDictionary(*last));
  applyInt(dict, "status", group->status());
  applyInt(dict, "manager", group->manager());
  if (const Value* menu = presentValue(dict, "menu")) {
    if (auto text = prettyJSONText(*menu)) group->setMenu(*text);
  }
  applyText(dict, "lastMsgId", group->lastMsgId());
  applyText(dict, "lastMsgSendTime", group->lastMsgSendTime());
  applyBool(dict, "fold", group->fold());
  applyText(dict, "headerUrl", group->headerUrl());
  applyText(dict, "notifyUnreadCount", group->notifyUnreadCount());
  if (const Value* param = presentValue(dict, "param"); param && param->is_object()) {
    applyInt(*param, "notifyType", group->iNotifyType());
    // The description is read for type 1 alone; with another type strNotifyDesc stays unset.
    if (group->iNotifyType() == 1) applyText(*param, "notifyDesc", group->strNotifyDesc());
  }
  return group;
}

bool GroupDataModel::chatAvailable() const {
  switch (groupType_) {
    case kOneToOne:
      if (!(status_ & kChatBit)) return false;
      // An empty list or a null last entry counts as available. A status of 3 has the chat bit and
      // reaches this line; 2 does not.
      return participant_.empty() || !participant_.back() || participant_.back()->accountAvailable();
    case kMultiPerson:
      if (!(status_ & kChatBit)) return false;
      // With exactly two participants the last one's account decides; with any other number the
      // chat bit is enough.
      if (participant_.size() == 2) return !participant_.back() || participant_.back()->accountAvailable();
      return true;
    // These kinds ignore the status bits, while a kind not listed, such as kNoTodo, is refused.
    case 3:
    case 4: return true;
    default: return false;
  }
}

bool GroupDataModel::isPublicGroup() const {
  // The size test must come first: front() on an empty vector is undefined.
  return participant_.size() == 1 && participant_.front() && participant_.front()->isPublicAccount();
}
