/*
 * Walks a department tree on a single screen and collects a choice from it. Ordinarily the choice
 * is persons, held by the strip selectedPersonsView_; in web mode it is departments, held in
 * selectedOrgModelMuti_ and passed to bridge_ on confirmation. orgTreeInfo asks for one
 * department, and its answer replaces orgTreeData_, is filtered into persons_ and reloads the
 * table; going down or up is the same request with another id. White-list departments are fetched
 * by separate clients and join the choice as their answers arrive.
 */
#include "contacts/QZChooseOrganizationViewController.h"

#include "contacts/JXCell.h"
#include "contacts/JXOrgTreeAnswer.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/QZEventAnalysis.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Format.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::ui::BarButtonItem;
using platform::ui::BarButtonSystemItem;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using UIColor_QZAddition::colorWithRGB;

// Mode, lists and strip are not parameters here. They have to be set before the view loads, since
// viewDidLoad reads them to size the table and to start the white-list requests.
std::shared_ptr<QZChooseOrganizationViewController> QZChooseOrganizationViewController::initWithOrgIdIsForCurrentUser(
    const std::string& orgId, bool isForCurrentUser) {
  auto c = std::shared_ptr<QZChooseOrganizationViewController>(new QZChooseOrganizationViewController);
  c->orgId_ = orgId;
  c->isForCurrentUser_ = isForCurrentUser;
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<QZChooseOrganizationViewController> QZChooseOrganizationViewController::self() {
  // Needs an object already owned by a shared pointer, so it cannot be used from the constructor.
  return std::static_pointer_cast<QZChooseOrganizationViewController>(shared_from_this());
}

// Replaces the list, keeping the order and the first of any duplicates. ["a", "", 3, "b", "a"]
// becomes a, b; a value that is not an array leaves the list empty.
void QZChooseOrganizationViewController::setWhiteList(const platform::Value& list) {
  whiteList_.clear();
  if (!list.is_array()) return;
  for (const auto& id : list) {
    if (!id.is_string() || id.get<std::string>().empty()) continue;
    if (std::find(whiteList_.begin(), whiteList_.end(), id.get<std::string>()) == whiteList_.end())
      whiteList_.push_back(id.get<std::string>());
  }
}

// ---- life ----

void QZChooseOrganizationViewController::viewDidLoad() {
  auto me = self();
  view()->setBackgroundColor(colorWithRGB(0xEDEDED));
  const auto b = view()->bounds();
  // Room left free under the table: 44 points for the web mode bar, otherwise the height of the
  // strip if there is one.
  const double stripHeight = webMode() ? 44 : (selectedPersonsView_ ? selectedPersonsView_->bounds().height() : 0);
  tableView_ = TableView::initWithFrame({0, 0, b.width(), b.height() - stripHeight});
  tableView_->setBackgroundColor(colorWithRGB(0xEDEDED));
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(65);
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(me));
  view()->addSubview(tableView_);
  if (JSBridgeType == kSelectDepts && !whiteList_.empty()) {
    // Works on a copy, because the queue is emptied as requests go out while whiteList_ keeps the
    // full list.
    whiteListWaiting_.assign(whiteList_.begin(), whiteList_.end());
    sendNextWhiteListRequests();
  }
}

void QZChooseOrganizationViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  // A negative width pulls the back button towards the screen edge, against the margin the
  // navigation bar adds.
  space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0) ? -15 : -5);
  backButton_ = UIButton_JX::backButton();
  // The controller holds the button and the button holds this action. A strong capture would close
  // that ring and keep both alive.
  std::weak_ptr<QZChooseOrganizationViewController> weak = self();
  backButton_->addActionForControlEvents(
      backButton_, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->back(); },
      platform::ui::kControlEventTouchUpInside, "back:");
  auto hold = platform::ui::LongPressGestureRecognizer::init();
  hold->addTargetAction(self(), &QZChooseOrganizationViewController::backToRoot, "backToRoot:");
  backButton_->addGestureRecognizer(hold);
  navigationItem()->setLeftBarButtonItems({space, BarButtonItem::initWithCustomView(backButton_)});
  // Paired with the removal in viewDidDisappear, so the strip reports to this screen just while it
  // is in use.
  if (selectedPersonsView_) selectedPersonsView_->addDataSource(std::static_pointer_cast<JXSelectPersonsViewDataSource>(self()));
  if (webMode()) buildBottomBar();
}

void QZChooseOrganizationViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Runs on each appearance and asks for the starting department. Walking the tree does not change
  // orgId_, so returning to this screen from another one begins there again.
  orgTreeInfo(orgId_);
}

void QZChooseOrganizationViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // This view sits in the navigation controller's view, not in this screen's own, so it would stay
  // on top of the next screen if it were not taken out here.
  if (viewHideToolBar_) viewHideToolBar_->removeFromSuperview();
}

void QZChooseOrganizationViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  if (selectedPersonsView_)
    selectedPersonsView_->removeDataSource(std::static_pointer_cast<JXSelectPersonsViewDataSource>(self()));
}

void QZChooseOrganizationViewController::buildBottomBar() {
  // Called on each appearance and also from setBottomViewNothingOrOneOrg; the bar is built once.
  if (bottomView_) return;
  const auto b = view()->bounds();
  bottomView_ = platform::ui::View::initWithFrame({0, b.height() - 44, b.width(), 44});
  // The bar stays at the bottom whatever height the screen ends with.
  bottomView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleTopMargin);
  if (auto pattern = JXImageUtil::tabBarBackgroundImage())
    bottomView_->setBackgroundColor(platform::ui::Color::colorWithPatternImage(pattern));
  titleLabel_ = Label::initWithFrame({5, 4, 40, 36});
  titleLabel_->setText(kChosen);
  titleLabel_->setFont(platform::ui::Font::systemFontOfSize(17));
  bottomView_->addSubview(titleLabel_);
  // The width leaves room for the title and the button. At 320 points the scroll area runs from 50
  // to 240 and the button from 245 to 315, with 5 points to spare at the edge.
  bottomScrollView_ = platform::ui::ScrollView::initWithFrame({50, 4, b.width() - 130, 36});
  bottomScrollView_->setShowsHorizontalScrollIndicator(false);
  groupLabel_ = Label::initWithFrame({0, 0, 0, 36});
  groupLabel_->setFont(platform::ui::Font::systemFontOfSize(17));
  groupLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  bottomScrollView_->addSubview(groupLabel_);
  bottomView_->addSubview(bottomScrollView_);
  sureButton_ = Label::initWithFrame({b.width() - 75, 4, 70, 36});
  sureButton_->setText(kConfirm);
  sureButton_->setFont(platform::ui::Font::systemFontOfSize(17));
  sureButton_->setTextColor(platform::ui::Color::whiteColor());
  sureButton_->setTextAlignment(platform::ui::TextAlignment::Center);
  if (auto image = JXImageUtil::imageNamed("contact_start_v3.png")) {
    const auto s = image->size();
    sureButton_->setBackgroundColor(platform::ui::Color::colorWithPatternImage(
        image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2))));
  }
  sureButton_->layer()->setCornerRadius(5);
  sureButton_->setClipsToBounds(true);
  // Labels ignore touches by default, so the tap recognizer below would not fire without this.
  sureButton_->setUserInteractionEnabled(true);
  auto tap = platform::ui::TapGestureRecognizer::init();
  tap->addTargetAction(self(), &QZChooseOrganizationViewController::JSBridgeSureClicked, "JSBridgeSureClicked:");
  sureButton_->addGestureRecognizer(tap);
  bottomView_->addSubview(sureButton_);
  view()->addSubview(bottomView_);
}

// ---- loading ----

std::shared_ptr<platform::ui::ProgressHud> QZChooseOrganizationViewController::hudView() {
  // One progress view serves the whole screen. It is added again if it has been removed from its
  // parent since the last use.
  if (!hud_) hud_ = platform::ui::ProgressHud::initWithView(view());
  if (!hud_->superview()) view()->addSubview(hud_);
  return hud_;
}

void QZChooseOrganizationViewController::showText(const std::string& text) { JXOrgTreeAnswer::showFailure(*hudView(), text); }

void QZChooseOrganizationViewController::orgTreeInfo(const std::string& orgId) {
  // One tree request runs at a time. A call made meanwhile is dropped, not queued, so a quick
  // second tap on a department has no effect.
  if (isRequesting_) return;
  isRequesting_ = true;
  JXOrgTreeAnswer::showWaiting(*hudView());
  // Made on first use and kept for later requests. The white list uses clients of its own, so its
  // answers go to a different method and do not touch isRequesting_.
  if (!orgClient_) {
    auto me = self();
    orgClient_ = ContactClient::initWithTargetAction(
        me, puxAction(me, &QZChooseOrganizationViewController::orgTreeInfoDidReceivedResult, "orgTreeInfoDidReceived:result:"));
  }
  orgClient_->orgTreeInfoWithOrgId(orgId);
}

void QZChooseOrganizationViewController::orgTreeInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                      const PUXConnectResult& result) {
  // Cleared before the answer is examined, so a failure also frees the screen for the next
  // request.
  isRequesting_ = false;
  auto answer = JXOrgTreeAnswer::read(client, result);
  // The answer holds either a failure text or the tree. On failure the method leaves before
  // orgTreeData_ is replaced, and the department shown so far stays usable.
  if (auto* text = std::get_if<std::string>(&answer)) {
    showText(*text);
    return;
  }
  hudView()->hide(true);
  orgTreeData_ = std::get<std::shared_ptr<JXOrgTreeDataModel>>(answer);
  // Filtering comes before the reload, because the table counts and draws its rows from persons_.
  filterOrgTreeData();
  reloadViews();
  checkEmptyOrganization();
}

void QZChooseOrganizationViewController::checkEmptyOrganization() {
  // A node that is root and leaf at once means there are no departments at all. A leaf further
  // down is an ordinary department and gets no prompt.
  if (!orgTreeData_->isRootOrganization() || !orgTreeData_->isLeafOrganization()) return;
  // Loading the empty root again would otherwise stack a second prompt on the first.
  if (auto old = notOrganizationView()) old->removeFromSuperview();
  auto shown = JXOrgTreeAnswer::showEmptyPrompt(*view());
  shown.fullWindow ? showToolBar() : hideToolBar();
  auto prompt = shown.view;
  if (!prompt) return;
  notOrganizationView_ = prompt;
  if (!shown.isAdmin) return;
  std::weak_ptr<QZChooseOrganizationViewController> weakSelf = self();
  // The prompt owns the block, so a strong pointer to the prompt inside it would keep the prompt
  // alive for good. The controller is captured weakly too, and a tap after it has gone just
  // removes the prompt.
  std::weak_ptr<QZNotOrganizationView> weakPrompt = prompt;
  prompt->setHandleBlock([weakSelf, weakPrompt] {
    if (auto p = weakPrompt.lock()) p->removeFromSuperview();
    if (auto s = weakSelf.lock()) s->openOrganizationLightApp();
  });
}

void QZChooseOrganizationViewController::filterOrgTreeData() {
  // Emptied first, so a department without a person list does not show the persons of the previous
  // one.
  persons_.clear();
  if (!orgTreeData_) return;
  // A copy: the removals below leave the loaded tree as it was received.
  if (orgTreeData_->personIds()) persons_ = *orgTreeData_->personIds();
  if (blockCurrentUser) {
    auto user = PUXConfig::sharedConfig()->user();
    const std::string me = user ? user->userId().value_or("") : std::string();
    std::erase_if(persons_, [&](const auto& p) { return p->personId() == me; });
  }
  if (JSBridgeType == kPersonsWithBlackList && !JSBridgeSelectPersonsBlackList.empty()) {
    // The black list is not compared with personId directly. The database looks its ids up, and
    // the persons it returns supply the personId values to remove; without a database nobody is
    // removed.
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    std::set<std::string> hidden;
    if (dao)
      for (const auto& p : dao->queryPersonWithOids(JSBridgeSelectPersonsBlackList))
        if (p) hidden.insert(p->personId());
    std::erase_if(persons_, [&](const auto& p) { return hidden.count(p->personId()) > 0; });
  }
}

void QZChooseOrganizationViewController::reloadViews() {
  if (!orgTreeData_) return;
  setTitle(orgTreeData_->isRootOrganization() ? std::string(kTitle) : orgTreeData_->orgName());
  // The header cell belongs to the department shown before. It is dropped so that changes in the
  // strip do not act on it; the reload creates a new one where it is needed.
  departmentSelectedCell_.reset();
  if (tableView_) tableView_->reloadData();
}

// ---- the list ----

const QZChooseOrganizationViewController::Persons& QZChooseOrganizationViewController::persons() const { return persons_; }

// Row numbers refer to this filtered list, so rows have to be resolved through it and not through
// orgTreeData_. With children A, B, C and B on the black list, row 1 is C. The list is built anew
// on each call, hence the local copies in the callers.
QZChooseOrganizationViewController::Departments QZChooseOrganizationViewController::children() const {
  Departments out;
  if (!orgTreeData_ || !orgTreeData_->children()) return out;
  for (const auto& c : *orgTreeData_->children()) {
    // The page's black list holds at every depth.
    if (JSBridgeType == kSelectDepts && std::find(blackList.begin(), blackList.end(), c->orgId()) != blackList.end())
      continue;
    out.push_back(c);
  }
  return out;
}

// Gives -1 when there is no persons section, a value that matches no real section. Web mode has
// none, even if the department has persons.
int QZChooseOrganizationViewController::personsSection() const { return !webMode() && !persons_.empty() ? 0 : -1; }

int QZChooseOrganizationViewController::departmentsSection() const {
  if (children().empty()) return -1;
  // Departments move up when persons are missing: with both kinds persons are section 0 and
  // departments 1, with departments alone they are section 0.
  return personsSection() == 0 ? 1 : 0;
}

int QZChooseOrganizationViewController::numberOfSectionsInTableView(TableView&) {
  // The web modes list departments once.
  return (personsSection() >= 0 ? 1 : 0) + (departmentsSection() >= 0 ? 1 : 0);
}

int QZChooseOrganizationViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  if (section == personsSection()) return static_cast<int>(persons_.size());
  if (section == departmentsSection()) return static_cast<int>(children().size());
  return 0;
}

bool QZChooseOrganizationViewController::stripHolds(const PersonSimpleDataModel& person) const {
  // The strip is the one record of who is chosen; rows and header derive their marks from it.
  // Without a strip nobody counts as chosen.
  return selectedPersonsView_ && selectedPersonsView_->containsPerson(person);
}

std::shared_ptr<TableViewCell> QZChooseOrganizationViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                                 const IndexPath& path) {
  if (path.section == personsSection()) {
    auto cell = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(
        table.dequeueReusableCellWithIdentifier(kPersonCellIdentifier));
    if (!cell) {
      cell = JXContactPersonMultipleChoiceCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kPersonCellIdentifier);
      cell->separateLineImageView()->setHidden(true);
      // Added just when the cell is created. On a reused cell it would pile up, one line for each
      // use.
      auto line = platform::ui::ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
      line->setFrame({0, 0, platform::ui::Screen::mainScreen().bounds().width(), 1});
      cell->contentView()->addSubview(line);
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    }
    if (path.row >= 0 && static_cast<size_t>(path.row) < persons_.size()) {
      const auto& p = persons_[static_cast<size_t>(path.row)];
      cell->setPerson(p);
      // Set on each use, because a reused cell still carries the mark of its former person.
      cell->setChecked(stripHolds(*p));
    }
    return cell;
  }
  const auto departments = children();
  // A row outside the list gives a null child, and the code below then fills the cell with empty
  // texts instead of reading past the end.
  const auto child = path.row >= 0 && static_cast<size_t>(path.row) < departments.size()
                         ? departments[static_cast<size_t>(path.row)]
                         : nullptr;
  if (webMode()) {
    auto cell = std::dynamic_pointer_cast<JSBridgeChooseGroupTableViewCell>(
        table.dequeueReusableCellWithIdentifier(JSBridgeChooseGroupTableViewCell::kIdentifier));
    if (!cell) {
      cell = JSBridgeChooseGroupTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1,
                                                                            JSBridgeChooseGroupTableViewCell::kIdentifier);
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
      // Keeps track of the cells made here so that a single choice can take the mark off the
      // others, including those not on screen.
      cellSet_.push_back(cell);
    }
    cell->setDelegate(std::static_pointer_cast<JSBridgeChooseGroupTableViewCellDelegate>(self()));
    cell->setModel(child);
    cell->groupLabelOne()->setText(child ? child->orgName() : std::string());
    cell->countLabel()->setText(platform::format("%@", {child ? child->personCount() : std::string()}));
    // Compared by id, since loading a department again brings new model objects for the same
    // departments.
    const bool chosen = child && std::any_of(selectedOrgModelMuti_.begin(), selectedOrgModelMuti_.end(),
                                             [&](const auto& d) { return d->orgId() == child->orgId(); });
    cell->setChecked(chosen);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<JXCell>(table.dequeueReusableCellWithIdentifier(kDepartmentCellIdentifier));
  if (!cell) cell = JXCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, kDepartmentCellIdentifier);
  cell->textLabel()->setText(child ? child->orgName() : std::string());
  cell->detailTextLabel()->setText(platform::format("%@", {child ? child->personCount() : std::string()}));
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Gray);
  return cell;
}

bool QZChooseOrganizationViewController::shouldShowDepartmentChoice() const {
  // True at the bottom of the tree as displayed, that is, after the black list has been applied.
  return orgTreeData_ && children().empty();
}

std::optional<double> QZChooseOrganizationViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
  // The condition has to be the same as in the header view method below, or the 50-point choice
  // header would be given 25 points.
  if (section == 0 && personsSection() == 0 && shouldShowDepartmentChoice()) return 50.0;
  return 25.0;
}

std::shared_ptr<platform::ui::View> QZChooseOrganizationViewController::tableViewViewForHeaderInSection(TableView&,
                                                                                                       int section) {
  const double width = platform::ui::Screen::mainScreen().bounds().width();
  if (section == 0 && personsSection() == 0 && shouldShowDepartmentChoice()) {
    auto header = QZContactDepartmentMultipleChoiceCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "");
    header->setFrame({0, 0, width, 50});
    header->setDepartmentName(orgTreeData_->orgName());
    header->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    header->setSeparateLineSpace(0);
    header->setChecked(isAllSelected());
    auto tap = platform::ui::TapGestureRecognizer::init();
    tap->addTargetAction(self(), &QZChooseOrganizationViewController::tapGestureAction, "tapGestureAction:");
    header->addGestureRecognizer(tap);
    // Kept so that its mark can be updated when the strip changes, without reloading the table.
    departmentSelectedCell_ = header;
    return header;
  }
  auto header = platform::ui::View::initWithFrame({0, 0, 320, 25});
  header->setBackgroundColor(colorWithRGB(0xEDEDED));
  auto label = Label::initWithFrame({13, 0, 307, 25});
  label->setFont(platform::ui::Font::systemFontOfSize(14));
  label->setTextColor(colorWithRGB(0x7A7A7A));
  label->setText(section == personsSection() ? kFromCurrent : kFromBelow);
  header->addSubview(label);
  auto line = platform::ui::View::initWithFrame({13, 24.5, 307, 0.5});
  line->setBackgroundColor(colorWithRGB(0xDDDDDD));
  header->addSubview(line);
  return header;
}

void QZChooseOrganizationViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  if (path.section == personsSection()) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= persons_.size() || !selectedPersonsView_) return;
    const auto& p = persons_[static_cast<size_t>(path.row)];
    const bool marked = stripHolds(*p);
    // In single choice a second person is refused while the strip holds someone; the chosen one
    // has to be taken out first.
    if (!marked && !selectedPersonsView_->isMult() && !selectedPersonsView_->persons().empty()) return;
    // The strip tells this screen back, which sets the row's mark.
    if (!marked) {
      selectedPersonsView_->addPerson(p);
      if (!adduserType.empty()) QZEventAnalysis::eventAttributes(kAddUserEvent, platform::Value{{"type", adduserType}});
    } else {
      selectedPersonsView_->deletePerson(p);
    }
    return;
  }
  const auto departments = children();
  if (path.row < 0 || static_cast<size_t>(path.row) >= departments.size()) return;
  if (webMode()) {
    // The table returns no cell for a row that is off screen. One is then made through the data
    // source, so the choice is still recorded from its model.
    if (auto cell = std::dynamic_pointer_cast<JSBridgeChooseGroupTableViewCell>(table.cellForRowAtIndexPath(path)))
      chooseDepartmentRow(*cell);
    else if (auto made = std::dynamic_pointer_cast<JSBridgeChooseGroupTableViewCell>(tableViewCellForRowAtIndexPath(table, path)))
      chooseDepartmentRow(*made);
    return;
  }
  // Going down loads the department into this same screen; no new controller is pushed.
  orgTreeInfo(departments[static_cast<size_t>(path.row)]->orgId());
}

std::shared_ptr<JSBridgeChooseGroupTableViewCell> QZChooseOrganizationViewController::cellForDepartment(
    const std::string& orgId) {
  // Looks at the current level alone and gives null for an id that is not listed there. The cell
  // comes from the data source, so the row need not be on screen.
  const auto departments = children();
  for (size_t i = 0; i < departments.size(); ++i)
    if (departments[i]->orgId() == orgId)
      return std::dynamic_pointer_cast<JSBridgeChooseGroupTableViewCell>(
          tableViewCellForRowAtIndexPath(*tableView_, {departmentsSection(), static_cast<int>(i)}));
  return nullptr;
}

// Toggles a department. The cell's mark decides the direction, and the stored choice and the
// bottom bar then follow it.
void QZChooseOrganizationViewController::chooseDepartmentRow(JSBridgeChooseGroupTableViewCell& cell) {
  const auto model = cell.model();
  if (!model) return;
  // Ids, not names, tell departments apart: two of one name are two choices.
  auto sameId = [&](const auto& d) { return d->orgId() == model->orgId(); };
  if (cell.checked()) {
    cell.setCheckedAnimated(false, true);
    if (isMult) {
      for (size_t i = 0; i < selectedOrgModelMuti_.size();) {
        if (sameId(selectedOrgModelMuti_[i])) {
          // whiteListChosen_ counts the white-list entries at the front of the choice, so it must
          // shrink when one of them goes. With [W1, W2, U1] and a count of 2, removing W1 leaves
          // [W2, U1] and 1, and the next white-list department lands between W2 and U1.
          if (i < whiteListChosen_) --whiteListChosen_;
          selectedOrgModelMuti_.erase(selectedOrgModelMuti_.begin() + static_cast<long>(i));
        } else {
          // Advances just when nothing was erased, because erasing moves the next entry to the
          // same index.
          ++i;
        }
      }
      setBottomViewWithSelectedOrg();
    } else {
      selectedOrgModelMuti_.clear();
      whiteListChosen_ = 0;
      setBottomViewNothingOrOneOrg("");
    }
    return;
  }
  cell.setCheckedAnimated(true, true);
  if (isMult) {
    // The department may already be in the choice, for example from a white-list answer, and must
    // not be sent to the page twice.
    if (std::none_of(selectedOrgModelMuti_.begin(), selectedOrgModelMuti_.end(), sameId)) selectedOrgModelMuti_.push_back(model);
    setBottomViewWithSelectedOrg();
    return;
  }
  // Single choice: the cells seen so far lose their marks. The references are weak, so cells the
  // table has released are skipped.
  for (const auto& weak : cellSet_)
    if (auto other = weak.lock(); other && other.get() != &cell) other->setChecked(false);
  selectedOrgModelMuti_ = {model};
  // The list was replaced, so no white-list entries stand at its front. An old count of 2 would
  // put the next insertion beyond the end of a list of one.
  whiteListChosen_ = 0;
  setBottomViewNothingOrOneOrg(model->orgName());
}

void QZChooseOrganizationViewController::childGroupButtonClickedMessage(JSBridgeChooseGroupTableViewCell& cell) {
  // In web mode a tap on the row chooses the department, while the button inside the row opens it.
  if (cell.model()) orgTreeInfo(cell.model()->orgId());
}

// ---- the white list ----

void QZChooseOrganizationViewController::sendNextWhiteListRequests() {
  auto me = self();
  // Called at the start and after each answer. The first kWhiteListInFlight ids go out together,
  // then each answer makes room for the next, until the queue is empty.
  while (!whiteListWaiting_.empty() && whiteListClients_.size() < kWhiteListInFlight) {
    const std::string id = whiteListWaiting_.front();
    whiteListWaiting_.pop_front();
    auto client = ContactClient::initWithTargetAction(
        me, puxAction(me, &QZChooseOrganizationViewController::whiteListDidReceivedResult, "whiteListDidReceived:result:"));
    // The set keeps the client referenced while its request runs, and its size is what the limit
    // above counts.
    whiteListClients_.insert(client);
    client->orgTreeInfoWithOrgId(id);
  }
}

void QZChooseOrganizationViewController::whiteListDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                    const PUXConnectResult& result) {
  // Frees the slot for success and failure alike. A department that cannot be read is passed over,
  // and the queue goes on.
  whiteListClients_.erase(client);
  auto answer = JXOrgTreeAnswer::read(client, result);
  if (auto* read = std::get_if<std::shared_ptr<JXOrgTreeDataModel>>(&answer)) {
    const auto& node = *read;
    const bool known = std::any_of(selectedOrgModelMuti_.begin(), selectedOrgModelMuti_.end(),
                                   [&](const auto& d) { return d->orgId() == node->orgId(); });
    if (!node->orgId().empty() && !known) {
      // The choice holds child models while the answer is a tree model, so a new child is made
      // with the two values the choice uses: the id for comparing and the name for the bar.
      auto chosen = JXOrgChildrenDataModel::init();
      chosen->setOrgId(node->orgId());
      chosen->setOrgName(node->orgName());
      // The page's own list stays ahead of what the user picks meanwhile.
      selectedOrgModelMuti_.insert(selectedOrgModelMuti_.begin() + static_cast<long>(whiteListChosen_), chosen);
      // Counting up keeps the next answer behind this one. [W1, U1] with a count of 1 becomes [W1,
      // W2, U1] with 2, so these departments stand in the order of their answers.
      ++whiteListChosen_;
      if (tableView_) tableView_->reloadData();
    }
  }
  sendNextWhiteListRequests();
}

// ---- the bottom bar ----

void QZChooseOrganizationViewController::setBottomViewWithSelectedOrg() {
  // Each name but the first gets a leading space and each but the last a trailing comma. A, B and
  // C give "A," then " B," then " C", joined as "A, B, C"; an empty choice gives an empty text.
  std::string text;
  for (size_t i = 0; i < selectedOrgModelMuti_.size(); ++i)
    text += (i ? " " : "") + selectedOrgModelMuti_[i]->orgName() + (i + 1 < selectedOrgModelMuti_.size() ? "," : "");
  setBottomViewNothingOrOneOrg(text);
}

void QZChooseOrganizationViewController::setBottomViewNothingOrOneOrg(const std::string& text) {
  // A choice can be made before the bar has been built, so it is created on demand.
  if (!groupLabel_) buildBottomBar();
  groupLabel_->setText(text);
  // The label is measured with far more width than the bar offers, and the result sizes both the
  // label and the scroll content. A long list of names can then be scrolled instead of being cut
  // off.
  const auto size = groupLabel_->sizeThatFits({1000, 44});
  bottomScrollView_->setContentSize({size.width, size.height});
  auto f = groupLabel_->frame();
  f.size.width = size.width;
  groupLabel_->setFrame(f);
}

void QZChooseOrganizationViewController::JSBridgeSureClicked() {
  // An empty choice is not sent: the user gets a message and the screen stays open.
  if (selectedOrgModelMuti_.empty()) {
    showText(kNothingChosen);
    return;
  }
  // The receiver is held weakly. If it has gone, nothing is delivered, but the screen still
  // closes.
  if (auto d = bridge_.lock()) {
    if (JSBridgeType == kSelectDepts) (void)d->selectDeptsArray(selectedOrgModelMuti_);
    else if (JSBridgeType == kSelectOrg) (void)d->selectOrgArray(selectedOrgModelMuti_);
  }
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- whole departments and the strip ----

bool QZChooseOrganizationViewController::isAllSelected() const {
  // True for an empty list as well. That case does not reach the header, which exists only when
  // there are persons to show.
  return std::all_of(persons_.begin(), persons_.end(), [&](const auto& p) { return stripHolds(*p); });
}

void QZChooseOrganizationViewController::tapGestureAction() {
  if (!selectedPersonsView_ || !departmentSelectedCell_) return;
  const bool marked = departmentSelectedCell_->checked();
  // In single choice the header works just for a department of one person, and adding that person
  // needs an empty strip. Taking the person out again is allowed.
  if (!selectedPersonsView_->isMult()) {
    if (persons_.size() > 1) return;
    if (!selectedPersonsView_->persons().empty() && !marked) return;
  }
  // The strip reports back to this screen during the loop, so the loop runs over a copy that those
  // calls cannot change.
  const auto all = persons_;
  for (const auto& p : all) marked ? selectedPersonsView_->deletePerson(p) : selectedPersonsView_->addPerson(p);
  departmentSelectedCell_->setChecked(!marked);
}

void QZChooseOrganizationViewController::selectPersonViewDidAddPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  // Adding and deleting need the same refresh, which reads the strip and ignores the person passed
  // in.
  selectPersonsViewDidDeletePerson(person);
}

void QZChooseOrganizationViewController::selectPersonsViewDidDeletePerson(const std::shared_ptr<PersonSimpleDataModel>&) {
  // Either way the marks follow the strip.
  if (personsSection() == 0 && tableView_)
    for (size_t i = 0; i < persons_.size(); ++i)
      if (auto cell = std::dynamic_pointer_cast<JXContactPersonMultipleChoiceCell>(
              tableView_->cellForRowAtIndexPath({0, static_cast<int>(i)})))
        if (cell->checked() != stripHolds(*persons_[i])) cell->setCheckedAnimated(stripHolds(*persons_[i]), true);
  // The header is marked when nobody is missing: of three persons, two in the strip leave it
  // unmarked and the third marks it.
  if (departmentSelectedCell_) departmentSelectedCell_->setChecked(isAllSelected());
}

// ---- navigation ----

void QZChooseOrganizationViewController::back() {
  auto nav = navigationController();
  // Below the root, going back means loading the parent into this screen. At the root, or before
  // any tree has been loaded, the screen is popped.
  if (orgTreeData_ && !orgTreeData_->isRootOrganization()) {
    auto user = PUXConfig::sharedConfig()->user();
    const std::string own = user ? user->orgId().value_or("") : std::string();
    // For the current user the way up ends at the user's own department, where back leaves the
    // screen. Someone who went two levels below it gets there in two steps and leaves with the
    // third.
    if (!(isForCurrentUser_ && orgTreeData_->orgId() == own)) {
      orgTreeInfo(orgTreeData_->parentId());
      return;
    }
  }
  if (nav) nav->popViewControllerAnimated(true);
}

void QZChooseOrganizationViewController::backToRoot() {
  // Pops one controller, however deep the user is in the tree, since the whole walk took place on
  // this one screen.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

void QZChooseOrganizationViewController::close() { backToRoot(); }

void QZChooseOrganizationViewController::showAll() {
  // Lifts the stop at the user's own department, so back() can go on to its parents from now on.
  isForCurrentUser_ = false;
  navigationItem()->setRightBarButtonItems({});
  orgTreeInfo("");
}

void QZChooseOrganizationViewController::openOrganizationLightApp() { JXOrgTreeAnswer::openManagementPage(*this); }

void QZChooseOrganizationViewController::hideToolBar() {
  auto nav = navigationController();
  if (!nav) return;
  // Nothing is really hidden: a grey view of the same width is laid over the bottom 44 points of
  // the navigation controller's view. It is created once and reused.
  if (!viewHideToolBar_) {
    const auto b = nav->view()->bounds();
    viewHideToolBar_ = platform::ui::View::initWithFrame({0, b.height() - 44, b.width(), 44});
    viewHideToolBar_->setBackgroundColor(colorWithRGB(0xEAEAEA));
    viewHideToolBar_->setHidden(true);
  }
  // viewWillDisappear takes the cover out of its parent, so it may have to be added again.
  if (!viewHideToolBar_->superview()) nav->view()->addSubview(viewHideToolBar_);
  viewHideToolBar_->setHidden(false);
}

void QZChooseOrganizationViewController::showToolBar() {
  // Uncovers the bottom area by hiding the grey view; if that was never created, there is nothing
  // to do.
  if (viewHideToolBar_) viewHideToolBar_->setHidden(true);
}
