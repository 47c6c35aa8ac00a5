#pragma once
// The head of the person detail: the round avatar with its badges and the
// name over the background picture, then the favourite star and "发消息"
// (not for oneself); a public account gets a short head with the avatar at
// the left and no buttons.
#include "contacts/JXPersonHeaderImageView.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class JXPersonDetailHeaderView;

class JXPersonDetailHeaderViewDelegate {
 public:
  virtual ~JXPersonDetailHeaderViewDelegate() = default;
  virtual void personDetailHeaderViewSendMessageButtonPressed(JXPersonDetailHeaderView&) {}
  virtual void personDetailHeaderViewFavoritedButtonPressed(JXPersonDetailHeaderView&) {}
  // The person's statuses.
  virtual void personDetailHeaderViewStatusesButtonPressed(JXPersonDetailHeaderView&) {}
};

class JXPersonDetailHeaderView : public platform::ui::View {
 public:
  static constexpr const char* kSendMessageTitle = "发消息";
  static constexpr const char* kStatusesTitle = "微博";
  // The statuses row's title, from the band's left edge as the rows below it.
  static constexpr double kStatusesTitleInset = 15;
  static constexpr const char* kFavouriteImage = "user_btn_collect_down.png";
  static constexpr const char* kNotFavouriteImage = "user_btn_collect_normal.png";
  static constexpr const char* kGreenImage = "user_btn_green_normal.png";
  static constexpr const char* kGreenPressedImage = "user_btn_green_press.png";
  static constexpr double kPublicHeight = 114;
  static constexpr double kPersonHeight = 303;
  static constexpr double kPersonBackgroundHeight = 255;
  static constexpr double kAvatarSize = 80;

  static std::shared_ptr<JXPersonDetailHeaderView> initWithPersonWithpublic(const std::shared_ptr<PersonDataModel>& person,
                                                                            bool isPublic);

  bool isPublic() const { return isPublic_; }
  const std::shared_ptr<PersonDataModel>& person() const { return person_; }
  void setPerson(const std::shared_ptr<PersonDataModel>& person);
  std::shared_ptr<JXPersonDetailHeaderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXPersonDetailHeaderViewDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<JXPersonHeaderImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Button>& favoritedButton() const { return favoritedButton_; }
  const std::shared_ptr<platform::ui::Button>& sendMessageButton() const { return sendMessageButton_; }
  // In the band under the background; person mode only.
  const std::shared_ptr<platform::ui::Button>& statusesButton() const { return statusesButton_; }
  // The background picture, which carries the avatar, the name and the buttons.
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return background_; }

  void layoutSubviews() override;

 private:
  void build();
  bool isPublic_ = false;
  std::shared_ptr<PersonDataModel> person_;
  std::weak_ptr<JXPersonDetailHeaderViewDelegate> delegate_;
  std::shared_ptr<platform::ui::ImageView> background_;
  std::shared_ptr<JXPersonHeaderImageView> headerImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Button> favoritedButton_, sendMessageButton_, statusesButton_;
};
