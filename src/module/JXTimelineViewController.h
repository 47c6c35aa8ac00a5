#pragma once
// The first tab of the module: the user's conversations from the IM store,
// pinned ones first, then newest, with every folded public account gathered
// into one row at the head. It keeps the store current from the IM server
// (a paged download the first time an account and company are used, then
// incremental syncs on "needUpdate"), and it is the module's door into
// chats. The row actions (taps, swipe buttons, the web application's
// pending chat) are in JXTimelineViewController+Actions.cpp.
//
// Threads: the store is read on the serial queue "com.timeline.queue",
// which keeps where its last read of the list ended (how many rows, the last
// one's place in the list's order); each read hands its rows to main. A
// reload's rows replace main's list, a page's rows are appended to it, and
// the table is told only of the rows added. The lists are main's alone: one
// that someone still holds (`groups()`) is copied before it changes.
#include "auth/QZBindEmailViewControllerDelegate.h"
#include "auth/QZLoginPwdConfirmDelegate.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/FoldPublicDataModel.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "platform/core/Dispatch.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/SwipeButtonCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class JXChatViewController;
class JXShareDataModel;

class JXTimelineViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::SwipeButtonCellDelegate,
                                 public OrvelTabBarTabHooks,
                                 public QZLoginPwdConfirmDelegate,
                                 public QZBindEmailViewControllerDelegate {
 public:
  // The prompt row over the list (JXTimelineViewController+Prompt.cpp):
  // binding a phone while that prompt is unused, else a mail account while
  // that one is.
  static constexpr const char* kBindPhonePrompt = "绑定手机号码，用手机号也能登录 >";
  static constexpr const char* kBindEmailPrompt = "绑定邮箱帐号，接收工作邮件 >";
  static constexpr double kPromptRowHeight = 40;
  enum class Prompt { None, BindPhone, BindEmail };
  Prompt prompt() const { return prompt_; }
  const std::shared_ptr<platform::ui::Button>& promptRow() const { return promptRow_; }
  void updatePromptRow();
  void promptRowTapped();
  // The flows opened from the prompt hand back here: back to the list.
  void authViewConfirmPwd() override;
  void finishBindEmail() override;

  using Groups = std::vector<std::shared_ptr<GroupDataModel>>;
  using GroupsPtr = std::shared_ptr<const Groups>;
  // A row: the folded public-accounts row or a conversation.
  using Row = std::variant<std::shared_ptr<FoldPublicDataModel>, std::shared_ptr<GroupDataModel>>;

  static constexpr const char* kQueueLabel = "com.timeline.queue";
  static constexpr const char* kTodoPersonId = "JX-10001";
  static constexpr const char* kFirstIntoKey = "FRISTINTOIBRENX";
  static constexpr const char* kNeedUpdateNotification = "needUpdate";
  static constexpr const char* kReloadNotification = "reloadTimeLineGroupTable";
  static constexpr const char* kForwardGroupMessageNotification = "forwardGroupMessage";
  static constexpr const char* kForwardPersonMessageNotification = "forwardPersonMessage";
  static constexpr const char* kShareGroupMessageNotification = "shareGroupMessage";
  static constexpr const char* kShareStatusNotification = "shareStatus";
  static constexpr const char* kTitle = "消息";
  static constexpr const char* kCellIdentifier = "CellIdentifier";
  static constexpr const char* kCellIdentifierCom = "CellIdentifierCom";
  static constexpr const char* kPublicCellIdentifier = "PublicCellIdentifier";
  static constexpr int kPageSize = 20;
  static constexpr int kDownloadPageSize = 40;
  static constexpr double kRowHeight = 66;
  static constexpr int kFirstTabBadgeKind = 3;
  // The chooser kind that shares content into a conversation.
  static constexpr int kShareChooseType = 2;

  static std::shared_ptr<JXTimelineViewController> init();
  ~JXTimelineViewController() override;

  // ---- doors into chats ----
  void toChatViewControllerWithGroup(const std::shared_ptr<GroupDataModel>& group);
  void toChatViewControllerWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  // The conversation chooser in share mode, presented over the module's tab bar.
  void toChooseViewControllerWithShareData(const std::shared_ptr<JXShareDataModel>& shareData);
  // The conversation chooser's picks.
  void chooseContentViewGroup(const std::shared_ptr<void>& chooser, const std::shared_ptr<GroupDataModel>& group);
  void chooseContentViewPerson(const std::shared_ptr<void>& chooser,
                               const std::shared_ptr<PersonSimpleDataModel>& person);

  // ---- reading and syncing ----
  void reloadGroupTable();
  void needUpdate(const platform::Notification& notification);
  void getGroupListBothType();
  void starPageRequestForGroupList();
  void getGroupList();
  void getPageRequstGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                               const PUXConnectResult& result);
  void getGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  // The conversations of a group-list answer: nothing for a failed answer,
  // one without data, or data that is not an object.
  static std::shared_ptr<GroupListDataModel> groupListOfResult(const PUXConnectResult& result);

  // ---- row actions ----
  // The swipe buttons of a conversation: pin or unpin, mark read (only with
  // unread messages), delete.
  struct SwipeButton {
    std::string title;
    double red, green, blue;
  };
  static constexpr const char* kPinTitle = "置顶";
  static constexpr const char* kUnpinTitle = "取消置顶";
  static constexpr const char* kMarkReadTitle = "标为已读";
  static constexpr const char* kDeleteTitle = "删除";
  static constexpr const char* kPinFailed = "置顶失败";
  static constexpr const char* kMarkReadFailed = "标为已读失败";
  static constexpr const char* kCreateFailed = "创建失败";
  static constexpr const char* kLoading = "加载中";
  // Told once when the account's message store cannot be opened for writing.
  static constexpr const char* kStoreNotOpened = "消息存储无法打开";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kUserNamesKey = "username";
  static constexpr const char* kCreatorKey = "creator";
  static constexpr const char* kLoginUserIdKey = "loginUserId";
  static constexpr const char* kIsCreatGroupKey = "isCreatGroup";
  static constexpr const char* kUserPhonesSeparator = "#$%";
  static std::vector<SwipeButton> rightButtonsWithGroupDataModel(const GroupDataModel& group);
  // The buttons of a cell, made from the list above.
  static platform::ui::SwipeButtonCell::ButtonList rightUtilityButtonsWithGroupDataModel(const GroupDataModel& group);
  // The swipe cell's delegate.
  bool swipeableTableViewCellCanSwipeToState(platform::ui::SwipeButtonCell& cell,
                                             platform::ui::SwipeButtonCellState state) override;
  bool swipeableTableViewCellShouldHideUtilityButtonsOnSwipe(platform::ui::SwipeButtonCell&) override { return true; }
  void swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(platform::ui::SwipeButtonCell& cell,
                                                                   int index) override;
  // The row's swipe button `index` was tapped (the buttons as listed above).
  void didTriggerRightUtilityButtonAtRowWithIndex(int row, int index);
  bool canSwipeRow(int row) const;
  void pubGroupList(const std::string& publicId);
  void publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void markAllReadDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void toggleGroupTopDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  // What a names answer asks for: the one-to-one chat with a person, or a
  // new group of several ids. Nothing without "success" in the data, or
  // for one id whose "userphones" lacks the status and name fields.
  struct PendingChat {
    std::shared_ptr<PersonSimpleDataModel> person;
    std::vector<std::string> personIds;
  };
  static std::optional<PendingChat> pendingChatOfData(const platform::Value& data);
  void pushtochat();
  void getUserIdsByuserNameArry(const std::vector<std::string>& names);
  void getUserIdsDidReceivedsResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void createChatWithPersons(const std::vector<std::string>& personIds);
  void createChatDidReceivedsResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  // The progress box over the list: shown with a text, hidden now or later.
  void showHud(const std::string& text, bool textOnly);
  void hideHud(double afterSeconds);
  void hudWasHidden();
  // The text the progress box shows; nothing while it is hidden.
  std::optional<std::string> hudText() const;

  // ---- tab bar ----
  void tabBarSelectedOnce() override;
  void tabBarSelectedDouble() override;
  void scrollToTopInTableView();
  // The first conversation with unread messages after `index`; -1 for none.
  int findNextUnreadIndex(int index) const;

  // ---- lists ----
  // The working list as main holds it now.
  GroupsPtr groups() const { return groups_; }
  const std::vector<Row>& mArrayPublicAndGroups() const { return mArrayPublicAndGroups_; }
  const std::shared_ptr<FoldPublicDataModel>& publicDataModel() const { return publicDataModel_; }
  void mergePublicAndGroup(bool unused);
  static bool isTodoGroup(const GroupDataModel& group);

  // ---- state ----
  bool isGetGroupList() const { return isGetGroupList_; }
  // Until the last reload (or update of changed rows) started has reached the table.
  bool bTableReloading() const { return reloadsInFlight_ > 0; }
  bool isFirstReload() const { return isFirstReload_; }
  bool isFirstPage() const { return isFirstPage_; }
  int pageRequestOffset() const { return pageRequestOffset_; }
  int currentUnreadIndex() const { return currentUnreadIndex_; }
  bool bBackFromGroupChat() const { return bBackFromGroupChat_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<GroupDataModel>& targetGroup() const { return targetGroup_; }
  const std::shared_ptr<PersonSimpleDataModel>& publicAccount() const { return publicAccount_; }
  const std::shared_ptr<GroupDataModel>& selectGroup() const { return selectGroup_; }
  const std::string& creator() const { return creator_; }

  // ---- controller ----
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- table ----
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                        const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;
  // Asks for the next page while a screen of rows is still below the ones
  // shown, so a fling never reaches an end that is still loading.
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 protected:
  JXTimelineViewController();

 private:
  std::shared_ptr<JXTimelineViewController> self();
  void setUp();
  void titleButtonTapped();
  // Pushes a chat or a public-account screen, hiding the bottom bar.
  void pushScreen(const std::shared_ptr<platform::ui::ViewController>& screen);
  void openChatFromNotification(const platform::Notification& notification, bool forward);
  void loadMoreRows();
  // A page's rows (`todo`: the to-do conversation when the store has one;
  // `full`: the page was full, more may follow) added at the list's end.
  void appendPage(Groups page, const std::shared_ptr<GroupDataModel>& todo, bool full);
  // The working list, copied first when someone else holds it.
  Groups& ownGroups();
  // Rows came into or left the list: the next reload reads as deep as the
  // list now is.
  void changeReadCount(long long by);
  // The conversations a sync stored (`ids`) read again and their rows
  // moved or updated where they are, with the folded row, the to-do check
  // and the unread sums; a list they cannot be followed in one by one is
  // reloaded.
  void updateChangedRows(std::vector<std::string> ids);
  void changedRowsRead(const std::vector<std::string>& ids, const Groups& read,
                       const std::shared_ptr<FoldPublicDataModel>& fold, bool todo, unsigned unread);
  // One conversation's row: out of its old place (if loaded), into its new
  // one (if `fresh` and it falls among the loaded rows); the table told.
  // Returns the rows the list gained (-1, 0 or 1); `anchor`, a row's index,
  // follows the rows that move above it.
  int moveRow(const std::string& id, const std::shared_ptr<GroupDataModel>& fresh, int& anchor);
  // The unread sums read again for the tab's badge.
  void refreshBadge();
  void setTabBadge(unsigned unread);
  void pagedDownloadStored(const std::shared_ptr<GroupListDataModel>& page, bool stored, bool firstPage);
  void saveUpdateTime(const std::string& updateTime);
  // Whether a conversation-list write went in (`stored`); a refused one is
  // told to the user once until a write goes in again, and to the terminal
  // (`refusal`) once, with one line when writes go in again.
  bool listStored(bool stored, std::string_view refusal);
  void tellNotStored();
  // Tries again to open a store that did not open; true when it now has.
  bool storeOpensNow();
  std::shared_ptr<JXChatViewController> activeChat() const;
  void closeSwipeButtons(int row);
  void deleteRow(int row, const std::shared_ptr<GroupDataModel>& group);
  void openPubAcctUserChatList();
  void openPublicTimeline(const platform::ui::IndexPath& indexPath);

  // Where the queue's last read of the list ended; the queue's alone.
  struct QueueState;
  std::shared_ptr<QueueState> queueState_;
  std::shared_ptr<Groups> groups_;
  // A sync that changed more conversations than this reloads the list.
  static constexpr size_t kMaxRowsMovedOneByOne = 50;
  // Pages asked for and not yet appended; whether the last read was full.
  int pagesInFlight_ = 0;
  bool hasMoreRows_ = false;
  // The to-do conversation was moved to the list's front since the last reload.
  bool todoAtFront_ = false;
  // The next page is asked for a screen before the end, or as far before it
  // as the scrolling goes in this time, whichever is further.
  static constexpr double kLookAheadSeconds = 0.25;
  // The last offset scrolled to and when (monotonic microseconds).
  std::optional<std::pair<double, long long>> lastScroll_;
  std::vector<Row> mArrayPublicAndGroups_;
  std::shared_ptr<FoldPublicDataModel> publicDataModel_;
  // The store holds the to-do conversation (read with the list).
  bool todoGroupInStore_ = false;
  std::shared_ptr<platform::dispatch::Queue> queue_;
  std::shared_ptr<platform::ui::TableView> tableView_;

  std::shared_ptr<ContactClient> groupListClient_;
  std::shared_ptr<ContactClient> pageRequestClient_;

  bool isGetGroupList_ = false;
  // The user was told that the store refused the list.
  bool toldNotStored_ = false;
  // The terminal was told, and not yet told that writes go in again.
  bool loggedNotStored_ = false;
  int reloadsInFlight_ = 0;
  bool isFirstReload_ = true;
  bool isFirstPage_ = false;
  int pageRequestOffset_ = 0;
  platform::ui::Point lastContentOffset_{};
  int currentUnreadIndex_ = -1;
  bool bBackFromGroupChat_ = false;

  std::shared_ptr<GroupDataModel> targetGroup_;
  std::shared_ptr<PersonSimpleDataModel> publicAccount_;
  std::shared_ptr<GroupDataModel> selectGroup_;
  std::string creator_;
  std::shared_ptr<platform::ui::View> hud_;
  std::shared_ptr<ContactClient> pubaccClient_;
  std::shared_ptr<ContactClient> toggleGroupTopClient_;
  std::shared_ptr<ContactClient> markAllMsgClient_;
  std::shared_ptr<ContactClient> getChatClient_;
  std::shared_ptr<ContactClient> createChatClient_;
  // Counts hides so that a later show is not hidden by an earlier delay.
  int hudGeneration_ = 0;
  Prompt prompt_ = Prompt::None;
  std::shared_ptr<platform::ui::Button> promptRow_;
};
