/*
 * Declares the home screen as a colleague list that also serves as the action helper's delegate
 * and as a tab of the module's tab bar. The protected overrides tell the base how its people
 * sections map to table sections, and they change their answer with searching_.
 */
#pragma once
// The home of the colleague address book, the module's colleague tab: two
// fixed rows ("全部" all members, "收藏" favourites) that push their screens,
// then the frequent colleagues under "常用", and the search. While its
// action menu or the search is up, the module's tab bar is hidden.
#include "contacts/QZABColleagueListViewController.h"
#include "module/OrvelTabBarController.h"

class QZRecentlyColleagueViewController : public QZABColleagueListViewController,
                                          public QZABPersonActionHelperDelegate,
                                          public OrvelTabBarTabHooks {
 public:
  static constexpr const char* kTitleKey = "AB_ADDRESS_BOOK";
  static constexpr const char* kFixedCellIdentifier = "Cell1";
  static constexpr const char* kAllTitle = "全部";
  static constexpr const char* kFavoritedTitle = "收藏";
  static constexpr const char* kFrequentTitle = "常用";
  static constexpr const char* kAllIcon = "icon_allContact.png";
  static constexpr const char* kFavoritedIcon = "icon_favoried.png";
  static constexpr const char* kInviteImage = "colleague_add_contact_n_v3.png";
  static constexpr const char* kInviteHighlightedImage = "colleague_add_contact_hl_v3.png";
  // These two are posted by showToolBar, the first for true and the second for false.
  static constexpr const char* kModalViewShowNotification = "QZModalViewShowNotification";
  static constexpr const char* kModalViewHideNotification = "QZModalViewHideNotification";
  static constexpr double kRowHeight = 60;

  // The way to get an instance, as the constructor is private; it also sets up the screen and the
  // helper's delegate.
  static std::shared_ptr<QZRecentlyColleagueViewController> initWithNibNameBundle();

  void viewDidLoad() override;
  void tabBarSelectedOnce() override;
  void cancleMenuClicked() override;
  void showToolBar(bool show);
  void setRightItem();
  // The invite button keeps no action of its own.
  void invitePhoneContacts() {}
  const std::shared_ptr<platform::ui::Button>& inviteButton() const { return inviteButton_; }

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  // One height for fixed rows, people and search results; the icon placement in the fixed cells
  // counts on it.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int section) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                 const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

 protected:
  // Takes the fixed section out of the count: table section 1 is display section 0. Table section
  // 0 would give -1 outside a search, so fixed rows must be sorted out first, which isFixedRow
  // allows.
  int displaySectionOfTableSection(int section) const override { return searching_ ? section : section - 1; }
  // The exact inverse of displaySectionOfTableSection; change both together, along with
  // numberOfSectionsInTableView.
  int tableSectionOfDisplaySection(int section) const override { return searching_ ? section : section + 1; }
  bool isFixedRow(const platform::ui::IndexPath& path) const override { return !searching_ && path.section == 0; }
  void didLongPressPerson(const std::shared_ptr<QZABPerson>& person, const platform::ui::IndexPath& path) override;
  // Starting a search posts the show notification and ending it posts the hide one, just as the
  // action menu does.
  void searchingStateWillChange(bool searching) override { showToolBar(searching); }

 private:
  QZRecentlyColleagueViewController() = default;
  // Stays null unless setRightItem has run, so inviteButton() can return null.
  std::shared_ptr<platform::ui::Button> inviteButton_;
};
