#pragma once
// The screen where the signed-in user replaces the avatar ("头像"): the
// current avatar, the screen name and "上传照片". A picked photo is reduced
// when large, written to two working files and uploaded at once; the
// server's record becomes the current user, the small avatar goes into the
// cache and the left menu is told, even when the screen was left before
// the answer came. Reached from the "personalsetting" chat link.
#include "auth/QZAvatarPipeline.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZAvatarSettingViewController : public platform::ui::ViewController {
 public:
  using ImagePtr = QZAvatarPipeline::ImagePtr;
  static constexpr const char* kTitle = "头像";
  static constexpr const char* kUploadTitle = "上传照片";
  static constexpr const char* kUpdateAction = "/account/:updateProfileImage";
  static constexpr const char* kUpdatingKey = "UPDATING_USER_PROFILE";
  static constexpr const char* kUpdateFailedKey = "UPDATE_USER_AVATAR_DID_FAIL";
  static constexpr const char* kAvatarModifiedNotification = "qz_user_avatar_modified";

  static std::shared_ptr<QZAvatarSettingViewController> init();
  void viewDidLoad() override;

  void uploadAvatar();
  void presentImagePickerController(bool camera) { pipeline_->presentImagePickerController(camera); }
  void didGenerateUserAvatar(const ImagePtr& image);
  std::optional<std::string> avatarPath() { return pipeline_->avatarPath(); }
  void setAvatarPath(const std::optional<std::string>& path) { pipeline_->setAvatarPath(path); }
  std::optional<std::string> tinyAvartarPath() { return pipeline_->tinyAvartarPath(); }
  ImagePtr getTinyAvatar();
  void clearCachedAvatars() { pipeline_->clearCachedAvatars(); }
  void showUpdateProfileProgressInfo(const std::optional<std::string>& text);
  void updateUserAvatarProfile();
  // The record becomes the current user; without one the banner says `message`.
  void _handleResponseUserMessage(const std::shared_ptr<QZUser>& user, const std::string& message);

  const std::shared_ptr<QZAvatarPipeline>& pipeline() const { return pipeline_; }
  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Button>& uploadAvatarButton() const { return uploadAvatarButton_; }
  const ImagePtr& generatedImage() const { return generatedImage_; }
  const std::shared_ptr<QZUser>& currentUser() const { return currentUser_; }

 protected:
  QZAvatarSettingViewController() = default;

 private:
  std::shared_ptr<QZAvatarSettingViewController> self() {
    return std::static_pointer_cast<QZAvatarSettingViewController>(sharedController());
  }
  void avatarDidUpdate(const std::shared_ptr<QZUser>& user);

  std::shared_ptr<QZAvatarPipeline> pipeline_;
  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Button> uploadAvatarButton_;
  ImagePtr generatedImage_;
  std::shared_ptr<QZUser> currentUser_;
};
