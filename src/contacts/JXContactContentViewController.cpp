/*
 * Shows the contacts as a table that starts with two entry rows and continues with lists read from
 * the local database. A load runs on a serial queue, builds its sections there and hands them to
 * swapIn on the main queue, which replaces all table state at once. PUXSetting chooses between two
 * layouts: favourites with recent contacts, or favourites with everyone grouped by letter and a
 * closing total. While the search tab is active the same callbacks show a flat list of matches
 * instead. Taps lead to the organization, the favourites, a person's details or a chat.
 */
#include "contacts/JXContactContentViewController.h"

#include "lorvist_common/net/UserDataModel.h"

#include "contacts/JXContactContentCollectionController.h"
#include "contacts/JXContactGroupViewCell.h"
#include "contacts/JXContactPersonViewCell.h"
#include "contacts/JXOrganizationViewController.h"
#include "contacts/JXSearchCell.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "contacts/JXPersonDetailViewController.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "web/AppsClient.h"

#include <array>
#include <cstdio>

using platform::ui::AlertView;
using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::ProgressHud;
using platform::ui::ProgressHudDelegate;
using platform::ui::Screen;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellSelectionStyle;
using platform::ui::TableViewCellStyle;
using platform::ui::TextAlignment;
using platform::ui::View;
using platform::ui::kControlEventTouchUpInside;
using platform::ui::kControlStateHighlighted;
using platform::ui::kControlStateNormal;
using UIColor_QZAddition::colorWithRGB;

namespace {

constexpr double kContactsPersonRowHeight = 50;
constexpr double kContactsSearchRowHeight = 65;
constexpr double kContactsHeaderHeight = 25;

// Gives an empty string when nobody is signed in or the user has no id; getAllContactData then
// counts no row as the user's own.
std::string contactsSignedInUserId() {
  auto user = PUXConfig::sharedConfig()->user();
  return user && user->userId() ? *user->userId() : std::string();
}

}  // namespace

std::shared_ptr<JXContactContentViewController> JXContactContentViewController::init() {
  auto c = std::shared_ptr<JXContactContentViewController>(new JXContactContentViewController);
  c->isFromConversation_ = false;
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<JXContactContentViewController> JXContactContentViewController::self() {
  return std::static_pointer_cast<JXContactContentViewController>(shared_from_this());
}

void JXContactContentViewController::viewDidLoad() {
  JXContentViewController::viewDidLoad();
  // Must exist before the first viewWillAppear, because both load methods return at once without a
  // queue. Being serial, it runs the loads in the order they were asked.
  queue_ = platform::dispatch::serialQueue("com.lorvist.contacts.load");
  auto user = PUXConfig::sharedConfig()->user();
  shouldHidePublic_ = user && user->eid() && *user->eid() == kHiddenPublicCompany;
  setTitle(kTitle);
  view()->setBackgroundColor(colorWithRGB(0xEDEDED));
  tableView_->setBackgroundColor(colorWithRGB(0xEDEDED));
  inviteButton_ = Button::buttonWithType(ButtonType::Custom);
  inviteButton_->setImageForState(JXImageUtil::imageNamed(kInviteImage), kControlStateNormal);
  inviteButton_->setImageForState(JXImageUtil::imageNamed(kInviteImageHighlighted), kControlStateHighlighted);
  inviteButton_->sizeToFit();
  inviteButton_->addTargetActionForControlEvents(self(), &JXContactContentViewController::qrInviteClick,
                                                 kControlEventTouchUpInside, "qrInviteClick:");
  // The button is always built, but it reaches the navigation bar only with the permission.
  if (hasInvitePermission()) navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(inviteButton_));
}

// Reloads on each appearance, so favourites or a contact style changed on another page are picked
// up on return.
void JXContactContentViewController::viewWillAppear(bool animated) {
  JXContentViewController::viewWillAppear(animated);
  loadContactsView();
}

void JXContactContentViewController::loadContactsView() {
  setShowType(PUXSetting::sharedSetting()->contactStyle() ? kFavouritesAndRecent : kAllContacts);
}

// Only starts the load. The rows arrive later through swapIn, which sets the type again together
// with the lists that belong to it.
void JXContactContentViewController::setShowType(int type) {
  showType_ = type;
  if (type == kFavouritesAndRecent) getRecentlyContactData();
  else getAllContactData();
}

// Sorts persons into 26 letter buckets by the first character of their pinyin, ignoring case, with
// one more bucket for the rest. Within a bucket the input order is kept, and null entries are
// dropped.
JXContactContentViewController::Sections JXContactContentViewController::groupArrayWithPersons(const Persons& persons) {
  Sections sections;
  if (persons.empty()) return sections;
  std::array<Persons, 26> letters;
  Persons others;
  for (const auto& p : persons) {
    if (!p) continue;
    // The trimmed pinyin is written back to the person, so the change is visible to everyone who
    // shares that object. Without trimming, a leading space would send the person to the last
    // bucket.
    p->setFullPinyin(platform::text::trim(p->fullPinyin(), platform::text::TrimSet::Whitespace));
    const std::string& pinyin = p->fullPinyin();
    const char c = pinyin.empty() ? '\0' : pinyin[0];
    // For "li" the slot is 'l' - 'a' = 11, and the loop below names it 'A' + 11 = 'L'. An empty
    // pinyin, a digit or a non-ASCII byte goes to the others.
    if (c >= 'a' && c <= 'z') letters[static_cast<size_t>(c - 'a')].push_back(p);
    else if (c >= 'A' && c <= 'Z') letters[static_cast<size_t>(c - 'A')].push_back(p);
    else others.push_back(p);
  }
  for (size_t i = 0; i < letters.size(); ++i) {
    // Empty letters make no section, so a section's position does not tell its letter; the name
    // has to be read from the section.
    if (letters[i].empty()) continue;
    auto section = QZContactGroupDataModel::init();
    section->setSectionName(std::string(1, static_cast<char>('A' + i)));
    section->setContactArray(letters[i]);
    sections.push_back(section);
  }
  // Added last, so that it follows the letters both in the table and in the index.
  if (!others.empty()) {
    auto section = QZContactGroupDataModel::init();
    section->setSectionName(kOthersSection);
    section->setContactArray(others);
    sections.push_back(section);
  }
  return sections;
}

void JXContactContentViewController::getAllContactData() {
  if (!queue_) return;
  // The ticket of this load. Both load methods draw from the same counter, so a newer load of
  // either kind makes this one's result stale.
  const int ask = ++loadsAsked_;
  // The tasks hold only a weak reference, so a pending load does not keep a closed page alive.
  std::weak_ptr<JXContactContentViewController> weak = self();
  // Read before the task is queued, so the load uses the user signed in when it was asked.
  const std::string me = contactsSignedInUserId();
  queue_->async([weak, me, ask] {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    Sections sections;
    // The index must stay parallel to the table's sections. The symbol stands for the entry
    // section, and each list pushed below adds exactly one title.
    std::vector<std::string> index{kSearchIndexSymbol};
    Persons favourites = dao->queryFavPersons();
    if (!favourites.empty()) {
      // The favourites get a section of their own and also appear again under their letters, since
      // the full query does not leave them out here. The total counts the full query alone, so
      // they are not counted twice.
      auto section = QZContactGroupDataModel::init();
      section->setSectionName(kFavouritesSection);
      section->setContactArray(favourites);
      sections.push_back(section);
      index.push_back(kFavouritesIndex);
    }
    Persons all = dao->queryAllContactPersonsContainPublic(true);
    const int total = static_cast<int>(all.size());
    bool meAmong = false;
    // Remembers whether the signed-in user is in the list; an empty id matches nobody.
    for (const auto& p : all) meAmong = meAmong || (p && !me.empty() && p->personId() == me);
    for (auto& section : groupArrayWithPersons(all)) {
      // The name is read before the move, which leaves the pointer empty.
      index.push_back(section->sectionName());
      sections.push_back(std::move(section));
    }
    // Table state and the view are touched only on the main queue, so the finished lists are sent
    // there.
    platform::dispatch::mainQueue().async([weak, sections, index, total, meAmong, ask] {
      auto self = weak.lock();
      // A later load asked meanwhile: its lists are the ones to show.
      if (!self || ask != self->loadsAsked_) return;
      // Two totals are passed: the full count decides whether the total row exists, the other is
      // printed in it. With 120 persons including the user they are 120 and 119; if the user is
      // the only contact, the row still appears and shows 0.
      self->swapIn(sections, index, total, total - (meAmong ? 1 : 0), kAllContacts);
      (void)platform::UserDefaults::standardUserDefaults()->boolForKey(kNotShowInviteHintKey);
    });
  });
}

// The short layout follows the same steps as getAllContactData, with at most two sections and
// neither letters nor a total.
void JXContactContentViewController::getRecentlyContactData() {
  if (!queue_) return;
  const int ask = ++loadsAsked_;
  std::weak_ptr<JXContactContentViewController> weak = self();
  queue_->async([weak, ask] {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    Sections sections;
    Persons favourites = dao->queryFavPersons();
    if (!favourites.empty()) {
      auto section = QZContactGroupDataModel::init();
      section->setSectionName(kFavouritesSection);
      section->setContactArray(favourites);
      sections.push_back(section);
    }
    Persons recent = dao->queryRecentPersonsWithLimitNumberIsContainPublic(kRecentLimit, true);
    if (!recent.empty()) {
      auto section = QZContactGroupDataModel::init();
      section->setSectionName(kRecentSection);
      section->setContactArray(recent);
      sections.push_back(section);
    }
    platform::dispatch::mainQueue().async([weak, sections, ask] {
      auto self = weak.lock();
      // Drops the result when the page is gone or a later load has been asked.
      if (!self || ask != self->loadsAsked_) return;
      // The empty index and zero totals also wipe what a previous full list left behind.
      self->swapIn(sections, {}, 0, 0, kFavouritesAndRecent);
    });
  });
}

// The one place where loaded data reaches the table, called on the main queue. All fields are
// replaced before reloadData, so the callbacks do not see new sections with an old index or total.
void JXContactContentViewController::swapIn(Sections sections, std::vector<std::string> index, int total,
                                            int shownTotal, int type) {
  dataArray_ = std::move(sections);
  indexsArray_ = std::move(index);
  contactsTotal_ = total;
  shownTotal_ = shownTotal;
  showType_ = type;
  ++dataLoads_;
  if (tableView_) tableView_->reloadData();
}

// ---- sections: the entries, the lists, the total ----

bool JXContactContentViewController::isContactsTotalSection(int section) const {
  // The total comes after the entries and all lists: with 3 lists the entries are section 0, the
  // lists 1 to 3 and the total 4.
  return showType_ == kAllContacts && contactsTotal_ > 0 && section == static_cast<int>(dataArray_.size()) + 1;
}

int JXContactContentViewController::numberOfSectionsInTableView(TableView&) {
  if (_isSearchContactsTab()) return 1;
  // The extra 1 is the entry section, present even when no list has loaded. The condition for the
  // total must match isContactsTotalSection, or the last section would be counted but not
  // recognised.
  int sections = 1 + static_cast<int>(dataArray_.size());
  if (showType_ == kAllContacts && contactsTotal_ > 0) ++sections;
  return sections;
}

int JXContactContentViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  if (_isSearchContactsTab()) return static_cast<int>(displayContacts_.size());
  if (section == kEntrySection) return 2;
  if (isContactsTotalSection(section)) return 1;
  // List sections are shifted by one because of the entries, so table section 1 is dataArray_[0].
  // A section outside the lists has 0 rows.
  const size_t i = static_cast<size_t>(section - 1);
  return section >= 1 && i < dataArray_.size() ? static_cast<int>(dataArray_[i]->contactArray().size()) : 0;
}

// Maps a table path to a person in either mode and applies the same shift by one. The entry
// section, the total and any path out of range give nullptr, so callers must check before using
// the result.
std::shared_ptr<PersonSimpleDataModel> JXContactContentViewController::personAt(const IndexPath& path) const {
  if (_isSearchContactsTab()) {
    const size_t r = static_cast<size_t>(path.row);
    return path.row >= 0 && r < displayContacts_.size() ? displayContacts_[r] : nullptr;
  }
  if (path.section < 1 || static_cast<size_t>(path.section - 1) >= dataArray_.size()) return nullptr;
  const auto& persons = dataArray_[static_cast<size_t>(path.section - 1)]->contactArray();
  const size_t r = static_cast<size_t>(path.row);
  return path.row >= 0 && r < persons.size() ? persons[r] : nullptr;
}

// Four kinds of row come from here, each with its own reuse identifier, so the cast after
// dequeuing finds the expected class. The tests run in the same order as in the row count, since
// section numbers mean nothing while searching.
std::shared_ptr<TableViewCell> JXContactContentViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                              const IndexPath& path) {
  if (_isSearchContactsTab()) {
    auto cell = std::dynamic_pointer_cast<JXSearchCell>(table.dequeueReusableCellWithIdentifier(kSearchCellIdentifier));
    if (!cell) cell = JXSearchCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kSearchCellIdentifier);
    cell->separateLineImageView()->setHidden(false);
    cell->setPerson(personAt(path));
    return cell;
  }
  if (path.section == kEntrySection) {
    auto cell = std::dynamic_pointer_cast<JXContactGroupViewCell>(table.dequeueReusableCellWithIdentifier(kEntryCellIdentifier));
    if (!cell) cell = JXContactGroupViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kEntryCellIdentifier);
    // Row 0 is the organization and row 1 the favourites. Text and icon are set on each pass,
    // because a reused cell may still show the other entry.
    const bool organization = path.row == 0;
    cell->discoveryLabel()->setText(organization ? kOrganizationEntry : kFavouritesEntry);
    cell->avatarImageView()->setImage(JXImageUtil::imageNamed(organization ? kOrganizationIcon : kFavouritesIcon));
    return cell;
  }
  if (isContactsTotalSection(path.section)) {
    auto cell = table.dequeueReusableCellWithIdentifier(kTotalCellIdentifier);
    std::shared_ptr<Label> label;
    if (!cell) {
      cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kTotalCellIdentifier);
      cell->setSelectionStyle(TableViewCellSelectionStyle::None);
      cell->setBackgroundColor(Color::clearColor());
      label = Label::initWithFrame({0, 50, Screen::mainScreen().bounds().width(), 20});
      label->setFont(Font::systemFontOfSize(16));
      label->setTextColor(colorWithRGB(0xAEAEAE));
      label->setTextAlignment(TextAlignment::Center);
      label->setBackgroundColor(Color::clearColor());
      // The tag is how a reused cell finds its label again; without it the number could not be
      // updated, and adding a new label would stack them.
      label->setTag(1);
      cell->contentView()->addSubview(label);
    } else {
      label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(1));
    }
    // Outside the creation branch, so a reused row also gets the current number.
    if (label) label->setText(platform::format(kTotalFormat, {shownTotal_}));
    return cell;
  }
  auto cell =
      std::dynamic_pointer_cast<JXContactPersonViewCell>(table.dequeueReusableCellWithIdentifier(kPersonCellIdentifier));
  if (!cell) {
    cell = JXContactPersonViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kPersonCellIdentifier);
    // Settings common to all person rows are made once, at creation; only the person changes on
    // reuse.
    cell->setDisplayDepartment(false);
    cell->accessoryImageView()->setHidden(true);
  }
  cell->setPerson(personAt(path));
  return cell;
}

std::optional<double> JXContactContentViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
  if (_isSearchContactsTab()) return kContactsSearchRowHeight;
  // The label sits at y 50 and is 20 high, so both heights leave room beneath it.
  if (isContactsTotalSection(path.section)) return UIDevice_Additions::isRunningOveriPhone5() ? 120.0 : 95.0;
  return kContactsPersonRowHeight;
}

// Uses the same three exceptions as tableViewViewForHeaderInSection, so that no space is reserved
// for a header without a view.
std::optional<double> JXContactContentViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
  if (_isSearchContactsTab() || section == kEntrySection || isContactsTotalSection(section)) return 0;
  return kContactsHeaderHeight;
}

std::shared_ptr<View> JXContactContentViewController::tableViewViewForHeaderInSection(TableView&, int section) {
  if (_isSearchContactsTab() || section == kEntrySection || isContactsTotalSection(section)) return nullptr;
  const size_t i = static_cast<size_t>(section - 1);
  // Section 0 has already returned; the check stops a section beyond the loaded lists.
  if (i >= dataArray_.size()) return nullptr;
  const double width = Screen::mainScreen().bounds().width();
  auto label = Label::initWithFrame({0, 0, width, kContactsHeaderHeight});
  label->setText("   " + dataArray_[i]->sectionName());
  label->setFont(Font::systemFontOfSize(13));
  label->setTextColor(colorWithRGB(0x808080));
  label->setBackgroundColor(colorWithRGB(0xEDEDED));
  // A line of 0.5 at y 24.5 ends exactly at the bottom edge of the 25 point header.
  auto line = View::initWithFrame({0, kContactsHeaderHeight - 0.5, width, 0.5});
  line->setBackgroundColor(colorWithRGB(0xDDDDDD));
  label->addSubview(line);
  return label;
}

std::vector<std::string> JXContactContentViewController::sectionIndexTitlesForTableView(TableView&) {
  // Letters make sense only for the full list; searching and the short layout show no index.
  if (_isSearchContactsTab() || showType_ != kAllContacts) return {};
  return indexsArray_;
}

int JXContactContentViewController::tableViewSectionForSectionIndexTitleAtIndex(TableView&, const std::string&,
                                                                                int index) {
  // The magnifier is the entries at the top; the titles after it name the
  // list sections, which follow the entries.
  return index;
}

void JXContactContentViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  if (_isSearchContactsTab()) {
    auto person = personAt(path);
    if (!person) return;
    auto detail = JXPersonDetailViewController::initWithSimplePersonWith(person, false);
    detail->setHidesBottomBarWhenPushed(true);
    // Set before the push, and only if the navigation controller is of this type; the push itself
    // works with any.
    if (auto nav = std::dynamic_pointer_cast<QZNavigationController2>(navigationController())) nav->isShowToolBar = true;
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(detail, true);
    return;
  }
  if (path.section == kEntrySection) {
    if (path.row == 0) toOrganizationViewControllerWithOrgId("");
    else toContactContentCollectionController();
    return;
  }
  // The total row is not a person: its shifted section equals the number of lists, so personAt
  // gives nullptr and the tap ends here.
  auto person = personAt(path);
  if (!person) return;
  // Ids that begin with "JX" are opened as public accounts, in a chat; other persons get the
  // detail page.
  if (platform::text::hasPrefix(person->personId(), "JX")) {
    openPublicApp(person);
    return;
  }
  auto detail = JXPersonDetailViewController::initWithSimplePersonWith(person, false);
  detail->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(detail, true);
}

// ---- the pages it opens ----

void JXContactContentViewController::toContactContentCollectionController() {
  auto favourites = JXContactContentCollectionController::init();
  favourites->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(favourites, true);
}

void JXContactContentViewController::toOrganizationViewControllerWithOrgId(const std::string& orgId) {
  auto tree = JXOrganizationViewController::initFromAddressBookWithOrgId(orgId);
  tree->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(tree, true);
}

// Outside integration mode a tap does nothing; within it an alert is all that appears.
void JXContactContentViewController::qrInviteClick() {
  if (!PUXSetting::sharedSetting()->isIntergrationMode()) return;
  AlertView::initWithTitleMessage(kInviteAlertTitle, kInviteAlertMessage, {}, std::string(kAlertButton), {})->show();
}

// Looks in the local database first and opens the chat at once when the account is known.
// Otherwise it asks the server, and getPubAccountDidReceivedResult continues from the reply.
void JXContactContentViewController::openPublicApp(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person || person->personId().empty()) return;
  if (auto known = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(person->personId())) {
    gotoChatViewWithPublicAccount(known);
    return;
  }
  appHud_ = ProgressHud::showHudAddedToAnimated(view(), true);
  // As the delegate, this page is told when the progress view has gone, which is where appHud_
  // gets released.
  appHud_->setDelegate(std::static_pointer_cast<ProgressHudDelegate>(self()));
  appHud_->setRemoveFromSuperViewOnHide(true);
  appHud_->setLabelText(kLoadingPublic);
  // Made for the first request and kept for later ones.
  if (!publicAcctClient_) {
    auto me = self();
    publicAcctClient_ = AppsClient::initWithTargetAction(
        me, puxAction(me, &JXContactContentViewController::getPubAccountDidReceivedResult, "getPubAccountDidReceived:result:"));
  }
  publicAcctClient_->getPublicAccount(person->personId());
}

void JXContactContentViewController::getPubAccountDidReceivedResult(const std::shared_ptr<AppsClient>& client,
                                                                    const PUXConnectResult& result) {
  // Hidden before the outcome is examined, so that no early return leaves the progress view on
  // screen.
  if (appHud_) appHud_->hide(true);
  // The tests run left to right: the client and the envelope are checked before they are used, and
  // data() below is reached only when an envelope exists.
  const bool ok = client && !client->hasError() && result.envelope && result.envelope->success();
  if (!ok) {
    AlertView::initWithTitleMessage(kAlertTitle, kNetworkAlert, {}, std::string(kAlertButton), {})->show();
    return;
  }
  const platform::Value& data = result.envelope->data();
  // A successful reply without an object, or with an account lacking an id, ends quietly with no
  // alert.
  if (!data.is_object()) return;
  auto account = PersonSimpleDataModel::initWithDictionary(data);
  if (account->personId().empty()) return;
  // Storing lets the next tap find the account locally. A failure is only logged, and the chat
  // opens anyway from the account in memory.
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->insertPersonSimple(account))
    platform::log::error("JXContactContentViewController", "The public account was not stored");
  gotoChatViewWithPublicAccount(account);
}

void JXContactContentViewController::gotoChatViewWithPublicAccount(const std::shared_ptr<PersonSimpleDataModel>& account) {
  auto chat = JXChatViewController::initWithParticipant(account);
  // The chat page may refuse the participant by returning null; then nothing is pushed.
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chat, true);
}

// Compares addresses to tell the account request's progress view from others. Only its own is
// released here; the rest are left to the base class, which must still hear about them.
void JXContactContentViewController::hudWasHidden(ProgressHud& hud) {
  if (appHud_.get() == &hud) {
    appHud_.reset();
    return;
  }
  JXContentViewController::hudWasHidden(hud);
}
