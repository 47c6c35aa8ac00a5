#pragma once
// The router of the feed screens. The microblog screens do not make each
// other: they ask this one object to open the post editor, a vote, videos,
// attachments, a profile or the draft list, to show a status's action sheet
// and to delete, refresh or share a status. It finds the navigation
// controller or view controller owning the view that asked, or uses the
// module window's root view controller. Main thread.
#include "module/QZDefaultViewControllerFactory.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QZAppVersionUpdates;
class QZAttachment;
class QZObject;
class QZStatus;
class QZUser;

// What the comment editor is opened on: the comment replied to.
struct QZStatusComment {
  std::optional<std::string> commentId, text;
  std::shared_ptr<QZUser> author;
};

class QZDefaultViewControllerContext : public platform::ui::ActionSheetDelegate,
                                       public std::enable_shared_from_this<QZDefaultViewControllerContext> {
 public:
  static std::shared_ptr<QZDefaultViewControllerContext> init();
  // The process-wide router, made on first use.
  static std::shared_ptr<QZDefaultViewControllerContext> defaultViewControllerContext();
  // Replaces it (nullptr: made again on next use).
  static void setDefaultViewControllerContext(std::shared_ptr<QZDefaultViewControllerContext> context);

  const std::shared_ptr<QZDefaultViewControllerFactory>& defaultViewControllerFactory() const { return factory_; }
  // The status of the last action sheet or deletion. The notifications
  // "kQZStatusDetailShouldFresh" (user info {"status": id}) and
  // "kQZStatusShouldDeleted" ({"status": [id]}) carry the router as object;
  // the status itself is read here.
  const std::shared_ptr<QZStatus>& status() const { return status_; }

  // ---- owners of a view ----
  std::shared_ptr<platform::ui::NavigationController> navgationViewController(
      const std::shared_ptr<platform::ui::View>& view) const;
  std::shared_ptr<platform::ui::ViewController> rootViewControllerForView(
      const std::shared_ptr<platform::ui::View>& view) const;
  // The module window's root view controller.
  std::shared_ptr<platform::ui::ViewController> rootViewController() const;
  // The content screen of the module's side-menu container (no container
  // is built, so only a caller that sets it fills it).
  std::shared_ptr<platform::ui::ViewController> topViewController() const;
  void setTopViewController(const std::shared_ptr<platform::ui::ViewController>& controller);

  // ---- screens ----
  void showPostViewControllerOnStage(const std::shared_ptr<platform::ui::ViewController>& screen);
  void showPostViewController(const std::shared_ptr<platform::ui::ViewController>& screen);
  void showDMParticipantPickerViewController(const std::shared_ptr<platform::ui::ViewController>& screen);
  void _test(const std::shared_ptr<platform::ui::ViewController>& screen);
  void showVoteControllerWithVoteIdSender(const std::optional<std::string>& voteId,
                                          const std::shared_ptr<platform::ui::View>& sender);
  void showUserProfileViewControllerSender(const std::shared_ptr<QZUser>& user,
                                           const std::shared_ptr<platform::ui::View>& sender);
  void showUserProfileViewControllerByUserIdSender(const std::optional<std::string>& userId,
                                                   const std::shared_ptr<platform::ui::View>& sender);
  void showUserProfileViewControllerByNameSender(const std::optional<std::string>& screenName,
                                                 const std::shared_ptr<platform::ui::View>& sender);
  // The video screen for an object (a status or a message) that carries
  // the property "attachments"; nothing otherwise.
  void showImagesOrVideosStartIndexSender(const std::shared_ptr<QZObject>& object, int startIndex,
                                          const std::shared_ptr<platform::ui::View>& sender);
  void showProgressModalViewControllerInStatusSender(const std::shared_ptr<QZAttachment>& attachment,
                                                     const std::shared_ptr<QZStatus>& status,
                                                     const std::shared_ptr<platform::ui::View>& sender);
  void showAttachmentViewControllerSender(const std::shared_ptr<QZObject>& source,
                                          const std::shared_ptr<platform::ui::View>& sender);
  void showForwardViewControllerSender(const std::shared_ptr<QZStatus>& status,
                                       const std::shared_ptr<platform::ui::View>& sender);
  void showCommentViewControllerCommentedSatatusDelegateSender(const std::shared_ptr<QZStatus>& status,
                                                               const std::optional<QZStatusComment>& comment,
                                                               const std::shared_ptr<void>& delegate,
                                                               const std::shared_ptr<platform::ui::View>& sender);
  void showCommentViewControllerSender(const std::shared_ptr<QZStatus>& status,
                                       const std::shared_ptr<platform::ui::View>& sender);
  void showDraftListViewController(const std::shared_ptr<platform::ui::View>& sender);
  void showMapViewControllerSender(const std::shared_ptr<void>&, const std::shared_ptr<platform::ui::View>&) {}
  void showUserProfileViewController(const std::shared_ptr<QZUser>&) {}
  void report(const std::shared_ptr<QZStatus>&) {}

  // ---- status actions ----
  void showActionSheetByStatusActionSheetItems(const std::shared_ptr<QZStatus>& status,
                                               const std::vector<std::string>& titles);
  void deleteStatus(const std::shared_ptr<QZStatus>& status);
  void refresh(const std::shared_ptr<QZStatus>& status);
  void shareStatus(const std::shared_ptr<QZStatus>& status);
  // What sharing a status hands to the share manager.
  static platform::Value shareDictionaryForStatus(const QZStatus& status);
  std::shared_ptr<platform::ui::AlertView> showUpgradeAlterViewTagWithVersion(
      const std::weak_ptr<platform::ui::AlertViewDelegate>& delegate, int tag,
      const std::shared_ptr<QZAppVersionUpdates>& version);
  void destroyCurrentStatus();
  void destroyCurrentStatusSuccess();

  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;

  static constexpr int kDeleteSheetTag = 100;
  static constexpr int kStatusActionsSheetTag = 101;
  static constexpr const char* kStatusDetailShouldFreshNotification = "kQZStatusDetailShouldFresh";
  static constexpr const char* kStatusShouldDeletedNotification = "kQZStatusShouldDeleted";
  static constexpr const char* kStatusKey = "status";
  static constexpr const char* kActionSheetTitle = "请选择";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kDeleteSheetTitle = "删除微博？";
  static constexpr const char* kCancelKey = "QZ_STATUS_DETAIL_VIEW_CANCEL";
  static constexpr const char* kConfirmKey = "QZ_STATUS_DETAIL_VIEW_CONFIRM";
  static constexpr const char* kDeleteFailedKey = "STATUSES_DESTORY_STATUS_DID_FAIL";
  static constexpr const char* kAlreadyDeletedMessage = "微博已删除或不存在";
  static constexpr const char* kDestroyAction = "/statuses/:destoryById";
  static constexpr const char* kUpgradeTitle = "升级";
  // The action titles of the feed header's "more" button.
  static constexpr const char* kToTaskTitle = "转为任务";
  static constexpr const char* kFavoriteTitle = "收藏";
  static constexpr const char* kUnfavoriteTitle = "取消收藏";
  static constexpr const char* kDeleteTitle = "删除";
  static constexpr const char* kReportTitle = "举报";
  static constexpr const char* kRefreshTitle = "刷新";
  static constexpr const char* kShareTitle = "分享到会话";

 private:
  void pushFromSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                      const std::shared_ptr<platform::ui::View>& sender, bool showBar);
  void presentInNavigation(const std::shared_ptr<platform::ui::ViewController>& screen, bool moduleNavigation);
  std::shared_ptr<platform::ui::View> sheetHostView() const;
  void favoriteToggle();

  mutable std::mutex mutex_;
  std::weak_ptr<platform::ui::ViewController> top_;
  std::shared_ptr<QZDefaultViewControllerFactory> factory_ = QZDefaultViewControllerFactory::init();
  std::shared_ptr<QZStatus> status_;
};
