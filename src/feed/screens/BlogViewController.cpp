/*
 * Loads one user's timeline page by page into a refreshable table. A pull or loadUserData leads to
 * loadUserTimeline, whose completion runs didReceiveTimeline: it builds the row trees, merges the
 * page into dataset_, reloads the table and shows or hides the pull-up. A second request fetches
 * the page's counters and reloads again only if one differs. currentPage_ is the cursor shared by
 * both kinds of load: a refresh sends -1, and 0 means no further page. The table callbacks read
 * their rows from dataset_, and pictures are asked for only while the table is at rest.
 */
#include "feed/screens/BlogViewController.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusCounts.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/View/ResourceManager.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/layout/QZStatusLayouter.h"
#include "feed/screens/QZSendingStatusFailedMessagePromtView.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "platform/core/Date.h"
#include "platform/core/Log.h"
#include "platform/ui/ImageView.h"

#include <limits>

using namespace platform::ui;

namespace {
constexpr const char* kBlogTag = "feed.timeline";
using BlogResultMap = QZServiceStatusesActionHander::ResultMap;
using BlogStatusList = QZStatusParser::List<QZStatus>;
}  // namespace

std::shared_ptr<BlogViewController> BlogViewController::init() {
  auto screen = std::make_shared<BlogViewController>();
  screen->setTitle(kTitle);
  return screen;
}

// The table can outlive this screen if something else still holds it, so it is detached here and
// makes no more calls to it.
BlogViewController::~BlogViewController() {
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setTableDelegate(nullptr);
  }
}

QZStatusCell::RowCache& BlogViewController::cellCache() {
  if (!cellCache_) cellCache_ = QZStatusCell::makeRowCache();
  return *cellCache_;
}

// Asking for view() first makes the screen load its view, and viewDidLoad is where tableView_ is
// created. Code that must not force a load reads the field instead.
const std::shared_ptr<QZRefreshTableView>& BlogViewController::tableView() {
  (void)view();
  return tableView_;
}

void BlogViewController::viewDidLoad() {
  auto root = view();
  tableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewType(root->bounds(), QZRefreshTableView::kTypeBoth);
  auto self = std::static_pointer_cast<BlogViewController>(sharedController());
  tableView_->setDataSource(std::static_pointer_cast<QZRefreshTableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<QZRefreshTableViewDelegate>(self));
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  root->addSubview(tableView_);
  tableView_->setBackgroundColor(Color(0.929, 0.929, 0.929, 1));
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  // Until an answer says there is another page.
  tableView_->setBottomViewHidden(!hasFooterView_);
}

void BlogViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  showFailedPromptIfNeeded();
}

void BlogViewController::showFailedPromptIfNeeded() {
  auto session = QZSession::globalSession();
  if (!session || !session->unsendedStatus() || !isViewLoaded()) return;
  QZMessagePromptView::showPromptViewInViewTagUserInfoAutoDismiss<QZSendingStatusFailedMessagePromtView>(
      view(), kFailedPromptTag, {{"message", QZSendingStatusFailedMessagePromtView::kFailedMessage}}, false);
}

// Row trees are built with this constrained width, while the height callback passes on the raw
// table width. Both start from the same number because the table fills the view, so a change to
// the table's frame must keep them in step.
double BlogViewController::rowWidth() { return QZStatusCell::constrainedWidthForTableWidth(view()->bounds().width()); }

void BlogViewController::loadUserData() {
  // One automatic load per screen: requested_ stays set, so after a failed first answer a repeat
  // call does nothing, and a pull or a direct getUserTimeline call is what asks again.
  if (dataset_ || requested_) return;
  if (tableView_ && tableView_->isLoading()) return;
  requested_ = true;
  getUserTimeline();
  if (tableView()) tableView_->setFirstInLoadingState();
}

void BlogViewController::getUserTimeline() {
  currentPage_ = -1;
  loadUserTimeline(true);
}

void BlogViewController::getUserTimeline_Next() { loadUserTimeline(false); }

void BlogViewController::loadUserTimeline(bool refresh) {
  isLoadingMore_ = !refresh;
  auto query = QZQuery::query();
  query->setParameterStringValue("user_id", user_ ? user_->userId : std::nullopt);
  query->setParameterStringValue("count", std::to_string(kPageSize));
  query->setParameterIntValue("cursor", currentPage_);
  auto self = std::static_pointer_cast<BlogViewController>(sharedController());
  // The completion keeps the screen until the answer is handled.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      self, std::string(kTimelineAction), query, nullptr,
      [self, refresh](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                      const std::shared_ptr<QZResponseWrapper>&) { self->didReceiveTimeline(results, refresh); });
}

void BlogViewController::didReceiveTimeline(const std::any& results, bool refresh) {
  // The pointer form of any_cast gives null for another type instead of throwing, so an unreadable
  // answer ends in the log branch below.
  const auto* map = std::any_cast<BlogResultMap>(&results);
  const BlogStatusList* list = nullptr;
  if (map)
    if (auto it = map->find("statuses"); it != map->end()) list = std::any_cast<BlogStatusList>(&it->second);
  // An answer without its list is a failure: cursor and list stay.
  if (list && *list) {
    Statuses page;
    for (const auto& s : **list)
      if (s) page.push_back(s);
    const double width = rowWidth();
    // Each row's tree is built before the reload, because the cell callback passes width 0 and
    // relies on a tree that is already there.
    for (const auto& s : page) {
      auto cell = QZStatusCell::buildCellForStatusCache(s, cellCache(), width);
      cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    // A missing or non-int cursor leaves 0. For example, 35 is stored and shows the pull-up, while
    // -1 is stored as 0 and hides it.
    int next = 0;
    if (auto it = map->find("nextCursor"); it != map->end())
      if (const int* cursor = std::any_cast<int>(&it->second)) next = *cursor;
    // A cursor below 0 names no page: the list ends here.
    currentPage_ = next > 0 ? next : 0;
    if (!dataset_) dataset_ = QZStatusDataset::init();
    if (!page.empty()) {
      getTimelineIDS(page);
      dataset_->mergeStatusesAtHeadLimit(page, refresh, kPageSize);
    }
    if (tableView_) tableView_->reloadData();
    setHasFooterView(currentPage_ != 0);
  } else {
    platform::log::info(kBlogTag, "the timeline answer had no statuses; the list stays");
  }
  // Both calls run after success and failure alike; otherwise a failed load would leave the table
  // in its loading state.
  showTipsOrNot();
  dataSourceDidFinishLoadingNewData();
}

void BlogViewController::getTimelineIDS(const Statuses& statuses) {
  // Joined with commas, skipping records without an id: ids 7, none and 9 give "7,9". With no id
  // at all, no request is made.
  std::string ids;
  for (const auto& s : statuses)
    if (s && s->statusId) ids += (ids.empty() ? "" : ",") + *s->statusId;
  if (ids.empty()) return;
  auto query = QZQuery::query();
  query->setParameterStringValue("ids", ids);
  auto self = std::static_pointer_cast<BlogViewController>(sharedController());
  // The closure holds the page's records, so the counters are written to the same objects even if
  // the dataset has changed before the answer comes.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      self, std::string(kCountsAction), query, nullptr,
      [self, statuses](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                       const std::shared_ptr<QZResponseWrapper>&) {
        if (self->applyCountsToPage(results, statuses) && self->tableView_) self->tableView_->reloadData();
      });
}

// Matches each counts record to a status by id and writes only when one of the three counters
// differs, so an unchanged answer costs no reload.
bool BlogViewController::applyCountsToPage(const std::any& results, const Statuses& page) {
  const auto* list = std::any_cast<QZStatusParser::List<QZStatusCounts>>(&results);
  if (!list || !*list) return false;
  bool changed = false;
  for (const auto& counts : **list) {
    if (!counts || !counts->statusId) continue;
    for (const auto& s : page) {
      if (!s || s->statusId != counts->statusId) continue;
      if (s->forwardsCount() != counts->forwardsCount || s->commentsCount() != counts->commentsCount ||
          s->likedCount() != counts->likedCount) {
        s->setForwardsCount(counts->forwardsCount);
        s->setCommentsCount(counts->commentsCount);
        s->setLikedCount(counts->likedCount);
        changed = true;
      }
      break;
    }
  }
  return changed;
}

void BlogViewController::showTipsOrNot() {
  if (!tableView_) return;
  if (dataset_ && dataset_->count() > 0) {
    tableView_->setTableFooterView(nullptr);
    return;
  }
  // The prompt becomes the table's footer, sized to the table's bounds to fill the space where
  // rows would be.
  auto prompt = ResourceManager::noDataPromptView();
  if (prompt) prompt->setFrame(tableView_->bounds());
  tableView_->setTableFooterView(prompt);
}

void BlogViewController::dataSourceDidFinishLoadingNewData() {
  if (tableView_) {
    if (isLoadingMore_)
      tableView_->finishedLoadMore();
    else
      tableView_->finishedRefresh(true);
  }
  if (auto d = delegate()) d->blogViewControllerWithStatusCount(*this, dataset_ ? dataset_->count() : 0);
}

void BlogViewController::setHasFooterView(bool has) {
  if (tableView_) tableView_->setBottomViewHidden(!has);
  // Kept even when there is no table yet; viewDidLoad then applies it to the new one.
  hasFooterView_ = has;
}

void BlogViewController::removeStatus() {
  if (!dataset_ || !selectedStatus_ || !dataset_->contains(selectedStatus_)) return;
  // The record goes first: the row count comes from dataset_, so it must already be one lower when
  // the table deletes its row.
  dataset_->removeStatus(selectedStatus_);
  if (tableView_ && selectedIndexPath_)
    tableView_->deleteRowsAtIndexPathsWithRowAnimation({*selectedIndexPath_}, TableViewRowAnimation::Right);
}

// A pending completion holds a strong reference to this screen, so the requests sent under it are
// cancelled when it goes away.
void BlogViewController::viewControllerWillDismiss() {
  QZServiceActionInvoker::cancelInvokersWithSender(std::static_pointer_cast<BlogViewController>(sharedController()));
}

// ---- table ----

int BlogViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  return dataset_ ? static_cast<int>(dataset_->count()) : 0;
}

std::optional<double> BlogViewController::tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath& path) {
  auto s = dataset_ ? dataset_->statusAtIndex(static_cast<unsigned>(path.row)) : nullptr;
  return QZStatusCell::heightForStatusTableWidth(s, table.bounds().width());
}

std::shared_ptr<TableViewCell> BlogViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                  const IndexPath& path) {
  auto s = dataset_ ? dataset_->statusAtIndex(static_cast<unsigned>(path.row)) : nullptr;
  // The tree exists: the table asks a row's height before its cell.
  auto cell = QZStatusCell::cellForStatusCache(s, cellCache(), 0);
  // While the table moves, pictures wait; the scroll callbacks below load them for the visible
  // rows once it stops.
  if (!table.isDragging() && !table.isDecelerating()) cell->loadThumbanilsImage();
  return cell;
}

void BlogViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  // Path and record are kept together because removeStatus needs both: the record for the dataset,
  // the path for the row.
  selectedIndexPath_ = path;
  selectedStatus_ = dataset_ ? dataset_->statusAtIndex(static_cast<unsigned>(path.row)) : nullptr;
}

bool BlogViewController::qzRefresheTableViewReload(QZRefreshTableView&) {
  getUserTimeline();
  return true;
}

void BlogViewController::qzRefresheTableViewLoadMore(QZRefreshTableView&) { getUserTimeline_Next(); }

std::optional<std::optional<platform::Date>> BlogViewController::qzRefresheTableViewLastUpdatedDate(
    QZRefreshTableView&) {
  return QZRefreshTableView::takeLastRefreshDate(kClassName);
}

void BlogViewController::scrollViewDidScroll(ScrollView& scrollView) {
  if (tableView_) tableView_->qzRefreshTableViewDidScroll(scrollView);
}

void BlogViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
  // With deceleration still to come, loading is left to scrollViewDidEndDecelerating, so a flick
  // does not load pictures for rows that only pass by.
  if (!decelerate && tableView_) QZStatusCell::loadImagesForVisibleCellsIfNeed(*tableView_);
  if (tableView_) tableView_->qzRefreshTableviewDidEndDraging(scrollView);
}

void BlogViewController::scrollViewDidEndDecelerating(ScrollView&) {
  if (tableView_) QZStatusCell::loadImagesForVisibleCellsIfNeed(*tableView_);
}
