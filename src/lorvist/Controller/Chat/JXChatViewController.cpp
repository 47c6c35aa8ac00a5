#include "lorvist/Controller/Chat/JXChatViewController.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Log.h"
#include "platform/ui/Color.h"

#include <cstdio>

namespace {
constexpr const char* kChatViewControllerTag = "JXChatViewController";
}

std::shared_ptr<JXChatViewController> JXChatViewController::init() {
  return std::shared_ptr<JXChatViewController>(new JXChatViewController);
}

std::shared_ptr<JXChatViewController> JXChatViewController::initWithGroupPubAccountMode(
    const std::shared_ptr<GroupDataModel>& group, const std::shared_ptr<PubAccountDataModel>& pubAccount, int mode) {
  if (!group) {
    platform::log::error(kChatViewControllerTag, "group is nil.");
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
    platform::log::error(kChatViewControllerTag, "person is nil.");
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

std::shared_ptr<JXChatViewController> JXChatViewController::initWithPubAccount(
    const std::shared_ptr<PubAccountDataModel>& pubAccount) {
  if (!pubAccount) {
    platform::log::error(kChatViewControllerTag, "pubAccount is nil.");
    return nullptr;
  }
  auto person = PersonSimpleDataModel::init();
  person->setPersonId(pubAccount->publicId().value_or(""));
  person->setPersonName(pubAccount->name().value_or(""));
  person->setPhotoUrl(pubAccount->photoUrl().value_or(""));
  person->setStatus(PersonSimpleDataModel::kPublicAccountBit);
  auto chat = initWithParticipant(person);
  chat->pubAccount_ = pubAccount;
  chat->ispublic_ = true;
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

// While on display this is the module's active chat: the conversation list
// hands it fresher records of its conversation instead of reloading.
void JXChatViewController::viewWillAppear(bool) {
  DIVadovOduZedorida::getAppDelegate()->setActiveChatViewController(
      std::static_pointer_cast<JXChatViewController>(sharedController()));
  applyTitle();
}

void JXChatViewController::viewDidDisappear(bool) {
  auto module = DIVadovOduZedorida::getAppDelegate();
  if (module->activeChatViewController().get() == this) module->setActiveChatViewController({});
}
