#pragma once
// The company list of the left menu: one row per company with its name,
// unread count and state. Companies waiting for the administrator's
// approval come first, then the current company, then the other joined
// companies; a tap on another joined company switches to it. Main thread.
#include "dazarur_common/Classes/Services/Model/QZUnreadListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CompanyDataModel;
class QZUser;
namespace platform {
struct Notification;
}

class QZLeftWorkGroupInfoViewDelegate {
 public:
  virtual ~QZLeftWorkGroupInfoViewDelegate() = default;
  virtual void hideLeftView() = 0;
  virtual void showCommunitySearchViewController(platform::ui::View* sender) = 0;
  virtual void createTeamButtonClicked() = 0;
  virtual void joinTeamButtonClicked() = 0;
  virtual void invitedTeamsClicked() = 0;
};

class QZLeftWorkGroupInfoView : public platform::ui::View,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public QZUnreadListener {
 public:
  using Companies = std::vector<std::shared_ptr<CompanyDataModel>>;
  using CompanySwitch = std::function<void(const std::shared_ptr<CompanyDataModel>&)>;

  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr const char* kUserNameModifiedNotification = "qz_user_name_modified";
  static constexpr const char* kWaitingStatusText = "(待审核)";
  static constexpr const char* kWaitingAlertTitle = "温馨提示";
  static constexpr const char* kWaitingAlertMessageFormat = "你的信息已经提交给”%@“工作圈的管理员,等待他审核通过才能加入。";
  static constexpr const char* kWaitingAlertButton = "好的";
  static constexpr const char* kHeaderTitleFormat = "%@的公司";
  static constexpr const char* kNoticesImageName = "left_notices_bg";
  static constexpr const char* kNoticesButtonImageName = "left_notices_unread_v3";
  static constexpr int kNoticesImageTag = 152, kNoticesButtonTag = 153;
  static constexpr int kStatusJoined = 1, kStatusWaiting = 3;
  static constexpr double kRowHeight = 56;

  static std::shared_ptr<QZLeftWorkGroupInfoView> initWithFrame(const platform::ui::Rect& frame);
  ~QZLeftWorkGroupInfoView() override;

  void setupTableView();
  // The notices header above the table; nothing in the module builds it.
  void setupHeaderView();

  const Companies& groups() const { return groups_; }
  // Orders the companies (unread totals, then states), puts the current
  // company in its place and reloads.
  void setGroups(const Companies& companies);
  void sortGroups();
  static Companies sortCommunity(const Companies& companies);
  static Companies sortStatusCompany(const Companies& companies);
  void placeCommunityToFirst(const std::shared_ptr<CompanyDataModel>& company);

  // The renamed user travels as the notification's object (a `QZUser`).
  void updateUserName(const platform::Notification& notification);
  void setInfoCount(int count);
  bool invitedMessage() const { return invitedMessage_; }
  // The title the notices header's count button shows.
  const std::string& infoCountTitle() const { return infoCountTitle_; }

  bool respondsToUnreadManagerUnReadType() const override { return true; }
  void unreadManagerUnReadType(QZUnreadManager& manager, unsigned type) override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                           const platform::ui::IndexPath& p) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& p) override;

  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZUser>& user() const { return user_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  void setDelegate(std::weak_ptr<QZLeftWorkGroupInfoViewDelegate> d) { delegate_ = std::move(d); }

 private:
  std::shared_ptr<platform::ui::TableView> tableView_;
  Companies groups_;
  std::shared_ptr<QZUser> user_;
  bool invitedMessage_ = false;
  std::string infoCountTitle_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::weak_ptr<QZLeftWorkGroupInfoViewDelegate> delegate_;
};

namespace QZLeftWorkGroupInfoView_testing {
// Taken in place of the module controller's company switch (nullptr: the
// module controller's again).
void setCompanySwitch(QZLeftWorkGroupInfoView::CompanySwitch change);
}  // namespace QZLeftWorkGroupInfoView_testing
