/*
 * Ties the table, alert, rename and member grid callbacks to one controller that holds the
 * conversation record and the views built from it. Control enters through viewDidLoad and those
 * callbacks, passes to an action, and returns from the network through an answer method. The views
 * and clients are members because later calls have to find them again. The object must be owned by
 * a shared pointer, since it hands itself out as target and delegate.
 */
#pragma once
// The settings of a conversation ("聊天信息"): the member grid over a grouped
// table of rows and, for a multi-person group, "退出多人聊天". Renaming, the
// new-message alert, marking all read, clearing a one-to-one history,
// removing members (the creator) and leaving. Every change goes to the
// server first; the store changes only after a success. The screen works
// on the chat's own conversation record, so the chat sees each change.
#include "lorvist/Controller/Chat/JXChatDetailView.h"
#include "lorvist/Controller/Chat/JXGroupParticipantsView.h"
#include "lorvist/Controller/Chat/JXModifyGroupNameViewController.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class JXChatDetailViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::AlertViewDelegate,
                                   public JXModifyGroupNameViewControllerDelegate,
                                   public JXGroupParticipantsViewDelegate {
 public:
  static constexpr const char* kTitle = "聊天信息";
  // Filled with kTitle and the head count: %@ takes the text and %d the number.
  static constexpr const char* kTitleWithCount = "%@(%d人)";
  static constexpr const char* kNameRow = "多人会话名称";
  static constexpr const char* kAlertRow = "新消息提醒";
  static constexpr const char* kMarkAllRow = "标记所有消息为已读";
  static constexpr const char* kClearRow = "清空聊天记录";
  static constexpr const char* kQuit = "退出多人聊天";
  static constexpr const char* kWaiting = "请稍候...";
  static constexpr const char* kSucceeded = "操作成功";
  static constexpr const char* kFailed = "操作失败";
  static constexpr const char* kDeleted = "删除成功";
  static constexpr const char* kDeleteFailed = "删除失败";
  static constexpr const char* kClearTitle = "提示";
  static constexpr const char* kClearMessage = "确定要清除所有信息?";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kConfirm = "确定";
  // Marks the clearing question, so the shared alert callback can tell it from other alerts.
  static constexpr int kClearAlertTag = 999;
  // One defaults key with two possible values. The value for "shown" is the same text as the key,
  // so readers must compare the value and not merely test that the key exists.
  static constexpr const char* kGroupDetailKey = "isGroupDetail";
  static constexpr const char* kGroupDetailShown = "isGroupDetail";
  static constexpr const char* kGroupDetailGone = "DisMissGroupDetail";

  static std::shared_ptr<JXChatDetailViewController> initWithGroup(std::shared_ptr<GroupDataModel> group);
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  // False for a null group as well, so code inside a true branch may use group_ without a further
  // check.
  bool bIsGroupMany() const { return group_ && group_->groupType() == GroupDataModel::kMultiPerson; }

  const std::shared_ptr<JXGroupParticipantsView>& participantsView() const { return participantsView_; }
  const std::shared_ptr<platform::ui::TableView>& tableViewMain() const { return tableViewMain_; }
  const std::shared_ptr<platform::ui::Label>& changeNameLabel() const { return changeNameLabel_; }
  // Creates the switch on first call, so unlike the plain getters around it this one is never null
  // and has a side effect.
  const std::shared_ptr<platform::ui::Switch>& pushSwitchButton();
  const std::shared_ptr<platform::ui::Button>& quitButton() const { return quitButton_; }
  const std::shared_ptr<platform::ui::ProgressHud>& hud();
  const std::vector<std::shared_ptr<PersonSimpleDataModel>>& selectedPersons() const { return selectedPersons_; }
  // The row views of the last build, for tests: by section and row.
  std::shared_ptr<JXChatDetailView> rowViewAt(int section, int row);

  // Actions.
  void pushSwitchChanged();
  void markAllMsg();
  void deleteAllMsg();
  // Also reached from groupParticipantsViewDeletePerson when just one participant is left.
  void quitGroup();
  void toModifyGroupName();

  // Answers.
  void deletePersonDidReceivedResult(const std::shared_ptr<ContactClient>& c, const PUXConnectResult& r);
  void markAllReadDidReceivedResult(const std::shared_ptr<ContactClient>& c, const PUXConnectResult& r);
  void delHistoryDidReceivedResult(const std::shared_ptr<ContactClient>& c, const PUXConnectResult& r);
  void quitDidReceivedResult(const std::shared_ptr<ContactClient>& c, const PUXConnectResult& r);
  void togglePushDidReceivedResult(const std::shared_ptr<ContactClient>& c, const PUXConnectResult& r);

  void modifyGroupNameDidFinishGroupName(JXModifyGroupNameViewController& screen, const std::string& name) override;
  // Deliberately does nothing here; the grid's add event needs no action from this screen.
  void groupParticipantsViewAddPerson() override {}
  void groupParticipantsViewDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             const platform::ui::IndexPath& path) override;
  // Matches the 50 high frame given to each row view and the table's own row height; change all
  // three together.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return 50;
  }
  // Gives 15 above the first group of rows and 5 above the second.
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override {
    return section == 0 ? 15 : 5;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 protected:
  // Construction goes through initWithGroup, which yields a shared pointer and sets the group
  // before the view loads.
  JXChatDetailViewController() = default;

 private:
  // The static cast performs no check; it holds because sharedController() is called on this very
  // object. Use it wherever a target, delegate or weak pointer to the screen is needed.
  std::shared_ptr<JXChatDetailViewController> self() {
    return std::static_pointer_cast<JXChatDetailViewController>(sharedController());
  }
  using Answer = void (JXChatDetailViewController::*)(const std::shared_ptr<ContactClient>&, const PUXConnectResult&);
  // The slot is taken by reference so that the client created on first use is stored in the member
  // passed in.
  std::shared_ptr<ContactClient>& clientFor(std::shared_ptr<ContactClient>& slot, Answer answer, const char* name);
  void showWaiting();
  void showResult(const char* text);
  static bool succeeded(const std::shared_ptr<ContactClient>& c, const PUXConnectResult& r);
  std::string myUserId() const;

  std::shared_ptr<GroupDataModel> group_;
  std::shared_ptr<JXGroupParticipantsView> participantsView_;
  std::shared_ptr<platform::ui::TableView> tableViewMain_;
  // Each points to the row view of the latest build and is replaced when its cell is built again.
  // The clear row stays null in a multi-person group.
  std::shared_ptr<JXChatDetailView> groupNameView_, alertMessageView_, markAllMsgView_, deleteAllMsgView_;
  std::shared_ptr<platform::ui::Label> changeNameLabel_;
  std::shared_ptr<platform::ui::Switch> pushSwitchButton_;
  std::shared_ptr<platform::ui::Button> quitButton_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  // Holds the person of the latest removal request until the answer arrives, and is not emptied
  // afterwards.
  std::vector<std::shared_ptr<PersonSimpleDataModel>> selectedPersons_;
  // One client for each kind of request, so every answer goes to its own method and a request of
  // one kind does not reuse the client of another.
  std::shared_ptr<ContactClient> deletePersonClient_, markAllMsgClient_, deleteAllMsgClient_, quitClient_,
      togglePushClient_;
};
