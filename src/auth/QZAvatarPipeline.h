#pragma once
// The avatar pipeline the avatar screen and the profile editor share: the
// source sheet, the picker, the reduction of large photos on the
// optimiser's worker, and the two JPEG working files in the module's
// temporary folder ("<userId>_<seconds>_avatar" and the same with "_tiny").
// The owner is told each generated image (nothing when it failed) and
// decides what happens next.
//
// States: idle --pick (not while reducing)--> sheet --source--> picker
//   picker --photo above 240 x 240--> reducing --optimiser--> told
//   picker --other photo--> told;  picker --cancel / no photo--> idle
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "media/QZImageOptimizationTaskDelegate.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZAvatarPipeline : public std::enable_shared_from_this<QZAvatarPipeline>,
                         public platform::ui::ActionSheetDelegate,
                         public platform::media::ImagePickerControllerDelegate,
                         public QZImageOptimizationTaskDelegate {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  static constexpr double kLargestSide = 240;
  static constexpr double kJpegQuality = 0.75;
  static constexpr unsigned kAvatarOptimizationType = 6;
  static constexpr unsigned kTemporaryDirectory = 110;
  static constexpr const char* kNameFormat = "%@_%d_avatar";
  static constexpr const char* kTinySuffix = "_tiny";
  static constexpr const char* kOptimizingKey = "OPTIMIZING";
  static constexpr const char* kGenerateFailedKey = "GENERATE_AVATAR_DID_FAIL";
  static constexpr const char* kAlbumsKey = "PHOTO_ALBUMS";
  static constexpr const char* kTakePhotoKey = "TAKE_PHOTO";
  static constexpr const char* kCancelKey = "CANCEL";

  // The files are named with the id `userId` gives at the time.
  static std::shared_ptr<QZAvatarPipeline> init(std::weak_ptr<platform::ui::ViewController> host,
                                                std::function<std::optional<std::string>()> userId,
                                                std::function<void(ImagePtr)> generated);

  bool hasAvatarCompressionTask() const { return hasAvatarCompressionTask_; }
  void setHasAvatarCompressionTask(bool pending) { hasAvatarCompressionTask_ = pending; }
  const std::shared_ptr<platform::ui::ActionSheet>& actionSheet() const { return actionSheet_; }

  // The sheet of sources; nothing while a reduction is pending.
  void startPicking();
  void presentImagePickerController(bool camera);
  // The working file's path, named on first use; nothing when the folder is
  // missing or the user's id cannot be part of a file name.
  std::optional<std::string> avatarPath();
  void setAvatarPath(const std::optional<std::string>& path) { avatarPath_ = path; }
  std::optional<std::string> tinyAvartarPath();
  // The tiny file's image, else the avatar file's; nothing without a path.
  ImagePtr workingFileAvatar() const;
  bool hasAvatarPath() const { return avatarPath_.has_value(); }
  void clearCachedAvatars();
  // Writes the two files for an image; the image to show (the cut one when a
  // tiny file was cut), or nothing when it failed (the path is then cleared).
  ImagePtr writeAvatarFiles(const ImagePtr& image);
  // The shared banner in the host's window; nothing for an empty text.
  void showBanner(const std::string& text) const;

  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController& picker,
                                                          const platform::media::PickerInfo& info) override;
  void imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) override;
  void willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>& task) override;
  void imageOptimizationTaskDidFinishedOptimizedImageWithInfo(const std::shared_ptr<QZImageOptimizationTask>& task,
                                                              const Info& info) override;

 private:
  void dismissPicker(platform::media::ImagePickerController& picker);
  std::weak_ptr<platform::ui::ViewController> host_;
  std::function<std::optional<std::string>()> userId_;
  std::function<void(ImagePtr)> generated_;
  std::optional<std::string> avatarPath_;
  bool hasAvatarCompressionTask_ = false;
  bool cameraOffered_ = false;
  std::shared_ptr<platform::ui::ActionSheet> actionSheet_;
};

// The bundle's text of a key.
std::string QZAvatarText(const std::string& key);
