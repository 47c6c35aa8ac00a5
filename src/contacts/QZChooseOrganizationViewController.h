/*
 * Declares one screen object that serves every party around it: it is its table's data source and
 * delegate, the strip's data source and the delegate of the web rows, so taps from all of them end
 * in the same state. The creator builds it through a factory, sets the public fields, the white
 * list, the bridge delegate and the strip, and only then shows it. From there the node on screen,
 * the chosen departments and the requests under way are private state, open to outside code
 * through read-only accessors.
 */
#pragma once
// The organisation tree as a chooser. Person modes (0 from the person
// picker, 3 with a black list of persons) mark persons into the picker's
// strip, a leaf's header row taking the whole department; web modes (1
// "selectOrg", 2 "selectDepts") choose departments, shown in a bottom bar
// and handed to the bridge delegate on "确认".
//
// Loading works as in the tree browser: one node in flight, a second call
// dropped, a failure keeping the node on screen.
#include "contacts/JXContactPersonMultipleChoiceCell.h"
#include "contacts/JXSelectPersonsView.h"
#include "contacts/QZChooseOrganizationViewControllerJSBridgeDelegate.h"
#include "contacts/QZContactDepartmentMultipleChoiceCell.h"
#include "contacts/QZNotOrganizationView.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/JXOrgTreeDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "web/JSBridgeChooseGroupTableViewCell.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QZChooseOrganizationViewController : public platform::ui::ViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate,
                                           public JXSelectPersonsViewDataSource,
                                           public JSBridgeChooseGroupTableViewCellDelegate {
 public:
  using Departments = QZChooseOrganizationViewControllerJSBridgeDelegate::Departments;
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;

  // JSBridgeType takes one of these four values. The web modes are 1 and 2 but the person modes
  // are 0 and 3, so a range test cannot tell them apart; webMode() names its two values instead.
  static constexpr int kPersons = 0;
  static constexpr int kSelectOrg = 1;
  static constexpr int kSelectDepts = 2;
  static constexpr int kPersonsWithBlackList = 3;
  static constexpr const char* kTitle = "组织架构";
  static constexpr const char* kFromCurrent = "从当前选择";
  static constexpr const char* kFromBelow = "从以下组织选择";
  static constexpr const char* kChosen = "已选:";
  static constexpr const char* kConfirm = "确认";
  static constexpr const char* kNothingChosen = "请选择一个有效的部门";
  static constexpr const char* kWaiting = "请稍候...";
  static constexpr const char* kPersonCellIdentifier = "cell-identifier";
  static constexpr const char* kDepartmentCellIdentifier = "CellIdentifier";
  static constexpr const char* kAddUserEvent = "session_adduser";
  // Requests of the white list at a time.
  static constexpr size_t kWhiteListInFlight = 4;

  static std::shared_ptr<QZChooseOrganizationViewController> init() { return initWithOrgIdIsForCurrentUser("", false); }
  // The constructor is private, so a screen comes from a factory and belongs to a shared_ptr,
  // which self() relies on.
  static std::shared_ptr<QZChooseOrganizationViewController> initWithOrgIdIsForCurrentUser(const std::string& orgId,
                                                                                           bool isForCurrentUser);

  // Set by the creator before showing.
  int JSBridgeType = kPersons;
  bool isMult = false;
  std::string adduserType;
  bool blockCurrentUser = false;
  std::vector<std::string> blackList;
  // The page's list as given: repeated ids and entries that are not ids are dropped.
  void setWhiteList(const platform::Value& list);
  // Separate from blackList above: filling one leaves the other untouched.
  std::vector<std::string> JSBridgeSelectPersonsBlackList;
  // Held weakly, so the screen does not keep its delegate alive. Somebody else must own the
  // delegate until the choice is confirmed.
  void setJSBridgeDelegate(std::weak_ptr<QZChooseOrganizationViewControllerJSBridgeDelegate> d) { bridge_ = std::move(d); }
  // The strip is shared with the creator, not copied: a person marked here is marked in the
  // creator's strip too.
  void setSelectedPersonsView(std::shared_ptr<JXSelectPersonsView> strip) { selectedPersonsView_ = std::move(strip); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void orgTreeInfo(const std::string& orgId);
  void orgTreeInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  // Several of these requests can be open at once, and the client argument tells which member of
  // whiteListClients_ has answered.
  void whiteListDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void filterOrgTreeData();
  void reloadViews();
  bool shouldShowDepartmentChoice() const;
  bool isAllSelected() const;
  void back();
  void backToRoot();
  void close();
  void showAll();
  void tapGestureAction();
  void JSBridgeSureClicked();
  void setBottomViewWithSelectedOrg();
  void setBottomViewNothingOrOneOrg(const std::string& text);
  void openOrganizationLightApp();
  void hideToolBar();
  void showToolBar();

  // Strip and web rows.
  void selectPersonViewDidAddPerson(const std::shared_ptr<PersonSimpleDataModel>& person) override;
  void selectPersonsViewDidDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) override;
  void childGroupButtonClickedMessage(JSBridgeChooseGroupTableViewCell& cell) override;

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  // Persons and departments have the same height, so neither the section nor the row is looked at.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return 65.0;
  }
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  const std::string& orgId() const { return orgId_; }
  bool isForCurrentUser() const { return isForCurrentUser_; }
  const std::shared_ptr<JXOrgTreeDataModel>& orgTreeData() const { return orgTreeData_; }
  bool isRequesting() const { return isRequesting_; }
  // Returns a reference to the live list, which changes with later choices; take a copy to keep a
  // state of it.
  const Departments& selectedOrgModelMuti() const { return selectedOrgModelMuti_; }
  const std::shared_ptr<JXSelectPersonsView>& selectedPersonsView() const { return selectedPersonsView_; }
  const std::shared_ptr<QZContactDepartmentMultipleChoiceCell>& departmentSelectedCell() const {
    return departmentSelectedCell_;
  }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Label>& groupLabel() const { return groupLabel_; }
  // A label in spite of its name, so its text is read as a label's text and not as a button title.
  const std::shared_ptr<platform::ui::Label>& sureButton() const { return sureButton_; }
  const std::shared_ptr<platform::ui::ProgressHud>& hud() const { return hud_; }
  // Null once the view has been released, because the screen keeps only a weak reference to it.
  std::shared_ptr<QZNotOrganizationView> notOrganizationView() const { return notOrganizationView_.lock(); }
  // The row of a department of the node on screen (web modes).
  std::shared_ptr<JSBridgeChooseGroupTableViewCell> cellForDepartment(const std::string& orgId);
  // Counts the clients still held in the set, which kWhiteListInFlight is there to limit; ids
  // still waiting are not included.
  size_t whiteListInFlight() const { return whiteListClients_.size(); }

 private:
  QZChooseOrganizationViewController() = default;
  std::shared_ptr<QZChooseOrganizationViewController> self();
  // Worked out from JSBridgeType at each call, so a changed field changes the answer at once: 2
  // gives true, 3 gives false.
  bool webMode() const { return JSBridgeType == kSelectOrg || JSBridgeType == kSelectDepts; }
  const Persons& persons() const;
  Departments children() const;
  bool stripHolds(const PersonSimpleDataModel& person) const;
  std::shared_ptr<platform::ui::ProgressHud> hudView();
  void showText(const std::string& text);
  void buildBottomBar();
  void sendNextWhiteListRequests();
  void chooseDepartmentRow(JSBridgeChooseGroupTableViewCell& cell);
  void checkEmptyOrganization();
  int personsSection() const;
  int departmentsSection() const;

  std::string orgId_;
  bool isForCurrentUser_ = false;
  std::shared_ptr<ContactClient> orgClient_;
  std::shared_ptr<JXOrgTreeDataModel> orgTreeData_;
  Persons persons_;
  std::shared_ptr<platform::ui::Button> backButton_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<JXSelectPersonsView> selectedPersonsView_;
  std::shared_ptr<QZContactDepartmentMultipleChoiceCell> departmentSelectedCell_;
  std::shared_ptr<platform::ui::Label> sureButton_, groupLabel_, titleLabel_;
  std::shared_ptr<platform::ui::View> bottomView_, viewHideToolBar_;
  std::shared_ptr<platform::ui::ScrollView> bottomScrollView_;
  // Kept in the order of choosing, which the answers to the page repeat. With whiteListChosen_ at
  // 2, entries 0 and 1 came from the white list and the user's own begin at index 2, so adding or
  // removing an entry in front of that index must move the count as well.
  Departments selectedOrgModelMuti_;
  // How many of the chosen came from the white list: they stay in front.
  size_t whiteListChosen_ = 0;
  std::vector<std::string> whiteList_;
  // Ids wait here while the clients of requests under way are held in the set below.
  std::deque<std::string> whiteListWaiting_;
  std::set<std::shared_ptr<ContactClient>> whiteListClients_;
  // The table owns its cells, so an entry may have expired: lock it and test for null before use.
  // This is a vector, which by itself does not stop a cell from being entered twice.
  std::vector<std::weak_ptr<JSBridgeChooseGroupTableViewCell>> cellSet_;
  std::weak_ptr<QZChooseOrganizationViewControllerJSBridgeDelegate> bridge_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  std::weak_ptr<QZNotOrganizationView> notOrganizationView_;
  // Has to be cleared after a failure as well as after a success; left set, it would make the
  // screen drop each later load.
  bool isRequesting_ = false;
};
