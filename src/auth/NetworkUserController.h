#pragma once
// The users one microblog user follows (isFollowee) or the user's
// followers, ten a page by the server's cursor, newest page last.
//
// States:
//   never loaded (currentPage -1) --loadUserData--> refreshing (cursor 0)
//   refreshing --valid answer--> loaded (cursor = the answer's next cursor)
//   loaded --pull up--> loading more (cursor as it is) --valid answer--> loaded
//   loaded --pull down--> refreshing
//   a next cursor of 0: no further page, the pull-up is hidden.
// The list only grows: a refresh puts users not yet listed at the head, a
// page appends them; a failed or unreadable answer changes nothing and says
// nothing. Avatars are fetched only while the list is still.
#include "auth/QZUserDataLoader.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NetworkUserController : public platform::ui::ViewController,
                              public QZServiceActionSender,
                              public QZRefreshTableViewDelegate,
                              public QZRefreshTableViewDataSource,
                              public QZUserDataLoader,
                              public QZViewControllerNavigation {
 public:
  using Users = std::vector<std::shared_ptr<QZUser>>;
  static constexpr const char* kFriendsAction = "/statuses/:friends";
  static constexpr const char* kFollowersAction = "/statuses/:followers";
  static constexpr const char* kCellIdentifier = "NetworkUserCell";
  static constexpr const char* kRefreshDateKey = "dazarur_refresh_date";
  static constexpr const char* kRefreshDateName = "NetworkUserController";
  static constexpr const char* kPageSize = "10";
  static constexpr double kRowHeight = 60;

  // What a page answer carries; nothing when it is not a page.
  struct Page {
    Users users;
    int nextCursor = 0;
  };
  static std::optional<Page> pageOfResults(const std::any& results);

  static std::shared_ptr<NetworkUserController> initWithNibNameBundle();

  const std::shared_ptr<QZUser>& owerUser() const { return owerUser_; }
  void setOwerUser(const std::shared_ptr<QZUser>& user) { owerUser_ = user; }
  bool isFollowee() const { return isFollowee_; }
  void setIsFollowee(bool followee) { isFollowee_ = followee; }
  const Users& contacts() const { return contacts_; }
  int currentPage() const { return currentPage_; }
  bool isLoadingMore() const { return isLoadingMore_; }
  // A page request is on its way.
  bool isRequesting() const { return requestsInFlight_ > 0; }
  bool haveFootView() const { return haveFootView_; }
  void setHaveFootView(bool have);
  const std::shared_ptr<QZRefreshTableView>& tableView();

  void loadUserData() override;
  void loadUsers(bool refresh);
  void getUserTimeline() { loadUsers(true); }
  void getUserTimeline_next() { loadUsers(false); }
  void showTipsOrNot();
  void viewControllerWillDismiss() override;

  void viewDidLoad() override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  bool qzRefresheTableViewReload(QZRefreshTableView&) override;
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override;
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override;

 protected:
  NetworkUserController() = default;

 private:
  std::shared_ptr<NetworkUserController> self() {
    return std::static_pointer_cast<NetworkUserController>(sharedController());
  }
  void usersDidLoad(bool refresh, const std::any& results);

  std::shared_ptr<QZUser> owerUser_;
  bool isFollowee_ = false;
  Users contacts_;
  int currentPage_ = -1;
  bool isLoadingMore_ = false;
  bool haveFootView_ = false;
  int requestsInFlight_ = 0;
  std::shared_ptr<QZRefreshTableView> tableView_;
};
