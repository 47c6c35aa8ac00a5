#pragma once
// The contacts page of the messaging module (the tab bar's "通讯录"): its
// entries (the organisation tree and the favourites), then the favourite
// contacts, then every contactable person grouped by the initial of the
// pinyin with the count at the end; or, in the "B" contact style, the
// favourites and the recent contacts. The search of the base screen sits on
// top. Tapping a person opens the person detail, a public account its chat.
//
// The lists are read and grouped on a queue of the page and swapped in on
// main, so that a company of tens of thousands never holds the main thread.
#include "contacts/JXContentViewController.h"
#include "contacts/QZContactGroupDataModel.h"
#include "platform/core/Dispatch.h"

#include <memory>
#include <string>
#include <vector>

class AppsClient;

class JXContactContentViewController : public JXContentViewController {
 public:
  using Sections = std::vector<std::shared_ptr<QZContactGroupDataModel>>;

  static constexpr const char* kTitle = "通讯录";
  static constexpr const char* kFavouritesSection = "★ 收藏联系人";
  static constexpr const char* kFavouritesIndex = "★";
  static constexpr const char* kRecentSection = "最近联系人";
  static constexpr const char* kOthersSection = "#";
  // The table's magnifier at the top of the section index.
  static constexpr const char* kSearchIndexSymbol = "{search}";
  static constexpr const char* kTotalFormat = "%d个联系人";
  static constexpr const char* kOrganizationEntry = "组织架构";
  static constexpr const char* kFavouritesEntry = "我的收藏";
  static constexpr const char* kOrganizationIcon = "college_img_organization";
  static constexpr const char* kFavouritesIcon = "college_img_collection";
  static constexpr const char* kLoadingPublic = "加载资源...";
  static constexpr const char* kAlertTitle = "提醒";
  static constexpr const char* kNetworkAlert = "网络有问题，请检测网络连接。";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kInviteAlertTitle = "温馨提示";
  static constexpr const char* kInviteAlertMessage = "该工作圈由管理员设置为后台维护，不支持移动端邀请操作。";
  static constexpr const char* kInviteImage = "colleague_add_contact_n_v3";
  static constexpr const char* kInviteImageHighlighted = "colleague_add_contact_hl_v3";
  static constexpr const char* kHiddenPublicCompany = "10109";
  static constexpr const char* kPersonCellIdentifier = "JXContactPersonViewCellIdentifier";
  static constexpr const char* kSearchCellIdentifier = "CellIdentifierForSearch";
  static constexpr const char* kTotalCellIdentifier = "JXContactTotalCellIdentifier";
  static constexpr const char* kEntryCellIdentifier = "JXContactGroupViewCellIdentifier";
  static constexpr const char* kNotShowInviteHintKey = "kNotShowInviteHint";
  static constexpr int kAllContacts = 1;
  static constexpr int kFavouritesAndRecent = 2;
  static constexpr int kRecentLimit = 30;

  static std::shared_ptr<JXContactContentViewController> init();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  bool hasInvitePermission() const { return false; }
  void loadContactsView();
  void setShowType(int type);
  void getAllContactData();
  void getRecentlyContactData();
  // The persons by the initial of their trimmed pinyin: A to Z as present,
  // then "#" for the others.
  static Sections groupArrayWithPersons(const Persons& persons);

  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;
  std::optional<double> tableViewHeightForFooterInSection(platform::ui::TableView&, int) override { return 0; }
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
  int tableViewSectionForSectionIndexTitleAtIndex(platform::ui::TableView&, const std::string&, int index) override;

  void toContactContentCollectionController();
  void toOrganizationViewControllerWithOrgId(const std::string& orgId);
  void qrInviteClick();
  void openPublicApp(const std::shared_ptr<PersonSimpleDataModel>& person);
  void getPubAccountDidReceivedResult(const std::shared_ptr<AppsClient>& client, const PUXConnectResult& result);
  void gotoChatViewWithPublicAccount(const std::shared_ptr<PersonSimpleDataModel>& account);
  void hudWasHidden(platform::ui::ProgressHud& hud) override;
  bool isContactsTotalSection(int section) const;

  const Sections& dataArray() const { return dataArray_; }
  const std::vector<std::string>& indexsArray() const { return indexsArray_; }
  int contactsTotal() const { return contactsTotal_; }
  // The count shown in the total row: the contactable persons less the user.
  int shownTotal() const { return shownTotal_; }
  bool shouldHidePublic() const { return shouldHidePublic_; }
  // How many times loaded lists were swapped in.
  int dataLoads() const { return dataLoads_; }
  const std::shared_ptr<platform::ui::ProgressHud>& appHud() const { return appHud_; }
  const std::shared_ptr<platform::ui::Button>& inviteButton() const { return inviteButton_; }

 private:
  JXContactContentViewController() = default;
  std::shared_ptr<JXContactContentViewController> self();
  void swapIn(Sections sections, std::vector<std::string> index, int total, int shownTotal, int type);
  std::shared_ptr<PersonSimpleDataModel> personAt(const platform::ui::IndexPath& path) const;
  static constexpr int kEntrySection = 0;

  Sections dataArray_;
  std::vector<std::string> indexsArray_;
  int contactsTotal_ = 0, shownTotal_ = 0;
  bool shouldHidePublic_ = false;
  int dataLoads_ = 0;
  int loadsAsked_ = 0;
  std::shared_ptr<platform::dispatch::Queue> queue_;
  std::shared_ptr<AppsClient> publicAcctClient_;
  std::shared_ptr<platform::ui::ProgressHud> appHud_;
  std::shared_ptr<platform::ui::Button> inviteButton_;
};
