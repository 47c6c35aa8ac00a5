/*
 * Ties a participant grid, a small settings table and the requests behind them together in one
 * screen object, which is itself the data source and delegate of both views. The grid counts its
 * tiles straight from users_, while dmThread_, dmThreadId_ and the flags hold what is known of the
 * thread. The view callbacks, the actions and the private request helpers all work on this one set
 * of members, so a change to the participant list has to be followed by a refresh of the grid. The
 * conversation screen is referenced weakly, so this screen does not keep it alive.
 */
#pragma once
// The information screen of one direct-message thread ("短邮信息"): the
// participants as a paged grid heading the first section (with an add
// tile and, where removal is allowed, a delete tile), then for a group
// thread its name (tap to rename), the pin switch and the quit button; a
// one-to-one thread shows the pin row only. A temporary thread (id
// "tempThreadId+…") reads its participants from the store and asks the
// server nothing.
//
// Delete mode: off --delete tile--> on (every participant tile shows its
// badge; a badge removes that participant) --tap on the grid--> off.
#include "auth/QZSingleInputViewController.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "feed/dm/QZDMParticipantPickerView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Those used below are only held or passed through smart pointers, for which a declaration is
// enough. A source file that looks inside one of them has to include its header.
class QZActivityIndicatorView;
class QZDMConversationViewController;
class QZDMThread;
class QZRequestWrapper;
class QZResponseWrapper;
class QZUser;

class QZDMThreadMembersViewController : public platform::ui::ViewController,
                                        public QZDMparticipantPickerViewDataSource,
                                        public QZDMparticipantPickerViewDelegate,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::ActionSheetDelegate,
                                        public QZServiceActionSender,
                                        public QZSingleInputBaseController {
 public:
  using Users = std::vector<std::shared_ptr<QZUser>>;
  using SubjectCompletion = std::function<void(bool success, bool cancelled)>;

  static constexpr const char* kTitle = "短邮信息";
  static constexpr const char* kNameTitle = "短邮名称";
  static constexpr const char* kPinTitle = "置顶该短邮";
  static constexpr const char* kQuitTitle = "退出该短邮";
  static constexpr const char* kQuitSheetTitle = "退出后，将不再接收此群聊信息";
  static constexpr const char* kQuitButton = "退出 ";
  static constexpr const char* kCancelButton = "取消";
  static constexpr const char* kNotSelfTitle = "提示";
  static constexpr const char* kNotSelfMessage = "不能移除自己";
  static constexpr const char* kOkayButton = "确定";
  static constexpr const char* kLoadingKey = "LOADING...";
  // The marker without the "+" that follows it in a full id, so it is meant for the start of an id
  // and not for comparing a whole one.
  static constexpr const char* kTempThreadPrefix = "tempThreadId";
  // Takes the name first and the head count second: "Team" with 3 people reads "Team[3人]". The
  // arguments have to keep this order and these kinds, text and then an int.
  static constexpr const char* kSubjectFormat = "%@[%d人]";

  // Notification names are matched by their text, so a changed spelling here cuts off whoever
  // listens under the old one. The uneven wording of the four names is part of them.
  static constexpr const char* kSubjectChangedNotification = "dmThreadSubjectDidChanged";
  static constexpr const char* kPinnedNotification = "dmThreadHasBeenToped";
  static constexpr const char* kUnpinnedNotification = "QZDMThreadHasBeenCancelTope";
  static constexpr const char* kDeletedNotification = "dmThreadHasBeenDeleted";
  static constexpr const char* kSubjectKey = "subject";
  static constexpr const char* kThreadIdKey = "threadId";

  static constexpr const char* kParticipantsAction = "/dm/:threadParticipants";
  static constexpr const char* kPinAction = "/dm/:topThreadById";
  static constexpr const char* kUnpinAction = "/dm/:cancelTopThreadById";
  static constexpr const char* kRenameAction = "/dm/:updateSubject";
  static constexpr const char* kRemoveAction = "/dm/:deleteParticipant";
  static constexpr const char* kQuitAction = "/dm/:quitThread";

  // Hands the screen out in a shared_ptr, which self() and any weak reference to the screen depend
  // on.
  static std::shared_ptr<QZDMThreadMembersViewController> init();
  ~QZDMThreadMembersViewController() override;

  const std::shared_ptr<QZDMThread>& dmThread() const { return dmThread_; }
  void setDmThread(const std::shared_ptr<QZDMThread>& thread);
  const std::optional<std::string>& dmThreadId() const { return dmThreadId_; }
  // Only stores the id. Nothing is loaded and dmThread_ stays as it was, so a caller that sets
  // both has to keep them in step.
  void setDmThreadId(std::optional<std::string> id) { dmThreadId_ = std::move(id); }
  // Null if no conversation screen was set or if it has gone since, so test the result on each
  // use.
  std::shared_ptr<QZDMConversationViewController> conversationViewController() const {
    return conversationViewController_.lock();
  }
  void setConversationViewController(const std::shared_ptr<QZDMConversationViewController>& c) {
    conversationViewController_ = c;
  }
  // Refers to the live list. Copy it before calling anything that can reload or remove
  // participants, as that would invalidate iterators into it.
  const Users& users() const { return users_; }
  bool isMyThread() const { return isMyThread_; }
  bool isPickerViewInEdite() const { return isPickerViewInEdite_; }
  const std::string& dmTitle() const { return dmTitle_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Switch>& theSwitch() const { return theSwitch_; }
  const std::shared_ptr<QZActivityIndicatorView>& activityView() const { return activityView_; }
  // The grid, made on first use.
  std::shared_ptr<QZDMParticipantPickerView> pickerView();
  bool isTemporaryThread() const;

  // ---- lifecycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidUnload();

  // ---- renaming (the one-field edit screen calls it) ----
  bool updateDMThreadSubjectCompletedBlock(const std::string& subject, std::function<void(bool, bool)> completed) override;

  // ---- actions ----
  void deleteParticipant(const std::shared_ptr<QZUser>& user);
  void switchChanged();
  void quitThread();
  void gridCellAddingViewTouched();
  void gridCellDeletingViewTouched();
  void gridTapped();
  void dmThreadSubjectChanged(const platform::Notification& notification);

  // ---- the grid ----
  int gridCount() override { return static_cast<int>(users_.size()); }
  // The index covers participants only: with five users the tiles are 0 to 4. The add and delete
  // tiles come from the two methods below and take up no index.
  std::shared_ptr<platform::ui::View> gridCellView(int index) override;
  std::shared_ptr<platform::ui::View> addButtonView() override;
  std::shared_ptr<platform::ui::View> deleteButtonView() override;
  platform::ui::Rect boundsOfCell() override { return {0, 0, 60, 85}; }
  // Constant, so adding is offered for any thread, whereas deleViewEnable decides anew at each
  // call.
  bool addViewEnable() override { return true; }
  bool deleViewEnable() override;
  void pickerViewDidSelectGridAtIndex(QZDMParticipantPickerView& view, int index) override;
  // The index belongs to the list as the grid last read it. After entry 1 of three users is
  // removed, only 0 and 1 remain, so an old index 2 lies past the end until the grid has been
  // reloaded.
  void pickerViewShouldDeleteGridAtIndex(QZDMParticipantPickerView& view, int index) override;
  void pickerViewWillDisplayGridView(QZDMParticipantPickerView& view,
                                     const std::shared_ptr<platform::ui::View>& tile) override;

  // ---- the table ----
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  // An empty result differs from 0: it names no height at all, while 0 would be a height.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                         const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView& table,
                                                                     int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  // ---- the quit sheet ----
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;

 private:
  enum class Row { Name, Pin, Quit };
  // Ask here instead of comparing section numbers, because a one-to-one thread has fewer rows than
  // a group thread and the same number can then stand for another row.
  Row rowOfSection(int section) const;
  // Can be empty, as a new screen has neither a thread nor an id. Test the result before building
  // a request from it.
  std::optional<std::string> threadIdForRequests() const;
  void loadParticipants();
  // The results arrive without a static type. A std::any_cast to a value or reference throws on a
  // mismatch; the pointer form gives null and lets an unexpected answer be handled.
  void didLoadParticipants(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);
  void storeParticipantIds();
  void saveThread();
  void pin(bool on);
  void carryOutRemoval(const std::shared_ptr<QZUser>& user);
  void afterQuit();
  void showActivity(const std::optional<std::string>& info);
  void hideActivity();
  void showNetworkError(const std::shared_ptr<QZResponseWrapper>& response);
  void setEditing(bool editing);
  void syncSwitch();
  // A shared pointer to this object can be had only while another one already owns it, so this is
  // of no use in the constructor or destructor.
  std::shared_ptr<QZDMThreadMembersViewController> self();

  std::shared_ptr<QZDMThread> dmThread_;
  std::optional<std::string> dmThreadId_;
  Users users_;
  bool initilization_ = true;
  std::shared_ptr<QZDMParticipantPickerView> pickerView_;
  bool isPickerViewInEdite_ = false;
  bool isMyThread_ = false;
  std::string dmTitle_;
  std::shared_ptr<QZActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  // Owned by the screen and not by the cell that shows it, so the switch outlives a cell the table
  // lets go. The cell references below are weak and can turn null while the switch and the button
  // live on.
  std::shared_ptr<platform::ui::Switch> theSwitch_;
  // The cells that show the switch and the quit button at present.
  std::weak_ptr<platform::ui::TableViewCell> switchCell_, quitCell_;
  std::shared_ptr<platform::ui::Button> quitThreadBtn_;
  std::weak_ptr<QZDMConversationViewController> conversationViewController_;
  // Weak, so a removal waiting for its answer does not keep a user alive who has left the list.
  // Lock it and test for null before use.
  std::weak_ptr<QZUser> userToBeDeleted_;
  // The strong reference keeps the sheet alive while it waits for the user's choice.
  std::shared_ptr<platform::ui::ActionSheet> quitSheet_;
  std::shared_ptr<platform::ui::AlertView> alert_;
};
