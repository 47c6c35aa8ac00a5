/*
 * Declares the editor as its own table data source, table delegate, alert delegate and receiver of
 * the name input. Pending changes live in two places, the name in username_ and the picture in the
 * pipeline, and doSave reads both. The user is to be set before the view is shown, since the rows
 * read it while they are built. Saving, counting and closing share the counters and flags at the
 * end of the class.
 */
#pragma once
// The signed-in user's two-row editor ("EDIT_USER_PROFILE"): the avatar and
// the user name. Changes are collected and sent together by "SAVE"; the
// editor closes when every answer of the save carried a user, asks before
// dropping unsaved changes, and deletes its working files when it goes.
//
// Counters of a save: requestsCount_ requests sent, finishedCount_ still
// without an answer, validResponsesCount_ answered with a user. Rows ignore
// taps while finishedCount_ is above zero (the save's requests are in
// flight), and only then.
#include "auth/QZAvatarPipeline.h"
#include "auth/QZSingleInputViewController.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZUserProfileEditViewController : public platform::ui::ViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::AlertViewDelegate,
                                        public QZSingleInputBaseController {
 public:
  using ImagePtr = QZAvatarPipeline::ImagePtr;
  static constexpr const char* kTitleKey = "EDIT_USER_PROFILE";
  static constexpr const char* kSaveKey = "SAVE";
  static constexpr const char* kUploadImageKey = "UPLOAD_USER_PROFILE_IMAGE";
  static constexpr const char* kUsernameKey = "USERNAME";
  static constexpr const char* kUpdatingKey = "UPDATING_USER_PROFILE";
  static constexpr const char* kDoneKey = "UPDATE_USER_PROFILE_DONE";
  static constexpr const char* kAvatarFailedKey = "UPDATE_USER_AVATAR_DID_FAIL";
  static constexpr const char* kUsernameFailedKey = "UPDATE_USER_USERNAME_DID_FAIL";
  static constexpr const char* kPromptTitleKey = "PROMPT_TITLE";
  static constexpr const char* kDiscardKey = "ASK_DISCARD_PROFILE_CHANGES";
  static constexpr const char* kProfileAction = "/account/:updateProfile";
  static constexpr const char* kImageAction = "/account/:updateProfileImage";
  static constexpr const char* kAvatarModifiedNotification = "qz_user_avatar_modified";
  static constexpr const char* kNameModifiedNotification = "qz_user_name_modified";
  static constexpr double kRowHeight = 59;

  // Creates the editor together with its pipeline. The other methods use pipeline_ without a null
  // check, so an editor has to come from here.
  static std::shared_ptr<QZUserProfileEditViewController> init();
  ~QZUserProfileEditViewController() override;

  const std::shared_ptr<QZUser>& user() const { return user_; }
  // Only stores the user. Rows already built keep their text and avatar, and a typed name still
  // takes precedence over the new user's screen name.
  void setUser(const std::shared_ptr<QZUser>& user) { user_ = user; }
  const std::optional<std::string>& username() const { return username_; }
  std::string displayUsername() const;
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<QZAvatarPipeline>& pipeline() const { return pipeline_; }
  unsigned requestsCount() const { return requestsCount_; }
  unsigned finishedCount() const { return finishedCount_; }
  bool hasUnsaveChanges() const { return hasUnsaveChanges_; }
  // False also while there is no save item, as before viewDidLoad.
  bool saveButtonEnabled() const;

  // The pipeline's operations, with `user` in place of the current user.
  void presentImagePickerController(bool camera) { pipeline_->presentImagePickerController(camera); }
  // Called by the pipeline with the finished picture; writes the working files and marks the
  // change as unsaved.
  void didGenerateUserAvatar(const ImagePtr& image);
  std::optional<std::string> avatarPath() { return pipeline_->avatarPath(); }
  void setAvatarPath(const std::optional<std::string>& path) { pipeline_->setAvatarPath(path); }
  std::optional<std::string> tinyAvartarPath() { return pipeline_->tinyAvartarPath(); }
  ImagePtr getTinyAvatar();
  void clearCachedAvatars() { pipeline_->clearCachedAvatars(); }
  // No text means no banner, and a banner already on screen is left alone.
  void showUpdateProfileProgressInfo(const std::optional<std::string>& text);
  void updateUserAvatarProfile();
  void updateUsernameProfile();
  // Books one answer of a save, where a null user means failure and message is the text shown for
  // it. The caller raises validResponsesCount_ itself.
  void _handleResponseUserMessage(const std::shared_ptr<QZUser>& user, const std::string& message);

  void doSave();
  void doCancel();
  void setSaveButtonEnabled(bool enabled);
  void updateSaveState();
  void dismissUserProfileEditViewController();
  // Call after the answer has been counted, since it compares validResponsesCount_ with
  // requestsCount_.
  void dismissProfileViewControllerIfNeed();
  void updateUsername(const std::string& name) override;

  void viewDidLoad() override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 protected:
  // Protected so that creation goes through init, which also wires the pipeline.
  QZUserProfileEditViewController() = default;

 private:
  // Returns an owning pointer, so a block that captures it keeps the editor alive. Blocks stored
  // by the editor's own members should capture a weak copy instead.
  std::shared_ptr<QZUserProfileEditViewController> self() {
    return std::static_pointer_cast<QZUserProfileEditViewController>(sharedController());
  }
  std::shared_ptr<QZUser> user_;
  // The typed name not yet answered by a save; empty means no change, which differs from a typed
  // empty string.
  std::optional<std::string> username_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<QZAvatarPipeline> pipeline_;
  // Null until viewDidLoad finds it among the bar items.
  std::shared_ptr<platform::ui::BarButtonItem> saveItem_;
  unsigned requestsCount_ = 0, finishedCount_ = 0, validResponsesCount_ = 0;
  // hasUnsaveChanges_ decides whether cancelling asks first; didDismiss_ is set at the first
  // dismissal and is not reset.
  bool hasUnsaveChanges_ = false, didDismiss_ = false;
};
