/*
 * Declares the controller for one user's page, made through static factories from a user record, a
 * screen name or an id, each with or without a tab to open first. The object is held by
 * shared_ptr: the constructor is protected, and self() and sender() turn the running object back
 * into shared pointers for callbacks and requests. What the screen knows of the user sits in
 * user_, userName_, userId_ and the bool flags; the header's views and the pages of the tabs are
 * further shared members, null until something fills them. The public getters hand out const
 * references to these members or copies of the plain values.
 */
#pragma once
// A microblog user's profile ("个人主页"): a header with avatar, names,
// follow and message buttons, and four tabs whose pages are other screens'
// views: followed users, followers, statuses, and the contact card or the
// user's topics. The record comes from the server on the first appearance;
// an unknown user or an unreadable answer closes the screen with a banner
// on the previous one. Leaving cancels the screen's own requests (the
// follow and unfollow requests carry no sender and finish anyway).
//
// States of a profile:
//   made (user, screen name or id) --first appearance--> loading the record
//   loading --record--> shown --own profile--> topic count
//                              --other profile--> friendship check --valid--> topic count
//   loading --no record, not cancelled--> banner on the previous screen, popped
#include "auth/NetworkUserController.h"
#include "auth/QZProfileTabItem.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>

// Forward declarations are enough for the members below: a shared_ptr takes its deleter when it is
// given an object, so this header can hold and destroy pointers to these types without their full
// definitions. Code that calls into them has to include their headers itself.
class BlogViewController;
class QZABPersonDetailsViewController;
class QZResponseWrapper;
class QZTrendsViewController;

// Three bases meet in one object. A static cast from one base to another has to pass through this
// class, which is why sender() starts from self() and not straight from sharedController().
class ProfileViewController : public platform::ui::ViewController,
                              public QZServiceActionSender,
                              public QZViewControllerNavigation {
 public:
  static constexpr const char* kTitle = "个人主页";
  // These action strings carry neither a host nor parameters. Each has a path part and, after the
  // colon, an operation part; both have to stay as they are spelled, for a changed string names a
  // different action.
  static constexpr const char* kShowAction = "/users/:show";
  static constexpr const char* kShowByIdAction = "/users/:showById";
  static constexpr const char* kExistsAction = "/friendships/:exists";
  static constexpr const char* kCreateAction = "/friendships/:create";
  static constexpr const char* kDestroyAction = "/friendships/:destroy";
  static constexpr const char* kTopicCountAction = "/users/:followedTopicNumber";
  static constexpr const char* kFollowTitle = "加关注";
  static constexpr const char* kUnfollowTitle = "取消关注";
  static constexpr const char* kMessageTitle = "发短邮";
  static constexpr const char* kNoSuchUser = "该用户不存在";
  static constexpr const char* kLoadFailed = "获取数据错误";
  static constexpr const char* kNotFoundMessage = "user id or screen_name not found";
  static constexpr const char* kLoadingKey = "LOADING_USER_INFO";
  // The position in this array is the tab's index, so "STATUSES" is tab 2, the one segmentIndex_
  // starts with. The length 4 has to stay equal to that of tabItems_. These are keys, unlike the
  // ready Chinese texts above.
  static constexpr const char* kTabKeys[4] = {"FRIENDSHIPS", "FOLLOWERS", "STATUSES", "TOPIC"};
  // Stands apart from kTabKeys because the fourth tab has two possible contents: this key goes
  // with the contact card, kTabKeys[3] with the topics.
  static constexpr const char* kContactKey = "CONTACT";
  static constexpr const char* kBackgroundImage = "user_profile_bg_v3.png";
  static constexpr const char* kAvatarPlaceholder = "user_avatar_placeholder_v3.png";
  static constexpr const char* kFollowButtonImage = "user_profile_follow_btn_bg_v3.png";
  static constexpr const char* kMessageButtonImage = "user_profile_dm_btn_bg_v3.png";

  static std::shared_ptr<ProfileViewController> initWithUser(const std::shared_ptr<QZUser>& user);
  // The index is unsigned here while segmentIndex_ is an int. Tabs run from 0 to 3, since
  // tabItems_ has four entries; a larger number names no tab.
  static std::shared_ptr<ProfileViewController> initWithUserAndSelectedIndex(const std::shared_ptr<QZUser>& user,
                                                                             unsigned index);
  // The name is optional, so a caller can pass on a name it may not have; an absent name and an
  // empty one remain two different values.
  static std::shared_ptr<ProfileViewController> initWithUserName(const std::optional<std::string>& userName);
  static std::shared_ptr<ProfileViewController> initWithUserNameAndSelectedIndex(
      const std::optional<std::string>& userName, unsigned index);
  static std::shared_ptr<ProfileViewController> initWithUserId(const std::string& userId);
  static std::shared_ptr<ProfileViewController> initWithUserIdAndSelectedIndex(const std::string& userId, unsigned index);

  // The banner text for a failed record answer: "该用户不存在" for a JSON
  // answer without "message" or naming the unknown user, else "获取数据错误".
  static std::string failureMessageForResponse(const std::shared_ptr<QZResponseWrapper>& response);

  // The getters up to activityView() return references into the controller, so a caller that needs
  // an object beyond the controller's life has to copy the shared_ptr. A pointer may be null: the
  // members start empty, and a test has to come before use.
  const std::shared_ptr<QZUser>& user() const { return user_; }
  const std::optional<std::string>& userName() const { return userName_; }
  const std::string& userId() const { return userId_; }
  bool isStartUserNetLoad() const { return isStartUserNetLoad_; }
  int segmentIndex() const { return segmentIndex_; }
  bool ownInfo() const { return ownInfo_; }
  // Starts false, so before the friendship check has answered false means "not known to be
  // followed" rather than "not followed". The same goes for ownInfo().
  bool following() const { return following_; }
  const std::shared_ptr<NetworkUserController>& friendController() const { return friendController_; }
  const std::shared_ptr<NetworkUserController>& fanController() const { return fanController_; }
  const std::shared_ptr<BlogViewController>& blogController() const { return blogController_; }
  const std::shared_ptr<QZABPersonDetailsViewController>& detailController() const { return detailController_; }
  const std::shared_ptr<QZTrendsViewController>& trendsController() const { return trendsController_; }
  const std::array<std::shared_ptr<QZProfileTabItem>, 4>& tabItems() const { return tabItems_; }
  const std::shared_ptr<platform::ui::Label>& currentTabItemInfoLabel() const { return currentTabItemInfoLabel_; }
  const std::shared_ptr<platform::ui::Button>& friendButton() const { return friendButton_; }
  const std::shared_ptr<platform::ui::Button>& dmButton() const { return dmButton_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& departmentLabel() const { return departmentLabel_; }
  const std::shared_ptr<platform::ui::Label>& jobTitleLabel() const { return jobTitleLabel_; }
  const std::shared_ptr<QZAnimationAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& indicator() const { return indicator_; }
  const std::shared_ptr<platform::ui::ProgressHud>& activityView() const { return activityView_; }
  // The page shown under tab 3 (whichever was built).
  std::shared_ptr<platform::ui::ViewController> pageAtIndex(int index) const;
  bool shouldShowContact() const;

  void friendButtonPress();
  void dmButtonPress();
  void clickedOnUserAvatar();
  void itemTapped(int index);
  void itemTappedBy(platform::ui::GestureRecognizer& recognizer);
  void loadUser();
  void checkFriendship();
  void createFriendship();
  void destoryFriendship();
  void loadTrendsCount();
  void clickedMenuAtIndexLoad(int index, bool load);
  void applyAttributes();
  void viewControllerWillDismiss() override;

  void viewDidLoad() override;
  // The platform calls this again when the screen returns from one pushed over it, so work meant
  // for the first appearance alone needs a remembered flag, not just a place in this method.
  void viewWillAppear(bool animated) override;

 protected:
  ProfileViewController() = default;

 private:
  // The cast is unchecked and relies on the object being a ProfileViewController, which holds for
  // any call made from inside this class.
  std::shared_ptr<ProfileViewController> self() {
    return std::static_pointer_cast<ProfileViewController>(sharedController());
  }
  // The result shares ownership with the controller: whoever keeps it keeps the whole screen
  // alive, not only the sender interface.
  std::shared_ptr<QZServiceActionSender> sender() { return std::static_pointer_cast<QZServiceActionSender>(self()); }
  void buildHeader();
  void buildPages();
  void handUserToPages();
  void refreshHeader();
  void refreshFriendButton();
  void stopIndicator();
  // The results arrive as std::any, so their type is known only at run time. A cast to the wrong
  // type throws, or gives null in the pointer form, so it needs a test before the content is used.
  void userDidLoad(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);
  void _handleFriendshipResponseWithResults(const std::shared_ptr<QZResponseWrapper>& response, const std::any& results);
  void showErrorOf(const std::shared_ptr<QZResponseWrapper>& response);
  void saveUser(const std::shared_ptr<QZUser>& user);

  std::shared_ptr<QZUser> user_;
  std::string userId_;
  std::optional<std::string> userName_;
  // Has no getter, unlike the user, the name and the id, so only the class's own code can read
  // these two flags. Both start false.
  struct {
    bool initWithUserName = false;
    bool initWithUserId = false;
  } viewFlags_;
  // Tab 2 is the default, "STATUSES" in kTabKeys.
  int segmentIndex_ = 2;
  bool ownInfo_ = false, following_ = false, isStartUserNetLoad_ = false, buttonsDropped_ = false;
  std::shared_ptr<NetworkUserController> friendController_, fanController_;
  std::shared_ptr<BlogViewController> blogController_;
  std::shared_ptr<QZABPersonDetailsViewController> detailController_;
  std::shared_ptr<QZTrendsViewController> trendsController_;
  // Indexed like kTabKeys. The entries start null, so a loop over them before the header is built
  // meets empty pointers.
  std::array<std::shared_ptr<QZProfileTabItem>, 4> tabItems_;
  std::shared_ptr<platform::ui::Label> currentTabItemInfoLabel_;
  std::shared_ptr<platform::ui::View> headerView_;
  std::shared_ptr<QZAnimationAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, departmentLabel_, jobTitleLabel_;
  std::shared_ptr<platform::ui::Button> friendButton_, dmButton_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<platform::ui::ProgressHud> activityView_;
};
