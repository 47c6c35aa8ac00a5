/*
 * Shows a user's followers or followed users in a table that refreshes at the top and loads more
 * at the bottom. Both gestures and the first load go through loadUsers, which sends one request
 * for the cursor in currentPage_. The answer reaches usersDidLoad, which merges it into contacts_,
 * moves the cursor, hands the users to the database and ends the table's loading state. The table
 * exists only once the view has loaded, so code that may run earlier tests tableView_ or calls
 * tableView().
 */
#include "auth/NetworkUserController.h"

#include "auth/QZNetworkUserCell.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/View/ResourceManager.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/QZAvatarView.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/ui/ImageView.h"

#include <map>
#include <set>

using namespace platform::ui;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<NetworkUserController> NetworkUserController::initWithNibNameBundle() {
  return std::shared_ptr<NetworkUserController>(new NetworkUserController);
}

// Users without an id are dropped here, which is what lets usersDidLoad dereference userId without
// a test. A next cursor that is missing, negative or not an int becomes 0, which means no further
// page. An answer with only one of the two keys still counts as a page.
std::optional<NetworkUserController::Page> NetworkUserController::pageOfResults(const std::any& results) {
  const auto* map = std::any_cast<std::map<std::string, std::any>>(&results);
  // An unreadable answer leaves an empty map: no page.
  if (!map || (!map->count("users") && !map->count("nextCursor"))) return std::nullopt;
  Page page;
  if (auto it = map->find("users"); it != map->end())
    if (const auto* users = std::any_cast<std::shared_ptr<Users>>(&it->second); users && *users)
      for (const auto& u : **users)
        if (u && u->userId) page.users.push_back(u);
  if (auto it = map->find("nextCursor"); it != map->end())
    if (const auto* cursor = std::any_cast<int>(&it->second)) page.nextCursor = std::max(0, *cursor);
  return page;
}

const std::shared_ptr<QZRefreshTableView>& NetworkUserController::tableView() {
  // Called for its effect: it makes the controller load its view, and viewDidLoad creates the
  // table returned below.
  view();
  return tableView_;
}

void NetworkUserController::viewDidLoad() {
  auto me = self();
  tableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewTypeStyle(view()->bounds(), QZRefreshTableView::kTypeBoth,
                                                                           TableViewStyle::Plain);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(colorWithRGB(0xEDEDED));
  tableView_->setDataSource(std::static_pointer_cast<QZRefreshTableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<QZRefreshTableViewDelegate>(me));
  // setHaveFootView may have run before the table existed; it then only kept the flag, which is
  // applied here.
  tableView_->setBottomViewHidden(!haveFootView_);
  view()->addSubview(tableView_);
}

void NetworkUserController::setHaveFootView(bool have) {
  haveFootView_ = have;
  if (tableView_) tableView_->setBottomViewHidden(!have);
}

int NetworkUserController::tableViewNumberOfRowsInSection(TableView&, int) { return static_cast<int>(contacts_.size()); }

std::shared_ptr<TableViewCell> NetworkUserController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QZNetworkUserCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // The cast also yields null when no cell can be reused, so the selected background is built once
  // per cell and not on each display.
  if (!cell) {
    cell = QZNetworkUserCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
    auto selected = View::init();
    selected->setBackgroundColor(colorWithRGB(0x1A85FF));
    selected->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    cell->setSelectedBackgroundView(selected);
  }
  if (path.row >= 0 && path.row < static_cast<int>(contacts_.size())) cell->setUser(contacts_[static_cast<size_t>(path.row)]);
  QZAvatarView::loadImageSourceForTableViewWithAvatarView(table, cell->avatarView());
  return cell;
}

void NetworkUserController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  if (path.row < 0 || path.row >= static_cast<int>(contacts_.size())) return;
  if (auto context = QZDefaultViewControllerContext::defaultViewControllerContext())
    context->showUserProfileViewControllerSender(contacts_[static_cast<size_t>(path.row)], view());
}

void NetworkUserController::scrollViewDidScroll(ScrollView& scrollView) {
  if (tableView_ && &scrollView == tableView_.get()) tableView_->qzRefreshTableViewDidScroll(scrollView);
}

// A drag that stops dead loads the avatars at once. One that goes on gliding leaves that to
// scrollViewDidEndDecelerating.
void NetworkUserController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
  if (!tableView_ || &scrollView != tableView_.get()) return;
  tableView_->qzRefreshTableviewDidEndDraging(scrollView);
  if (!decelerate) QZAvatarView::loadImageSourceForTableView(*tableView_);
}

void NetworkUserController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
  if (tableView_ && &scrollView == tableView_.get()) QZAvatarView::loadImageSourceForTableView(*tableView_);
}

bool NetworkUserController::qzRefresheTableViewReload(QZRefreshTableView&) {
  getUserTimeline();
  return true;
}

void NetworkUserController::qzRefresheTableViewLoadMore(QZRefreshTableView&) { getUserTimeline_next(); }

std::optional<std::optional<platform::Date>> NetworkUserController::qzRefresheTableViewLastUpdatedDate(
    QZRefreshTableView&) {
  return QZRefreshTableView::takeLastRefreshDate(kRefreshDateName);
}

void NetworkUserController::loadUserData() {
  // -1 means never loaded. loadUsers sets the cursor to 0 straight away, so a second call returns
  // here without a new request. On the first call tableView() also creates the table, so
  // tableView_ can be used directly below.
  if (currentPage_ != -1 || tableView()->isLoading()) return;
  loadUsers(true);
  tableView_->setFirstInLoadingState();
}

void NetworkUserController::loadUsers(bool refresh) {
  // A refresh starts over from cursor 0, while loading more sends the cursor left by the last
  // valid answer.
  if (refresh) currentPage_ = 0;
  isLoadingMore_ = !refresh;
  auto query = QZQuery::query();
  query->setParameterStringValue("user_id", owerUser_ && owerUser_->userId ? *owerUser_->userId : std::string());
  query->setParameterStringValue("count", kPageSize);
  query->setParameterStringValue("cursor", std::to_string(currentPage_));
  auto me = self();
  // Counted before the request is handed over, so that the decrement in usersDidLoad has its match
  // however soon the answer comes.
  ++requestsInFlight_;
  // The list stays alive until its answer is handled.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), isFollowee_ ? kFriendsAction : kFollowersAction, query, nullptr,
      [me, refresh](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                    const std::shared_ptr<QZResponseWrapper>&) { me->usersDidLoad(refresh, results); });
}

// Runs for valid and unreadable answers alike: the request count, the empty-list tip and the end
// of the loading state are handled either way, and only a valid page touches the list and the
// cursor.
void NetworkUserController::usersDidLoad(bool refresh, const std::any& results) {
  --requestsInFlight_;
  if (auto page = pageOfResults(results)) {
    currentPage_ = page->nextCursor;
    // Seeded with the ids on show, so insert reports false both for a listed user and for a repeat
    // within the page. With 1 and 2 listed, a page of 2, 3, 3 adds only 3: a refresh gives 3, 1, 2
    // and loading more gives 1, 2, 3. A refresh also takes the cursor back to the start, so later
    // pages can bring users already listed.
    std::set<std::string> listed;
    for (const auto& u : contacts_) listed.insert(*u->userId);
    Users fresh;
    for (const auto& u : page->users)
      if (listed.insert(*u->userId).second) fresh.push_back(u);
    if (!fresh.empty()) {
      contacts_.insert(refresh ? contacts_.begin() : contacts_.end(), fresh.begin(), fresh.end());
      if (tableView_) tableView_->reloadData();
    }
    setHaveFootView(currentPage_ != 0);
    // The whole page is saved, not just the new users, so the store also gets the latest data of
    // those already listed. The block owns its copy of the vector and does not depend on this
    // call's locals.
    if (!page->users.empty()) {
      Users all = page->users;
      QZDatabaseHelper::asyncInDatabaseCompletionBlock(
          [all](platform::db::Database& db) -> std::any {
            QZDudizDAOManager::globalDudizDAOManager().userDAO()->saveUsersSimpleDatabase(all, db);
            return {};
          },
          nullptr);
    }
  }
  showTipsOrNot();
  if (!tableView_) return;
  // The two loading states end through different calls, chosen by the flag that loadUsers set.
  if (isLoadingMore_)
    tableView_->finishedLoadMore();
  else
    tableView_->finishedRefresh(true);
}

void NetworkUserController::showTipsOrNot() {
  if (!tableView_) return;
  // The tip takes the footer's place at the full size of the table, and has to be removed again as
  // soon as there are rows.
  if (contacts_.empty()) {
    auto tip = ResourceManager::noDataPromptView();
    tip->setFrame(tableView_->bounds());
    tableView_->setTableFooterView(tip);
  } else {
    tableView_->setTableFooterView(nullptr);
  }
}

void NetworkUserController::viewControllerWillDismiss() {
  // Requests are cancelled by sender, so this must be the same object that loadUsers passes; it
  // covers refreshes and further pages alike.
  QZServiceActionInvoker::cancelInvokersWithSender(std::static_pointer_cast<QZServiceActionSender>(self()));
}
