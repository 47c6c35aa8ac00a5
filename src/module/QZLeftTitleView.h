#pragma once
// A second header for the left menu, with a search button, a settings
// button, a large avatar, the user's screen name and e-mail. Nothing in the
// module builds it; it is kept for a host that wants this header.
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

class QZLeftTitleView;
class QZUser;

class QZLetfTitleViewDelegate {
 public:
  virtual ~QZLetfTitleViewDelegate() = default;
  virtual void leftTitleViewSearchButtonClicked(QZLeftTitleView& view, platform::ui::Button& button) = 0;
  virtual void leftTitleViewSettingButtonClicked(QZLeftTitleView& view, platform::ui::Button& button) = 0;
  virtual void leftTitleViewAvatarViewClicked(QZLeftTitleView& view, platform::ui::View* avatar) = 0;
};

class QZLeftTitleView : public platform::ui::View {
 public:
  static constexpr int kSearchTag = 100, kSettingTag = 101, kAvatarTag = 102, kNameTag = 103, kEmailTag = 104,
                       kInfoTag = 105;
  static constexpr const char* kSearchImageName = "search_normal_v3.png";
  static constexpr const char* kSearchPressedImageName = "search_pressed_v3.png";
  static constexpr const char* kSettingImageName = "setting_normal_v3.png";
  static constexpr const char* kSettingPressedImageName = "setting_pressed_v3.png";
  static constexpr const char* kAvatarPlaceholderImageName = "user_avatar_placeholder_v3.png";
  static constexpr const char* kInvitationImageName = "left_invitation_bg_v3.png";
  static constexpr const char* kNoInvitationImageName = "left_invitation_none_v3.png";
  // Sets the width of the e-mail line, whatever the address.
  static constexpr const char* kSampleEmail = "someone.somebody@company.example.com";

  static std::shared_ptr<QZLeftTitleView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<QZUser>& user() const { return user_; }
  void setUser(const std::shared_ptr<QZUser>& user);
  // Makes the missing parts and refreshes what they show.
  void setup();
  void setInfoCount(int count);
  void btnPressed(platform::ui::Control& button);
  void tapAvatarView();
  void layoutSubviews() override;

  std::shared_ptr<platform::ui::View> avatarView() { return viewWithTag(kAvatarTag); }
  void setDelegate(std::weak_ptr<QZLetfTitleViewDelegate> d) { delegate_ = std::move(d); }

 private:
  std::shared_ptr<QZUser> user_;
  std::weak_ptr<QZLetfTitleViewDelegate> delegate_;
};
