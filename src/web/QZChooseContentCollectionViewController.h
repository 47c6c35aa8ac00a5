#pragma once
// The members of a conversation to pick from: a searchable list whose ticks
// go into a strip of chosen persons that the opening screen owns and lends
// (the chooser's, or the chat's for a mention). The strip's confirmation
// goes to its own delegate; this screen keeps no selection of its own.
// While the search field is edited a mask covers the list; the results show
// once the keyboard has gone.
#include "contacts/JXSelectPersonsView.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class QZChooseContentCollectionViewController : public platform::ui::ViewController,
                                                public platform::ui::TableViewDataSource,
                                                public platform::ui::TableViewDelegate,
                                                public QZSearchBarDelegate,
                                                public JXSelectPersonsViewDataSource {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;
  static constexpr const char* kCellIdentifier = "cell-identifier";
  static constexpr double kRowHeight = 65;
  static constexpr double kSearchBarHeight = 50;
  static constexpr int kMaskTag = 10010;
  static constexpr const char* kAddUserEvent = "session_adduser";

  static std::shared_ptr<QZChooseContentCollectionViewController> init();
  static std::shared_ptr<QZChooseContentCollectionViewController> initWithNibNameBundle() { return init(); }

  const Persons& collectionDatas() const { return collectionDatas_; }
  void setCollectionDatas(Persons persons) { collectionDatas_ = std::move(persons); }
  // Held strongly: the strip lives on the navigation view while the list is shown.
  const std::shared_ptr<JXSelectPersonsView>& selectedPersonsView() const { return selectedPersonsView_; }
  void setSelectedPersonsView(std::shared_ptr<JXSelectPersonsView> view) { selectedPersonsView_ = std::move(view); }
  bool needAnalyticsEvent() const { return needAnalyticsEvent_; }
  void setNeedAnalyticsEvent(bool on) { needAnalyticsEvent_ = on; }

  const std::shared_ptr<QZSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const Persons& searchResults() const { return searchResults_; }
  bool isSearching() const { return searching_; }
  // The list shown: the results while searching, else the members.
  const Persons& shownPersons() const { return searching_ ? searchResults_ : collectionDatas_; }
  std::shared_ptr<platform::ui::View> maskView();

  // A tap on the row of the list shown.
  void toggleSelectionAtIndex(size_t index);
  // The members whose name, default phone or full pinyin holds `key` as
  // written (case counts); an empty key finds nobody.
  static Persons searchMembers(const Persons& members, const std::string& key);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override {
    return static_cast<int>(shownPersons().size());
  }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                        const platform::ui::IndexPath& indexPath) override;

  void searchBarTextDidBeginEditing(QZSearchBar& bar) override;
  void searchBarTextDidChange(QZSearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(QZSearchBar& bar) override;
  void searchBarTextDidEndEditing(QZSearchBar& bar) override;

  void selectPersonViewDidAddPerson(const std::shared_ptr<PersonSimpleDataModel>& person) override;
  void selectPersonsViewDidDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) override;

 protected:
  QZChooseContentCollectionViewController() = default;

 private:
  std::shared_ptr<QZChooseContentCollectionViewController> self();
  void searchWithKey(const std::string& key);
  void showMask(bool visible);
  void resignSearchBar();
  void didTapOnMask() { resignSearchBar(); }
  void markPerson(const std::shared_ptr<PersonSimpleDataModel>& person, bool checked);

  Persons collectionDatas_;
  std::shared_ptr<JXSelectPersonsView> selectedPersonsView_;
  bool needAnalyticsEvent_ = false;
  std::shared_ptr<QZSearchBar> searchBar_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  Persons searchResults_;
  bool searching_ = false;
};
