/*
 * Runs the settings screen of one conversation: viewDidLoad assembles the member grid, the table
 * and, for a multi-person group, the quit button, and the table callbacks build the rows from the
 * shared group record. An action that needs the server shows the waiting hud and sends its request
 * through a client kept for that action. The answer arrives in the matching DidReceivedResult
 * method, which ends the waiting state and, on success, updates the local store or the record. Row
 * numbers mean different things in the two group types, so the count, build and selection methods
 * must change together.
 */
#include "lorvist/Controller/Chat/JXChatDetailViewController.h"

#include "foundation/QZEventAnalysis.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

constexpr const char* kChatDetailTag = "JXChatDetailViewController";

platform::ui::Color chatDetailScreenRgb(double r, double g, double b) {
  return platform::ui::Color::colorWithRedGreenBlueAlpha(r / 255, g / 255, b / 255, 1);
}

// Stores a string in the shared user defaults; here it carries the flag that says whether this
// screen is on display.
void chatDetailSetDefault(const char* key, const char* value) {
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(platform::Value(value), key);
}

}  // namespace

// The constructor is protected, so make_shared cannot reach it and the object is created with new.
// The group is held by pointer, not copied, so edits made here are seen by other holders of the
// same record.
std::shared_ptr<JXChatDetailViewController> JXChatDetailViewController::initWithGroup(std::shared_ptr<GroupDataModel> group) {
  auto screen = std::shared_ptr<JXChatDetailViewController>(new JXChatDetailViewController);
  screen->group_ = std::move(group);
  screen->setTitle(kTitle);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

// Falls back to an empty string when there is no current user or the user has no id, so callers
// need no null check.
std::string JXChatDetailViewController::myUserId() const {
  auto user = PUXConfig::sharedConfig()->user();
  return user ? user->userId().value_or("") : std::string();
}

void JXChatDetailViewController::viewDidLoad() {
  using namespace platform::ui;
  chatDetailSetDefault(kGroupDetailKey, kGroupDetailShown);
  const Rect screen = Screen::mainScreen().bounds();
  view()->setBackgroundColor(Color::groupTableViewBackgroundColor());
  // The count is the participant list plus one: 4 listed participants give "聊天信息(5人)". A null
  // group counts as not multi-person and gets the plain title, which keeps group_ from being
  // dereferenced here.
  if (bIsGroupMany())
    setTitle(platform::format(kTitleWithCount, {kTitle, static_cast<int>(group_->participant().size()) + 1}));
  else
    setTitle(kTitle);
  auto me = self();
  participantsView_ = JXGroupParticipantsView::initWithGroup(group_);
  participantsView_->setController(std::static_pointer_cast<ViewController>(me));
  participantsView_->setDelegate(std::static_pointer_cast<JXGroupParticipantsViewDelegate>(me));
  participantsView_->setBackgroundColor(Color::whiteColor());
  // The grid keeps its own y and height and takes only its width from the screen; the width is in
  // place before the grid lays itself out.
  Rect grid = participantsView_->frame();
  participantsView_->setFrame({0, grid.origin.y, screen.size.width, grid.size.height});
  participantsView_->layoutParticipantsView();

  tableViewMain_ = TableView::initWithFrameStyle({0, 0, screen.size.width, screen.size.height - 64}, TableViewStyle::Grouped);
  tableViewMain_->setRowHeight(50);
  tableViewMain_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  tableViewMain_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  view()->addSubview(tableViewMain_);
  tableViewMain_->setTableHeaderView(participantsView_);
  // A one-to-one conversation gets no footer, so quitButton() stays null for it. The button is
  // inset by 7 on both sides: a footer 320 wide gives a button 306 wide.
  if (bIsGroupMany()) {
    auto footer = View::initWithFrame({0, 0, tableViewMain_->bounds().size.width, 100});
    quitButton_ = Button::buttonWithType(ButtonType::Custom);
    quitButton_->setFrame({7, 10, footer->bounds().size.width - 14, 40});
    quitButton_->setAutoresizingMask(kAutoresizingFlexibleWidth);
    quitButton_->setTitleForState(std::string(kQuit), kControlStateNormal);
    quitButton_->titleLabel()->setFont(Font::systemFontOfSize(16));
    quitButton_->layer()->setCornerRadius(3);
    quitButton_->setBackgroundColor(chatDetailScreenRgb(229, 47, 46));
    quitButton_->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
    quitButton_->setTitleColorForState(Color::grayColor(), kControlStateHighlighted);
    quitButton_->addTargetActionForControlEvents(me, &JXChatDetailViewController::quitGroup, kControlEventTouchUpInside,
                                                 "quitGroup");
    footer->addSubview(quitButton_);
    tableViewMain_->setTableFooterView(footer);
  }
}

// Sets the flag again when the user comes back from a screen pushed on top of this one, since
// viewDidDisappear changed it and viewDidLoad does not run a second time.
void JXChatDetailViewController::viewWillAppear(bool) { chatDetailSetDefault(kGroupDetailKey, kGroupDetailShown); }

void JXChatDetailViewController::viewDidDisappear(bool) { chatDetailSetDefault(kGroupDetailKey, kGroupDetailGone); }

// The switch is created once and put into each newly built alert row, so its position and its
// single target survive table reloads. The group record supplies only the initial position;
// without a group it starts off.
const std::shared_ptr<platform::ui::Switch>& JXChatDetailViewController::pushSwitchButton() {
  using namespace platform::ui;
  if (!pushSwitchButton_) {
    pushSwitchButton_ = Switch::initWithFrame({Screen::mainScreen().bounds().size.width - 88, 11, 64, 27});
    pushSwitchButton_->setOnTintColor(chatDetailScreenRgb(0, 170, 240));
    pushSwitchButton_->setTintColor(chatDetailScreenRgb(122, 122, 122));
    pushSwitchButton_->setOn(group_ && group_->pushOpened());
    pushSwitchButton_->addTargetActionForControlEvents(self(), &JXChatDetailViewController::pushSwitchChanged,
                                                       kControlEventValueChanged, "pushSwitchChanged:");
  }
  return pushSwitchButton_;
}

// One hud serves all requests of the screen and is attached to the view on first use, so a newer
// text simply replaces the one being shown.
const std::shared_ptr<platform::ui::ProgressHud>& JXChatDetailViewController::hud() {
  if (!hud_) {
    hud_ = platform::ui::ProgressHud::initWithView(view());
    view()->addSubview(hud_);
  }
  return hud_;
}

// The spinner has no timeout of its own. It stays until an answer method calls showResult or hides
// the hud, so each path through an answer must do one of the two.
void JXChatDetailViewController::showWaiting() {
  hud()->setLabelText(kWaiting);
  hud_->setMode(platform::ui::ProgressHudMode::Indeterminate);
  hud_->show(true);
}

// Switches the same hud from spinner to plain text and lets it disappear after one second.
// quitDidReceivedResult waits equally long before it leaves the screen.
void JXChatDetailViewController::showResult(const char* text) {
  hud()->setLabelText(text);
  hud_->setMode(platform::ui::ProgressHudMode::Text);
  hud_->show(true);
  hud_->hideAfterDelay(true, 1.0);
}

// Three things must hold: the client reports no error, an envelope was parsed, and that envelope
// says success. Callers may dereference r.envelope after a true result.
bool JXChatDetailViewController::succeeded(const std::shared_ptr<ContactClient>& c, const PUXConnectResult& r) {
  return c && !c->hasError() && r.envelope && r.envelope->success();
}

// Creates the client on the first call and reuses it afterwards. The answer method is bound at
// creation, so a slot must always be paired with the same answer; a different one passed later
// would be ignored.
std::shared_ptr<ContactClient>& JXChatDetailViewController::clientFor(std::shared_ptr<ContactClient>& slot, Answer answer,
                                                                      const char* name) {
  if (!slot) slot = ContactClient::initWithTargetAction(self(), puxAction(self(), answer, name));
  return slot;
}

// ---- rows ----

int JXChatDetailViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) {
  // A multi-person group has name and alert in section 0 and mark-all in section 1. A one-to-one
  // conversation has only the alert in section 0, then mark-all and clear in section 1.
  if (section == 0) return bIsGroupMany() ? 2 : 1;
  return bIsGroupMany() ? 1 : 2;
}

std::shared_ptr<platform::ui::TableViewCell> JXChatDetailViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  using namespace platform::ui;
  auto cell = table.dequeueReusableCellWithIdentifier("chatDetailCell");
  if (!cell) cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "chatDetailCell");
  // A reused cell still holds its former row view, which has to go before the new one is added.
  // The loop walks a copy because removeFromSuperview changes the list being iterated.
  for (const auto& sub : std::vector<std::shared_ptr<View>>(cell->contentView()->subviews())) sub->removeFromSuperview();
  const double width = Screen::mainScreen().bounds().size.width;
  auto row = JXChatDetailView::initWithFrame({0, 0, width, 50});
  row->setBackgroundColor(Color::whiteColor());
  // Both flags are read in the row's layoutSubviews, so the row shows just its left and right
  // lines.
  row->hideTopLine = true;
  row->hideButtomLine = true;
  const bool many = bIsGroupMany();
  // Row 0 of section 0 is the name only in a multi-person group. In a one-to-one conversation the
  // same path falls through to the alert branch, which also takes row 1 of the larger group.
  if (path.section == 0 && path.row == 0 && many) {
    row->setTitle(kNameRow);
    // On a 320 wide screen the label starts at 120 and ends at 300, leaving 20 at the right edge.
    // Each build replaces changeNameLabel_, so a later rename writes to the newest label.
    changeNameLabel_ = Label::initWithFrame({width - 20 - 180, 18, 180, 14});
    changeNameLabel_->setTextAlignment(TextAlignment::Right);
    changeNameLabel_->setTextColor(Color::colorWithWhiteAlpha(128.0 / 255, 1));
    changeNameLabel_->setFont(Font::systemFontOfSize(14));
    changeNameLabel_->setText(group_->groupName());
    row->addSubview(changeNameLabel_);
    // Renaming opens through a recognizer on the row itself, because the table's selection
    // callback ignores section 0.
    auto tap = TapGestureRecognizer::init();
    tap->addTargetAction(self(), &JXChatDetailViewController::toModifyGroupName, "toModifyGroupName");
    row->addGestureRecognizer(tap);
    groupNameView_ = row;
  } else if (path.section == 0) {
    row->setTitle(kAlertRow);
    row->addSubview(pushSwitchButton());
    alertMessageView_ = row;
  } else if (path.row == 0) {
    row->setTitle(kMarkAllRow);
    markAllMsgView_ = row;
  } else {
    row->setTitle(kClearRow);
    deleteAllMsgView_ = row;
  }
  cell->contentView()->addSubview(row);
  return cell;
}

std::shared_ptr<JXChatDetailView> JXChatDetailViewController::rowViewAt(int section, int row) {
  // Null comes back before the table exists, and for a row whose cell the table does not supply or
  // whose cell is empty. The first subview is the row because the build step clears the cell
  // beforehand.
  if (!tableViewMain_) return nullptr;
  auto cell = tableViewMain_->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, section));
  if (!cell || cell->contentView()->subviews().empty()) return nullptr;
  return std::dynamic_pointer_cast<JXChatDetailView>(cell->contentView()->subviews().front());
}

void JXChatDetailViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                  const platform::ui::IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  // Section 0 reacts through its own switch and tap recognizer. In section 1 a row other than 0
  // means clearing, and such a row exists only in a one-to-one conversation.
  if (path.section != 1) return;
  if (path.row == 0) markAllMsg();
  else deleteAllMsg();
}

// ---- actions ----

void JXChatDetailViewController::toModifyGroupName() {
  auto rename = JXModifyGroupNameViewController::initWithGroup(group_);
  rename->setDelegate(std::static_pointer_cast<JXModifyGroupNameViewControllerDelegate>(self()));
  rename->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(rename, true);
}

void JXChatDetailViewController::modifyGroupNameDidFinishGroupName(JXModifyGroupNameViewController&,
                                                                   const std::string& name) {
  QZEventAnalysis::event("session_settings_namemodify_ok");
  // Updates the shared record and the visible label directly, so the table need not be rebuilt for
  // the new name.
  if (group_) group_->setGroupName(name);
  if (changeNameLabel_) changeNameLabel_->setText(name);
}

void JXChatDetailViewController::pushSwitchChanged() {
  if (!group_) return;
  // The switch has already moved when this runs, so isOn() is the wanted state and is sent as 1 or
  // 0.
  const bool on = pushSwitchButton()->isOn();
  QZEventAnalysis::eventAttributes("session_settings_alert", platform::Value{{"status", on ? "开" : "关"}});
  // togglePush flips the record instead of setting it, so it must run exactly once for each
  // change. The record is flipped before the request, and the answer method flips it back on
  // failure.
  group_->togglePush();
  showWaiting();
  clientFor(togglePushClient_, &JXChatDetailViewController::togglePushDidReceivedResult, "togglePushDidReceived:result:")
      ->togglePushWithGroupIdStatus(group_->groupId(), on ? 1 : 0);
}

void JXChatDetailViewController::togglePushDidReceivedResult(const std::shared_ptr<ContactClient>& c,
                                                             const PUXConnectResult& r) {
  if (succeeded(c, r)) {
    // The moved switch is confirmation enough, so success only hides the hud. The store then
    // receives the status that the record has held since the tap.
    hud()->hide(true);
    if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updatePrivateGroupListWithStatusWithGroupId(group_->status(),
                                                                                                group_->groupId()))
      platform::log::warning(kChatDetailTag, "the conversation's alert could not be stored");
    return;
  }
  // Back as before the tap; setting the switch from code sends no change.
  group_->togglePush();
  // The record and the switch are reversed together; reversing just one would leave them in
  // opposite states for the next tap.
  pushSwitchButton()->setOnAnimated(!pushSwitchButton()->isOn(), true);
  showResult(kFailed);
}

void JXChatDetailViewController::markAllMsg() {
  if (!group_) return;
  QZEventAnalysis::event("session_settings_markreads");
  showWaiting();
  clientFor(markAllMsgClient_, &JXChatDetailViewController::markAllReadDidReceivedResult, "markAllReadDidReceived:result:")
      ->markAllReadWithGroupID(group_->groupId());
}

void JXChatDetailViewController::markAllReadDidReceivedResult(const std::shared_ptr<ContactClient>& c,
                                                              const PUXConnectResult& r) {
  if (!succeeded(c, r)) {
    showResult(kFailed);
    return;
  }
  // The server has already accepted the change at this point, so a failing store update is logged
  // and the user still sees success.
  showResult(kSucceeded);
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updateAllRecordsToReadWithGroup(group_))
    platform::log::warning(kChatDetailTag, "the conversation could not be marked read in the store");
}

void JXChatDetailViewController::deleteAllMsg() {
  // Only asks for confirmation; the request itself is sent from alertViewClickedButtonAtIndex.
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      kClearTitle, kClearMessage, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), kCancel, {kConfirm});
  alert->setTag(kClearAlertTag);
  alert->show();
}

void JXChatDetailViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // Index 1 is the confirm button after the cancel button. The tag ties the answer to the clearing
  // question, so another alert using this delegate would not erase the history.
  if (alert.tag() != kClearAlertTag || index != 1 || !group_) return;
  QZEventAnalysis::event("session_settings_clear");
  showWaiting();
  clientFor(deleteAllMsgClient_, &JXChatDetailViewController::delHistoryDidReceivedResult, "delHistoryDidReceived:result:")
      ->delHistoryRecordWithGoupID(group_->groupId());
}

void JXChatDetailViewController::delHistoryDidReceivedResult(const std::shared_ptr<ContactClient>& c,
                                                             const PUXConnectResult& r) {
  // On failure the local messages stay, so the store never loses a history that the server did not
  // report as cleared.
  if (!succeeded(c, r)) {
    showResult(kFailed);
    return;
  }
  showResult(kSucceeded);
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->deleteRecordsWithGroupId(group_->groupId()))
    platform::log::warning(kChatDetailTag, "the conversation's messages could not be deleted from the store");
}

void JXChatDetailViewController::quitGroup() {
  if (!group_) return;
  QZEventAnalysis::event("session_settings_quit");
  showWaiting();
  // Leaving uses the same server call as removing a member, but with the current user's own id.
  clientFor(quitClient_, &JXChatDetailViewController::quitDidReceivedResult, "quitDidReceived:result:")
      ->delGroupUserWithGroupIdUserId(group_->groupId(), myUserId());
}

void JXChatDetailViewController::quitDidReceivedResult(const std::shared_ptr<ContactClient>& c,
                                                       const PUXConnectResult& r) {
  if (!succeeded(c, r)) {
    showResult(kFailed);
    return;
  }
  showResult(kSucceeded);
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->deleteGroupAndRecordsWithGroupIdPublicIdRealDel(group_->groupId(),
                                                                                                  std::nullopt, true))
    platform::log::warning(kChatDetailTag, "the left conversation could not be deleted from the store");
  // The return to the root screen waits one second so the result text can be read. The weak
  // pointer keeps the pending call from holding the screen alive if it is closed in the meantime.
  std::weak_ptr<JXChatDetailViewController> weak = self();
  platform::performAfterDelay(this, "quitGroup", 1.0, [weak] {
    auto screen = weak.lock();
    if (screen && screen->navigationController()) screen->navigationController()->popToRootViewControllerAnimated(true);
  });
}

void JXChatDetailViewController::groupParticipantsViewDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!group_ || !person) return;
  QZEventAnalysis::event("session_settings_deleteuser");
  // With a single participant left, removing that person turns into leaving the conversation: the
  // quit request is sent and no removal request follows.
  if (group_->participant().size() == 1) {
    quitGroup();
    return;
  }
  // The person is remembered because the answer method gets only the client and the result, and
  // needs to know whom to take off the list.
  selectedPersons_ = {person};
  showWaiting();
  clientFor(deletePersonClient_, &JXChatDetailViewController::deletePersonDidReceivedResult,
            "deletePersonDidReceived:result:")
      ->delGroupUserWithGroupIdUserId(group_->groupId(), person->personId());
}

void JXChatDetailViewController::deletePersonDidReceivedResult(const std::shared_ptr<ContactClient>& c,
                                                               const PUXConnectResult& r) {
  if (!succeeded(c, r)) {
    showResult(kDeleteFailed);
    return;
  }
  showResult(kDeleted);
  // Works on a copy and writes it back once. Members are matched by id rather than by pointer, so
  // with ids 3, 5, 8 and 5 selected, 3 and 8 remain; null entries are kept.
  auto members = group_->participant();
  std::erase_if(members, [&](const std::shared_ptr<PersonSimpleDataModel>& m) {
    return m && std::any_of(selectedPersons_.begin(), selectedPersons_.end(),
                            [&](const auto& s) { return s && s->personId() == m->personId(); });
  });
  group_->setParticipant(members);
  // Only a text name of an object answer counts.
  const platform::Value& data = r.envelope->data();
  if (data.is_object())
    if (const platform::Value* name = platform::find(data, "groupName"); name && name->is_string() &&
                                                                         !name->get<std::string>().empty())
      group_->setGroupName(name->get<std::string>());
  // The grid is laid out after the record has its new member list, so it must stay behind
  // setParticipant.
  if (participantsView_) participantsView_->layoutParticipantsView();
}
