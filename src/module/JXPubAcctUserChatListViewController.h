#pragma once
// What a public account's manager sees of the account: the conversations
// users hold with it, newest first, read from the store on the screen's own
// queue and fetched from the IM server incrementally by the account's last
// update time. A row opens the chat in the manager mode; "发言" opens the
// manager's own chat with the account.
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactClient;

class JXPubAcctUserChatListViewController : public platform::ui::ViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate {
 public:
  using Groups = std::vector<std::shared_ptr<GroupDataModel>>;

  static constexpr const char* kQueueLabel = "com.publictimeline.queue";
  static constexpr const char* kCellIdentifier = "CellIdentifier";
  static constexpr const char* kDefaultTitle = "公共号";
  static constexpr const char* kSpeakTitle = "发言";
  static constexpr const char* kAlertTitle = "提醒";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kEmptyImage = "boss_speech_noList";
  static constexpr const char* kPubNeedUpdateNotification = "pubNeedUpdate";
  static constexpr const char* kReloadNotification = "reloadPubTimeLineGroupTable";
  static constexpr double kRowHeight = 66;

  static std::shared_ptr<JXPubAcctUserChatListViewController> init();
  // Fetches the account's user chats when loaded.
  static std::shared_ptr<JXPubAcctUserChatListViewController> initWithPubAccountAndPerson(
      const std::shared_ptr<PubAccountDataModel>& pubAccount, const std::shared_ptr<PersonSimpleDataModel>& person);
  // The caller has stored a fresh answer: the screen only reads the store.
  static std::shared_ptr<JXPubAcctUserChatListViewController> initWithPubAccount2AndPerson(
      const std::shared_ptr<PubAccountDataModel>& pubAccount, const std::shared_ptr<PersonSimpleDataModel>& person);
  ~JXPubAcctUserChatListViewController() override;

  // How a user-chat answer went: whether it succeeded with a group list,
  // and whether that list had conversations (then they were stored).
  struct AnswerOutcome {
    bool succeeded = false;
    bool stored = false;
  };
  // The handling every screen shares: a non-empty list is stored, and once
  // it is (or there was none) a non-empty update time is kept for the
  // account and the settings saved.
  static AnswerOutcome storePublicGroupListAnswer(const std::string& publicId, const std::shared_ptr<PUXConnect>& client,
                                                  const PUXConnectResult& result);
  // The account's last update time, or none.
  static std::optional<std::string> storedUpdateTime(const std::string& publicId);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void pubGroupList();
  void publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void reloadTable();
  void chat();
  void needUpdate(const platform::Notification& notification);
  void setBackgroud(bool show);

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath&) override;
  bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override { return true; }
  void tableViewCommitEditingStyleForRowAtIndexPath(platform::ui::TableView& table,
                                                    platform::ui::TableViewCellEditingStyle style,
                                                    const platform::ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;

  const std::shared_ptr<PubAccountDataModel>& pubAccount() const { return pubAccount_; }
  const std::shared_ptr<PersonSimpleDataModel>& pdm() const { return pdm_; }
  bool hasLoadPubGroupList() const { return hasLoadPubGroupList_; }
  // The rows shown; replaced as a whole on the main thread only.
  const Groups& groups() const { return *groups_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
  std::shared_ptr<ContactClient> client();

 protected:
  JXPubAcctUserChatListViewController() = default;

 private:
  std::shared_ptr<JXPubAcctUserChatListViewController> self();
  std::string publicId() const;

  std::shared_ptr<PubAccountDataModel> pubAccount_;
  std::shared_ptr<PersonSimpleDataModel> pdm_;
  bool hasLoadPubGroupList_ = false;
  std::shared_ptr<const Groups> groups_ = std::make_shared<const Groups>();
  std::shared_ptr<platform::ui::TableView> tableView_;
  platform::ui::Point lastContentOffset_;
  std::shared_ptr<platform::dispatch::Queue> queue_;
  std::shared_ptr<ContactClient> client_;
  std::shared_ptr<platform::ui::View> backgroundView_;
};
