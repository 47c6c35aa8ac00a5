/*
 * Runs a paged table of folded public-account conversations out of the local store. reloadTable
 * and loadMore read on a serial queue and hand a finished list to the main thread, which swaps it
 * into groups_ and redraws; the table callbacks work from that list. A tap opens the chat or, for
 * an account the user manages, sends a request whose answer handler finds the tapped row in
 * personDM_ and groupDM_. viewDidLoad has to run before a read can happen, since it creates the
 * queue. The reload notification is heard between viewWillAppear and viewWillDisappear.
 */
#include "module/JXPublicTimelineViewController.h"

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/JXDeleteService.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "module/JXPubAcctUserChatListViewController.h"
#include "module/JXPublicListViewController.h"
#include "module/JXTimelineCell.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;
using UIColor_QZAddition::colorWithRGB;

// Uses new because the constructor is protected and out of make_shared's reach. The title set here
// is a default that a caller may replace before pushing the screen.
std::shared_ptr<JXPublicTimelineViewController> JXPublicTimelineViewController::init() {
  auto c = std::shared_ptr<JXPublicTimelineViewController>(new JXPublicTimelineViewController);
  c->setTitle(kTitle);
  return c;
}

// viewWillDisappear drops the reload notification alone; this drops whatever is still registered
// under this pointer, so that no registration outlives the object.
JXPublicTimelineViewController::~JXPublicTimelineViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs a shared_ptr to own the object already, so it cannot be called from the constructor or the
// destructor.
std::shared_ptr<JXPublicTimelineViewController> JXPublicTimelineViewController::self() {
  return std::static_pointer_cast<JXPublicTimelineViewController>(shared_from_this());
}

void JXPublicTimelineViewController::viewDidLoad() {
  // Comes before the reloadTable call below: without a queue both reading methods return at once.
  queue_ = platform::dispatch::serialQueue(kQueueLabel);
  view()->setBackgroundColor(colorWithRGB(0xF0F0F0));
  Rect screen = Screen::mainScreen().bounds();
  tableView_ = TableView::initWithFrameStyle({0, 0, screen.width(), screen.height() - 64}, TableViewStyle::Plain);
  tableView_->setBackgroundColor(colorWithRGB(0xF0F0F0));
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
  view()->addSubview(tableView_);
  groups_ = std::make_shared<const Groups>();
  // The first downward drag already loads the second page.
  lastContentOffset_ = tableView_->contentOffset();
  reloadTable();
}

void JXPublicTimelineViewController::viewWillAppear(bool) {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<JXPublicTimelineViewController> weak = self();
  // Removing first keeps a single registration when the screen appears twice without disappearing
  // in between; otherwise one notification would start two reads.
  center.removeObserver(this, kReloadNotification);
  center.addObserverOnMainQueue(this, kReloadNotification, {}, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->reloadTable();
  });
}

// Catches up with changes made while the screen was hidden, when the notification was not
// observed.
void JXPublicTimelineViewController::viewDidAppear(bool) { reloadTable(); }

void JXPublicTimelineViewController::viewWillDisappear(bool) {
  platform::NotificationCenter::defaultCenter().removeObserver(this, kReloadNotification);
  if (tableView_) tableView_->setEditingAnimated(false, false);
}

void JXPublicTimelineViewController::reloadTable() {
  if (!queue_) return;
  // Taken on the main thread, where groups_ is replaced, and carried to the queue by value. With
  // no rows the limit is 15; after two further full pages it is 45, so a reload keeps the length
  // the user has scrolled to.
  long long limit = groups_->empty() ? kPageSize : static_cast<long long>(groups_->size());
  std::weak_ptr<JXPublicTimelineViewController> weak = self();
  queue_->async([weak, limit] {
    auto list =
        std::make_shared<const Groups>(JXDataBaseDao::sharedDatabaseDaoInstance()->queryFoldPublicGroupListWithLimitOffset(limit, 0));
    platform::dispatch::mainQueue().async([weak, list] {
      // The screen is locked here and not during the read, so a slow query does not keep a closed
      // screen alive.
      auto s = weak.lock();
      if (!s) return;
      // Swap and redraw belong in one main-thread step: the cells hold their records weakly, and
      // the old list may have been the last owner.
      s->groups_ = list;
      if (s->tableView_) s->tableView_->reloadData();
    });
  });
}

void JXPublicTimelineViewController::loadMore() {
  if (!queue_) return;
  // The number of rows shown is the offset of the next page: 15 rows ask for rows 15 to 29.
  size_t offset = groups_->size();
  std::weak_ptr<JXPublicTimelineViewController> weak = self();
  queue_->async([weak, offset] {
    auto page = std::make_shared<const Groups>(JXDataBaseDao::sharedDatabaseDaoInstance()->queryFoldPublicGroupListWithLimitOffset(
        kPageSize, static_cast<long long>(offset)));
    platform::dispatch::mainQueue().async([weak, page, offset] {
      auto s = weak.lock();
      if (!s || page->empty()) return;
      // A reload landed in between: its list stands, this page would not follow on.
      if (s->groups_->size() != offset) return;
      // groups_ points to a const list, so the page is added to a copy, which then replaces it.
      // Two drags in quick succession may both ask from offset 15: the first answer makes the list
      // 30 long, and the second is dropped by the size check above.
      auto longer = std::make_shared<Groups>(*s->groups_);
      longer->insert(longer->end(), page->begin(), page->end());
      s->groups_ = longer;
      if (s->tableView_) s->tableView_->reloadData();
    });
  });
}

// Loads a page when the drag starts at or below the furthest point where an earlier drag ended.
// With 300 recorded, a drag starting at 350 loads and one starting at 200 does not. An empty table
// has no page to continue from.
void JXPublicTimelineViewController::scrollViewWillBeginDragging(ScrollView& scrollView) {
  if (groups_->empty()) return;
  if (lastContentOffset_.y <= scrollView.contentOffset().y) loadMore();
}

void JXPublicTimelineViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) {
  // Moves downwards only, so scrolling back up does not lower the mark and make old positions load
  // again.
  if (scrollView.contentOffset().y > lastContentOffset_.y) lastContentOffset_ = scrollView.contentOffset();
}

int JXPublicTimelineViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  return static_cast<int>(groups_->size());
}

std::shared_ptr<TableViewCell> JXPublicTimelineViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                              const IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JXTimelineCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = JXTimelineCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    // Set once per cell, as these stay the same when the cell is reused; the record below changes
    // with the row.
    cell->setContainingTableView(tableView_);
    Rect f = cell->frame();
    cell->setFrame({f.x(), f.y(), f.width(), kRowHeight});
  }
  cell->setGroup(groups_->at(static_cast<size_t>(indexPath.row)));
  return cell;
}

void JXPublicTimelineViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView& table,
                                                                                  TableViewCellEditingStyle style,
                                                                                  const IndexPath& indexPath) {
  // The checks and the store come first: if the local delete fails, neither the server nor the
  // table is touched and the row stays.
  if (style != TableViewCellEditingStyle::Delete) return;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(groups_->size())) return;
  std::string groupId = groups_->at(static_cast<size_t>(indexPath.row))->groupId();
  // The folded conversations are the user's own: they, their participants
  // and their messages go from the user's tables (the public-account tables
  // hold a manager's user chats).
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->deleteGroupAndRecordsWithGroupIdPublicIdRealDel(groupId, std::nullopt,
                                                                                                   true))
    return;
  JXDeleteService::shareService()->deleteGroupWithGroupId(groupId);
  auto rest = std::make_shared<Groups>(*groups_);
  rest->erase(rest->begin() + indexPath.row);
  // The shorter list has to be in place before the table removes the row, because the row count is
  // answered from groups_.
  groups_ = rest;
  table.deleteRowsAtIndexPathsWithRowAnimation({indexPath}, TableViewRowAnimation::Automatic);
}

// Looks the first participant up in the store and takes the manager flag from the stored record,
// not from the participant. A missing group, participant or stored record counts as not a manager.
bool JXPublicTimelineViewController::checkIsPublicAccManager(const std::shared_ptr<GroupDataModel>& group) {
  if (!group || group->participant().empty() || !group->participant().front()) return false;
  auto stored = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPublicPersonSimple(group->participant().front()->personId());
  return stored && stored->manager();
}

void JXPublicTimelineViewController::push(const std::shared_ptr<ViewController>& controller) {
  if (!controller) return;
  // Has to be set before the push, which is when the navigation controller reads it.
  controller->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(controller, true);
}

void JXPublicTimelineViewController::openChatViewController(const std::shared_ptr<GroupDataModel>& group) {
  push(JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal));
}

void JXPublicTimelineViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
  table.deselectRowAtIndexPathAnimated(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(groups_->size())) return;
  auto group = groups_->at(static_cast<size_t>(indexPath.row));
  auto account = group->participant().empty() ? nullptr : group->participant().front();
  // Both tests must hold: the first participant is a public account and the store names the user
  // its manager. The cheap flag is tested first, so ordinary rows cost no query.
  if (account && account->isPublicAccount() && checkIsPublicAccManager(group)) pubGroupListGroup(account, group);
  else openChatViewController(group);
}

// Made on first use and kept, so later requests share one client and one answer handler.
std::shared_ptr<ContactClient> JXPublicTimelineViewController::contactClient() {
  if (!contactClient_)
    contactClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXPublicTimelineViewController::publicGroupListDidReceivedResult,
                          "publicGroupListDidReceived:result:"));
  return contactClient_;
}

void JXPublicTimelineViewController::pubGroupListGroup(const std::shared_ptr<PersonSimpleDataModel>& person,
                                                       const std::shared_ptr<GroupDataModel>& group) {
  const std::string& id = person->personId();
  contactClient()->publicGroupListUpdateTime(id, JXPubAcctUserChatListViewController::storedUpdateTime(id));
  hud_.show(view(), kLoading);
  // The handler is given the client and the result but not the row, so the tapped pair is kept
  // here for it.
  personDM_ = person;
  groupDM_ = group;
}

void JXPublicTimelineViewController::publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                      const PUXConnectResult& result) {
  // Hidden before any branch, so the box goes away on success, on failure and when no person is
  // recorded.
  hud_.hide();
  auto person = personDM_;
  auto group = groupDM_;
  if (!person) return;
  auto outcome = JXPubAcctUserChatListViewController::storePublicGroupListAnswer(person->personId(), client, result);
  if (!outcome.succeeded) {
    // Without a stored answer the user still gets somewhere: the tapped conversation opens as a
    // plain chat.
    openChatViewController(group);
    return;
  }
  // The list screen wants an account model as well as the person, so one is filled with the
  // person's id and name.
  auto account = PubAccountDataModel::init();
  account->setPublicId(person->personId());
  account->setName(person->personName());
  push(JXPubAcctUserChatListViewController::initWithPubAccountAndPerson(account, person));
}

void JXPublicTimelineViewController::pubDetail() { push(JXPublicListViewController::init()); }
