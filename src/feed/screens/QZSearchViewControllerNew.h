#pragma once
// The microblog's one search screen: statuses and topics on the server,
// colleagues in the local person search, all shown in one table.
//
// Mask types: 2 people only; 3 statuses (scope 0) and people (scope 1) with
// a scope bar; 4 topics. Statuses and topics come 20 a page.
//
// Server search states:
//   idle --search:isLoadMore:--> outstanding (hasRequests)
//   outstanding --a further search or a scope change--> cancelled: nothing new
//     is sent, the cancelled completion clears hasRequests and adds nothing
//   outstanding --answer--> idle (hits added; a full page shows "MORE")
// A valid empty answer to a load-more keeps the list and hides "MORE".
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/Views/QZMaskView.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "feed/layout/QZStatusCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZActivityIndicatorView;
class QZResponseWrapper;
class QZSearchViewControllerNew;
class QZStatus;
class QZTopic;
class T9SearchResult;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// Told what the user picked; every method may be left out.
class QZSearchViewControllerNewDelegate {
 public:
  virtual ~QZSearchViewControllerNewDelegate() = default;
  virtual void searchViewControllerNewDidSelectStatus(QZSearchViewControllerNew&, const std::shared_ptr<QZStatus>&) {}
  virtual void searchViewControllerNewDidSelectUser(QZSearchViewControllerNew&, const std::shared_ptr<T9SearchResult>&) {}
  virtual void searchViewControllerNewDidSelectTopicText(QZSearchViewControllerNew&, const std::string&) {}
  virtual void searchViewControllerNewDidCancel(QZSearchViewControllerNew&) {}
};

class QZSearchViewControllerNew : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public QZSearchBarDelegate,
                                  public QZSearchViewControllerNewDelegate,
                                  public QZMaskViewDelegate,
                                  public QZServiceActionSender {
 public:
  using Statuses = std::vector<std::shared_ptr<QZStatus>>;
  using UserHits = std::vector<std::shared_ptr<T9SearchResult>>;
  using TopicHits = std::vector<std::shared_ptr<QZTopic>>;

  static std::shared_ptr<QZSearchViewControllerNew> initWithNibNameBundle();
  static std::shared_ptr<QZSearchViewControllerNew> initWithSearchMaskType(unsigned maskType);
  ~QZSearchViewControllerNew() override;

  std::shared_ptr<QZSearchViewControllerNewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZSearchViewControllerNewDelegate> d) { delegate_ = std::move(d); }
  unsigned searchMaskType() const { return maskType_; }
  void setSearchMaskType(unsigned type) { maskType_ = type; }
  unsigned currentPage() const { return currentPage_; }
  const std::optional<std::string>& keywords() const { return keywords_; }
  void setKeywords(std::optional<std::string> k) { keywords_ = std::move(k); }
  bool shouldDelayShowKeyBoard() const { return delayKeyboard_; }
  void setShouldDelayShowKeyBoard(bool delay) { delayKeyboard_ = delay; }
  bool isReturnByGesture() const { return returnByGesture_; }
  void setIsReturnByGesture(bool byGesture) { returnByGesture_ = byGesture; }
  bool canSearch() const { return canSearch_; }
  bool hasRequests() const { return hasRequests_; }

  const Statuses& statuses() const { return statuses_; }
  const UserHits& userHits() const { return userHits_; }
  const TopicHits& topicHits() const { return topicHits_; }
  const std::shared_ptr<QZSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  std::shared_ptr<platform::ui::Button> moreButton() const { return moreButton_.lock(); }
  const std::shared_ptr<QZMaskView>& maskView() const { return maskView_; }
  const std::shared_ptr<QZActivityIndicatorView>& activityView() const { return activityView_; }
  const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }
  QZStatusCell::RowCache& statusCellCache();

  // ---- scopes ----
  bool isSearchAll() const { return maskType_ == 3; }
  bool isSearchStatuses() const;
  bool isSearchUsers() const;
  bool isSearchTrends() const { return maskType_ == 4; }
  // Rows of the current scope.
  size_t dataSourceCount() const;

  // ---- searching ----
  void search(const std::optional<std::string>& keywords, bool loadMore);
  void searchUser(const std::optional<std::string>& text);
  void loadMore();
  void cancelRequets();
  void clearDataSource();
  void setMoreButtonActive(bool active);
  void toggleMoreButtonEnabledIsLoading(bool enabled, bool loading);
  void back();

  void activityViewWithVisibleMessage(bool visible, const std::optional<std::string>& message);
  void activityViewWithVisible(bool visible);
  std::shared_ptr<platform::ui::View> noSearchResultView();
  void infoLabelWithVisible(bool visible);
  void addMaskView();
  void removeMaskView();

  // ---- the screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- table ----
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell&,
                                                 const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;

  // ---- search bar ----
  void searchBarTextDidBeginEditing(QZSearchBar&) override;
  void searchBarTextDidChange(QZSearchBar&) override;
  void searchBarTextDidEndEditing(QZSearchBar&) override;
  void searchBarSearchButtonClicked(QZSearchBar&) override;
  void searchBarSelectedScopeButtonIndexDidChange(QZSearchBar&, unsigned index) override;
  void searchBarCancelButtonClicked(QZSearchBar&) override;
  void maskViewTouchedInLocation(QZMaskView&, platform::ui::Point) override;

  // ---- its own delegate ----
  void searchViewControllerNewDidSelectUser(QZSearchViewControllerNew&, const std::shared_ptr<T9SearchResult>&) override;

  static constexpr const char* kStatusesAction = "/statuses/:search";
  static constexpr const char* kTrendsAction = "/trends/:search";
  static constexpr const char* kSearchKey = "SEARCH";
  static constexpr const char* kScopeStatusesKey = "SEARCH_STATUSES";
  static constexpr const char* kScopeUsersKey = "SEARCH_USERS";
  static constexpr const char* kLoadingKey = "LOADING...";
  static constexpr const char* kMoreKey = "MORE";
  static constexpr const char* kNoStatusKey = "SEARCH_NO_MATCHED_STATUS";
  static constexpr const char* kNoUserKey = "SEARCH_NO_MATCHED_USER";
  static constexpr const char* kNoTrendKey = "SEARCH_NO_MATCHED_TREND";
  static constexpr const char* kPersonDataWaitText = "人员数据正在初始化，请稍候...";
  static constexpr const char* kTopicFormat = "#%@#";
  static constexpr const char* kBlankImageName = "blank_placeholder_v2.png";
  static constexpr const char* kMoreImageName = "dm_thread_more_btn_bg.png";
  static constexpr const char* kUserCellId = "UserCell";
  static constexpr const char* kTopicCellId = "Cell";
  static constexpr int kPageSize = 20;
  static constexpr double kKeyboardDelay = 0.25;

 private:
  std::shared_ptr<QZSearchViewControllerNew> self();
  void didReceiveSearch(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response, bool loadMore,
                        bool statusesScope);
  void _handleSearchHits(const std::any& results, bool statusesScope);
  void updateBackgroundView();
  std::string emptyText() const;
  void clearList(bool statusesList);

  std::weak_ptr<QZSearchViewControllerNewDelegate> delegate_;
  unsigned maskType_ = 0, currentPage_ = 1;
  std::optional<std::string> keywords_;
  Statuses statuses_;
  UserHits userHits_;
  TopicHits topicHits_;
  std::shared_ptr<QZSearchBar> searchBar_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<QZActivityIndicatorView> activityView_;
  std::weak_ptr<platform::ui::Button> moreButton_;
  std::shared_ptr<QZMaskView> maskView_;
  std::unique_ptr<QZStatusCell::RowCache> statusCellCache_;
  bool canSearch_ = false, hasRequests_ = false, backToPrevious_ = true, initialized_ = false;
  bool returnByGesture_ = false, delayKeyboard_ = false;
};
