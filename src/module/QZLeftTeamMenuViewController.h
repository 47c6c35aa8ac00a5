#pragma once
// The left side menu, the module's company switcher: a header with the
// signed-in user and the current company, below it either the grid of menu
// buttons or the unfolded list of the user's companies, and a footer with
// the client's version. It loads the company list from the open-system
// server, keeps the community manager's joined companies current and swaps
// grid and list with short animations.
//
// Nothing in the module hosts it: it is the controller a side-menu
// container would show as its left menu. Main thread.
//
// Swap states: grid shown (list alpha 0, moved up by its height) and list
// shown (list alpha 1 at its normal frame). The header's arrow and
// `showNetWorkList` go to the list, the arrow and `hideLeftView` back; an
// animated swap keeps its sender disabled until its first half is done.
#include "dazarur_common/Classes/Services/Model/QZUnreadListener.h"
#include "module/QZLeftMenuButtonModel.h"
#include "module/QZLeftMenuCell.h"
#include "module/QZLeftMenuTitleView.h"
#include "module/QZLeftTitleView.h"
#include "module/QZLeftWorkGroupInfoView.h"
#include "module/PublicAccountHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AppsClient;
class CompanyDataModel;
class JXOpenSystemClient;
class PUXConnect;
class QZLeftMenuBottomView;
class QZUser;
class TesselClient;
struct PUXConnectResult;
namespace platform {
struct Notification;
}

class QZLeftTeamMenuViewController : public platform::ui::ViewController,
                                     public QZLetfTitleViewDelegate,
                                     public QZLeftWorkGroupInfoViewDelegate,
                                     public QZLeftMenuCellDelegate,
                                     public QZLeftMenuTitleViewDelegate,
                                     public QZUnreadListener,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  using Companies = std::vector<std::shared_ptr<CompanyDataModel>>;
  using Models = std::vector<std::shared_ptr<QZLeftMenuButtonModel>>;

  static constexpr const char* kCreateTitle = "创建工作圈";
  static constexpr const char* kInviteTitle = "邀请";
  static constexpr const char* kSettingTitle = "设置";
  static constexpr const char* kCreateImageStem = "menu_btn_create_";
  static constexpr const char* kInviteImageStem = "menu_btn_invite_";
  static constexpr const char* kSettingImageStem = "menu_btn_setting_";
  static constexpr const char* kNormalImageFormat = "%@normal.png";
  static constexpr const char* kPressedImageFormat = "%@press.png";
  static constexpr const char* kBackgroundImageName = "bg.png";
  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr const char* kMemoryWarningFormat = "[%d] %s QZLeftTeamMenuViewControllerMemoryWarning";
  static constexpr const char* kDownloadURLKey = "downloadURL";
  static constexpr unsigned kButtonsPerRow = 3;
  static constexpr int kStatusJoined = 1, kStatusWaiting = 3;
  static constexpr double kHeaderHeight = 133;

  // Builds the views, loads the user, fetches the company list and the
  // download address, and follows company changes.
  static std::shared_ptr<QZLeftTeamMenuViewController> init();
  ~QZLeftTeamMenuViewController() override;

  void loadView() override;
  void setup();
  void initData() {}
  void didReceiveMemoryWarning() override;

  // ---- data ----
  void getCommunityData() { fetchNetworkList(); }
  void fetchNetworkList();
  void getElistReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  // The companies of an "openaccess/user/elist" answer that the list keeps
  // (user status 1 or 3), in order; nothing when the answer is unusable.
  static std::optional<Companies> companiesFromElistResult(const PUXConnectResult& result);
  void getCurrentUser();
  void fetchRemoteCurrentUser(const std::optional<std::string>& userId);
  void setUser(const std::shared_ptr<QZUser>& user) { user_ = user; }
  const std::shared_ptr<QZUser>& user() const { return user_; }
  void initUser() {}
  void getRecommonedURL();
  void appInfoDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);
  void reloadIcons();
  void companyChanged();
  void resetDatasource() {}
  void updateTitlViewTipAnimation();
  void currentUserDidChange();

  // ---- menu buttons ----
  std::vector<std::string> kMenuTitles() const;
  std::vector<std::string> kMenuImageNames() const;
  bool bIsAdmin() const { return false; }
  void setBIsAdmin(bool admin) { bIsAdmin_ = admin; }
  bool hasInvitePermission() const { return false; }
  const Models& datasoure() const { return datasoure_; }

  // ---- grid ----
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                           const platform::ui::IndexPath& p) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;
  void leftMenuCellSenderAtIndex(QZLeftMenuCell& cell, platform::ui::Button& sender, unsigned index) override;

  // ---- the views' calls ----
  void leftMenuTitleViewActionButtonClicked(QZLeftMenuTitleView& header, platform::ui::Button& button) override;
  void leftMenuTitleViewShowProfile(QZLeftMenuTitleView& header, platform::ui::View* avatar) override;
  void hideLeftView() override;
  void showCommunitySearchViewController(platform::ui::View*) override {}
  void createTeamButtonClicked() override {}
  void joinTeamButtonClicked() override {}
  void invitedTeamsClicked() override {}
  // The status and people search, zoomed in over the menu.
  void leftTitleViewSearchButtonClicked(QZLeftTitleView&, platform::ui::Button&) override;
  void leftTitleViewSettingButtonClicked(QZLeftTitleView&, platform::ui::Button&) override {}
  void leftTitleViewInfoCenterButtonClicked(QZLeftTitleView&, platform::ui::Button&) {}
  void leftTitleViewAvatarViewClicked(QZLeftTitleView& view, platform::ui::View* avatar) override;

  // ---- for the host ----
  void groupViewWillAppear();
  void showNetWorkList();
  void toggleWorkGroupInfoViewAnimatedWithSender(bool animated, const std::shared_ptr<platform::ui::Control>& sender);

  // ---- what nothing in the module calls ----
  // A screen zoomed in over the menu, in its own navigation controller.
  // States: idle -> zooming in -> shown -> zooming out -> idle;
  // `isAnimationing` is set while zooming either way, and a zoom asked for
  // meanwhile (or a zoom-in while shown, a zoom-out while idle) is dropped.
  void zoomInViewController(const std::shared_ptr<platform::ui::ViewController>& controller);
  void zoomOutViewControoler() { zoomOutViewControllerWithCompletion(nullptr); }
  void zoomOutViewControllerWithCompletion(std::function<void()> completion);
  void goBack();
  std::shared_ptr<platform::ui::Image> capture();
  void setUpNavigationItemForViewController(const std::shared_ptr<platform::ui::ViewController>& controller);
  bool isAnimationing() const { return isAnimationing_ != 0; }
  const std::shared_ptr<class QZNavigationController2>& nav() const { return nav_; }
  void communityDidSelected();
  void animateGuidViewScrollToLast() { zoomOutViewControoler(); }
  void setSuperViewGestureEnabled(bool enabled);
  // The joined communities, each with its unread number; hides the
  // header's badge when no community has notices.
  std::vector<std::shared_ptr<class QZCommunity>> getUnreadInfoCommunity();
  void reloadCommunityDataSource();
  void updateDraftTips();
  void didChangeInvite();
  void getInvited();
  void userAvatarUpdated();
  void didReceiveTeamInvitation() { invitedTeamsClicked(); }
  void recommondApp() {}
  void showRecommendView() {}
  void createEnterprice() {}
  void didChangeAvatar() {}
  void showProfile() {}
  // A new public-account client answering to `getPubAccountDidReceivedResult`,
  // with the progress box shown over the menu until the answer.
  std::shared_ptr<AppsClient> appsClient();
  // A public account's record: its chat zoomed in over the menu.
  void getPubAccountDidReceivedResult(const std::shared_ptr<AppsClient>& client, const PUXConnectResult& result);
  const PublicAccountHud& hud() const { return hud_; }

  // ---- views ----
  const std::shared_ptr<QZLeftMenuTitleView>& titleView() const { return titleView_; }
  const std::shared_ptr<QZLeftWorkGroupInfoView>& workGroupInfoView() const { return workGroupInfoView_; }
  const platform::ui::Rect& workGroupInfoViewNormalFrame() const { return workGroupInfoViewNormalFrame_; }
  const std::shared_ptr<platform::ui::TableView>& menuTableView() const { return menuTableView_; }
  const std::shared_ptr<QZLeftMenuBottomView>& bottomView() const { return bottomView_; }
  bool isGettingUser() const { return isGettingUser_; }
  bool isGettingCommunity() const { return isGettingCommunity_; }

 private:
  std::shared_ptr<QZLeftTeamMenuViewController> self();
  std::vector<std::pair<std::string, std::string>> menuButtons() const;

  std::shared_ptr<QZLeftMenuTitleView> titleView_;
  std::shared_ptr<QZLeftWorkGroupInfoView> workGroupInfoView_;
  platform::ui::Rect workGroupInfoViewNormalFrame_;
  std::shared_ptr<platform::ui::TableView> menuTableView_;
  std::shared_ptr<QZLeftMenuBottomView> bottomView_;
  Models datasoure_;
  bool bIsAdmin_ = false;
  std::shared_ptr<QZUser> user_;
  bool isGettingUser_ = false;
  bool isGettingCommunity_ = false;
  std::shared_ptr<JXOpenSystemClient> client_;
  std::shared_ptr<TesselClient> tesselClient_;
  Companies arrayCompanyDataModels_;
  std::shared_ptr<class QZNavigationController2> nav_;
  int isAnimationing_ = 0;
  std::shared_ptr<AppsClient> appsClient_;
  PublicAccountHud hud_;
};
