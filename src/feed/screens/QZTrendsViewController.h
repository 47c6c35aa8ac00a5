#pragma once
// A list of topics: one user's (a profile page, type 1) or, without a
// user, the recent public ones (type 2, loaded at the first appearance).
// Stored topics show first; the server's answer moves topics it repeats to
// the front (matched by id) and one pull-up loads page 2. A failed load
// shows nothing and keeps the list.
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/Views/QZNavigationMenuView.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZResponseWrapper;
class QZTopic;
class QZUser;

class QZTrendsViewController : public platform::ui::ViewController,
                               public QZRefreshTableViewDataSource,
                               public QZRefreshTableViewDelegate,
                               public QZServiceActionSender,
                               public QZNavigationMenuViewDelegate {
 public:
  using Topics = std::vector<std::shared_ptr<QZTopic>>;
  static std::shared_ptr<QZTrendsViewController> initWithNibNameBundle();
  static std::shared_ptr<QZTrendsViewController> initWithTrendsType(int type);
  ~QZTrendsViewController() override;

  int type() const { return type_; }
  int contentType() const { return contentType_; }
  void setContentType(int t) { contentType_ = t; }
  const std::shared_ptr<QZUser>& user() const { return user_; }
  void setUser(const std::shared_ptr<QZUser>& u) { user_ = u; }
  const std::optional<Topics>& trends() const { return trends_; }
  const std::optional<Topics>& recentlyTrends() const { return recentlyTrends_; }
  int pageCursor() const { return pageCursor_; }
  bool isInitilization() const { return initilization_; }
  bool isPresentingSubViewController() const { return presentingSubViewController_; }
  const std::shared_ptr<QZRefreshTableView>& tableView() const { return tableView_; }

  bool isRecentlyTrends() const { return type_ == 2 && contentType_ == 2; }
  const std::optional<Topics>& trendsDataSource() const { return isRecentlyTrends() ? recentlyTrends_ : trends_; }
  unsigned numberOfTrends() const { return trendsDataSource() ? static_cast<unsigned>(trendsDataSource()->size()) : 0; }

  // The list after an answer for a user: on load-more appended, else each
  // new topic replaces the first listed one of its id and all go in front.
  static Topics mergeTopics(const Topics& listed, const Topics& answer, bool loadMore);

  void setNavTitle();
  void loadUserData();
  void fetchDataFromDB();
  void saveDataToDB(const Topics& topics);
  void loadTrendsForUser();
  void loadPublicTrends();
  void loadTrendsIsLoadMore(const std::optional<std::string>& userId, bool loadMore);
  void showTipsOrNot();
  void viewControllerWillDismiss();
  // A title menu of the weekly and the recent topics, the current first; a
  // pick shows its kind and loads the public topics again.
  void setupMenuView();
  const std::shared_ptr<QZNavigationMenuView>& menuView() const { return menuView_; }
  void didSelectItemAtIndex(int index) override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override {
    return 59.0;
  }
  void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell&,
                                                 const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
  bool qzRefresheTableViewReload(QZRefreshTableView&) override;
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override;
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override;
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView&, bool decelerate) override;

  static constexpr const char* kUserTrendsAction = "/trends/:trends";
  static constexpr const char* kRecentlyAction = "/trends/:recently";
  static constexpr const char* kTitleKey = "TRENDS";
  static constexpr const char* kWeeklyKey = "TRENDS_WEEKLY";
  static constexpr const char* kRecentlyKey = "TRENDS_RECENTLY";
  static constexpr const char* kClassName = "QZTrendsViewController";
  static constexpr const char* kRefreshDateKey = "dazarur_refresh_date";
  static constexpr const char* kTopicFormat = "#%@#";
  static constexpr const char* kCellId = "Cell";
  static constexpr double kMenuWidth = 200;

 private:
  std::shared_ptr<QZTrendsViewController> self();
  void didReceiveTrends(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response,
                        const std::optional<std::string>& userId, bool loadMore);

  int type_ = 2, contentType_ = 1, pageCursor_ = 2;
  std::shared_ptr<QZUser> user_;
  std::optional<Topics> trends_, recentlyTrends_;
  std::shared_ptr<QZRefreshTableView> tableView_;
  std::shared_ptr<QZNavigationMenuView> menuView_;
  std::vector<int> menuContentTypes_;  // the content type of each menu item
  bool initilization_ = true, presentingSubViewController_ = false;
};
