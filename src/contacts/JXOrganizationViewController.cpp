/*
 * Browses an organization tree one node at a time in a single table, persons first and departments
 * below. Opening a department or going back does not push a new screen: orgTreeInfo asks for the
 * node, and orgTreeInfoDidReceivedResult replaces orgTreeData_, refills dataArray_ through
 * reloadViews and scrolls to the top. isRequesting_ lets one request run at a time, and
 * shouldRequestData_ makes viewWillAppear load the opening node once rather than on each return.
 */
#include "contacts/JXOrganizationViewController.h"

#include "contacts/JXCell.h"
#include "contacts/JXOrgTreeAnswer.h"
#include "contacts/JXContactOrganPersonCell.h"
#include "contacts/JXPersonDetailViewController.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/tool/JXTELHandle.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXBaseLogic.h"
#include "platform/core/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <set>

using platform::ui::BarButtonItem;
using platform::ui::BarButtonSystemItem;
using platform::ui::IndexPath;
using platform::ui::ProgressHud;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<JXOrganizationViewController> JXOrganizationViewController::init() { return initWithOrgId(""); }

std::shared_ptr<JXOrganizationViewController> JXOrganizationViewController::initWithOrgId(const std::string& orgId) {
  return initWithOrgIdIsOnlySingleOrganization(orgId, false);
}

std::shared_ptr<JXOrganizationViewController> JXOrganizationViewController::initWithOrgIdIsOnlySingleOrganization(
    const std::string& orgId, bool isSingle) {
  auto c = std::shared_ptr<JXOrganizationViewController>(new JXOrganizationViewController);
  c->orgId_ = orgId;
  c->isSingle_ = isSingle;
  c->isFromAddressBook_ = false;
  // Creating the controller sends nothing; the first viewWillAppear sees this flag and makes the
  // request.
  c->shouldRequestData_ = true;
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<JXOrganizationViewController> JXOrganizationViewController::initFromAddressBookWithOrgId(
    const std::string& orgId) {
  auto c = initWithOrgId(orgId);
  // Arms checkEmptyOrganization, which may show the setup prompt after the first node that loads.
  c->isFromAddressBook_ = true;
  return c;
}

std::shared_ptr<JXOrganizationViewController> JXOrganizationViewController::self() {
  // Works only once a shared_ptr owns the controller, so it cannot be called from a constructor.
  return std::static_pointer_cast<JXOrganizationViewController>(shared_from_this());
}

void JXOrganizationViewController::viewDidLoad() {
  view()->setBackgroundColor(colorWithRGB(0xEDEDED));
  setTitle(kTitle);
  auto me = self();
  auto closeButton = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  closeButton->setTitleForState(kCloseButton, platform::ui::kControlStateNormal);
  closeButton->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(15));
  closeButton->sizeToFit();
  // The controller holds the button through its navigation item, so a strong capture in the action
  // would keep both alive forever.
  std::weak_ptr<JXOrganizationViewController> weak = me;
  closeButton->addActionForControlEvents(
      closeButton, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->close(); },
      platform::ui::kControlEventTouchUpInside, "close:");
  navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(closeButton));

  const auto screen = platform::ui::Screen::mainScreen().bounds();
  // A screen 568 high gives a table 504 high.
  childrenTableView_ = TableView::initWithFrame({0, 0, screen.width(), screen.height() - 64});
  childrenTableView_->setBackgroundColor(colorWithRGB(0xEDEDED));
  childrenTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  childrenTableView_->setRowHeight(kRowHeight);
  childrenTableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(me));
  childrenTableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(me));
  view()->addSubview(childrenTableView_);
}

void JXOrganizationViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  // A negative width pulls the back button, which follows the spacer, closer to the screen edge.
  space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0) ? -15 : -5);
  // Made anew on each appearance, so the tap action and the long press are attached once per
  // button and do not pile up.
  backButton_ = UIButton_JX::backButton();
  std::weak_ptr<JXOrganizationViewController> weak = self();
  backButton_->addActionForControlEvents(
      backButton_, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->back(); },
      platform::ui::kControlEventTouchUpInside, "back:");
  auto hold = platform::ui::LongPressGestureRecognizer::init();
  hold->addTargetAction(self(), &JXOrganizationViewController::backToRoot, "backToRoot:");
  backButton_->addGestureRecognizer(hold);
  navigationItem()->setLeftBarButtonItems({space, BarButtonItem::initWithCustomView(backButton_)});
  if (shouldRequestData_) {
    // Cleared before the request, so coming back from a person's page keeps the node the user was
    // on.
    shouldRequestData_ = false;
    orgTreeInfo(orgId_);
  }
}

std::shared_ptr<ProgressHud> JXOrganizationViewController::hudView() {
  // One notice serves all requests, so a failure text replaces the waiting notice instead of
  // appearing beside it.
  if (!hud_) {
    hud_ = ProgressHud::initWithView(view());
    view()->addSubview(hud_);
  }
  return hud_;
}

// ---- loading a node ----

void JXOrganizationViewController::orgTreeInfo(const std::string& orgId) {
  // A call during a running request is dropped, not queued, so a quick second tap on a department
  // has no effect.
  if (isRequesting_) return;
  isRequesting_ = true;
  JXOrgTreeAnswer::showWaiting(*hudView());
  // The client is created with the first request and reused for later nodes, with every answer
  // going to the same method.
  if (!orgClient_) {
    auto me = self();
    orgClient_ = ContactClient::initWithTargetAction(
        me, puxAction(me, &JXOrganizationViewController::orgTreeInfoDidReceivedResult, "orgTreeInfoDidReceived:result:"));
  }
  orgClient_->orgTreeInfoWithOrgId(orgId);
}

void JXOrganizationViewController::orgTreeInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                const PUXConnectResult& result) {
  // Reset before any early return, since a failed answer would otherwise block all further
  // loading.
  isRequesting_ = false;
  auto hud = hudView();
  auto answer = JXOrgTreeAnswer::read(client, result);
  if (auto* text = std::get_if<std::string>(&answer)) {
    // The old node stays.
    JXOrgTreeAnswer::showFailure(*hud, *text);
    return;
  }
  hud->hide(true);
  auto node = std::get<std::shared_ptr<JXOrgTreeDataModel>>(answer);
  // reloadViews refills dataArray_ only for a node that has persons. Without this clearing, moving
  // from a node with four persons to one with none would leave those four above the new
  // departments.
  if (!node->personIds() || node->personIds()->empty()) dataArray_.clear();
  // Must be set before the calls below, which read the node from here.
  orgTreeData_ = node;
  reloadViews();
  checkEmptyOrganization();
  // The view's gestures stay on only where back() would leave the screen, not where it would load
  // the parent node.
  setGestureEnable(node->isRootOrganization() || isSingle_);
}

void JXOrganizationViewController::checkEmptyOrganization() {
  if (!isFromAddressBook_) return;
  // Used up by the first node that loads, empty or not, so later moves through the tree do not
  // prompt. A failed answer never gets here and leaves the flag set.
  isFromAddressBook_ = false;
  if (!orgTreeData_->isRootOrganization() || !orgTreeData_->isLeafOrganization()) return;
  auto shown = JXOrgTreeAnswer::showEmptyPrompt(*view());
  auto prompt = shown.view;
  if (!prompt) return;
  notOrganizationView_ = prompt;
  // For other users the prompt is shown without a handler.
  if (!shown.isAdmin) return;
  std::weak_ptr<JXOrganizationViewController> weakSelf = self();
  // The prompt owns this block, so holding the prompt strongly inside it would form a cycle.
  std::weak_ptr<QZNotOrganizationView> weakPrompt = prompt;
  prompt->setHandleBlock([weakSelf, weakPrompt] {
    // Done before the controller is checked, because a prompt placed on the window can outlast
    // this screen.
    if (auto p = weakPrompt.lock()) p->removeFromSuperview();
    auto s = weakSelf.lock();
    if (!s) return;
    s->openOrganizationLightApp();
    // Back from the management page, the opening node is read again.
    s->isFromAddressBook_ = true;
    // viewWillAppear acts on this at the next return; with isFromAddressBook_ set as well, a tree
    // that is still empty prompts again.
    s->shouldRequestData_ = true;
  });
}

void JXOrganizationViewController::reloadViews() {
  if (!orgTreeData_) return;
  setTitle(orgTreeData_->isRootOrganization() ? std::string(kTitle) : orgTreeData_->orgName());
  if (orgTreeData_->personIds() && !orgTreeData_->personIds()->empty())
    getContactDataFromDataBaseWithPersonIds(*orgTreeData_->personIds());
  // The table does not exist before viewDidLoad.
  if (childrenTableView_) {
    childrenTableView_->reloadData();
    childrenTableView_->setContentOffsetAnimated({0, 0}, false);
  }
}

void JXOrganizationViewController::getContactDataFromDataBaseWithPersonIds(const Persons& persons) {
  // Fills the person rows from the node itself, without a database query. Null entries are
  // skipped, so code that reads dataArray_ can use its elements directly.
  dataArray_.clear();
  for (const auto& p : persons)
    if (p) dataArray_.push_back(p);
}

std::shared_ptr<JXContactEmployeesView> JXOrganizationViewController::employeesView() {
  if (!employeesView_) {
    std::vector<std::string> ids;
    for (const auto& p : dataArray_) ids.push_back(p->personId());
    employeesView_ = JXContactEmployeesView::initWithPersonIds(ids);
    employeesView_->setController(self());
  }
  return employeesView_;
}

// ---- the list ----

int JXOrganizationViewController::childCount() const {
  // The leaf test guards the dereference of children(): a node that is not a leaf must carry a
  // list.
  if (!orgTreeData_ || orgTreeData_->isLeafOrganization()) return 0;
  return static_cast<int>(orgTreeData_->children()->size());
}

int JXOrganizationViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  // Cell creation and selection split the rows by the same two counts. With 3 persons and 2
  // departments there are 5 rows, and row 4 is department 4 - 3 = 1.
  return static_cast<int>(dataArray_.size()) + childCount();
}

std::shared_ptr<TableViewCell> JXOrganizationViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                           const IndexPath& path) {
  const int persons = static_cast<int>(dataArray_.size());
  if (path.row < persons) {
    // The cast gives null both when no cell is waiting and when the type differs; either way a new
    // cell is made.
    auto cell = std::dynamic_pointer_cast<JXContactOrganPersonCell>(
        table.dequeueReusableCellWithIdentifier(kPersonCellIdentifier));
    if (!cell) cell = JXContactOrganPersonCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kPersonCellIdentifier);
    cell->setPerson(dataArray_[static_cast<size_t>(path.row)]);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<JXCell>(table.dequeueReusableCellWithIdentifier(kDepartmentCellIdentifier));
  // Value1 provides the detail label that carries the person count.
  if (!cell) cell = JXCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, kDepartmentCellIdentifier);
  const int i = path.row - persons;
  if (i >= 0 && i < childCount()) {
    const auto& child = (*orgTreeData_->children())[static_cast<size_t>(i)];
    cell->textLabel()->setText(child ? child->orgName() : std::string());
    cell->detailTextLabel()->setText(platform::format("%@", {child ? child->personCount() : std::string()}));
  }
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Gray);
  return cell;
}

void JXOrganizationViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  const int persons = static_cast<int>(dataArray_.size());
  // A person opens a new page, while a department further down loads into this same screen.
  if (path.row < persons) {
    table.deselectRowAtIndexPathAnimated(path, true);
    auto detail = JXPersonDetailViewController::initWithSimplePersonWith(dataArray_[static_cast<size_t>(path.row)], false);
    detail->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(detail, true);
    return;
  }
  const int i = path.row - persons;
  if (i < 0 || i >= childCount()) return;
  if (const auto& child = (*orgTreeData_->children())[static_cast<size_t>(i)]) orgTreeInfo(child->orgId());
}

// ---- navigation ----

void JXOrganizationViewController::back() {
  // Goes up one level per tap: from a team inside a department it loads the department, then the
  // root, and at the root it pops the screen. In single mode, or before a node has loaded, it pops
  // at once.
  if (!isSingle_ && orgTreeData_ && !orgTreeData_->isRootOrganization()) {
    orgTreeInfo(orgTreeData_->parentId());
    return;
  }
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void JXOrganizationViewController::backToRoot() {
  // Leaves the screen in one step however deep the node is, unlike back().
  if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

void JXOrganizationViewController::close() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

void JXOrganizationViewController::setGestureEnable(bool enabled) {
  // Reaches only recognizers on the controller's own view; the long press belongs to the back
  // button and keeps working.
  for (const auto& g : view()->gestureRecognizers()) g->setEnabled(enabled);
}

void JXOrganizationViewController::openOrganizationLightApp() { JXOrgTreeAnswer::openManagementPage(*this); }

std::shared_ptr<PersonSimpleDataModel> JXOrganizationViewController::personForTag(int tag) const {
  // The tag was given when the row was made; the list may have been reloaded since.
  if (!orgTreeData_ || !orgTreeData_->personIds()) return nullptr;
  const auto& persons = *orgTreeData_->personIds();
  // With 3 persons, tags 0 to 2 are accepted and -1 or 3 gives null. The tag counts through the
  // node's list, which matches dataArray_ because read has already dropped null entries.
  if (tag < 0 || static_cast<size_t>(tag) >= persons.size() || !persons[static_cast<size_t>(tag)]) return nullptr;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  return dao ? dao->queryPersonWithPersonId(persons[static_cast<size_t>(tag)]->personId()) : nullptr;
}

void JXOrganizationViewController::tochatviewcontroller(const platform::ui::Control& sender) {
  auto person = personForTag(sender.tag());
  // Null covers both a stale tag and a person the database does not return.
  if (!person) return;
  auto app = DIVadovOduZedorida::getAppDelegate();
  if (app && app->JX()) app->JX()->timelineToChatWithPerson(person);
}

void JXOrganizationViewController::tophoneviewcontroller(const platform::ui::Control& sender) {
  auto person = personForTag(sender.tag());
  // The number comes from the database record, not from the entry in the node.
  if (person) JXTELHandle::sharedTELHandle()->telWithPhoneNumbel(person->defaultPhone());
}

std::vector<std::string> JXOrganizationViewController::personIdsFilter(const std::vector<std::string>& personIds) {
  if (personIds.empty()) return personIds;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // Without a database no id can be confirmed, so the result is empty.
  if (!dao) return {};
  const auto known = dao->queryPersonIdsWithPersonIds(personIds);
  const std::set<std::string> have(known.begin(), known.end());
  std::vector<std::string> out;
  // Walks the input rather than the query result, which keeps the caller's order and repeats: "3",
  // "9", "3" with only "3" known gives "3", "3".
  for (const auto& id : personIds)
    if (have.count(id)) out.push_back(id);
  return out;
}

std::optional<JXOrganizationViewController::Persons> JXOrganizationViewController::groupArrayWithPersons(
    const Persons& persons) {
  // No persons means no group at all, so a returned group has at least one entry.
  if (persons.empty()) return std::nullopt;
  return persons;
}
