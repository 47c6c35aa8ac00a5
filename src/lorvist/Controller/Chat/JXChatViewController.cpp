#include "lorvist/Controller/Chat/JXChatViewController.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Log.h"
#include "platform/ui/Color.h"

#include <cstdio>

namespace {
constexpr const char* kTag = "JXChatViewController";
}

std::shared_ptr<JXChatViewController> JXChatViewController::init() {
  return std::shared_ptr<JXChatViewController>(new JXChatViewController);
}

std::shared_ptr<JXChatViewController> JXChatViewController::initWithGroupPubAccountMode(
    const std::shared_ptr<GroupDataModel>& group, const std::shared_ptr<PubAccountDataModel>& pubAccount, int mode) {
  if (!group) {
    platform::log::error(kTag, "group is nil.");
    return nullptr;
  }
  auto chat = init();
  chat->group_ = group;
  // Public-account conversations carry a menu or an id beginning "JX-".
  if (!group->menu().empty() || group->groupId().find("JX") != std::string::npos) chat->ispublic_ = true;
  chat->detailPerson_ = PersonSimpleDataModel::init();
  chat->detailPerson_->setPersonId(group->groupId());
  chat->pubAccount_ = pubAccount;
  chat->chatMode_ = mode;
  chat->titleText_ = titleForGroup(*group);
  return chat;
}

std::shared_ptr<JXChatViewController> JXChatViewController::initWithParticipant(
    const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) {
    platform::log::error(kTag, "person is nil.");
    return nullptr;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  bool isPublic = person->isPublicAccount() || person->personId().find("JX") != std::string::npos;
  std::shared_ptr<GroupDataModel> group =
      isPublic ? dao->queryPublicGroupWithPublicPersonId(person->personId()) : dao->queryPrivateGroupWithPerson(person);
  if (!group) {
    group = GroupDataModel::initWithParticipant(person);
    group->setGroupType(isPublic ? GroupDataModel::kPublicAccount : GroupDataModel::kOneToOne);
    group->setGroupName(person->personName());
    if (isPublic) group->setMenu(person->menu());
  }
  auto chat = initWithGroupPubAccountMode(group, nullptr, kChatModeNormal);
  chat->ispublic_ = isPublic;
  return chat;
}

void JXChatViewController::setGroup(const std::shared_ptr<GroupDataModel>& group) {
  if (!group || group == group_) return;
  if (group_ && group_->isNewGroup()) group->setIsNewGroup(true);
  group_ = group;
  updateViews();
}

std::string JXChatViewController::titleForGroup(const GroupDataModel& group) {
  if (group.groupType() != GroupDataModel::kMultiPerson) return group.groupName();
  char count[16];
  std::snprintf(count, sizeof count, "%d", static_cast<int>(group.participant().size()) + 1);
  return group.groupName() + "(" + count + "人)";
}

void JXChatViewController::applyTitle() {
  if (group_) titleText_ = titleForGroup(*group_);
  setTitle(titleText_);
}

void JXChatViewController::updateViews() { applyTitle(); }

void JXChatViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  applyTitle();
}

void JXChatViewController::viewWillAppear(bool) { applyTitle(); }
