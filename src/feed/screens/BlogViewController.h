#pragma once
// One user's statuses, newest first, 20 a page: pull down to refresh, pull
// up for the next page by the server's cursor. Rows follow the status row
// protocol (trees kept on the records, rows cached by id, pictures loaded
// at rest); taps inside a row are the row's own.
//
// States:
//   no data (no dataset, cursor -1) --first answer, even empty--> shown
//   getUserTimeline (cursor -1) --answer--> refresh ended
//   getUserTimeline_Next (cursor = next) --answer--> load-more ended
//   an answer with cursor 0 or none: the pull-up is hidden (last page)
// A failed or unreadable answer changes neither the cursor nor the list.
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "feed/layout/QZStatusCell.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BlogViewController;
class QZStatus;
class QZStatusDataset;
class QZUser;

class BlogViewControllerDelegate {
 public:
  virtual ~BlogViewControllerDelegate() = default;
  virtual void blogViewControllerWithStatusCount(BlogViewController&, unsigned) {}
};

class BlogViewController : public platform::ui::ViewController,
                           public QZRefreshTableViewDataSource,
                           public QZRefreshTableViewDelegate,
                           public QZServiceActionSender {
 public:
  using Statuses = std::vector<std::shared_ptr<QZStatus>>;
  static std::shared_ptr<BlogViewController> init();
  ~BlogViewController() override;

  std::shared_ptr<BlogViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BlogViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<QZUser>& user() const { return user_; }
  void setUser(const std::shared_ptr<QZUser>& user) { user_ = user; }
  const std::shared_ptr<QZStatusDataset>& dataset() const { return dataset_; }
  int currentPage() const { return currentPage_; }
  const std::shared_ptr<QZRefreshTableView>& tableView();
  bool hasFooterView() const { return hasFooterView_; }
  void setHasFooterView(bool has);
  QZStatusCell::RowCache& cellCache();

  void loadUserData();
  void getUserTimeline();
  void getUserTimeline_Next();
  void loadUserTimeline(bool refresh);
  void getTimelineIDS(const Statuses& statuses);
  void showTipsOrNot();
  void dataSourceDidFinishLoadingNewData();
  void removeStatus();
  void viewControllerWillDismiss();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- table ----
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
  bool qzRefresheTableViewReload(QZRefreshTableView&) override;
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override;
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override;
  void reloadTableViewDataSource() { getUserTimeline(); }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;

  // The statuses' counters as the counts answer gives them; true when any
  // differed (the table is then reloaded once).
  bool applyCountsToPage(const std::any& results, const Statuses& page);

  static constexpr const char* kTimelineAction = "/statuses/:userTimelineByCursor";
  static constexpr const char* kCountsAction = "/statuses/:counts";
  static constexpr const char* kClassName = "BlogViewController";
  static constexpr const char* kRefreshDateKey = "dazarur_refresh_date";
  static constexpr const char* kTitle = "微博";
  static constexpr int kPageSize = 20;
  static constexpr int kFailedPromptTag = 4101;

 private:
  void didReceiveTimeline(const std::any& results, bool refresh);
  double rowWidth();
  void showFailedPromptIfNeeded();

  std::weak_ptr<BlogViewControllerDelegate> delegate_;
  std::shared_ptr<QZUser> user_;
  std::shared_ptr<QZStatusDataset> dataset_;
  int currentPage_ = -1;
  std::shared_ptr<QZRefreshTableView> tableView_;
  bool hasFooterView_ = false, isLoadingMore_ = false, requested_ = false;
  std::optional<platform::ui::IndexPath> selectedIndexPath_;
  std::shared_ptr<QZStatus> selectedStatus_;
  std::unique_ptr<QZStatusCell::RowCache> cellCache_;
};
