#pragma once
// What the four colleague address-book screens share: the lists they hold
// (frequent colleagues, all members in pages of 20, favourites grouped A to
// Z and "*", the search results), each shown at once from the microblog
// cache and then from the server; the table built from the shown list; and
// the search mode over the whole directory.
//
// Each list has a mask of three 4-bit fields: 0x00F it has a next page,
// 0x0F0 a request is loading, 0xF00 its first page was asked for. A load
// ORs 0x0F0 and its end ANDs 0xF0F; the first show ORs 0xF00; a short page
// ANDs 0xFF0.
//
// Search mode: off (a list tab is shown) -> on (tab 3) when the search field
// starts editing (_willBeginSearching); on -> off when the field ends editing
// with no text, or through the back button (forced, the text is cleared)
// (_didFinishSearching). A search still loading when the mode ends
// completes unseen.
#include "contacts/QZABPersonActionHelper.h"
#include "contacts/QZABPersonCell.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZResponseWrapper;

class QZABColleagueListViewController : public platform::ui::ViewController,
                                        public QZServiceActionSender,
                                        public QZRefreshTableViewDelegate,
                                        public QZRefreshTableViewDataSource,
                                        public QZSearchBarDelegate,
                                        public QZViewControllerNavigation {
 public:
  using Persons = std::vector<std::shared_ptr<QZABPerson>>;
  using Groups = std::array<Persons, 27>;

  enum Tab : int { kRecentlyTab = 0, kAllTab = 1, kFavoritedTab = 2, kSearchTab = 3 };
  static constexpr unsigned kNextPageBits = 0x00F;
  static constexpr unsigned kLoadingBits = 0x0F0;
  static constexpr unsigned kFirstPageBits = 0xF00;
  static constexpr int kPageSize = 20;
  static constexpr int kFavoritesPageSize = 500;
  static constexpr const char* kRecentlyAction = "/ab/:recentlyListSimple";
  static constexpr const char* kMemberAction = "/ab/:memberListSimple";
  static constexpr const char* kFavoritedAction = "/ab/:favoritedListSimple";
  static constexpr const char* kSearchAction = "/ab/:searchListSimple";
  static constexpr const char* kRefreshDateKey = "dazarur_refresh_date";
  static constexpr const char* kLoadingKey = "LOADING...";
  static constexpr const char* kNoMatchedKey = "AB_NO_MATCHED_CONTACTS";
  static constexpr const char* kPlaceholderKey = "AB_SEARCH_CONTACTS_PLACEHOLDER";
  static constexpr const char* kBackKey = "BACK";
  static constexpr const char* kSearchBackgroundImage = "address_book_search_bg_v2.png";
  static constexpr const char* kPlaceholderImage = "blank_placeholder_v2.png";
  static constexpr const char* kSeparatorImage = "address_book_separator_line_v2.png";
  static constexpr const char* kBackImage = "navigationItem_back.png";
  static constexpr const char* kBackHighlightedImage = "navigationItem_back_hl.png";
  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr double kModeAnimationSeconds = 0.25;
  static constexpr double kLongPressSeconds = 0.3;

  static bool _hasNextPageWithTabMask(unsigned mask) { return mask & kNextPageBits; }
  static bool _isLoadingWithTabMask(unsigned mask) { return (mask & 0xFF) > 0x0F; }
  static bool _hasUpdatedFirstPageWithTabMask(unsigned mask) { return mask & kFirstPageBits; }
  static void _changeTabMaskAndBits(unsigned& mask, unsigned bits) { mask &= bits; }
  static void _changeTabMaskOrBits(unsigned& mask, unsigned bits) { mask |= bits; }
  // The list type of a list tab (1, 2, 3) and back.
  static unsigned listTypeOfTab(int tab) { return static_cast<unsigned>(tab) + 1; }
  static int tabOfListType(unsigned type) { return static_cast<int>(type) - 1; }

  // ---- state, for the screens and their tests ----
  int selectedTabIndex() const { return selectedTabIndex_; }
  int actuallyTabSelectedIndex() const { return actuallyTabSelectedIndex_; }
  bool holdsTab(int tab) const { return tab >= 0 && tab < 4 && holdsTab_[tab]; }
  unsigned maskOfTab(int tab) const { return holdsTab(tab) ? masks_[tab] : 0; }
  int pageIndexOfTab(int tab) const { return tab >= 0 && tab < 4 ? pageIndexes_[tab] : 0; }
  unsigned _currentSelectedTabMask() const { return maskOfTab(selectedTabIndex_); }
  bool initialized() const { return initialized_; }
  bool searching() const { return searching_; }
  bool forceCancelled() const { return forceCancelled_; }
  const std::optional<std::vector<Persons>>& displayContacts() const { return displayContacts_; }
  const std::optional<Persons>& recentlyContacts() const { return recentlyContacts_; }
  const std::optional<Persons>& allContacts() const { return allContacts_; }
  const std::optional<Groups>& favoriedContacts() const { return favoriedContacts_; }
  const std::optional<Persons>& searchedContacts() const { return searchedContacts_; }
  const std::vector<std::string>& sectionTiltes() const { return sectionTiltes_; }
  const std::shared_ptr<QZABPersonActionHelper>& actionHelper() const { return actionHelper_; }
  const std::shared_ptr<QZSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<QZRefreshTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Label>& promptInfoLabel() const { return promptInfoLabel_; }
  const std::shared_ptr<QZActivityIndicatorView>& activityView() const { return activityView_; }
  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }
  // What sits under the strip: the table's top edge.
  double searchStripHeight() const { return stripHeight_; }

  // ---- the lists ----
  void _didChangeSelectedActionTab();
  void _toggleToRecentlyContactsTab() { _toggleToListTab(kRecentlyTab); }
  void _toggleToAllContactsTab() { _toggleToListTab(kAllTab); }
  void _toggleToFavoritedContactsTab() { _toggleToListTab(kFavoritedTab); }
  // The cache read of the screen's own list (the single-list screens).
  void reloadFromDB();
  void _loadABPersonWithTypePageIndexCount(unsigned type, int pageIndex, int count);
  void _didFinishLoadABPersonsTypePageIndexLimit(const Persons& persons, unsigned type, int pageIndex, int limit);
  void _appendContactsToClearUpdateReload(const Persons& persons, std::optional<Persons>& target, bool clear, bool update,
                                          bool reload);
  void _updateDisplayContactsReload(bool first, bool reload);
  void _clearDisplayingContacts(bool reload);
  const Persons* _datasourceInSection(int section) const;
  bool _hasContactsInSection(int section) const;
  bool _hasDisplayContacts() const;
  void _showNoContactsInfoIfNeed();
  void _showPromptInfoInfo(bool visible, const std::optional<std::string>& info);
  void _activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info);
  void _reportNetworkErrorMessage(const std::shared_ptr<QZResponseWrapper>& response);
  void refreshTableViewFooterView();
  void _groupFavoritedContacts(const Persons& persons);
  static Groups _buildGroupedContactsContainer() { return {}; }
  void _buildTableViewSectionTitle();

  // ---- search mode ----
  void _search(bool newSearch);
  void _shouldCancelSearch();
  void _willBeginSearching();
  void _didFinishSearching();
  void _didChangeSearchingState(bool searching);
  void _setupCancelSearchingButton();
  void _maskViewWithVisible(bool visible);
  void _didTapOnMaskView() { _searchBarResignFirstResponder(); }
  void _didSwipeOnMaskView() { _searchBarResignFirstResponder(); }
  void _searchBarResignFirstResponder();
  void _clearSearchedContacts();

  // ---- the screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewControllerWillDismiss() override;
  void viewControllerDidSlidedToLeft();
  void _didLongPress(platform::ui::GestureRecognizer& recognizer);

  // Table source and delegate.
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  // The refresh table.
  bool qzRefresheTableViewReload(QZRefreshTableView&) override { return false; }
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override;
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override;

  // The search bar.
  void searchBarTextDidBeginEditing(QZSearchBar&) override;
  void searchBarTextDidEndEditing(QZSearchBar&) override;
  void searchBarTextDidChange(QZSearchBar&) override;
  void searchBarSearchButtonClicked(QZSearchBar&) override;

 protected:
  enum class Screen { Person, Recently, All, Favorited };
  QZABColleagueListViewController() = default;
  // Sets the lists the screen holds, its start tab, title and masks.
  void setUpScreen(Screen screen, const char* titleKey);
  std::shared_ptr<QZABColleagueListViewController> listSelf();
  static std::string localized(const char* key);
  // The table's section of a person section of the display (the home screen
  // has its fixed rows first).
  virtual int displaySectionOfTableSection(int section) const { return section; }
  virtual int tableSectionOfDisplaySection(int section) const { return section; }
  // A fixed row of the screen's own (the home screen's "全部" and "收藏").
  virtual bool isFixedRow(const platform::ui::IndexPath&) const { return false; }
  virtual void didLongPressPerson(const std::shared_ptr<QZABPerson>& person, const platform::ui::IndexPath& path);
  // The screen's own part of the mode change (tool bar, action tab bar).
  virtual void searchingStateWillChange(bool /*searching*/) {}
  virtual void searchingAnimations(bool /*searching*/) {}
  virtual void searchingAnimationDidFinish(bool /*searching*/) {}
  bool showsStarOnSelectedTab() const;
  void _toggleToListTab(int tab);
  std::optional<Persons>& listOfTab(int tab);
  const std::optional<Persons>& listOfTab(int tab) const;
  bool tabListHoldsPersons(int tab) const;
  // The cache's rows of a list type, read on the calling thread.
  static Persons readCachedPersons(unsigned type, unsigned limit);
  static unsigned cacheSizeOfType(unsigned type) { return type == QZABPerson::kTypeFavorites ? 500 : 20; }
  void applyCachedPersons(int tab, const Persons& cached);
  void writeCache(const Persons& persons, unsigned type);
  // The end of a first page's loading state.
  void endFirstLoading(bool success);

  Screen screen_ = Screen::Person;
  std::shared_ptr<QZABPersonActionHelper> actionHelper_;
  int selectedTabIndex_ = 0;
  int actuallyTabSelectedIndex_ = 0;
  std::array<int, 4> pageIndexes_{1, 1, 1, 1};
  std::array<unsigned, 4> masks_{0, 0, 0, 0};
  std::array<bool, 4> holdsTab_{false, false, false, true};
  bool initialized_ = false, searching_ = false, forceCancelled_ = false;
  std::shared_ptr<QZSearchBar> searchBar_;
  std::shared_ptr<platform::ui::View> searchBackgroundView_;
  std::shared_ptr<QZRefreshTableView> tableView_;
  std::optional<std::vector<Persons>> displayContacts_;
  std::vector<std::string> sectionTiltes_;
  std::shared_ptr<platform::ui::Label> promptInfoLabel_;
  std::shared_ptr<QZActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::View> maskView_;
  std::optional<Persons> searchedContacts_, recentlyContacts_, allContacts_;
  std::optional<Groups> favoriedContacts_;
  std::shared_ptr<platform::ui::BarButtonItem> tempLeftBarItem_, tempRightBarItem_;
  bool tookLeftItem_ = false;
  double stripHeight_ = 50;
  double rowHeight_ = 56;
};
