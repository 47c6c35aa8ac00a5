#pragma once
// The header of the left menu: the signed-in user's avatar and name, the
// current company, a badge with the other companies' unread count and the
// drop arrow that folds and unfolds the company list. While tips are on
// (two or more companies) a cascade of three small arrows flashes beside
// the drop arrow, pointing the way the next tap goes.
//
// Arrow states: `type` 1 (down, list folded) and 0 (up, list unfolded).
// `actionButtonClicked` flips it; `resetActionButtonRotate` forces 1 and
// `showListActionButtonRotate` forces 0 (only from 1). Each change stops
// the cascade that was flashing and turns the arrow over 0.3 s; at the end
// of the turn the cascade of the new direction starts when tips are on.
// Going to the background marks a running cascade, so that coming back
// starts it again. Main thread.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <array>
#include <memory>

class QZAnimationAvatarView;
class QZBadgeIndicatorView;
class QZLeftMenuTitleView;
namespace platform {
struct Notification;
}

class QZLeftMenuTitleViewDelegate {
 public:
  virtual ~QZLeftMenuTitleViewDelegate() = default;
  virtual void leftMenuTitleViewActionButtonClicked(QZLeftMenuTitleView& /*header*/, platform::ui::Button& /*button*/) {}
  virtual void leftMenuTitleViewShowProfile(QZLeftMenuTitleView& /*header*/, platform::ui::View* /*avatar*/) {}
};

class QZLeftMenuTitleView : public platform::ui::View {
 public:
  static constexpr const char* kAvatarPlaceholderImageName = "user_avatar_placeholder_v3.png";
  static constexpr const char* kDropImageName = "menu_btn_drop_normal.png";
  static constexpr const char* kDropPressedImageName = "menu_btn_drop_press.png";
  static constexpr const char* kSeparatorImageName = "menu_img_line.png";
  static constexpr const char* kFlashAnimationKey = "flash";
  static constexpr const char* kUserAvatarModifiedNotification = "qz_user_avatar_modified";
  static constexpr unsigned kTypeUnfolded = 0, kTypeFolded = 1;
  using Layers = std::array<std::shared_ptr<platform::ui::Layer>, 3>;

  static std::shared_ptr<QZLeftMenuTitleView> initWithFrame(const platform::ui::Rect& frame);
  ~QZLeftMenuTitleView() override;

  void setupViews();
  // Name, avatar and company as they are now.
  void userInfoUpdate();
  // The top-left button's count ("count" in the user information, 0 without).
  void unreadCount(const platform::Notification& notification);
  void updateDraft(int count);
  void setBadgeViewHidden(bool hidden);

  void actionButtonClicked(platform::ui::Control& button);
  void communityTapped();
  void resetActionButtonRotate();
  void showListActionButtonRotate();
  void rotateArrow(double angle);
  void showProfile();

  void startTipAnimation();
  void stopTipAnimation();
  void willEnterForeground();
  void didEnterBackground();

  void layoutSubviews() override;

  unsigned type() const { return type_; }
  void setType(unsigned t) { type_ = t; }
  bool shouldShowTipAnimation() const { return shouldShowTipAnimation_; }
  void setShouldShowTipAnimation(bool s) { shouldShowTipAnimation_ = s; }
  bool isAnimatingWhenEnterBackground() const { return isAnimatingWhenEnterBackground_; }
  void setDelegate(std::weak_ptr<QZLeftMenuTitleViewDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<QZAnimationAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& currentCommunityLabel() const { return currentCommunityLabel_; }
  const std::shared_ptr<QZBadgeIndicatorView>& badgeImageView() const { return badgeImageView_; }
  const std::shared_ptr<QZBadgeIndicatorView>& draftBadgeImageView() const { return draftBadgeImageView_; }
  const std::shared_ptr<platform::ui::Button>& actionButton() const { return actionButton_; }
  const Layers& animationLayers() const { return animationLayers_; }
  const Layers& upAnimationLayers() const { return upAnimationLayers_; }
  const std::shared_ptr<platform::ui::ImageView>& separatorView() const { return separatorView_; }
  const std::shared_ptr<platform::ui::View>& tapMaskView() const { return tapMaskView_; }

 private:
  void changeType(unsigned type, double angle);

  std::weak_ptr<QZLeftMenuTitleViewDelegate> delegate_;
  unsigned type_ = kTypeFolded;
  bool shouldShowTipAnimation_ = false;
  bool isAnimatingWhenEnterBackground_ = false;
  std::shared_ptr<QZAnimationAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Label> currentCommunityLabel_;
  std::shared_ptr<QZBadgeIndicatorView> badgeImageView_;
  std::shared_ptr<QZBadgeIndicatorView> draftBadgeImageView_;
  std::shared_ptr<platform::ui::Button> actionButton_;
  Layers animationLayers_;
  Layers upAnimationLayers_;
  std::shared_ptr<platform::ui::ImageView> separatorView_;
  std::shared_ptr<platform::ui::View> tapMaskView_;
};
