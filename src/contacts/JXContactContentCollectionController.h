/*
 * Declares the favourites screen, which acts as its own table data source, table delegate and
 * search bar delegate. Its lists flow one way: collectionsArray_ is the flat source,
 * favoriedContacts_ and searchedContacts_ are derived from it, and displayContacts_ is a copy of
 * one of those for the table. The tab index picks the copy and also decides whether headers and
 * the letter index appear.
 */
#pragma once
// "我的收藏": the user's favourite colleagues grouped A to Z, with a search
// bar that filters them on the device by phone number, name or pinyin.
//
// Tabs: 2 the grouped favourites (browsing), 3 the filter (editing began);
// the search key filters, the end of editing returns to tab 2 keeping the
// rows found on screen.
#include "contacts/JXContentViewController.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// Instances come from init() and live in a shared_ptr, which self() needs in order to hand the
// object out as a delegate.
class JXContactContentCollectionController : public platform::ui::ViewController,
                                             public platform::ui::TableViewDataSource,
                                             public platform::ui::TableViewDelegate,
                                             public QZSearchBarDelegate {
 public:
  using Persons = JXContentViewController::Persons;

  static constexpr const char* kTitle = "我的收藏";
  static constexpr const char* kPlaceholderKey = "AB_SEARCH_CONTACTS_PLACEHOLDER";
  // Used both to dequeue and to create the cell; the two uses must agree or no cell is reused.
  static constexpr const char* kCellIdentifier = "JXContactPersonViewCellIdentifier";
  static constexpr int kFavouritesTab = 2;
  static constexpr int kSearchTab = 3;
  // Passed to the query only when initContentsWithShowRecentShowFav is asked for recent contacts.
  static constexpr int kRecentLimit = 30;

  static std::shared_ptr<JXContactContentCollectionController> init();
  // Loads no nib; it gives the same object as init().
  static std::shared_ptr<JXContactContentCollectionController> initWithNibNameBundle() { return init(); }

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override {}

  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  // Returns nullptr for a section out of range; otherwise the pointer is valid only until
  // displayContacts_ changes.
  const Persons* _datasourceInSection(int section) const;
  bool _hasContactsInSection(int section) const;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  // One fixed height for each row, in both the grouped and the filtered list.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return 66;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int section) override;

  // Only gives up focus; resetting the tab and hiding the mask belong to
  // searchBarTextDidEndEditing.
  void searchBarCancelButtonClicked(QZSearchBar&) override { _searchBarResignFirstResponder(); }
  void searchBarSearchButtonClicked(QZSearchBar& bar) override;
  void searchBarTextDidBeginEditing(QZSearchBar&) override;
  void searchBarTextDidEndEditing(QZSearchBar&) override;
  // Typing alone does not filter; the rows change when the search key is pressed.
  void searchBarTextDidChange(QZSearchBar&, const std::string&) override {}
  void searchBarTextDidChange(QZSearchBar&) override {}
  // This pair is the only place that changes selectedTabIndex_ after construction.
  void searchBarDidBeginEditingAction() { selectedTabIndex_ = kSearchTab; }
  void searchBarDidEndEditingAction() { selectedTabIndex_ = kFavouritesTab; }

  // The favourites whose phone number, name or pinyin contains the text.
  void _searchObject(const std::string& text);
  void initContentsWithShowRecentShowFav(bool showRecent, bool showFav);
  bool _isFavoritedContactsTab() const { return selectedTabIndex_ == kFavouritesTab; }
  bool _isSearchContactsTab() const { return selectedTabIndex_ == kSearchTab; }
  // Changing the tab does not change the rows by itself; this call makes displayContacts_ follow
  // it.
  void _updateDisplayContactsReload(bool clear, bool reload);
  void refreshTableViewFooterView();
  void setBackgroud();
  void _groupFavoritedContacts(const Persons& persons);
  void _buildTableViewSectionTitle();
  void _maskViewWithVisible(bool visible);
  // Tap and swipe on the mask both do what cancel does, so the ways out of editing share one path.
  void _didTapOnMaskView() { _searchBarResignFirstResponder(); }
  void _didSwipeOnMaskView() { _searchBarResignFirstResponder(); }
  void _searchBarResignFirstResponder();

  int selectedTabIndex() const { return selectedTabIndex_; }
  const Persons& collectionsArray() const { return collectionsArray_; }
  const Persons& recentContactsArray() const { return recentContactsArray_; }
  const Persons& searchedContacts() const { return searchedContacts_; }
  const std::vector<Persons>& displayContacts() const { return displayContacts_; }
  const std::shared_ptr<QZSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<QZRefreshTableView>& refreshTableView() const { return refreshTableView_; }
  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }

 private:
  JXContactContentCollectionController() = default;
  std::shared_ptr<JXContactContentCollectionController> self();

  // Starts on the favourites so that the first update in viewDidLoad copies the groups.
  int selectedTabIndex_ = kFavouritesTab;
  int favoriedContactsPageIndex_ = 1, searchContactsPageIndex_ = 1;
  bool initialized_ = false, searching_ = false, forceCancelled_ = false;
  unsigned favoritedContactsMask_ = 0, searchContactsMask_ = 0xF00;
  // The matches share their person objects with collectionsArray_; filtering copies pointers, not
  // persons.
  Persons recentContactsArray_, collectionsArray_, searchedContacts_;
  // One inner list for each table section; an inner list may be empty.
  std::vector<Persons> favoriedContacts_, displayContacts_;
  // Filled once from the A to Z titles and matched to sections by position.
  std::vector<std::string> sectionTiltes_;
  std::shared_ptr<QZSearchBar> searchBar_;
  std::shared_ptr<QZRefreshTableView> refreshTableView_;
  // Null until the mask is first asked for.
  std::shared_ptr<platform::ui::View> maskView_;
};
