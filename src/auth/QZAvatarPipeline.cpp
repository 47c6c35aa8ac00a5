/*
 * Takes the user from the source sheet through the picker to one image, which goes to the owner's
 * callback either at once or after the optimiser has reduced it. The owner can then call
 * writeAvatarFiles to store it. avatarPath_ ties the file functions together: it is named once,
 * reused by each of them, and dropped when a new photo arrives or writing fails. The pending flag
 * is raised here but not lowered here, so the owner lowers it with
 * setHasAvatarCompressionTask(false) after a result; until then startPicking does nothing.
 */
#include "auth/QZAvatarPipeline.h"

#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "foundation/QZUtility.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/QZImageOptimizationTask.h"
#include "media/QZImageOptimizer.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {
constexpr const char* kAvatarPipelineTag = "QZAvatarPipeline";
}

std::string QZAvatarText(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }

std::shared_ptr<QZAvatarPipeline> QZAvatarPipeline::init(std::weak_ptr<platform::ui::ViewController> host,
                                                         std::function<std::optional<std::string>()> userId,
                                                         std::function<void(ImagePtr)> generated) {
  // The object must live in a shared_ptr, because the delegate hand-overs below call
  // shared_from_this(). The host is weak, so a host may own the pipeline, but the callbacks are
  // kept: one that captures its owner strongly would form a cycle.
  auto p = std::make_shared<QZAvatarPipeline>();
  p->host_ = std::move(host);
  p->userId_ = std::move(userId);
  p->generated_ = std::move(generated);
  return p;
}

void QZAvatarPipeline::startPicking() {
  if (hasAvatarCompressionTask_) return;
  auto host = host_.lock();
  if (!host) return;
  std::vector<std::string> buttons = {QZAvatarText(kAlbumsKey)};
  // Remembered for the click handler, since the button numbers depend on it: albums are 0 and the
  // camera is 1 if offered. Without a camera, index 1 is not the camera button and must be
  // ignored.
  cameraOffered_ = platform::media::ImagePickerController::isSourceTypeAvailable(platform::media::ImagePickerSourceType::Camera);
  if (cameraOffered_) buttons.push_back(QZAvatarText(kTakePhotoKey));
  actionSheet_ = platform::ui::ActionSheet::initWithTitle("", std::static_pointer_cast<platform::ui::ActionSheetDelegate>(shared_from_this()),
                                                          QZAvatarText(kCancelKey), std::nullopt, buttons);
  actionSheet_->showInView(host->view());
}

void QZAvatarPipeline::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  if (index == 0) presentImagePickerController(false);
  if (index == 1 && cameraOffered_) presentImagePickerController(true);
}

void QZAvatarPipeline::actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet&, int) {
  // The module draws in its own window, above the shell's.
  if (auto module = DIVadovOduZedorida::getAppDelegate())
    if (auto window = module->window()) window->makeKeyAndVisible();
}

void QZAvatarPipeline::presentImagePickerController(bool camera) {
  auto host = host_.lock();
  if (!host) return;
  auto picker = platform::media::ImagePickerController::init();
  // Editing is what can supply info.editedImage, which the finish handler prefers to the original.
  picker->setAllowsEditing(true);
  picker->setSourceType(camera ? platform::media::ImagePickerSourceType::Camera
                               : platform::media::ImagePickerSourceType::PhotoLibrary);
  picker->setDelegate(std::static_pointer_cast<platform::media::ImagePickerControllerDelegate>(shared_from_this()));
  auto presenter = host->navigationController() ? std::static_pointer_cast<platform::ui::ViewController>(host->navigationController()) : host;
  presenter->presentViewControllerAnimatedCompletion(picker, true, nullptr);
}

void QZAvatarPipeline::dismissPicker(platform::media::ImagePickerController& picker) {
  // The presenter was either the navigation controller or the host, so the picker is asked for it.
  // A picker with no presenter is left alone.
  if (auto presenter = picker.presentingViewController()) presenter->dismissViewControllerAnimatedCompletion(true, nullptr);
}

// The owner's callback is not called, and the current path and files stay as they were.
void QZAvatarPipeline::imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) {
  dismissPicker(picker);
}

void QZAvatarPipeline::imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController& picker,
                                                                          const platform::media::PickerInfo& info) {
  // The files must go before the path is reset, because clearCachedAvatars finds them through it.
  // This happens before the image is checked, so a pick without an image also removes the earlier
  // files.
  clearCachedAvatars();
  avatarPath_.reset();  // the next files get a new name
  ImagePtr image = info.editedImage ? info.editedImage : info.originalImage;
  if (!image) {
    dismissPicker(picker);
    return;
  }
  const auto size = image->size();
  // One side above the limit is enough: 240 x 240 is handed on as it is, while 241 x 100 goes to
  // the optimiser.
  if (size.width > kLargestSide || size.height > kLargestSide) {
    // Raised before the task is queued, so the flag already stands whenever the result comes in.
    hasAvatarCompressionTask_ = true;
    showBanner(QZAvatarText(kOptimizingKey));
    auto task = QZImageOptimizationTask::initWithDelegateImageImageSizeUserInfo(
        std::static_pointer_cast<QZImageOptimizationTaskDelegate>(shared_from_this()), image,
        QZImageSize::imageSize({static_cast<float>(kLargestSide), static_cast<float>(kLargestSide)}), {});
    task->setOptimizationType(kAvatarOptimizationType);
    QZImageOptimizer::sharedImageOptimizer()->addTask(task);
  } else if (generated_) {
    // The owner is told while the picker is still presented, which matters if its callback wants
    // to present something itself.
    generated_(image);
  }
  dismissPicker(picker);
}

// A dropped task is reported as a null image; otherwise the owner would wait for a result that
// does not come and would have no cue to lower the pending flag.
void QZAvatarPipeline::willDropImageOptimizationTask(const std::shared_ptr<QZImageOptimizationTask>&) {
  if (generated_) generated_(nullptr);
}

void QZAvatarPipeline::imageOptimizationTaskDidFinishedOptimizedImageWithInfo(
    const std::shared_ptr<QZImageOptimizationTask>&, const Info& info) {
  // Stays null when the key is missing or holds another type, as the pointer form of any_cast does
  // not throw. The stored type must be exactly ImagePtr.
  ImagePtr image;
  if (auto it = info.find(kImageKey); it != info.end())
    if (const auto* found = std::any_cast<ImagePtr>(&it->second)) image = *found;
  if (generated_) generated_(image);
}

std::optional<std::string> QZAvatarPipeline::avatarPath() {
  // Reusing the first name keeps both files together: a name built anew a second later would point
  // elsewhere.
  if (avatarPath_) return avatarPath_;
  const auto id = userId_ ? userId_() : std::nullopt;
  if (!id) return std::nullopt;
  const long long seconds = static_cast<long long>(std::floor(platform::Date::now().timeIntervalSince1970()));
  // For id "42" at 1700000000.9 seconds the name is "42_1700000000_avatar". The id is also checked
  // by itself, because an id of ".." is no longer a bare ".." once it is inside the name.
  const std::string name = platform::format(kNameFormat, {*id, seconds});
  // The id comes from the server: it must not lead out of the folder.
  if (!platform::path::isSafeComponent(name) || !platform::path::isSafeComponent(*id)) {
    platform::log::warning(kAvatarPipelineTag, "the user id cannot name a working file");
    return std::nullopt;
  }
  auto folder = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kTemporaryDirectory,
                                                                                  QZUtility::kCachesArea, true);
  if (!folder) return std::nullopt;
  avatarPath_ = platform::path::append(*folder, name);
  return avatarPath_;
}

std::optional<std::string> QZAvatarPipeline::tinyAvartarPath() {
  auto path = avatarPath();
  if (!path) return std::nullopt;
  return *path + kTinySuffix;
}

QZAvatarPipeline::ImagePtr QZAvatarPipeline::workingFileAvatar() const {
  if (!avatarPath_) return nullptr;
  // The tiny file comes first; if it is missing or cannot be read as an image, the full one is
  // tried. No path is named here, so the function can be const.
  for (const std::string& path : {*avatarPath_ + kTinySuffix, *avatarPath_})
    if (platform::FileManager::fileExistsAtPath(path))
      if (auto image = platform::ui::Image::imageWithContentsOfFile(path)) return image;
  return nullptr;
}

// Leaves avatarPath_ set, so a later write reuses the same name unless the caller resets it.
void QZAvatarPipeline::clearCachedAvatars() {
  if (!avatarPath_) return;
  for (const std::string& path : {*avatarPath_, *avatarPath_ + kTinySuffix})
    if (platform::FileManager::fileExistsAtPath(path)) (void)platform::FileManager::removeItemAtPath(path);
}

QZAvatarPipeline::ImagePtr QZAvatarPipeline::writeAvatarFiles(const ImagePtr& image) {
  // Dropping the path makes hasAvatarPath() false and gives the next attempt a fresh name.
  auto fail = [this]() -> ImagePtr {
    avatarPath_.reset();
    showBanner(QZAvatarText(kGenerateFailedKey));
    return nullptr;
  };
  if (!image) return fail();
  auto path = avatarPath();
  if (!path) return fail();
  ImagePtr shown = image;
  const auto d = QZImageSize::defaultUserAvatarSize()->size();
  const auto size = image->size();
  // An image within the default avatar size gets no tiny file and is returned itself. The same
  // holds when the cut fails.
  if (size.width > d.width || size.height > d.height) {
    if (auto tiny = UIImage_QZ_Utility::fastCropToSize(image, {d.width, d.height})) {
      shown = tiny;
      // A tiny file that cannot be written is only a missed shortcut.
      if (auto data = platform::ui::JPEGRepresentation(tiny, kJpegQuality)) (void)data->writeToFileAtomically(*path + kTinySuffix);
    }
  }
  // The uncut image goes into the main file, and unlike the tiny one its failure fails the whole
  // call.
  auto data = platform::ui::JPEGRepresentation(image, kJpegQuality);
  if (!data || !data->writeToFileAtomically(*path)) return fail();
  return shown;
}

void QZAvatarPipeline::showBanner(const std::string& text) const {
  if (text.empty()) return;
  auto host = host_.lock();
  // isViewLoaded() is asked first because view() would otherwise load the host's view just to show
  // a banner.
  std::shared_ptr<platform::ui::View> where = host && host->isViewLoaded() ? host->view()->window() : nullptr;
  if (!where) {
    if (auto module = DIVadovOduZedorida::getAppDelegate()) where = module->window();
  }
  QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(where, text, 0);
}
