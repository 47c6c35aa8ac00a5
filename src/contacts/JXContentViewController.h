#pragma once
// The base screen of a list of persons under a search bar: it owns the
// table, the search bar, the switch between browsing and searching (the mask
// over the list, the back arrow that cancels a search, hiding the module's
// tab bar), the server person search, the waiting notice while the local
// person data is set up, the empty-result background and the A to Z
// grouping. Subclasses supply the sections and rows.
//
// States: browsing (0) -> searchBarDidBeginEditingAction -> searching (1);
// searching -> end of editing with an empty bar, or the back arrow ->
// browsing; the search key runs a server search and stays searching.
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactClient;

namespace platform::ui {
class GestureRecognizer;
}

class JXContentViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public QZSearchBarDelegate,
                                public platform::ui::ProgressHudDelegate {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;

  static constexpr int kBrowsing = 0;
  static constexpr int kSearching = 1;
  static constexpr int kSectionCount = 27;
  static constexpr int kSearchPageSize = 100;
  static constexpr double kTableGrowth = 50;
  static constexpr const char* kPlaceholder = "搜索姓名/拼音/电话";
  static constexpr int kPlaceholderSpaces = 38;
  static constexpr const char* kWaitingText = "人员数据正在初始化，请稍候...";
  static constexpr const char* kSearchEvent = "contact_search";
  static constexpr const char* kSearchTypeEvent = "contact_search_type";
  static constexpr const char* kSearchTypeKey = "type";
  static constexpr const char* kTypeHanzi = "中文";
  static constexpr const char* kTypePhone = "手机号";
  static constexpr const char* kTypePinyin = "拼音";
  static constexpr const char* kCancelImage = "navigationItem_back.png";
  static constexpr const char* kEmptyImage = "blank_placeholder_v2.png";
  static constexpr const char* kNoMatchKey = "AB_NO_MATCHED_CONTACTS";
  static constexpr const char* kPlainCellIdentifier = "CellIdentifier";

  static std::shared_ptr<JXContentViewController> init();
  static std::shared_ptr<JXContentViewController> initWithInitContents();
  ~JXContentViewController() override;

  void initialize();
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  virtual void initContents();
  virtual void reloadContents();

  // The table: the base shows no rows of its own.
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 0; }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath&) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;

  // The search bar.
  void searchBarTextDidBeginEditing(QZSearchBar& bar) override;
  void searchBarTextDidEndEditing(QZSearchBar& bar) override;
  void searchBarCancelButtonClicked(QZSearchBar& bar) override;
  void searchBarSearchButtonClicked(QZSearchBar& bar) override;
  void searchBarTextDidChange(QZSearchBar& bar, const std::string& text) override;
  void searchBarTextDidChange(QZSearchBar&) override {}
  void searchBarDidBeginEditingAction();
  void searchBarDidEndEditingAction();

  // The waiting notice.
  void toast(const std::string& text);
  void toastClose();
  void hudWasHidden(platform::ui::ProgressHud& hud) override;

  // The server search: at most 100 persons, the latest search's only.
  void _searchObject(const std::string& text);
  void getPersonSearchClient(const std::string& text);
  void getPersonSerchDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  virtual void processSearchResultsBeforeReload() {}

  bool _isFavoritedContactsTab() const { return state_ == kBrowsing; }
  bool _isSearchContactsTab() const { return state_ == kSearching; }
  void _updateDisplayContactsReload(bool clear, bool reload);

  // The empty-result background: shown while no section has a row.
  void refreshTableViewFooterView();
  void setBackgroud();

  // A to Z grouping.
  void _groupFavoritedContacts(const Persons& persons);
  static std::vector<Persons> _buildGroupedContactsContainer();
  void _buildTableViewSectionTitle();

  // Shared with the favourites list: the empty-result background, the A to
  // Z grouping by name and its 27 titles, and the mask over a list while
  // the bar is edited (a tap or a vertical swipe ends the editing).
  static std::shared_ptr<platform::ui::View> noMatchBackgroundWithBounds(const platform::ui::Rect& bounds);
  static std::vector<Persons> groupByNameInitial(const Persons& persons);
  static std::vector<std::string> sectionTitlesAtoZ();
  template <class T>
  static std::shared_ptr<platform::ui::View> searchMaskWithFrame(const platform::ui::Rect& frame,
                                                                 const std::shared_ptr<T>& target, void (T::*onTap)(),
                                                                 void (T::*onSwipe)());

  void _maskViewWithVisible(bool visible);
  void _didTapOnMaskView();
  void _didSwipeOnMaskView();
  void _searchBarResignFirstResponder();
  void _setupCancelSearchingButton(bool searching);
  void _shouldCancelSearch();

  int state() const { return state_; }
  bool needsToLayoutTableView() const { return needsToLayoutTableView_; }
  bool initialized() const { return initialized_; }
  bool searching() const { return searching_; }
  bool forceCancelled() const { return forceCancelled_; }
  unsigned favoritedContactsMask() const { return favoritedContactsMask_; }
  unsigned searchContactsMask() const { return searchContactsMask_; }
  bool canSearch() const { return canSearch_; }
  bool isFromConversation() const { return isFromConversation_; }
  void setIsFromConversation(bool from) { isFromConversation_ = from; }
  int showType() const { return showType_; }

  const Persons& collectionsArray() const { return collectionsArray_; }
  const std::vector<Persons>& defaultContacts() const { return defaultContacts_; }
  const Persons& searchedContacts() const { return searchedContacts_; }
  void setSearchedContacts(Persons persons) { searchedContacts_ = std::move(persons); }
  const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
  // The server search's persons.
  const Persons& displayContacts() const { return displayContacts_; }
  // What _updateDisplayContactsReload put together: one list per section.
  const std::vector<Persons>& displaySections() const { return displaySections_; }
  const std::vector<std::any>& contents() const { return contents_; }

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZSearchBar>& qzSearchBar() const { return qzSearchBar_; }
  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }
  const std::shared_ptr<platform::ui::ProgressHud>& waitingHud() const { return hud_; }
  const std::shared_ptr<ContactClient>& personSearchClient() const { return personSearchClient_; }

 protected:
  JXContentViewController() = default;
  std::shared_ptr<JXContentViewController> selfBase();
  // Every section's rows counted through the data source.
  int rowsInAllSections();
  static void reportSearchKindOf(const std::string& text);

  int state_ = kBrowsing;
  bool needsToLayoutTableView_ = false;
  bool initialized_ = false, searching_ = false, forceCancelled_ = false;
  unsigned favoritedContactsMask_ = 0, searchContactsMask_ = 0;
  bool canSearch_ = false;
  bool isFromConversation_ = false;
  int showType_ = 0;
  Persons collectionsArray_, searchedContacts_, displayContacts_;
  std::vector<Persons> defaultContacts_, displaySections_;
  std::vector<std::string> sectionTitles_;
  std::vector<std::any> contents_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<QZSearchBar> qzSearchBar_;
  std::shared_ptr<platform::ui::View> maskView_;
  std::optional<std::vector<std::shared_ptr<platform::ui::BarButtonItem>>> leftBarItems_;
  std::shared_ptr<ContactClient> personSearchClient_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  std::shared_ptr<platform::ui::Label> promptInfoLabel_;
};

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/GestureRecognizer.h"

template <class T>
std::shared_ptr<platform::ui::View> JXContentViewController::searchMaskWithFrame(const platform::ui::Rect& frame,
                                                                               const std::shared_ptr<T>& target,
                                                                               void (T::*onTap)(),
                                                                               void (T::*onSwipe)()) {
  using namespace platform::ui;
  auto mask = View::initWithFrame(frame);
  mask->setBackgroundColor(UIColor_QZAddition::colorWithRGB(0xEDEDED));
  mask->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(target, onTap, "_didTapOnMaskView:");
  mask->addGestureRecognizer(tap);
  auto swipe = SwipeGestureRecognizer::init();
  swipe->setDirection(kSwipeGestureRecognizerDirectionUp | kSwipeGestureRecognizerDirectionDown);
  swipe->addTargetAction(target, onSwipe, "_didSwipeOnMaskView:");
  mask->addGestureRecognizer(swipe);
  return mask;
}
