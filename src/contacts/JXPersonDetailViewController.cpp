/*
 * Shows one person or one public account and keeps it up to date from three sources: the local
 * database, the contact server and the microblog service. A screen opened from a contact starts
 * with a local or bare person, which refreshPersonInfo replaces with the server's. A screen opened
 * from the microblog starts without a person and goes through loadWBUserInfo, userDidLoad and
 * getPersonDidRecieveResult to find one. person_ is the shared state behind the header, the table
 * and the actions, so a handler that replaces it must also refresh the header and reload the
 * table. ispublic_ chooses between the two layouts throughout.
 */
#include "contacts/JXPersonDetailViewController.h"

#include "contacts/JXMAILHandle.h"
#include "contacts/JXSMSHandle.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "feed/screens/BlogViewController.h"
#include "module/DIVadovOduZedorida.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/JXDeleteService.h"
#include "lorvist_common/tool/JXTELHandle.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "web/AppsClient.h"

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::ProgressHud;
using platform::ui::ProgressHudMode;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using UIColor_QZAddition::colorWithRGB;

namespace {

constexpr const char* kPersonDetailUserShowAction = "/users/:show";
constexpr const char* kPersonDetailUserShowByIdAction = "/users/:showById";
// Name of the notification posted once the server has accepted a follow or unfollow.
constexpr const char* kPersonDetailLoadData = "loadData";
// Lets the cell code find a mask left on a reused cell.
constexpr int kPersonDetailMaskTag = 4711;

// Puts a plain label and value into a contact row, so the department, job title and history rows
// can use the same cell as the contact ways.
std::shared_ptr<ContactDataModel> personDetailOwnRow(const std::string& label, const std::string& value) {
  auto row = ContactDataModel::init();
  row->setCtext(label);
  row->setCvalue(value);
  return row;
}

}  // namespace

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::init() {
  auto c = std::shared_ptr<JXPersonDetailViewController>(new JXPersonDetailViewController);
  c->setTitle(kPersonTitle);
  return c;
}

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::initWithUserId(const std::string& userId) {
  auto c = std::shared_ptr<JXPersonDetailViewController>(new JXPersonDetailViewController);
  // Only the microblog id is known at this point. isFromDudiz_ is what later makes userDidLoad
  // look up the person that belongs to this user.
  c->WBUserId_ = userId;
  c->isFromDudiz_ = true;
  return c;
}

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::initWithScreenName(
    const std::string& screenName) {
  auto c = std::shared_ptr<JXPersonDetailViewController>(new JXPersonDetailViewController);
  // loadWBUserInfo prefers the name to an id; the id is filled in from the user it finds.
  c->screenName_ = screenName;
  c->isFromDudiz_ = true;
  return c;
}

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::initWithPersonId(const std::string& personId) {
  auto c = init();
  c->JXUserId_ = personId;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  c->person_ = dao ? dao->queryPersonDetailWithPersonId(personId) : nullptr;
  // Not known locally: a bare person with just the id is enough for refreshPersonInfo to ask the
  // server for the rest.
  if (!c->person_) {
    c->person_ = PersonDataModel::init();
    c->person_->setPersonId(personId);
  }
  c->WBUserId_ = c->person_->wbUserId();
  c->ispublic_ = c->person_->isPublicAccount();
  return c;
}

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::initWithSimplePersonWith(
    const std::shared_ptr<PersonSimpleDataModel>& person, bool isPublicAccount) {
  auto c = init();
  c->simplePerson_ = person;
  c->ispublic_ = isPublicAccount;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // Accounts and persons are read through different queries. Both fall back to a person built from
  // the simple record when the database has no match or is unavailable.
  if (isPublicAccount) {
    c->setTitle(kPublicTitle);
    if (person && dao) c->person_ = dao->queryPublicPersonSimple(person->personId());
    if (!c->person_ && person) c->person_ = PersonDataModel::initWithPersonSimple(person);
  } else if (person) {
    c->person_ = dao ? dao->queryPersonDetailWithPerson(person) : nullptr;
    if (!c->person_) c->person_ = PersonDataModel::initWithPersonSimple(person);
  }
  // Only the exact value "1" counts as following; a missing value counts as not following.
  c->isfav_ = isPublicAccount && c->person_ && c->person_->subscribe() == std::optional<std::string>("1");
  if (c->person_) c->WBUserId_ = c->person_->wbUserId();
  c->setHidesBottomBarWhenPushed(true);
  return c;
}

std::shared_ptr<JXPersonDetailViewController> JXPersonDetailViewController::self() {
  return std::static_pointer_cast<JXPersonDetailViewController>(shared_from_this());
}

// ---- set-up ----

void JXPersonDetailViewController::viewDidLoad() {
  auto me = self();
  view()->setBackgroundColor(colorWithRGB(0xEDEDED));
  const auto bounds = view()->bounds();
  tableView_ = TableView::initWithFrameStyle({0, 0, platform::ui::Screen::mainScreen().bounds().width(), bounds.height()},
                                             platform::ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(colorWithRGB(0xEDEDED));
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleHeight);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(me));
  // The header has to exist before the first refresh, whose answer is written into it. person_ may
  // still be null here; the header then shows an empty name.
  headerView_ = JXPersonDetailHeaderView::initWithPersonWithpublic(person_, ispublic_);
  headerView_->setDelegate(std::static_pointer_cast<JXPersonDetailHeaderViewDelegate>(me));
  tableView_->setTableHeaderView(headerView_);
  view()->addSubview(tableView_);
  // Account data is not asked for from the server here; the local record is used.
  if (!ispublic_) refreshPersonInfo();
  navigationItem()->setRightBarButtonItems({});

  std::weak_ptr<JXPersonDetailViewController> weak = me;
  if (ispublic_) {
    auto footer = platform::ui::View::initWithFrame({0, 0, bounds.width(), 50});
    favButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
    favButton_->setFrame({6.5, 0, bounds.width() - 13, 44});
    favButton_->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(17));
    favButton_->layer()->setCornerRadius(5);
    favButton_->addActionForControlEvents(
        favButton_, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->addfav(); },
        platform::ui::kControlEventTouchUpInside, "addfav");
    // The footer is 50 high and the button 44, which leaves 6 points below it. At the sides the
    // button keeps 6.5 points each, 13 together.
    footer->addSubview(favButton_);
    tableView_->setTableFooterView(footer);
    refreshFavButton();
    // An account keeps the navigation bar, so it needs no back button of its own.
    return;
  }
  backButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  backButton_->setImageForState(JXImageUtil::imageNamed(kBackImage), platform::ui::kControlStateNormal);
  backButton_->setImageForState(JXImageUtil::imageNamed(kBackPressedImage), platform::ui::kControlStateHighlighted);
  backButton_->sizeToFit();
  auto f = backButton_->frame();
  // Added to the screen's view and not to the table, the button stays in place while the table
  // scrolls. It sits 20 points lower from iOS 7 on, like the head's contents.
  f.origin = {5, UIDevice_Additions::isAboveiOSVersion(7.0) ? 22.0 : 2.0};
  backButton_->setFrame(f);
  backButton_->addActionForControlEvents(
      backButton_, [weak](platform::ui::Control&) {
        auto s = weak.lock();
        if (auto nav = s ? s->navigationController() : nullptr) nav->popViewControllerAnimated(true);
      },
      platform::ui::kControlEventTouchUpInside, "back:");
  // Added after the table so that it lies on top of it.
  view()->addSubview(backButton_);
}

void JXPersonDetailViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The person's head takes the place of the navigation bar, which is why this screen draws its
  // own back button.
  if (!ispublic_)
    if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(true, animated);
}

void JXPersonDetailViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // The bar belongs to the navigation controller and is shared by its screens, so it must be
  // brought back for the next one.
  if (!ispublic_)
    if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(false, animated);
}

void JXPersonDetailViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Runs on each appearance, but loadWBUserInfo sends its request only once. Without an id or name
  // yet it does nothing, and a later call can still start it.
  loadWBUserInfo();
}

std::shared_ptr<ProgressHud> JXPersonDetailViewController::hudView() {
  if (!hud_) {
    hud_ = ProgressHud::initWithView(view());
    view()->addSubview(hud_);
  }
  // The indicator is kept after its first use, so it is put back if it has since been taken out of
  // the view.
  if (!hud_->superview()) view()->addSubview(hud_);
  return hud_;
}

void JXPersonDetailViewController::showHudText(const std::string& text) {
  auto hud = hudView();
  // The same indicator serves as the waiting spinner, so the mode is set each time. Showing a
  // result this way also ends the wait, as the text hides itself after kHudSeconds.
  hud->setMode(ProgressHudMode::Text);
  hud->setLabelText(text);
  hud->show(true);
  hud->hideAfterDelay(true, kHudSeconds);
}

// ---- the table ----

std::shared_ptr<ContactDataModel> JXPersonDetailViewController::contactAt(int row) const {
  // Returns null for a missing person or a row outside the list, so callers can pass on a row from
  // an older table state.
  if (!person_ || row < 0 || static_cast<size_t>(row) >= person_->contact().size()) return nullptr;
  return person_->contact()[static_cast<size_t>(row)];
}

// An account has one section with the history row. A person has the department and job title
// first, then the contact ways.
int JXPersonDetailViewController::numberOfSectionsInTableView(TableView&) { return ispublic_ ? 1 : 2; }

int JXPersonDetailViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  if (ispublic_) return 1;
  // These two rows are present even while person_ is null; their values are then empty.
  if (section == 0) return 2;
  return person_ ? static_cast<int>(person_->contact().size()) : 0;
}

std::shared_ptr<TableViewCell> JXPersonDetailViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                           const IndexPath& path) {
  auto me = std::static_pointer_cast<QZPersonDetailCellDelegate>(self());
  if (ispublic_) {
    // The two kinds of row have separate identifiers because fonts and selection colours are set
    // only when a cell is made. With a shared one, a reused cell could carry the other kind's
    // look.
    auto cell = std::dynamic_pointer_cast<QZPersonDetailCell>(table.dequeueReusableCellWithIdentifier(kPublicCellIdentifier));
    if (!cell) {
      cell = QZPersonDetailCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kPublicCellIdentifier);
      cell->nameLabel()->setFont(platform::ui::Font::boldSystemFontOfSize(16));
      cell->nameLabel()->setTextColor(Color::blackColor());
      auto selected = platform::ui::View::init();
      selected->setBackgroundColor(colorWithRGB(0xDDDDDD));
      cell->setSelectedBackgroundView(selected);
    }
    cell->setDelegate(me);
    cell->setContact(personDetailOwnRow(kHistoryLabel, ""));
    cell->accessoryImageView()->setHidden(false);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Gray);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<QZPersonDetailCell>(table.dequeueReusableCellWithIdentifier(kContactCellIdentifier));
  if (!cell) {
    cell = QZPersonDetailCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kContactCellIdentifier);
    cell->setBackgroundColor(colorWithRGB(0xFAFAFA));
    auto selected = platform::ui::View::init();
    selected->setBackgroundColor(colorWithRGB(0xF0F1F1));
    cell->setSelectedBackgroundView(selected);
  }
  cell->setDelegate(me);
  cell->accessoryImageView()->setHidden(true);
  // A reused cell may still carry the mask of the first contact way. It is removed before the row
  // kind is decided, or it would cover another row's value or pile up under a new mask.
  if (auto old = cell->contentView()->viewWithTag(kPersonDetailMaskTag)) old->removeFromSuperview();
  if (path.section == 0) {
    const bool department = path.row == 0;
    cell->setContact(personDetailOwnRow(department ? kDepartmentLabel : kJobTitleLabel,
                                        !person_ ? std::string() : department ? person_->department() : person_->jobTitle()));
    // An unknown company membership is treated as no, so the row is then not highlighted on a tap.
    const bool inCompany = department && person_ && person_->inCompany().value_or(false);
    cell->setSelectionStyle(inCompany ? platform::ui::TableViewCellSelectionStyle::Gray
                                      : platform::ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  cell->setContact(contactAt(path.row));
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // A single contact way stays readable: with one entry nothing is masked, with two or more only
  // row 0 of this section is.
  if (path.row == 0 && person_ && person_->contact().size() >= 2) {
    // The first way is kept from a glance over the shoulder; its buttons and
    // copy still use the real value.
    auto mask = platform::ui::Label::initWithFrame(
        {80, 1, view()->bounds().width() - 140, tableView_->rowHeight() - 2});
    // On a 320 wide view the mask is 320 - 140 = 180 wide, from x 80 to 260, and leaves one point
    // free above and below.
    mask->setText(kMask);
    mask->setTag(kPersonDetailMaskTag);
    // The mask hides the value only because it is filled, so it takes the cell's own colour to
    // blend in.
    mask->setBackgroundColor(cell->backgroundColor());
    // Over the value it hides, under the row's buttons, which it reaches.
    cell->contentView()->insertSubviewAboveSubview(mask, cell->valueLabel());
  }
  return cell;
}

void JXPersonDetailViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell& cell,
                                                                             const IndexPath&) {
  // Covers the account row too, which gets no background colour when it is made.
  cell.setBackgroundColor(colorWithRGB(0xFAFAFA));
}

void JXPersonDetailViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  // Clears the highlight first, for persons as well, whose rows open nothing here.
  table.deselectRowAtIndexPathAnimated(path, true);
  if (!ispublic_ || path.row != 0 || !person_) return;
  auto chat = JXChatViewController::initWithParticipant(person_);
  // Opens the account's past messages; the person's message button pushes the same controller
  // without this flag.
  chat->setIsHistory(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chat, true);
}

bool JXPersonDetailViewController::tableViewShouldShowMenuForRowAtIndexPath(const IndexPath& path) const {
  // The account row and the two fixed person rows are always there; a contact row must still exist
  // in the current list.
  if (ispublic_ || path.section == 0) return true;
  return person_ && path.row >= 0 && static_cast<size_t>(path.row) < person_->contact().size();
}

std::optional<bool> JXPersonDetailViewController::tableViewCanPerformActionForRowAtIndexPath(MenuAction action,
                                                                                            const IndexPath&) const {
  // Three answers are possible: yes for copying, no for the other named actions, and no decision
  // for Other.
  switch (action) {
    case MenuAction::Copy: return true;
    case MenuAction::Other: return std::nullopt;
    default: return false;
  }
}

// Reads the model and not the cell, so what is copied does not depend on the label or its mask. No
// value means that nothing is copied.
std::optional<std::string> JXPersonDetailViewController::copyValueAtIndexPath(const IndexPath& path) const {
  if (!person_) return std::nullopt;
  if (!ispublic_ && path.section == 1) {
    auto contact = contactAt(path.row);
    return contact ? std::optional<std::string>(contact->cvalue()) : std::nullopt;
  }
  if (path.row == 0) return person_->department();
  if (path.row == 1) return person_->jobTitle();
  return std::nullopt;
}

void JXPersonDetailViewController::tableViewPerformActionForRowAtIndexPath(MenuAction action, const IndexPath& path) {
  if (action != MenuAction::Copy) return;
  // Without a value the clipboard keeps its content; an empty but present value, such as a blank
  // department, does replace it.
  if (auto value = copyValueAtIndexPath(path)) platform::ui::Pasteboard::generalPasteboard().setString(*value);
}

// ---- actions ----

void JXPersonDetailViewController::personDetailHeaderViewSendMessageButtonPressed(JXPersonDetailHeaderView&) {
  // A chat needs a person with an id. A screen opened from the microblog may not have found one
  // yet, so the user is told instead of being shown a chat without a partner.
  if (!person_ || person_->personId().empty()) {
    platform::ui::AlertView::initWithTitleMessage(kFailedTitle, kNoPersonMessage, {}, std::string(kOkButton), {})->show();
    return;
  }
  auto chat = JXChatViewController::initWithParticipant(person_);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chat, true);
}

void JXPersonDetailViewController::personDetailHeaderViewStatusesButtonPressed(JXPersonDetailHeaderView&) {
  // Uses the full microblog user if loadWBUserInfo has brought it.
  auto user = user_;
  if (!user && !WBUserId_.empty()) {
    // The microblog user has not answered yet: its id is enough to list.
    user = QZUser::init();
    user->userId = WBUserId_;
  }
  // Stops when there is neither a loaded user nor a known id, and also when the loaded user
  // carries no id.
  if (!user || !user->userId || user->userId->empty()) {
    platform::log::info("contacts.detail", "no microblog user for this person; no timeline");
    return;
  }
  auto timeline = BlogViewController::init();
  timeline->setUser(user);
  timeline->loadUserData();
  // Below the bar, as the router's screens: the strip at its top stays in sight.
  DIVadovOduZedorida::setExtendedLayout(timeline);
  if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(timeline, true);
}

void JXPersonDetailViewController::personDetailHeaderViewFavoritedButtonPressed(JXPersonDetailHeaderView&) {
  // One request at a time: the answer handler reads and may undo the current mark, so a second
  // toggle in between would make it report and restore the wrong state.
  if (!person_ || person_->personId().empty() || favRequesting_) return;
  favRequesting_ = true;
  // The star changes at once; the store follows only the server's yes.
  person_->toggleFavor();
  // The header reads the mark from the person, so setting the same person again redraws the star.
  headerView_->setPerson(person_);
  auto hud = hudView();
  hud->setMode(ProgressHudMode::Indeterminate);
  hud->setLabelText(kWaiting);
  hud->show(true);
  // Made at the first press and reused; its answers come to favDidReceivedResult.
  if (!favClient_) {
    auto me = self();
    favClient_ = ContactClient::initWithTargetAction(
        me, puxAction(me, &JXPersonDetailViewController::favDidReceivedResult, "favDidReceived:result:"));
  }
  // The mark has already been toggled, so hasFavor is the new state here: a newly marked person
  // sends 0, a newly unmarked one sends 1. Moving this call before the toggle would reverse the
  // flag.
  favClient_->toFavorWithIDFlag(person_->personId(), person_->hasFavor() ? 0 : 1);
}

void JXPersonDetailViewController::favDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                        const PUXConnectResult& result) {
  // Cleared before the other checks so that a failed answer does not block the star for good.
  favRequesting_ = false;
  if (!person_) return;
  // Taken before a possible undo, so the message names the action that was tried and not the state
  // it falls back to.
  const std::string word = person_->hasFavor() ? kFavourWord : kUnfavourWord;
  const bool failed = !client || client->hasError() || !result.envelope || !result.envelope->success();
  bool stored = false;
  if (!failed) {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    stored = dao && dao->updatePersonStatus(person_);
  }
  // Either failure puts the old mark and star back. The text tells them apart: the tried action
  // with the failure word if the request failed, the not-stored message if only the local write
  // did.
  if (failed || !stored) {
    person_->toggleFavor();
    headerView_->setPerson(person_);
    showHudText(!failed ? std::string(kNotStoredMessage) : word + kFailed);
    return;
  }
  showHudText(word + kSucceeded);
}

void JXPersonDetailViewController::personDetailCellMessageButtonPressed(QZPersonDetailCell& cell) {
  if (!cell.contact()) return;
  auto sms = JXSMSHandle::sharedSMSHandle();
  // The handler is one shared object, so this screen is set as its controller before each message.
  sms->setController(self());
  sms->smsWithPhoneNumbel(cell.contact()->cvalue());
}

void JXPersonDetailViewController::personDetailCellPhoneButtonPressed(QZPersonDetailCell& cell) {
  // Calls go through a shared handler as well, but it is given no controller here.
  if (cell.contact()) JXTELHandle::sharedTELHandle()->telWithPhoneNumbel(cell.contact()->cvalue());
}

void JXPersonDetailViewController::personDetailCellEmailButtonPressed(QZPersonDetailCell& cell) {
  if (!cell.contact()) return;
  auto mail = JXMAILHandle::sharedMAILHandle();
  // As for text messages, the controller is set before the mail is started.
  mail->setController(self());
  mail->mailWithEmailAddress(cell.contact()->cvalue());
}

// ---- public accounts ----

void JXPersonDetailViewController::refreshFavButton() {
  // Person screens have no such button.
  if (!favButton_) return;
  // Following shows a white button with a thin border that offers to leave; otherwise it is green
  // and offers to follow. The else branch sets the border width back to 0, as the same button
  // changes look in place.
  if (isfav_) {
    favButton_->setTitleForState(kUnfollow, platform::ui::kControlStateNormal);
    favButton_->setTitleColorForState(Color::blackColor(), platform::ui::kControlStateNormal);
    favButton_->setBackgroundColor(Color::whiteColor());
    favButton_->layer()->setBorderWidth(0.2);
    favButton_->layer()->setBorderColor(colorWithRGB(0xA9A9A9));
  } else {
    favButton_->setTitleForState(kFollow, platform::ui::kControlStateNormal);
    favButton_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
    favButton_->setBackgroundColor(colorWithRGB(0x20C000));
    favButton_->layer()->setBorderWidth(0);
  }
  // The button shows only if the account's canUnsubscribe is exactly "1". A missing value hides
  // it, for following as well as for leaving.
  favButton_->setHidden(!person_ || person_->canUnsubscribe() != std::optional<std::string>("1"));
}

void JXPersonDetailViewController::addfav() {
  if (!person_ || person_->personId().empty()) return;
  if (!attentionClient_) {
    auto me = self();
    attentionClient_ = AppsClient::initWithTargetAction(
        me, puxAction(me, &JXPersonDetailViewController::attentionDidReceivedResult, "attentionDidReceived:result:"));
  }
  auto hud = hudView();
  hud->setMode(ProgressHudMode::Indeterminate);
  hud->setLabelText(kWaitingShort);
  hud->show(true);
  // Sends the wanted state: 0 to leave when following now, 1 to follow. isfav_ itself changes only
  // in the answer handler.
  attentionClient_->attentionWithdata(person_->personId(), platform::Value(isfav_ ? 0 : 1));
}

void JXPersonDetailViewController::attentionDidReceivedResult(const std::shared_ptr<AppsClient>& client,
                                                              const PUXConnectResult& result) {
  if (!person_ || !client || client->hasError() || !result.envelope || !result.envelope->success()) {
    showHudText(kFailed);
    return;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // Remembered first, because isfav_ is changed below and the text and the clean-up depend on what
  // it was.
  const bool leaving = isfav_;
  person_->setSubscribe(std::string(leaving ? "0" : "1"));
  // isfav_ moves only if this write succeeds, so the button does not claim a state that the
  // database lacks.
  const bool written = dao && dao->updatePublicPersonSimpleSetsubscribe(person_);
  std::string text;
  if (leaving) {
    if (written) {
      isfav_ = false;
      // Leaving an account also removes its conversation. The group is first marked for deletion
      // locally, and the delete service is called only if that mark was stored. An account without
      // a group skips this.
      if (auto groupId = dao->queryGroupIdWithPublicPersonId(person_->personId()))
        if (dao->setPrivateGroupListToDeleteWithGroupId(*groupId))
          JXDeleteService::shareService()->deleteGroupWithGroupId(*groupId);
    }
    text = written ? kUnfollowed : kUnfollowFailed;
  } else {
    if (written) isfav_ = true;
    text = written ? kFollowed : kFollowFailed;
  }
  refreshFavButton();
  // Posted whether or not the local write succeeded.
  platform::NotificationCenter::defaultCenter().postNotification(kPersonDetailLoadData);
  if (tableView_) tableView_->reloadData();
  showHudText(text);
}

// ---- refreshing the person ----

std::shared_ptr<PersonDataModel> JXPersonDetailViewController::personFromAnswer(const platform::Value& data) {
  // Callers treat null as no answer and keep the person they have.
  if (!data.is_object()) return nullptr;
  // The menu of an account comes as a list and is kept as its JSON text.
  return PersonDataModel::initWithDictionary(data);
}

void JXPersonDetailViewController::refreshPersonInfo() {
  // Without an id there is nothing to ask for. On a screen opened from the microblog the first
  // call ends here, and getPersonDidRecieveResult calls again once the person is known.
  if (!person_ || person_->personId().empty()) return;
  if (!personInfoClient_) {
    auto me = self();
    personInfoClient_ = ContactClient::initWithTargetAction(
        me, puxAction(me, &JXPersonDetailViewController::personInfoDidReceivedResult, "personInfoDidReceived:result:"));
  }
  personInfoClient_->getPersonInfoWithPersonIDType(person_->personId(), std::nullopt);
}

void JXPersonDetailViewController::personInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                               const PUXConnectResult& result) {
  // A failed refresh is silent: the local data stays on screen.
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return;
  auto fresh = personFromAnswer(result.envelope->data());
  // An answer about someone else, or without an id, is not this person's.
  if (!fresh || fresh->personId().empty() || (person_ && fresh->personId() != person_->personId())) return;
  // The whole object is replaced, so the header and the table are given the new one below.
  person_ = fresh;
  WBUserId_ = person_->wbUserId();
  // The answer may bring a microblog id that the local record lacked. If the user was already
  // requested, this call returns at once.
  loadWBUserInfo();
  if (headerView_) headerView_->setPerson(person_);
  if (tableView_) tableView_->reloadData();
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // A failed write is only logged; the screen already shows the fresh person.
  if (dao && !dao->insertPersonContacts(person_))
    platform::log::warning("contacts", "the person's contact ways were not stored");
}

void JXPersonDetailViewController::loadWBUserInfo() {
  if (didLoadWBUserInfo_) return;
  const bool byName = screenName_ && !screenName_->empty();
  // Returns before the flag is set, so the request can still be made later. A bare person has no
  // microblog id when the screen appears; the server's answer may supply it and start the lookup
  // then.
  if (!byName && WBUserId_.empty()) return;
  // Set when sending and not when answered, so repeated appearances do not send again, even after
  // a failure.
  didLoadWBUserInfo_ = true;
  ++userRequests_;
  auto query = QZQuery::query();
  std::string action;
  // A screen name wins over an id. It goes out as the screen_name parameter with the show action,
  // while the id is set as the userId property with the showById action.
  if (byName) {
    query->setParameterStringValue("screen_name", *screenName_);
    action = kPersonDetailUserShowAction;
  } else {
    query->setPropertyForKey(platform::Value(WBUserId_), "userId");
    action = kPersonDetailUserShowByIdAction;
  }
  // The answer can come after the screen has been closed; a weak pointer lets the screen go and
  // the late answer is dropped.
  std::weak_ptr<JXPersonDetailViewController> weak = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, action, query, nullptr,
      [weak](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        // The pointer form of any_cast gives null for another type instead of throwing, so an
        // empty or different result leaves the screen as it was.
        const auto* found = std::any_cast<std::shared_ptr<QZUser>>(&results);
        if (auto s = weak.lock(); s && found && *found) s->userDidLoad(*found);
      });
}

void JXPersonDetailViewController::userDidLoad(const std::shared_ptr<QZUser>& user) {
  user_ = user;
  // Fills the id after a lookup by name; an id that is already known is kept.
  if (WBUserId_.empty()) WBUserId_ = user->userId.value_or("");
  // Only a screen opened from the microblog still needs its person. The openId is the link between
  // the two systems, so without one the lookup ends here.
  if (isFromDudiz_ && user->openId && !user->openId->empty()) {
    openId_ = *user->openId;
    if (!openSystemClient_) {
      auto me = self();
      openSystemClient_ = JXOpenSystemClient::initWithTargetAction(
          me, puxAction(me, &JXPersonDetailViewController::getPersonDidRecieveResult, "getPersonDidRecieve:result:"));
    }
    auto me = PUXConfig::sharedConfig()->user();
    // With nobody signed in, the company id and the token are sent as absent.
    openSystemClient_->getPersonByEidAndOpenIdToken(me ? me->eid() : std::nullopt, openId_,
                                                    me ? me->token() : std::nullopt);
  }
  // Kept for the microblog screens; written off the main thread.
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [user](platform::db::Database& db) -> std::any {
        // The closure holds the user and not the screen, so the write can finish after the screen
        // is gone.
        QZDudizDAOManager::globalDudizDAOManager().userDAO()->saveUserDatabase(user, db);
        return {};
      },
      nullptr);
}

void JXPersonDetailViewController::getPersonDidRecieveResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                             const PUXConnectResult& result) {
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return;
  auto fresh = personFromAnswer(result.envelope->data());
  // The answer is checked only for having an id: this lookup is what finds the person, so there
  // may be none to compare it with.
  if (!fresh || fresh->personId().empty()) return;
  person_ = fresh;
  if (headerView_) headerView_->setPerson(person_);
  if (tableView_) tableView_->reloadData();
  // Now that the personId is known, the ordinary refresh can run; its answer replaces this person
  // and stores the contact ways.
  refreshPersonInfo();
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // The person just received is a new object, so the status held in the local record is copied
  // onto it when there is one.
  if (auto stored = dao ? dao->queryPersonDetailWithPerson(person_) : nullptr) person_->setStatus(stored->status());
}
