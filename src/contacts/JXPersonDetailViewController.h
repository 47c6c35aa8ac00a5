#pragma once
// The detail of one person of the company, or of one public account.
//
// Person mode: the bar hidden under the screen's own back button, a big
// head (avatar, name, favourite star, "发消息"), then "部门" and "职位" and
// the person's contact ways with message, call and mail buttons. The record
// is refreshed from the IM server at load; the microblog user is asked for
// once per screen, and, when the screen was opened from the microblog side,
// the IM person is fetched again by the user's open id.
//
// Public mode: a short head, "查看消息" opening the history, and the
// subscribe button when the account may be left.
#include "contacts/JXPersonDetailHeaderView.h"
#include "contacts/QZPersonDetailCell.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class AppsClient;
class QZUser;

class JXPersonDetailViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public JXPersonDetailHeaderViewDelegate,
                                     public QZPersonDetailCellDelegate {
 public:
  static constexpr const char* kTitle = "详细资料";
  static constexpr const char* kPersonTitle = "联系人详情";
  static constexpr const char* kPublicTitle = "详情";
  static constexpr const char* kDepartmentLabel = "部门";
  static constexpr const char* kJobTitleLabel = "职位";
  static constexpr const char* kHistoryLabel = "查看消息";
  static constexpr const char* kMask = "  ******";
  static constexpr const char* kContactCellIdentifier = "CellIdentifier2";
  static constexpr const char* kPublicCellIdentifier = "CellIdentifier";
  static constexpr const char* kFailedTitle = "失败";
  static constexpr const char* kNoPersonMessage = "获取个人信息失败";
  static constexpr const char* kOkButton = "确定";
  static constexpr const char* kWaiting = "请稍候...";
  static constexpr const char* kWaitingShort = "请稍候";
  static constexpr const char* kFavourWord = "收藏";
  static constexpr const char* kUnfavourWord = "取消收藏";
  static constexpr const char* kSucceeded = "成功";
  static constexpr const char* kFailed = "失败";
  static constexpr const char* kNotStoredMessage = "未与该用户信息交流，无法收藏！";
  static constexpr const char* kFollow = "立即关注";
  static constexpr const char* kUnfollow = "取消关注";
  static constexpr const char* kFollowed = "关注成功";
  static constexpr const char* kFollowFailed = "关注失败";
  static constexpr const char* kUnfollowed = "取消关注成功";
  static constexpr const char* kUnfollowFailed = "取消关注失败";
  static constexpr const char* kBackImage = "navigationItem_back";
  static constexpr const char* kBackPressedImage = "navigationItem_back_hl";
  static constexpr double kHudSeconds = 1.0;
  // What the copy menu offers.
  enum class MenuAction { Copy, Cut, Paste, Delete, Select, SelectAll, Other };

  static std::shared_ptr<JXPersonDetailViewController> init();
  static std::shared_ptr<JXPersonDetailViewController> initWithUserId(const std::string& userId);
  static std::shared_ptr<JXPersonDetailViewController> initWithScreenName(const std::string& screenName);
  static std::shared_ptr<JXPersonDetailViewController> initWithPersonId(const std::string& personId);
  // For a person of the IM side, telling whether it is a public account.
  static std::shared_ptr<JXPersonDetailViewController> initWithSimplePersonWith(
      const std::shared_ptr<PersonSimpleDataModel>& person, bool isPublicAccount);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // The record the screen opened with (the listing screens' entry).
  const std::shared_ptr<PersonSimpleDataModel>& simplePerson() const { return simplePerson_; }
  bool isPublicAccount() const { return ispublic_; }
  // The microblog user id, once known.
  std::optional<std::string> userId() const {
    return WBUserId_.empty() ? std::optional<std::string>() : std::optional<std::string>(WBUserId_);
  }
  const std::optional<std::string>& screenName() const { return screenName_; }
  const std::shared_ptr<PersonDataModel>& person() const { return person_; }
  bool ispublic() const { return ispublic_; }
  bool isFromDudiz() const { return isFromDudiz_; }
  const std::string& WBUserId() const { return WBUserId_; }
  const std::string& JXUserId() const { return JXUserId_; }
  const std::string& openId() const { return openId_; }
  bool isfav() const { return isfav_; }
  const std::shared_ptr<QZUser>& user() const { return user_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<JXPersonDetailHeaderView>& headerView() const { return headerView_; }
  const std::shared_ptr<platform::ui::Button>& favButton() const { return favButton_; }
  const std::shared_ptr<platform::ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::ui::ProgressHud>& hud() const { return hud_; }
  // How many microblog user requests this screen sent.
  int userRequests() const { return userRequests_; }

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override { return 5.0; }
  void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                 const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  // The copy menu of the rows.
  bool tableViewShouldShowMenuForRowAtIndexPath(const platform::ui::IndexPath& path) const;
  std::optional<bool> tableViewCanPerformActionForRowAtIndexPath(MenuAction action, const platform::ui::IndexPath& path) const;
  void tableViewPerformActionForRowAtIndexPath(MenuAction action, const platform::ui::IndexPath& path);
  // What copy puts on the pasteboard for a row; nothing for a row without one.
  std::optional<std::string> copyValueAtIndexPath(const platform::ui::IndexPath& path) const;

  // Header and rows.
  void personDetailHeaderViewSendMessageButtonPressed(JXPersonDetailHeaderView&) override;
  void personDetailHeaderViewFavoritedButtonPressed(JXPersonDetailHeaderView&) override;
  void personDetailCellMessageButtonPressed(QZPersonDetailCell& cell) override;
  void personDetailCellPhoneButtonPressed(QZPersonDetailCell& cell) override;
  void personDetailCellEmailButtonPressed(QZPersonDetailCell& cell) override;
  void addfav();

  // Server answers.
  void personInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void favDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void attentionDidReceivedResult(const std::shared_ptr<AppsClient>& client, const PUXConnectResult& result);
  void getPersonDidRecieveResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void userDidLoad(const std::shared_ptr<QZUser>& user);

  void refreshPersonInfo();
  void loadWBUserInfo();

 private:
  JXPersonDetailViewController() = default;
  std::shared_ptr<JXPersonDetailViewController> self();
  std::shared_ptr<platform::ui::ProgressHud> hudView();
  void showHudText(const std::string& text);
  void refreshFavButton();
  std::shared_ptr<ContactDataModel> contactAt(int row) const;
  static std::shared_ptr<PersonDataModel> personFromAnswer(const platform::Value& data);

  std::shared_ptr<PersonSimpleDataModel> simplePerson_;
  std::shared_ptr<PersonDataModel> person_;
  bool ispublic_ = false;
  bool isFromDudiz_ = false;
  std::string WBUserId_, JXUserId_, openId_;
  std::optional<std::string> screenName_;
  bool isfav_ = false;
  std::shared_ptr<QZUser> user_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<JXPersonDetailHeaderView> headerView_;
  std::shared_ptr<platform::ui::Button> favButton_, backButton_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  std::shared_ptr<ContactClient> personInfoClient_, favClient_;
  std::shared_ptr<AppsClient> attentionClient_;
  std::shared_ptr<JXOpenSystemClient> openSystemClient_;
  bool didLoadWBUserInfo_ = false;
  // One favourite request at a time: a second tap would flip the star twice.
  bool favRequesting_ = false;
  int userRequests_ = 0;
};
