/*
 * Lists topics in a pull-to-refresh table, either a user's own or the public ones. Requests go
 * through loadTrendsIsLoadMore, and its completion files the answer in the list it belongs to,
 * stores a user's topics in the database and ends the table's loading state. loadUserData shows
 * the stored topics before it asks the server, while viewDidAppear goes straight to the server.
 * The two share the initilization_ flag, so whichever loads first keeps the other from loading
 * again.
 */
#include "feed/screens/QZTrendsViewController.h"

#include "dazarur_common/Classes/Database/DAO/QZTopicDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/View/ResourceManager.h"
#include "dazarur_common/Classes/Views/QZTableViewCell.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/UILabel+QZ_Utility.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

using namespace platform::ui;

namespace {
std::string trendsLocalized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }
Color trendsGrey(double v) { return Color(v / 255.0, v / 255.0, v / 255.0, 1); }
using TrendsTopicList = QZCompositeParser::List<QZTopic>;
}  // namespace

std::shared_ptr<QZTrendsViewController> QZTrendsViewController::initWithNibNameBundle() {
  auto c = std::make_shared<QZTrendsViewController>();
  c->setTitle(trendsLocalized(kTitleKey));
  return c;
}

// The type decides whether viewDidAppear starts the first load: it does for type 2 and for no
// other.
std::shared_ptr<QZTrendsViewController> QZTrendsViewController::initWithTrendsType(int type) {
  auto c = initWithNibNameBundle();
  c->type_ = type;
  return c;
}

// Cuts the table's links back to this controller, in case something else still holds the table.
QZTrendsViewController::~QZTrendsViewController() {
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setTableDelegate(nullptr);
  }
}

std::shared_ptr<QZTrendsViewController> QZTrendsViewController::self() {
  return std::static_pointer_cast<QZTrendsViewController>(sharedController());
}

// A content type other than 1 or 2 leaves the title as the factory set it.
void QZTrendsViewController::setNavTitle() {
  if (contentType_ == 2) setTitle(trendsLocalized(kRecentlyKey));
  else if (contentType_ == 1) setTitle(trendsLocalized(kWeeklyKey));
}

void QZTrendsViewController::viewDidLoad() {
  auto root = view();
  root->setClipsToBounds(true);
  root->setBackgroundColor(trendsGrey(237));
  setNavTitle();
  // Only requests for a user carry a page, so only then does the table get a bottom end for
  // loading more. The choice is made once, so user_ has to be set before the view loads.
  tableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewType(
      root->bounds(), user_ ? QZRefreshTableView::kTypeBoth : QZRefreshTableView::kTypeTop);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  auto me = self();
  tableView_->setDataSource(std::static_pointer_cast<QZRefreshTableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<QZRefreshTableViewDelegate>(me));
  tableView_->setBackgroundColor(Color::clearColor());
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setTableFooterView(UILabel_QZ_Utility::infoLabelForTableFooterView({0, 0, tableView_->bounds().width(), 40}));
  root->addSubview(tableView_);
}

void QZTrendsViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Being on screen again means that the screen opened from a row, if there was one, is gone.
  presentingSubViewController_ = false;
  if (type_ != 2 || !initilization_) return;
  // Cleared before the request goes out, so coming back to this screen does not load a second
  // time, even after a failure.
  initilization_ = false;
  tableView_->setFirstInLoadingState();
  if (user_) loadTrendsForUser();
  else loadPublicTrends();
}

void QZTrendsViewController::loadUserData() {
  // Does nothing once there are topics or a first load has been started, so repeated calls do no
  // harm.
  if (trends_ || !initilization_) return;
  (void)view();
  // The view call above makes sure that viewDidLoad has run and created tableView_, which is used
  // here without a check.
  tableView_->setFirstInLoadingState();
  // Stored topics have to be in place before the server's answer comes, because that answer is
  // merged into them.
  fetchDataFromDB();
  loadTrendsForUser();
  initilization_ = false;
}

void QZTrendsViewController::fetchDataFromDB() {
  std::optional<Topics> stored;
  // The second block writes to a local variable that is read right after the call, so this depends
  // on both blocks having run by the time the call returns.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().topicDAO();
        return dao ? dao->queryTopic_database(db) : Topics{};
      },
      [&stored](const std::any& result) {
        // An empty result counts as nothing stored: trends_ stays unset and the table is not
        // reloaded.
        if (const auto* topics = std::any_cast<Topics>(&result); topics && !topics->empty()) stored = *topics;
      });
  if (tableView_) tableView_->finishedRefresh(true);
  if (stored) {
    trends_ = std::move(stored);
    if (tableView_) tableView_->reloadData();
  }
}

void QZTrendsViewController::saveDataToDB(const Topics& topics) {
  // The block takes its own copy of the list, so it does not depend on the caller's list still
  // being there when it runs.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [topics](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().topicDAO()) dao->saveTopicsDatabase(topics, db);
        return {};
      },
      nullptr);
}

// With no user, or a user without an id, this turns into the public request.
void QZTrendsViewController::loadTrendsForUser() { loadTrendsIsLoadMore(user_ ? user_->userId : std::nullopt, false); }

void QZTrendsViewController::loadPublicTrends() { loadTrendsIsLoadMore(std::nullopt, false); }

void QZTrendsViewController::loadTrendsIsLoadMore(const std::optional<std::string>& userId, bool loadMore) {
  auto query = QZQuery::query();
  if (userId) {
    query->setParameterStringValue("user_id", userId);
    // A refresh sends no page. Loading more sends the current cursor, which didReceiveTrends
    // raises only after a valid answer.
    if (loadMore) query->setParameterIntValue("page", pageCursor_);
  }
  auto me = self();
  // Passing the controller as sender is what lets viewControllerWillDismiss cancel the request.
  // The completion holds the controller until then and keeps the user id and mode of this very
  // request, so a later change of state cannot misfile the answer.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), std::string(userId ? kUserTrendsAction : kRecentlyAction),
      query, nullptr,
      [me, userId, loadMore](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                             const std::shared_ptr<QZResponseWrapper>& response) {
        me->didReceiveTrends(results, response, userId, loadMore);
      });
}

// With topics 1, 2, 3 listed and 3, 4 in the answer, a refresh gives 3, 4, 1, 2: the answer leads
// in its own order and older rows follow without those it repeats. Loading more simply appends,
// giving 1, 2, 3, 3, 4. Null topics in the answer are dropped in both cases.
QZTrendsViewController::Topics QZTrendsViewController::mergeTopics(const Topics& listed, const Topics& answer,
                                                                   bool loadMore) {
  Topics merged = listed;
  if (loadMore) {
    for (const auto& topic : answer)
      if (topic) merged.push_back(topic);
    return merged;
  }
  for (const auto& topic : answer) {
    if (!topic) continue;
    auto same = std::find_if(merged.begin(), merged.end(),
                             [&](const std::shared_ptr<QZTopic>& t) { return t && t->topicId == topic->topicId; });
    if (same != merged.end()) merged.erase(same);
  }
  Topics front;
  for (const auto& topic : answer)
    if (topic) front.push_back(topic);
  front.insert(front.end(), merged.begin(), merged.end());
  return front;
}

void QZTrendsViewController::didReceiveTrends(const std::any& results,
                                              const std::shared_ptr<QZResponseWrapper>& response,
                                              const std::optional<std::string>& userId, bool loadMore) {
  const auto* list = std::any_cast<TrendsTopicList>(&results);
  // An invalid or missing response, or results of another type, leaves the lists and the cursor
  // alone, but the table's loading state is still dealt with below.
  if (response && response->isValidResponse() && list && *list) {
    Topics answer;
    // A topic without a name is nothing to list (an answer of the wrong shape).
    for (const auto& t : **list)
      if (t && t->name && !t->name->empty()) answer.push_back(t);
    // This test comes first, so while it holds even an answer for a user replaces the recent list
    // and is not merged.
    if (isRecentlyTrends()) {
      recentlyTrends_ = answer;
    } else if (userId) {
      trends_ = mergeTopics(trends_.value_or(Topics{}), answer, loadMore);
    } else {
      trends_ = answer;
    }
    // Only the new answer is written, not the merged list, and public topics are not stored.
    if (userId) saveDataToDB(answer);
    // The cursor moves only here, so after a failed attempt the next one asks for the same page
    // again.
    if (loadMore && userId) {
      if (tableView_) tableView_->setBottomViewHidden(true);
      ++pageCursor_;
    }
  }
  // Runs after failures too, so a table that is still empty gets its prompt.
  showTipsOrNot();
  if (!tableView_) return;
  // Loading more is ended even when it was cancelled. A cancelled refresh, in contrast, leaves the
  // loading state and the rows as they are.
  if (loadMore) {
    tableView_->finishedLoadMore();
    tableView_->reloadData();
  } else if (!response || !response->isCancelled()) {
    tableView_->finishedRefresh(true);
    tableView_->reloadData();
  }
}

void QZTrendsViewController::showTipsOrNot() {
  if (!tableView_) return;
  if (numberOfTrends() > 0) {
    tableView_->setTableFooterView(nullptr);
    return;
  }
  auto prompt = ResourceManager::noDataPromptView();
  // Given the table's full size, the prompt fills the area where rows would be. If there is no
  // prompt, the footer is simply cleared.
  if (prompt) prompt->setFrame(tableView_->bounds());
  tableView_->setTableFooterView(prompt);
}

void QZTrendsViewController::viewControllerWillDismiss() {
  // The sender must be the same object that loadTrendsIsLoadMore passes, or pending requests would
  // not be matched.
  QZServiceActionInvoker::cancelInvokersWithSender(std::static_pointer_cast<QZServiceActionSender>(self()));
}

void QZTrendsViewController::setupMenuView() {
  // The current kind comes first: content type 2 gives 2, 1 and any other gives 1, 2. The items
  // below are built in this order, so an item's index can be looked up here when it is picked.
  menuContentTypes_ = contentType_ == 2 ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
  std::vector<std::shared_ptr<QZNavigationMenuItem>> items;
  for (int kind : menuContentTypes_)
    items.push_back(QZNavigationMenuItem::menuItemWithImageNameSelectedImageNameTitleIconImageName(
        "", "", trendsLocalized(kind == 2 ? kRecentlyKey : kWeeklyKey), ""));
  menuView_ = QZNavigationMenuView::initWithFrame({0, 0, kMenuWidth, 44});
  menuView_->setItems(std::move(items));
  menuView_->setDelegate(std::static_pointer_cast<QZNavigationMenuViewDelegate>(self()));
  menuView_->displayMenuInView(view());
  navigationItem()->setTitleView(menuView_);
}

void QZTrendsViewController::didSelectItemAtIndex(int index) {
  // An index outside the menu is ignored. With the order 2, 1, index 1 selects content type 1.
  if (index < 0 || static_cast<size_t>(index) >= menuContentTypes_.size()) return;
  contentType_ = menuContentTypes_[static_cast<size_t>(index)];
  if (tableView_) tableView_->setFirstInLoadingState();
  loadPublicTrends();
}

// ---- table ----

int QZTrendsViewController::tableViewNumberOfRowsInSection(TableView&, int) { return static_cast<int>(numberOfTrends()); }

std::shared_ptr<TableViewCell> QZTrendsViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                     const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QZTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) {
    // The fixed look is set once for a new cell, and only the text changes on reuse.
    cell = QZTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellId);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->setBackgroundColor(trendsGrey(250));
    cell->contentView()->setBackgroundColor(trendsGrey(250));
    cell->setBackgroundView(nullptr);
    cell->setContentEdgeInsets({5, 10, 5, 10});
    cell->layer()->setBorderColor(trendsGrey(203));
    cell->layer()->setBorderWidth(0.5);
    cell->textLabel()->setFont(Font::systemFontOfSize(16));
    cell->textLabel()->setLineBreakMode(LineBreakMode::TruncateMiddle);
    auto selected = View::initWithFrame(cell->bounds());
    selected->setBackgroundColor(Color(240 / 255.0, 241 / 255.0, 242 / 255.0, 1));
    cell->setSelectedBackgroundView(selected);
  }
  const auto& list = trendsDataSource();
  const auto row = static_cast<size_t>(path.row);
  // A row outside the list, a null topic and a missing name all end as "##" instead of a bad
  // access.
  auto topic = list && row < list->size() ? (*list)[row] : nullptr;
  cell->textLabel()->setText(platform::format(kTopicFormat, {topic ? topic->name.value_or("") : std::string()}));
  return cell;
}

void QZTrendsViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell& cell,
                                                                       const IndexPath&) {
  // The colours are applied again just before display, so they hold whatever happened to the cell
  // since it was made.
  cell.setBackgroundColor(trendsGrey(250));
  cell.contentView()->setBackgroundColor(trendsGrey(250));
  if (cell.accessoryView()) cell.accessoryView()->setBackgroundColor(trendsGrey(250));
  cell.setBackgroundView(nullptr);
}

void QZTrendsViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  // Stays true until viewDidAppear runs again.
  presentingSubViewController_ = true;
}

bool QZTrendsViewController::qzRefresheTableViewReload(QZRefreshTableView&) {
  // Makes the same choice as the first load, so a pull refreshes the kind of list already shown.
  if (user_) loadTrendsForUser();
  else loadPublicTrends();
  return true;
}

void QZTrendsViewController::qzRefresheTableViewLoadMore(QZRefreshTableView&) {
  // The true flag adds the page for a user with an id and has the answer appended instead of put
  // in front.
  loadTrendsIsLoadMore(user_ ? user_->userId : std::nullopt, true);
}

std::optional<std::optional<platform::Date>> QZTrendsViewController::qzRefresheTableViewLastUpdatedDate(
    QZRefreshTableView&) {
  // The date is looked up by class name, so all instances of this screen share one entry.
  return QZRefreshTableView::takeLastRefreshDate(kClassName);
}

void QZTrendsViewController::scrollViewDidScroll(ScrollView& scrollView) {
  // The table sees drags only through its delegate, so both scroll callbacks have to be passed on
  // or pulling would not start a refresh.
  if (tableView_) tableView_->qzRefreshTableViewDidScroll(scrollView);
}

void QZTrendsViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) {
  if (tableView_) tableView_->qzRefreshTableviewDidEndDraging(scrollView);
}
