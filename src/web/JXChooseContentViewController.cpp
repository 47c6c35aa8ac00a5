/*
 * Shows the screen on which the user picks persons or an existing chat, and hands the choice on
 * according to type_. Contacts are read from the local database into dataArray_, which the table
 * shows below a section of fixed rows. The strip selectPersonsView_ holds the chosen persons: rows
 * take their check marks from it, the screens opened from here share it, and its confirmation
 * starts the hand-over. Depending on type_, that means telling the delegate, posting a forward
 * notification, or starting the share dialog, the alert or a new group.
 */
#include "web/JXChooseContentViewController.h"

#include "contacts/JXContactContentTopViewCell.h"
#include "contacts/JXContactPersonMultipleChoiceCell.h"
#include "contacts/JXSearchMultipleChoiceCell.h"
#include "contacts/QZChooseOrganizationViewController.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "web/JXShareStartView.h"
#include "web/QZChooseContentCollectionViewController.h"

#include <algorithm>
#include <cctype>

using namespace platform::ui;
using platform::Value;
using UIColor_QZAddition::colorWithRGB;

namespace {

constexpr const char* kPersonCellIdentifier = "JXChooseContentPersonCell";
constexpr const char* kSearchCellIdentifier = "JXChooseContentSearchCell";
constexpr const char* kTopCellIdentifier = "JXChooseContentTopCell";
// Leads the index letters in getAllContactData. It stands for section 0, the fixed rows, so that
// entry i of the index and section i of the table stay together.
constexpr const char* kSearchIndexSymbol = "{search}";

// Strips white space at both ends; a text of blanks only gives "". The casts to unsigned char
// matter because std::isspace is undefined for the negative values a plain char can have.
std::string trimmed(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

std::shared_ptr<UserDataModel> signedInUser() { return PUXConfig::sharedConfig()->user(); }

// Gives "" both when nobody is signed in and when the user has no organisation. The department row
// depends on this one test in names, icons and selection alike.
std::string orgIdOfUser() {
  auto user = signedInUser();
  return user && user->orgId() ? *user->orgId() : std::string();
}

}  // namespace

// ---- making ----

std::shared_ptr<JXChooseContentViewController> JXChooseContentViewController::init() {
  auto c = std::shared_ptr<JXChooseContentViewController>(new JXChooseContentViewController);
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<JXChooseContentViewController> JXChooseContentViewController::initWithType(int type) {
  return initWithTypeIsMult(type, true);
}

// Type and selection mode have to be fixed before the view loads, since viewDidLoad passes isMult_
// to the strip and reads type_ for the smallest number of persons.
std::shared_ptr<JXChooseContentViewController> JXChooseContentViewController::initWithTypeIsMult(int type, bool isMult) {
  auto c = init();
  c->type_ = type;
  c->isMult_ = isMult;
  return c;
}

JXChooseContentViewController::~JXChooseContentViewController() {
  // The running request has this object as its delegate and could otherwise report to a chooser
  // that no longer exists.
  if (callbackRequest_) callbackRequest_->clearDelegatesAndCancel();
  // The strip usually hangs in the navigation's view, not in this screen's own, so it would not
  // disappear together with this screen.
  if (selectPersonsView_) selectPersonsView_->removeFromSuperview();
}

// Works only while a shared_ptr owns the object, so it must not be called from the constructor or
// the destructor.
std::shared_ptr<JXChooseContentViewController> JXChooseContentViewController::self() {
  return std::static_pointer_cast<JXChooseContentViewController>(shared_from_this());
}

// ---- the screen ----

void JXChooseContentViewController::viewDidLoad() {
  JXContentViewController::viewDidLoad();
  needsToLayoutTableView_ = false;
  auto me = self();
  const Rect b = view()->bounds();
  // The table starts at 45 and gives up 153 points of height in all. With a view 568 high it is
  // 415 high and ends at 460, which leaves 108 points free below it.
  tableView_->setFrame({0, 45, b.width(), b.height() - 45 - 44 - 44 - 20});

  auto close = Button::buttonWithType(ButtonType::Custom);
  close->setFrame({0, 0, 44, 30});
  close->setTitleForState(std::string(kClose), kControlStateNormal);
  close->titleLabel()->setFont(Font::systemFontOfSize(16));
  close->addTargetActionForControlEvents(me, &JXChooseContentViewController::cancel, kControlEventTouchUpInside,
                                         "cancel:");
  navigationItem()->setLeftBarButtonItems({BarButtonItem::initWithCustomView(close)});

  auto nav = navigationController();
  const Rect host = nav ? nav->view()->bounds() : b;
  // Placed at the bottom of the navigation's view, so that it stays visible over screens pushed on
  // top of this one. The price is that it must be hidden and removed by hand, which other methods
  // here do.
  selectPersonsView_ = JXSelectPersonsView::initWithFrame({0, host.height() - kStripHeight, host.width(), kStripHeight});
  selectPersonsView_->setDataSource(std::static_pointer_cast<JXSelectPersonsViewDataSource>(me));
  selectPersonsView_->setDelegate(std::static_pointer_cast<JXSelectPersonsViewDelegate>(me));
  selectPersonsView_->setIsMult(isMult_);
  // An application that asks to be shared to a group makes the strip require at least two persons.
  if (type_ == kShareIn && shareData_)
    if (auto app = shareData_->media<JXShareApplicationDataModel>(); app && app->sharedToGroup())
      selectPersonsView_->setMinCount(2);
  (nav ? nav->view() : view())->addSubview(selectPersonsView_);

  // The lookup is asynchronous and does not hold up the contact list. When its answer arrives, the
  // person is added to the strip and the table is reloaded.
  if (shareData_ && shareData_->participantIds && !shareData_->participantIds->empty()) lookUpParticipant();
  loadContactsView();
}

void JXChooseContentViewController::viewWillAppear(bool animated) {
  JXContentViewController::viewWillAppear(animated);
  // Brings the strip back after openExistingConversations has hidden it for the list of chats.
  if (selectPersonsView_) selectPersonsView_->setHidden(false);
}

void JXChooseContentViewController::viewDidDisappear(bool animated) {
  JXContentViewController::viewDidDisappear(animated);
  // Gone for good once no navigation holds it any more.
  auto nav = navigationController();
  // When another screen merely covers this one, the navigation is still presented and the strip
  // stays, because the pushed screens use it too.
  if (selectPersonsView_ && (!nav || !nav->presentingViewController())) selectPersonsView_->removeFromSuperview();
}

// The setting picks between two lists: 2 shows favourites and recent contacts, 1 shows favourites
// and all contacts by letter.
void JXChooseContentViewController::loadContactsView() { setShowType(PUXSetting::sharedSetting()->contactStyle() ? 2 : 1); }

void JXChooseContentViewController::setShowType(int showType) {
  dataArray_.clear();
  if (showType == showType_) return;
  showType_ = showType;
  if (showType == 1) getAllContactData();
  else if (showType == 2) getRecentlyContactData();
}

void JXChooseContentViewController::getAllContactData() {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // indexsArray_ grows in step with dataArray_ but is one entry longer, for the fixed section 0.
  // With favourites and contacts under B and Z it holds the search symbol, the favourites sign, B
  // and Z, for sections 0 to 3.
  indexsArray_ = {kSearchIndexSymbol};
  Persons favourites = dao->queryFavPersons();
  if (!favourites.empty()) {
    auto section = QZContactGroupDataModel::init();
    section->setSectionName(kFavourites);
    section->setContactArray(favourites);
    dataArray_.push_back(section);
    indexsArray_.push_back(kFavouritesIndex);
  }
  Persons all = dao->queryAllContactPersonsContainPublic(false);
  auto user = signedInUser();
  const std::string me = user && user->userId() ? *user->userId() : std::string();
  // Drops null entries and the signed-in user, who cannot be chosen from this list. When no user
  // id is known, me is empty and persons without an id are dropped instead.
  all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& p) { return !p || p->personId() == me; }), all.end());
  for (auto& section : groupArrayWithPersons(all)) {
    indexsArray_.push_back(section->sectionName());
    dataArray_.push_back(section);
  }
  if (tableView_) tableView_->reloadData();
}

void JXChooseContentViewController::getRecentlyContactData() {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // This list has no letter index, and sectionIndexTitlesForTableView returns nothing for it
  // either.
  indexsArray_.clear();
  Persons favourites = dao->queryFavPersons();
  if (!favourites.empty()) {
    auto section = QZContactGroupDataModel::init();
    section->setSectionName(kFavourites);
    section->setContactArray(favourites);
    dataArray_.push_back(section);
  }
  Persons recent = dao->queryRecentPersonsWithLimitNumberIsContainPublic(kRecentLimit, false);
  if (!recent.empty()) {
    auto section = QZContactGroupDataModel::init();
    section->setSectionName(kRecent);
    section->setContactArray(recent);
    dataArray_.push_back(section);
  }
  if (tableView_) tableView_->reloadData();
}

std::vector<std::shared_ptr<QZContactGroupDataModel>> JXChooseContentViewController::groupArrayWithPersons(
    const Persons& persons) {
  std::vector<std::shared_ptr<QZContactGroupDataModel>> sections;
  if (persons.empty()) return sections;
  std::vector<Persons> letters(26);
  Persons others;
  for (const auto& p : persons) {
    if (!p) continue;
    // The trimmed spelling is written back into the person object, which is shared with the
    // caller's list.
    p->setFullPinyin(trimmed(p->fullPinyin()));
    const std::string& pinyin = p->fullPinyin();
    // An empty spelling gives 0, which is no letter. "zhang" goes to slot 25, section Z, while
    // "9a", an empty spelling or a first byte outside ASCII goes to the others.
    const unsigned char first = pinyin.empty() ? 0 : static_cast<unsigned char>(pinyin[0]);
    if (first < 128 && std::isalpha(first)) letters[std::toupper(first) - 'A'].push_back(p);
    else others.push_back(p);
  }
  // Sections come out from A to Z with the others last, and letters without persons get none.
  // Within a section the order of the incoming list is kept.
  for (int i = 0; i < 26; ++i) {
    if (letters[i].empty()) continue;
    auto section = QZContactGroupDataModel::init();
    section->setSectionName(std::string(1, static_cast<char>('A' + i)));
    section->setContactArray(letters[i]);
    sections.push_back(section);
  }
  if (!others.empty()) {
    auto section = QZContactGroupDataModel::init();
    section->setSectionName(kOthersSection);
    section->setContactArray(others);
    sections.push_back(section);
  }
  return sections;
}

// The names here and the icons in topSectionImageNames must keep the same length and order,
// because the cell code checks the row against the names only and then uses it for both.
std::vector<std::string> JXChooseContentViewController::topSectionNames() const {
  if (orgIdOfUser().empty()) return {kExistingChats};
  return {kMyDepartment, kExistingChats};
}

std::vector<std::string> JXChooseContentViewController::topSectionImageNames() const {
  if (orgIdOfUser().empty()) return {kExistingChatsIcon};
  return {kDepartmentIcon, kExistingChatsIcon};
}

// ---- the table ----

int JXChooseContentViewController::numberOfSectionsInTableView(TableView&) {
  // While searching, the table is a single section of hits. Otherwise section 0 holds the fixed
  // rows and section n shows dataArray_[n - 1], a shift that every table method here has to
  // repeat.
  if (state_ == kSearching) return 1;
  return 1 + static_cast<int>(dataArray_.size());
}

int JXChooseContentViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  if (state_ == kSearching) return static_cast<int>(displayContacts_.size());
  if (section == 0) return static_cast<int>(topSectionNames().size());
  const size_t i = static_cast<size_t>(section - 1);
  return i < dataArray_.size() ? static_cast<int>(dataArray_[i]->contactArray().size()) : 0;
}

std::shared_ptr<TableViewCell> JXChooseContentViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                             const IndexPath& path) {
  const size_t row = static_cast<size_t>(path.row);
  // Called only for newly made cells. A reused cell already has its line, and adding one on each
  // use would pile up subviews while scrolling.
  auto addLine = [](TableViewCell& cell) {
    auto line = ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
    line->setFrame({0, 0, Screen::mainScreen().bounds().width(), 1});
    cell.contentView()->addSubview(line);
    cell.setSelectionStyle(TableViewCellSelectionStyle::None);
  };
  if (state_ == kSearching) {
    auto cell = std::dynamic_pointer_cast<JXSearchMultipleChoiceCell>(table.dequeueReusableCellWithIdentifier(kSearchCellIdentifier));
    if (!cell) {
      cell = JXSearchMultipleChoiceCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kSearchCellIdentifier);
      if (auto own = cell->separateLineImageView()) own->setHidden(true);
      addLine(*cell);
    }
    if (row < displayContacts_.size() && displayContacts_[row]) {
      cell->setPerson(displayContacts_[row]);
      // The mark is read from the strip each time a cell is filled, so a reused cell does not keep
      // the mark of the person it showed before.
      cell->setChecked(selectPersonsView_ && selectPersonsView_->containsPerson(*displayContacts_[row]));
    }
    return cell;
  }
  if (path.section == 0) {
    auto cell = std::dynamic_pointer_cast<JXContactContentTopViewCell>(table.dequeueReusableCellWithIdentifier(kTopCellIdentifier));
    if (!cell) cell = JXContactContentTopViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kTopCellIdentifier);
    const auto names = topSectionNames();
    const auto images = topSectionImageNames();
    if (row < names.size()) {
      cell->discoveryLabel()->setText(names[row]);
      cell->avatarImageView()->setImage(JXImageUtil::imageNamed(images[row]));
    }
    return cell;
  }
  // Each kind of cell has its own identifier, and the cast confirms the class. A cell that is
  // missing or of another class is replaced by a new one.
  auto cell = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(table.dequeueReusableCellWithIdentifier(kPersonCellIdentifier));
  if (!cell) {
    cell = JXContactPersonMultipleChoiceCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kPersonCellIdentifier);
    if (auto own = cell->separateLineImageView()) own->setHidden(true);
    addLine(*cell);
  }
  const size_t s = static_cast<size_t>(path.section - 1);
  if (s < dataArray_.size() && row < dataArray_[s]->contactArray().size()) {
    const auto& person = dataArray_[s]->contactArray()[row];
    cell->setPerson(person);
    cell->setChecked(person && selectPersonsView_ && selectPersonsView_->containsPerson(*person));
  }
  return cell;
}

std::optional<double> JXChooseContentViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
  return state_ != kSearching && path.section == 0 ? kTopRowHeight : kPersonRowHeight;
}

std::optional<double> JXChooseContentViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
  // Section 0 and the search hits have no header, and tableViewViewForHeaderInSection must return
  // none for the same cases.
  return state_ == kSearching || section == 0 ? 0 : kHeaderHeight;
}

std::shared_ptr<View> JXChooseContentViewController::tableViewViewForHeaderInSection(TableView&, int section) {
  if (state_ == kSearching || section == 0) return nullptr;
  const size_t s = static_cast<size_t>(section - 1);
  if (s >= dataArray_.size()) return nullptr;
  const double width = Screen::mainScreen().bounds().width();
  auto label = Label::initWithFrame({0, 0, width, kHeaderHeight});
  label->setText("   " + dataArray_[s]->sectionName());
  label->setFont(Font::systemFontOfSize(13));
  label->setTextColor(colorWithRGB(0x808080));
  label->setBackgroundColor(colorWithRGB(0xEDEDED));
  auto line = View::initWithFrame({0, kHeaderHeight - 0.5, width, 0.5});
  line->setBackgroundColor(colorWithRGB(0xDDDDDD));
  label->addSubview(line);
  return label;
}

std::vector<std::string> JXChooseContentViewController::sectionIndexTitlesForTableView(TableView&) {
  if (state_ == kSearching || showType_ != 1) return {};
  return indexsArray_;
}

void JXChooseContentViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  const size_t row = static_cast<size_t>(path.row);
  if (state_ == kSearching) {
    // The second argument only names where the person was picked, for the usage event that toggle
    // records.
    if (row < displayContacts_.size()) toggle(displayContacts_[row], "搜索");
    return;
  }
  if (path.section == 0) {
    const bool withDepartment = !orgIdOfUser().empty();
    // With an organisation, row 0 opens the department and row 1 the chats. Without one the
    // department row is missing and row 0 opens the chats.
    if (withDepartment && row == 0) openOrganisationChooser();
    else if (row == (withDepartment ? 1u : 0u)) openExistingConversations();
    return;
  }
  const size_t s = static_cast<size_t>(path.section - 1);
  if (s >= dataArray_.size() || row >= dataArray_[s]->contactArray().size()) return;
  const std::string& name = dataArray_[s]->sectionName();
  toggle(dataArray_[s]->contactArray()[row], name == kFavourites ? "收藏" : name == kRecent ? kRecent : "列表选择");
}

void JXChooseContentViewController::toggle(const std::shared_ptr<PersonSimpleDataModel>& person,
                                           const std::string& attribute) {
  if (!person || !selectPersonsView_) return;
  // The strip decides the direction: a person already in it is taken out, anyone else is added.
  const bool checking = !selectPersonsView_->containsPerson(*person);
  // In single selection a second person is ignored and does not replace the first, who must be
  // removed before another can be chosen.
  if (checking && !isMult_ && !selectPersonsView_->persons().empty()) return;
  markVisiblePerson(person, checking);
  if (!checking) {
    selectPersonsView_->deletePerson(person);
    return;
  }
  selectPersonsView_->addPerson(person);
  if (type_ == kNewChat || type_ == kAddMembers) QZEventAnalysis::eventAttributes(kAddUserEvent, Value{{"type", attribute}});
}

void JXChooseContentViewController::markVisiblePerson(const std::shared_ptr<PersonSimpleDataModel>& person, bool checked) {
  if (!tableView_ || !person) return;
  // Compared by id and not by pointer, because favourites, contacts and search hits come from
  // separate queries and one person can be several objects. A favourite can also be visible in two
  // sections at once.
  auto same = [&](const std::shared_ptr<PersonSimpleDataModel>& p) { return p && p->personId() == person->personId(); };
  // The list's rows and, while searching, the search hits.
  for (const auto& cell : tableView_->visibleCells()) {
    if (auto row = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(cell)) {
      if (same(row->person())) row->setCheckedAnimated(checked, true);
    } else if (auto hit = std::dynamic_pointer_cast<JXSearchMultipleChoiceCell>(cell)) {
      if (same(hit->person())) hit->setCheckedAnimated(checked, true);
    }
  }
}

void JXChooseContentViewController::selectPersonViewDidAddPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (state_ == kBrowsing) markVisiblePerson(person, true);
}

void JXChooseContentViewController::selectPersonsViewDidDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (state_ == kBrowsing) markVisiblePerson(person, false);
}

void JXChooseContentViewController::openOrganisationChooser() {
  auto nav = navigationController();
  if (!nav) return;
  auto org = QZChooseOrganizationViewController::initWithOrgIdIsForCurrentUser(orgIdOfUser(), true);
  // The organisation screen works on the same strip, so persons chosen there and here end up in
  // one selection with one confirmation.
  org->setSelectedPersonsView(selectPersonsView_);
  org->blockCurrentUser = shouldBlockCurrentUser();
  org->isMult = isMult_;
  if (type_ == kNewChat || type_ == kAddMembers) org->adduserType = kMyDepartment;
  nav->pushViewControllerAnimated(org, true);
}

void JXChooseContentViewController::openExistingConversations() {
  auto nav = navigationController();
  if (!nav) return;
  // A whole chat is picked on the next screen, not persons, so the strip is hidden there until
  // viewWillAppear shows it again.
  if (selectPersonsView_) selectPersonsView_->setHidden(true);
  auto list = JXGroupTimelineViewController::init();
  list->setDelegate(std::static_pointer_cast<JXGroupTimelineViewControllerDelegate>(self()));
  nav->pushViewControllerAnimated(list, true);
}

void JXChooseContentViewController::groupTimelineGroup(JXGroupTimelineViewController&,
                                                       const std::shared_ptr<GroupDataModel>& group) {
  if (!group) return;
  auto nav = navigationController();
  // Sharing goes back to the chooser and asks for confirmation there, and a forward closes the
  // chooser with the group. For a new chat, for adding members and for the bridge, the group only
  // serves as a source of persons to pick from.
  switch (type_) {
    case kShareIn:
      if (nav) nav->popViewControllerAnimated(false);
      ensureShareView();
      shareView_->setGroup(group);
      shareView_->setPerson(nullptr);
      showShareStartView(true);
      break;
    case kShareStatus:
      if (nav) nav->popViewControllerAnimated(false);
      group_ = group;
      // The conversation replaces any persons noted earlier, so the alert's yes can only mean this
      // group.
      wantCreateChatPersons_.clear();
      // Named as its chat's title names it: the members counted with the user.
      showConfirmAlert(JXChatViewController::titleForGroup(*group));
      break;
    case kForward: finishSelectGroup(group); break;
    case kNewChat:
    case kAddMembers:
    case kBridge: {
      if (!nav) return;
      auto picker = QZChooseContentCollectionViewController::initWithNibNameBundle();
      // The picker fills the same strip with members of the group, so these add to the persons
      // already chosen.
      picker->setSelectedPersonsView(selectPersonsView_);
      picker->setCollectionDatas(group->participant());
      picker->setNeedAnalyticsEvent(true);
      picker->setTitle(group->groupName());
      nav->pushViewControllerAnimated(picker, true);
      break;
    }
    default: break;
  }
}

// ---- confirming ----

void JXChooseContentViewController::selectPersonViewDidConfirm(const Persons& chosen) {
  // Null entries are dropped first, so the test for a single person counts real ones and the cases
  // can use the pointers without checks.
  Persons persons;
  for (const auto& p : chosen)
    if (p) persons.push_back(p);
  if (persons.empty()) return;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  std::weak_ptr<JXChooseContentViewController> weak = self();
  switch (type_) {
    case kNewChat:
    case kForward:
      if (persons.size() == 1) {
        // One person does not need a new group: an existing private chat is handed over as a
        // group, and without one the person is. Two or more go to the server, and
        // createChatDidReceivedResult finishes the hand-over.
        if (auto group = dao->queryPrivateGroupWithPerson(persons[0])) finishSelectGroup(group);
        else finishSelectPerson(persons[0]);
      } else {
        createChatWithPersons(persons);
      }
      break;
    case kAddMembers:
      // Here the delegate hears of the persons only after the chooser has closed, whereas the
      // bridge case reports first and then closes.
      closeChooser(true, [weak, persons] {
        auto s = weak.lock();
        if (!s) return;
        if (auto d = s->delegate()) d->chooseContentViewPersons(*s, persons);
      });
      break;
    case kShareIn:
      if (persons.size() == 1) confirmShareToPerson(persons[0]);
      else beforeCreateChatWithPersons(persons);
      break;
    case kShareStatus:
      wantCreateChatPersons_ = persons;
      showConfirmAlert(confirmMessageForPersons(persons));
      break;
    case kBridge:
      if (auto d = delegate()) d->chooseContentViewPersons(*this, persons);
      closeChooser(true, nullptr);
      break;
    default: break;
  }
}

// Both hand-overs close the chooser (not animated) before they report, so
// that the chat the receiver opens is not left under it.
void JXChooseContentViewController::finishSelectGroup(const std::shared_ptr<GroupDataModel>& group) {
  if (!group) return;
  std::weak_ptr<JXChooseContentViewController> weak = self();
  closeChooser(false, [weak, group] {
    auto s = weak.lock();
    if (!s) return;
    // A forward is announced by a notification and the other types go to the delegate. Without a
    // delegate the chooser simply closes.
    if (s->type_ == kForward) s->postForward(group, nullptr);
    else if (auto d = s->delegate()) d->chooseContentViewGroup(*s, group);
  });
}

void JXChooseContentViewController::finishSelectPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) return;
  std::weak_ptr<JXChooseContentViewController> weak = self();
  closeChooser(false, [weak, person] {
    auto s = weak.lock();
    if (!s) return;
    if (s->type_ == kForward) s->postForward(nullptr, person);
    else if (auto d = s->delegate()) d->chooseContentViewPerson(*s, person);
  });
}

void JXChooseContentViewController::postForward(const std::shared_ptr<GroupDataModel>& group,
                                                const std::shared_ptr<PersonSimpleDataModel>& person) {
  // The delegate leaves its own screen before the notification goes out, so whoever opens the
  // target chat does so after that.
  if (auto d = delegate()) d->popViewController();
  auto notice = std::make_shared<JXForwardNotice>(JXForwardNotice{group, person, forwardData_});
  Value info = Value::object();
  if (forwardData_) {
    Value record = {{"forwardType", forwardData_->forwardType()}, {"message", forwardData_->message()}};
    if (!forwardData_->contentString().empty()) record["contentString"] = forwardData_->contentString();
    info["forwardDM"] = record;
  }
  // The callers pass either a group or a person, and the one that is set picks the notification.
  // Without forward data the info object stays empty, and "contentString" appears only when it is
  // not empty.
  platform::NotificationCenter::defaultCenter().postNotification(group ? kForwardGroupMessage : kForwardPersonMessage,
                                                                 notice, info);
}

void JXChooseContentViewController::cancel() {
  const int shareType = shareData_ ? shareData_->shareType : 0;
  // Content that another application shared leads back to that application on cancel. The range
  // test relies on the numeric order of the share types, and without share data the type counts as
  // 0.
  if (type_ == kShareIn && shareType >= JXShareDataModel::kText && shareType <= JXShareDataModel::kNews) {
    std::weak_ptr<JXChooseContentViewController> weak = self();
    closeChooser(false, [weak] {
      if (auto s = weak.lock()) s->goBackToSharingApplication();
    });
    return;
  }
  if (auto d = delegate()) d->cancelChoosePerson();
  closeChooser(true, nullptr);
}

void JXChooseContentViewController::closeChooser(bool animated, std::function<void()> then) {
  if (selectPersonsView_) selectPersonsView_->removeFromSuperview();
  // Held by the completion block, so the chooser lives until the dismissal has finished. This is
  // what lets the weak pointers in the callers' blocks still be locked when then runs. A null then
  // is allowed.
  auto keep = self();
  dismissViewControllerAnimatedCompletion(animated, [keep, then] {
    if (then) then();
  });
}

// ---- the pre-selected participant ----

void JXChooseContentViewController::lookUpParticipant() {
  if (!personInfoClient_)
    personInfoClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXChooseContentViewController::personInfoDidReceivedResult, "personInfoDidReceived:result:"));
  // front() needs a list that is not empty; viewDidLoad checks this before it calls. Only the
  // first participant is looked up.
  personInfoClient_->getPersonInfoWithPersonIDType(shareData_->participantIds->front(), shareData_->system);
}

void JXChooseContentViewController::personInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                const PUXConnectResult& result) {
  // A failed lookup is passed over without a message, and the chooser just opens with nobody
  // selected in advance.
  if (!client || client->hasError() || !result.envelope || !result.envelope->success() ||
      !result.envelope->data().is_object())
    return;
  std::weak_ptr<JXChooseContentViewController> weak = self();
  // Copied, because the block runs after this method has returned and the result it was given by
  // reference may be gone.
  Value data = result.envelope->data();
  // Read and stored off the main thread; the strip is touched back on it.
  platform::dispatch::globalQueue().async([weak, data] {
    auto person = PersonDataModel::initWithDictionary(data);
    if (!person || person->personId().empty()) return;
    (void)JXDataBaseDao::sharedDatabaseDaoInstance()->insertPersonContacts(person);
    platform::dispatch::mainQueue().async([weak, person] {
      auto s = weak.lock();
      // The chooser may have been closed while the person was stored. The reload comes after the
      // person is in the strip, so that the rows find the person there and show the mark.
      if (!s || !s->selectPersonsView_) return;
      s->selectPersonsView_->addPerson(person);
      if (s->tableView_) s->tableView_->reloadData();
    });
  });
}
