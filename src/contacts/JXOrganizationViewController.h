#pragma once
// The organisation tree, one node at a time from the IM server: the node's
// persons first, then its departments with the server's head count. A
// department opens in place; back climbs to the parent and leaves only at
// the root (or at once on a long press, or with "关闭").
//
// Loading: idle -> orgTreeInfo (isRequesting, the HUD spins; a second call
// is dropped) -> orgTreeInfoDidReceivedResult: back to idle, the new node on
// screen, or on failure the old node kept and the error shown for a second.
#include "contacts/JXContactEmployeesView.h"
#include "contacts/QZNotOrganizationView.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/JXOrgTreeDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class JXOrganizationViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;

  static constexpr const char* kTitle = "组织架构";
  static constexpr const char* kCloseButton = "关闭";
  static constexpr const char* kWaiting = "请稍候...";
  static constexpr const char* kManageTitle = "设置组织架构";
  static constexpr const char* kPersonCellIdentifier = "LeafCellIdentifier";
  static constexpr const char* kDepartmentCellIdentifier = "CellIdentifier";
  static constexpr double kRowHeight = 65;
  static constexpr double kFailureSeconds = 1.0;

  static std::shared_ptr<JXOrganizationViewController> init();
  static std::shared_ptr<JXOrganizationViewController> initWithOrgId(const std::string& orgId);
  static std::shared_ptr<JXOrganizationViewController> initWithOrgIdIsOnlySingleOrganization(const std::string& orgId,
                                                                                             bool isSingle);
  // "" opens the tree's root; the empty-organisation check runs once.
  static std::shared_ptr<JXOrganizationViewController> initFromAddressBookWithOrgId(const std::string& orgId);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void orgTreeInfo(const std::string& orgId);
  void orgTreeInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void reloadViews();
  void getContactDataFromDataBaseWithPersonIds(const Persons& persons);
  void back();
  void backToRoot();
  void close();
  void setGestureEnable(bool enabled);
  void openOrganizationLightApp();
  // The sender's tag indexes the node's persons; a tag past the list is ignored.
  void tochatviewcontroller(const platform::ui::Control& sender);
  void tophoneviewcontroller(const platform::ui::Control& sender);
  // The ids the local person table knows, in the given order.
  std::vector<std::string> personIdsFilter(const std::vector<std::string>& personIds);
  static std::optional<Persons> groupArrayWithPersons(const Persons& persons);

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override { return 0.0; }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  const std::string& orgId() const { return orgId_; }
  const std::shared_ptr<JXOrgTreeDataModel>& orgTreeData() const { return orgTreeData_; }
  bool isRequesting() const { return isRequesting_; }
  bool isSingle() const { return isSingle_; }
  bool isFromAddressBook() const { return isFromAddressBook_; }
  bool shouldRequestData() const { return shouldRequestData_; }
  const Persons& dataArray() const { return dataArray_; }
  const std::shared_ptr<platform::ui::TableView>& childrenTableView() const { return childrenTableView_; }
  const std::shared_ptr<platform::ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::ui::ProgressHud>& hud() const { return hud_; }
  // The prompt on screen (in the view or over the module window), if any.
  std::shared_ptr<QZNotOrganizationView> notOrganizationView() const { return notOrganizationView_.lock(); }
  // Made on first use from the node's persons; the screen does not place it.
  std::shared_ptr<JXContactEmployeesView> employeesView();

 private:
  JXOrganizationViewController() = default;
  std::shared_ptr<JXOrganizationViewController> self();
  std::shared_ptr<platform::ui::ProgressHud> hudView();
  void checkEmptyOrganization();
  std::shared_ptr<PersonSimpleDataModel> personForTag(int tag) const;
  int childCount() const;

  std::string orgId_;
  std::shared_ptr<ContactClient> orgClient_;
  std::shared_ptr<JXOrgTreeDataModel> orgTreeData_;
  bool isRequesting_ = false;
  bool isSingle_ = false;
  bool isFromAddressBook_ = false;
  bool shouldRequestData_ = true;
  std::shared_ptr<platform::ui::Button> backButton_;
  std::shared_ptr<JXContactEmployeesView> employeesView_;
  std::shared_ptr<platform::ui::TableView> childrenTableView_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  std::weak_ptr<QZNotOrganizationView> notOrganizationView_;
  Persons dataArray_;
};
