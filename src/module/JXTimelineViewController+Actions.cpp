// What the user does to the rows of the conversation list: taps, the swipe
// buttons with their server calls, and the chat the web application asked
// for before the module was first shown.
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/JXDeleteService.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "foundation/QZEventAnalysis.h"
#include "module/JXPubAcctUserChatListViewController.h"
#include "module/JXPublicTimelineViewController.h"
#include "module/JXTimelineCell.h"
#include "module/JXTimelineViewController.h"
#include "module/QZPublicTopCell.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

using platform::Value;
using platform::ui::IndexPath;

namespace {
constexpr const char* kTimelineViewControllerActionsTag = "JXTimelineViewController";
constexpr const char* kMarkReadEvent = "session_settings_markreads";
constexpr const char* kSuccessKey = "success";
constexpr const char* kUserIdsKey = "userids";
constexpr const char* kUserPhonesKey = "userphones";

// True only with a client free of errors and an envelope that reports success. Callers may
// therefore read result.envelope without a further check once this has returned true.
bool answerSucceeded(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result) {
  return client && !client->hasError() && result.envelope && result.envelope->success();
}

void showFailureAlert(const std::string& message) {
  platform::ui::AlertView::initWithTitleMessage("", message, {}, JXTimelineViewController::kAlertButton, {})->show();
}

// Keeps empty pieces, so positions stay meaningful: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece. The separator must not be empty, or the search would not advance.
std::vector<std::string> timelineViewControllerActionsSplit(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + separator.size();
  }
  return parts;
}

// Gives nothing for a value that is no object, a missing key or a field of another type, so
// callers handle a single case.
std::optional<std::string> textOf(const Value& data, const char* key) {
  if (!data.is_object() || !data.contains(key) || !data[key].is_string()) return std::nullopt;
  return data[key].get<std::string>();
}
}  // namespace

// ---------------------------------------------------------------------------
// Rows

std::shared_ptr<platform::ui::TableViewCell> JXTimelineViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const IndexPath& indexPath) {
  const Row& row = mArrayPublicAndGroups_.at(static_cast<size_t>(indexPath.row));
  // The row is a variant: either the folded public-account row, with its own cell class, or a
  // conversation.
  if (std::holds_alternative<std::shared_ptr<FoldPublicDataModel>>(row)) {
    auto cell = std::dynamic_pointer_cast<QZPublicTopCell>(table.dequeueReusableCellWithIdentifier(kPublicCellIdentifier));
    if (!cell) cell = QZPublicTopCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default,
                                                                    kPublicCellIdentifier);
    // The content comes from publicDataModel_, not from the model held in the row.
    cell->setDataModel(publicDataModel_);
    return cell;
  }
  const auto& group = std::get<std::shared_ptr<GroupDataModel>>(row);
  // Separate identifiers keep two pools of cells, so a cell made for one kind of conversation is
  // not reused for the other.
  const char* identifier = group->groupType() == 10 ? kCellIdentifierCom : kCellIdentifier;
  auto cell = std::dynamic_pointer_cast<JXTimelineCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = JXTimelineCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, identifier);
    // Delegate, table and height are the same for every row, so a reused cell keeps them; what
    // depends on the conversation is set below on each call.
    cell->setDelegate(std::static_pointer_cast<platform::ui::SwipeButtonCellDelegate>(self()));
    cell->setContainingTableView(tableView_);
    cell->setCellHeight(kRowHeight);
  }
  cell->setExclusiveTouch(true);
  // Set on each call, because a reused cell may still carry the colour of a pinned row.
  cell->setBackgroundColor(group->isTop() ? platform::ui::Color::colorWithRedGreenBlueAlpha(235 / 255.0, 243 / 255.0, 253 / 255.0, 1)
                                          : platform::ui::Color::colorWithRedGreenBlueAlpha(250 / 255.0, 250 / 255.0, 250 / 255.0, 1));
  // The buttons follow the row's conversation; a cell that already shows the
  // same ones keeps them rather than making them again.
  auto wanted = rightButtonsWithGroupDataModel(*group);
  const auto& current = cell->rightUtilityButtons();
  // Compares count and titles. Going from no unread messages to some changes the count from 2 to
  // 3, while pinning changes just the first title. When the counts differ the loop does not run,
  // so current is not indexed past its end.
  bool same = current.size() == wanted.size();
  for (size_t i = 0; same && i < wanted.size(); ++i)
    same = current[i]->titleForState(platform::ui::kControlStateNormal) == wanted[i].title;
  if (!same) cell->setRightUtilityButtons(rightUtilityButtonsWithGroupDataModel(*group));
  cell->setGroup(group);
  return cell;
}

void JXTimelineViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                               const IndexPath& indexPath) {
  table.deselectRowAtIndexPathAnimated(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(mArrayPublicAndGroups_.size())) return;
  const Row& row = mArrayPublicAndGroups_[static_cast<size_t>(indexPath.row)];
  const auto* group = std::get_if<std::shared_ptr<GroupDataModel>>(&row);
  // A row that holds no conversation is treated as the folded one and leads to the public-account
  // screen.
  if (!group || !*group) {
    openPublicTimeline(indexPath);
    return;
  }
  const auto& g = *group;
  if (g->groupType() == GroupDataModel::kPublicAccount && g->isPublicGroup()) {
    auto account = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPublicPersonSimple(g->participant().front()->personId());
    if (account && account->manager()) {
      // Both are kept before the request goes out, because the answer handler reads them: the
      // account to store the answer under, and the conversation to open if that fails.
      publicAccount_ = account;
      selectGroup_ = g;
      pubGroupList(account->personId());
      return;
    }
  }
  // Anyone but a manager, and any other kind of conversation, goes to the chat. More than one
  // participant marks it as a group chat.
  bBackFromGroupChat_ = g->participant().size() > 1;
  toChatViewControllerWithGroup(g);
}

// ---------------------------------------------------------------------------
// A managed public account's conversations

void JXTimelineViewController::pubGroupList(const std::string& publicId) {
  showHud(kLoading, false);
  if (!pubaccClient_)
    pubaccClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXTimelineViewController::publicGroupListDidReceivedResult,
                          "publicGroupListDidReceived:result:"));
  // The time stored for this account goes with the request. If it is missing or not a string, the
  // request is sent without one.
  const auto& times = JXSetting::sharedSetting()->pubAccountsUpdateTimeDict;
  std::optional<std::string> updateTime;
  if (times.is_object() && times.contains(publicId) && times[publicId].is_string())
    updateTime = times[publicId].get<std::string>();
  pubaccClient_->publicGroupListUpdateTime(publicId, updateTime);
}

void JXTimelineViewController::publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                               const PUXConnectResult& result) {
  hideHud(0);
  // The account test comes first, so without a remembered account nothing is stored and the code
  // falls through to the chat.
  if (publicAccount_ &&
      JXPubAcctUserChatListViewController::storePublicGroupListAnswer(publicAccount_->personId(), client, result)
          .succeeded) {
    openPubAcctUserChatList();
    return;
  }
  // Fallback when the account's list could not be had: the tapped conversation opens as an
  // ordinary chat, with the same back flag as a direct tap.
  if (!selectGroup_) return;
  bBackFromGroupChat_ = selectGroup_->participant().size() > 1;
  toChatViewControllerWithGroup(selectGroup_);
}

// ---------------------------------------------------------------------------
// Swipe buttons

std::vector<JXTimelineViewController::SwipeButton> JXTimelineViewController::rightButtonsWithGroupDataModel(
    const GroupDataModel& group) {
  // The order is a contract with didTriggerRightUtilityButtonAtRowWithIndex, which gets nothing
  // but an index. With 3 unread messages pin is 0, mark read 1 and delete 2; with none, pin is 0
  // and delete moves to 1.
  std::vector<SwipeButton> buttons;
  buttons.push_back({group.isTop() ? kUnpinTitle : kPinTitle, 0.78, 0.78, 0.80});
  if (group.unreadCount() > 0) buttons.push_back({kMarkReadTitle, 1.0, 0.59, 0.0});
  buttons.push_back({kDeleteTitle, 1.0, 0.231, 0.188});
  return buttons;
}

// Turns the plain descriptions into real buttons. Keeping the two apart lets the row code compare
// titles without building buttons it may not need.
platform::ui::SwipeButtonCell::ButtonList JXTimelineViewController::rightUtilityButtonsWithGroupDataModel(
    const GroupDataModel& group) {
  platform::ui::SwipeButtonCell::ButtonList buttons;
  for (const auto& b : rightButtonsWithGroupDataModel(group))
    platform::ui::SwipeButtonCell::addUtilityButtonWithColorTitle(
        buttons, platform::ui::Color::colorWithRedGreenBlueAlpha(b.red, b.green, b.blue, 1), b.title);
  return buttons;
}

// The cell is looked up in the table at the time of the swipe, since a reused cell has no fixed
// row. A cell that is not in the table may not be swiped.
bool JXTimelineViewController::swipeableTableViewCellCanSwipeToState(platform::ui::SwipeButtonCell& cell,
                                                                     platform::ui::SwipeButtonCellState) {
  auto path = tableView_ ? tableView_->indexPathForCell(&cell) : std::nullopt;
  return path && canSwipeRow(path->row);
}

void JXTimelineViewController::swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(
    platform::ui::SwipeButtonCell& cell, int index) {
  auto path = tableView_ ? tableView_->indexPathForCell(&cell) : std::nullopt;
  if (!path) {
    // With no row to act on, closing the buttons is all that is done.
    cell.hideUtilityButtonsAnimated(true);
    return;
  }
  didTriggerRightUtilityButtonAtRowWithIndex(path->row, index);
}

// Also guards the std::get in didTriggerRightUtilityButtonAtRowWithIndex, which would throw on the
// folded row.
bool JXTimelineViewController::canSwipeRow(int row) const {
  if (row < 0 || row >= static_cast<int>(mArrayPublicAndGroups_.size())) return false;
  return std::holds_alternative<std::shared_ptr<GroupDataModel>>(mArrayPublicAndGroups_[static_cast<size_t>(row)]);
}

void JXTimelineViewController::didTriggerRightUtilityButtonAtRowWithIndex(int row, int index) {
  if (!canSwipeRow(row)) return;
  // A copy of the pointer, so the record stays alive while deleteRow takes it out of the lists.
  auto group = std::get<std::shared_ptr<GroupDataModel>>(mArrayPublicAndGroups_[static_cast<size_t>(row)]);
  if (!group) return;
  bool hasUnread = group->unreadCount() >= 1;
  // Mirrors rightButtonsWithGroupDataModel: the mark-read button, when present, pushes delete from
  // 1 to 2. A change to the buttons there needs the same change here.
  int deleteIndex = hasUnread ? 2 : 1;
  if (index == 0) {
    // Remembered for the answer handler, which is not told the conversation.
    targetGroup_ = group;
    if (!toggleGroupTopClient_)
      toggleGroupTopClient_ = ContactClient::initWithTargetAction(
          self(), puxAction(self(), &JXTimelineViewController::toggleGroupTopDidReceivedResult,
                            "toggleGroupTopDidReceived:result:"));
    // Sends the wanted state, not the present one: a pinned conversation sends 0, an unpinned one
    // 1. The record itself changes when the server has agreed.
    toggleGroupTopClient_->toggleGroupTopWithGroupIdStatus(group->groupId(), group->isTop() ? 0 : 1);
    closeSwipeButtons(row);
    return;
  }
  // Index 1 means mark read only while there are unread messages; otherwise it falls through to
  // delete.
  if (hasUnread && index == 1) {
    QZEventAnalysis::event(kMarkReadEvent);
    targetGroup_ = group;
    if (!markAllMsgClient_)
      markAllMsgClient_ = ContactClient::initWithTargetAction(
          self(), puxAction(self(), &JXTimelineViewController::markAllReadDidReceivedResult,
                            "markAllReadDidReceived:result:"));
    markAllMsgClient_->markAllReadWithGroupID(group->groupId());
    closeSwipeButtons(row);
    return;
  }
  if (index != deleteIndex) {
    closeSwipeButtons(row);
    return;
  }
  deleteRow(row, group);
}

// The row must already be checked and must be the position of this group, as it is used directly
// to erase from the array.
void JXTimelineViewController::deleteRow(int row, const std::shared_ptr<GroupDataModel>& group) {
  // The count changes only if the group really was in the list, so a group that is not there does
  // not lower it.
  if (std::erase(ownGroups(), group) > 0) changeReadCount(-1);
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // The server is asked to delete only after the local store has accepted the change.
  if (dao->setPrivateGroupListToDeleteWithGroupId(group->groupId())) {
    JXDeleteService::shareService()->deleteGroupWithGroupId(group->groupId());
    // For a one-to-one conversation the recent contacts are updated too, by the ids of its
    // participants. A failure there is logged and does not stop the removal of the row.
    if (group->groupType() == GroupDataModel::kOneToOne) {
      JXDataBaseDao::PersonIds ids;
      for (const auto& p : group->participant())
        if (p) ids.push_back(p->personId());
      if (!dao->deleteRecentlyContact(ids)) platform::log::warning(kTimelineViewControllerActionsTag, "the recent contacts could not be updated");
    }
  }
  // The array has to shrink before the table is told, so that the table and its data agree on the
  // number of rows.
  mArrayPublicAndGroups_.erase(mArrayPublicAndGroups_.begin() + row);
  if (tableView_)
    tableView_->deleteRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(row, 0)},
                                                       platform::ui::TableViewRowAnimation::Automatic);
  // Its unread messages leave the badge.
  refreshBadge();
}

void JXTimelineViewController::toggleGroupTopDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                              const PUXConnectResult& result) {
  // A failed answer leaves the record and the store as they were, so the row goes on showing the
  // old state behind the alert.
  if (!answerSucceeded(client, result) || !targetGroup_) {
    showFailureAlert(kPinFailed);
    return;
  }
  // Toggled before status() is read, so that the store receives the new state. If storing fails,
  // that is logged and the list is still reloaded.
  targetGroup_->toggleTop();
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updatePrivateGroupListWithStatusWithGroupId(targetGroup_->status(),
                                                                                             targetGroup_->groupId()))
    platform::log::warning(kTimelineViewControllerActionsTag, "the pinned state could not be stored");
  // The next pin tap finds no client and makes a new one.
  toggleGroupTopClient_.reset();
  reloadGroupTable();
}

void JXTimelineViewController::markAllReadDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                           const PUXConnectResult& result) {
  // The local messages are marked read only after the server has confirmed; until then the unread
  // count stays as it is.
  if (!answerSucceeded(client, result) || !targetGroup_) {
    showFailureAlert(kMarkReadFailed);
    return;
  }
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updateAllRecordsToReadWithGroup(targetGroup_))
    platform::log::warning(kTimelineViewControllerActionsTag, "the messages could not be marked read");
  reloadGroupTable();
}

// ---------------------------------------------------------------------------
// The web application's pending chat

void JXTimelineViewController::pushtochat() {
  // Entries that are not strings are skipped. If the key is missing the list stays empty, and the
  // call below returns without a request.
  std::vector<std::string> names;
  if (auto array = platform::UserDefaults::standardUserDefaults()->arrayForKey(kUserNamesKey))
    for (const auto& name : *array)
      if (name.is_string()) names.push_back(name.get<std::string>());
  getUserIdsByuserNameArry(names);
}

void JXTimelineViewController::getUserIdsByuserNameArry(const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (!getChatClient_)
    getChatClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXTimelineViewController::getUserIdsDidReceivedsResult,
                          "getUserIdsDidReceiveds:result:"));
  getChatClient_->ReceUserIdsByUserName(names);
}

// Tells two outcomes apart: nothing at all when the data is no usable answer, and an empty
// PendingChat when it is an answer from which no chat can be opened. For the first, the presence
// of the success key is tested, not its value.
std::optional<JXTimelineViewController::PendingChat> JXTimelineViewController::pendingChatOfData(const Value& data) {
  if (!data.is_object() || !data.contains(kSuccessKey)) return std::nullopt;
  auto userids = textOf(data, kUserIdsKey);
  PendingChat chat;
  // The comma decides: "7" is one person and opens a direct chat, "7,9" gives two ids for a new
  // group. Without the field the code goes to the list branch, where the single empty piece is
  // skipped and no ids remain.
  if (userids && userids->find(',') == std::string::npos) {
    // One person: "userphones" carries its fields, the status second and the name third.
    auto parts = timelineViewControllerActionsSplit(textOf(data, kUserPhonesKey).value_or(""), kUserPhonesSeparator);
    // Three pieces are the minimum because the second and third are read below.
    if (userids->empty() || parts.size() < 3) {
      platform::log::warning(kTimelineViewControllerActionsTag, "the person of the pending chat is incomplete; no chat is opened");
      return chat;
    }
    chat.person = PersonSimpleDataModel::initWithDictionary(Value{{"id", *userids}, {"status", parts[1]}, {"name", parts[2]}});
    return chat;
  }
  for (auto& id : timelineViewControllerActionsSplit(userids.value_or(""), ","))
    if (!id.empty()) chat.personIds.push_back(id);
  return chat;
}

void JXTimelineViewController::getUserIdsDidReceivedsResult(const std::shared_ptr<ContactClient>&,
                                                           const PUXConnectResult& result) {
  if (!result.envelope) return;
  auto chat = pendingChatOfData(result.envelope->data());
  // Stops on an answer that could not be read, before any user default is written.
  if (!chat) return;
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(Value(kIsCreatGroupKey), kIsCreatGroupKey);
  // A single person needs no new group, so the chat opens straight away; several ids first go
  // through createChatWithPersons.
  if (chat->person) {
    toChatViewControllerWithPerson(chat->person);
    return;
  }
  if (chat->personIds.empty()) return;
  // Kept in the member until the group exists; createChatDidReceivedsResult then writes it to the
  // user defaults.
  creator_ = defaults->stringForKey(kLoginUserIdKey).value_or("");
  createChatWithPersons(chat->personIds);
}

void JXTimelineViewController::createChatWithPersons(const std::vector<std::string>& personIds) {
  if (personIds.empty()) return;
  if (!createChatClient_)
    createChatClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXTimelineViewController::createChatDidReceivedsResult,
                          "createChatDidReceiveds:result:"));
  Value ids = Value::array();
  for (const auto& id : personIds) ids.push_back(id);
  // Sent without a group name; the ids travel as a JSON array.
  createChatClient_->creatGroupWithUserIdsGroupName(ids, std::nullopt);
}

void JXTimelineViewController::createChatDidReceivedsResult(const std::shared_ptr<ContactClient>& client,
                                                           const PUXConnectResult& result) {
  // The order matters: answerSucceeded has made sure of the envelope by the time its data is
  // looked at. Data that is no object counts as a failure, since the group is built from it.
  if (!answerSucceeded(client, result) || !result.envelope->data().is_object()) {
    showHud(kCreateFailed, true);
    // Leaves the failure text up for one second.
    hideHud(1.0);
    return;
  }
  hideHud(0);
  auto group = GroupDataModel::initWithDictionary(result.envelope->data());
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(Value(creator_), kCreatorKey);
  // Set before the chat opens, so that the chat screen receives the group already marked as new.
  group->setIsNewGroup(true);
  toChatViewControllerWithGroup(group);
}

// ---------------------------------------------------------------------------
// Progress box

void JXTimelineViewController::showHud(const std::string& text, bool textOnly) {
  // Makes any delayed hide that is still waiting out of date, so it cannot take away the box shown
  // now.
  ++hudGeneration_;
  // The box is built once and reused; later calls change its text and attach it again.
  if (!hud_) {
    hud_ = platform::ui::View::initWithFrame(view()->bounds());
    auto label = platform::ui::Label::initWithFrame({0, 0, view()->bounds().size.width, 40});
    label->setTextColor(platform::ui::Color::whiteColor());
    label->setFont(platform::ui::Font::boldSystemFontOfSize(16));
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setBackgroundColor(platform::ui::Color::colorWithWhiteAlpha(0, 0.8));
    label->setCenter({view()->bounds().size.width / 2, view()->bounds().size.height / 2});
    // The tag is how this method and hudText find the label again, as no member points to it.
    label->setTag(1);
    hud_->addSubview(label);
  }
  (void)textOnly;  // no spinner is drawn either way
  if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(hud_->viewWithTag(1))) label->setText(text);
  view()->addSubview(hud_);
}

// Hides the box at once for zero or less, else after the delay, unless a newer box has come up. If
// the failure box has generation 4 and another showHud makes it 5 within the second, the timer
// finds 5 instead of 4 and does nothing.
void JXTimelineViewController::hideHud(double afterSeconds) {
  if (!hud_) return;
  int generation = hudGeneration_;
  // Held weakly, so a waiting timer does not keep a closed screen alive.
  std::weak_ptr<JXTimelineViewController> weak = self();
  auto hide = [weak, generation] {
    auto s = weak.lock();
    if (s && s->hudGeneration_ == generation) s->hudWasHidden();
  };
  if (afterSeconds <= 0)
    hide();
  else
    platform::dispatch::mainQueue().after(afterSeconds, hide);
}

// Takes the box off the screen but keeps the view for the next showHud.
void JXTimelineViewController::hudWasHidden() {
  if (hud_) hud_->removeFromSuperview();
}

std::optional<std::string> JXTimelineViewController::hudText() const {
  // A box that exists but has no superview is hidden, so it reports no text.
  if (!hud_ || !hud_->superview()) return std::nullopt;
  if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(hud_->viewWithTag(1))) return label->text();
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The public-account screens


void JXTimelineViewController::closeSwipeButtons(int row) {
  if (!tableView_) return;
  // The lookup may find no swipeable cell, for instance when the row is not on screen; then there
  // is nothing to close.
  if (auto cell = std::dynamic_pointer_cast<platform::ui::SwipeButtonCell>(
          tableView_->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(row, 0))))
    cell->hideUtilityButtonsAnimated(true);
}

void JXTimelineViewController::openPublicTimeline(const IndexPath& indexPath) {
  // The screen takes the name the tapped row shows; a row not on screen
  // (or not laid out yet) shows the folded row's usual name.
  std::string title;
  if (tableView_)
    if (auto cell = std::dynamic_pointer_cast<QZPublicTopCell>(tableView_->cellForRowAtIndexPath(indexPath))) {
      // Runs a pending layout first, so that the label holds the row's current name when it is
      // read on the next line.
      cell->layoutIfNeeded();
      title = cell->nameLabel()->text();
    }
  if (title.empty()) title = QZPublicTopCell::foldedRowName();
  auto timeline = JXPublicTimelineViewController::init();
  // Comes after init, which has set the screen's own default title, and replaces it.
  timeline->setTitle(title);
  pushScreen(timeline);
}

// Does nothing without a remembered account. Otherwise it copies id and name into an account model
// and passes the person along too, as the list screen takes both.
void JXTimelineViewController::openPubAcctUserChatList() {
  if (!publicAccount_) return;
  auto account = PubAccountDataModel::init();
  account->setPublicId(publicAccount_->personId());
  account->setName(publicAccount_->personName());
  pushScreen(JXPubAcctUserChatListViewController::initWithPubAccount2AndPerson(account, publicAccount_));
}
