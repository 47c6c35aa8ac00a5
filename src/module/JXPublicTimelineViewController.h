#pragma once
// The screen of the conversation list's folded row: every folded
// public-account conversation, pinned first, then newest first, fifteen at
// a time. Reads run on the screen's own queue; each read builds a new list
// there and the main thread swaps it in, so the table never draws from a
// list that is still being changed. A row of an account the user manages
// fetches the account's user chats ("加载中") and opens their list; any
// other row opens its chat.
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "module/PublicAccountHud.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class ContactClient;

class JXPublicTimelineViewController : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
 public:
  using Groups = std::vector<std::shared_ptr<GroupDataModel>>;

  static constexpr const char* kQueueLabel = "com.publictimeline.queue";
  static constexpr const char* kCellIdentifier = "CellIdentifier";
  static constexpr const char* kTitle = "公共号";
  static constexpr const char* kLoading = "加载中";
  static constexpr const char* kReloadNotification = "reloadPubTimeLineGroupTable";
  static constexpr int kPageSize = 15;
  static constexpr double kRowHeight = 66;

  static std::shared_ptr<JXPublicTimelineViewController> init();
  ~JXPublicTimelineViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Re-reads the range shown (at least the first page) from the store.
  void reloadTable();

  bool checkIsPublicAccManager(const std::shared_ptr<GroupDataModel>& group);
  void openChatViewController(const std::shared_ptr<GroupDataModel>& group);
  void pubGroupListGroup(const std::shared_ptr<PersonSimpleDataModel>& person, const std::shared_ptr<GroupDataModel>& group);
  void publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  // Opens the public-account directory.
  void pubDetail();

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override { return true; }
  void tableViewCommitEditingStyleForRowAtIndexPath(platform::ui::TableView& table,
                                                    platform::ui::TableViewCellEditingStyle style,
                                                    const platform::ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // The rows shown, in store order; replaced only on the main thread.
  const Groups& groups() const { return *groups_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  platform::ui::Point lastContentOffset() const { return lastContentOffset_; }
  const PublicAccountHud& hud() const { return hud_; }
  std::shared_ptr<ContactClient> contactClient();
  // The queue the store reads run on (checks wait on it).
  const std::shared_ptr<platform::dispatch::Queue>& readQueue() const { return queue_; }

 protected:
  JXPublicTimelineViewController() = default;

 private:
  std::shared_ptr<JXPublicTimelineViewController> self();
  void push(const std::shared_ptr<platform::ui::ViewController>& controller);
  // Reads the next page after the rows shown.
  void loadMore();

  std::shared_ptr<const Groups> groups_ = std::make_shared<const Groups>();
  std::shared_ptr<platform::ui::TableView> tableView_;
  platform::ui::Point lastContentOffset_;
  std::shared_ptr<platform::dispatch::Queue> queue_;
  std::shared_ptr<ContactClient> contactClient_;
  PublicAccountHud hud_;
  std::shared_ptr<PersonSimpleDataModel> personDM_;
  std::shared_ptr<GroupDataModel> groupDM_;
};
