// Pictures into the chat: the camera and the album picker, each picture
// fitted into 640 × 1096, compressed once (JPEG 0.5), cached under the
// message's picture addresses with a 90-point thumbnail and sent.
//
// The fitting and compressing run on the screen's picture queue, one
// picture after another, and each result comes back to main in that order,
// so the messages go out in the order the pictures were picked.
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/MessageParamDataModel.h"
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneManager.h"
#include "media/QZImagePickerController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"

#include <cmath>

namespace {

constexpr const char* kChatPictureTag = "JXChatViewController";
constexpr const char* kChatPictureQueue = "com.chat.picture.queue";
constexpr const char* kChatPictureContent = "[图片]";
constexpr const char* kChatPictureNoChangeNavigationItem = "NoChangeNavigationItemPosition";
constexpr double kChatPictureMaxWidth = 640;
constexpr double kChatPictureMaxHeight = 1096;
constexpr double kChatPictureThumbnail = 90;
constexpr double kChatPictureQuality = 0.5;

}  // namespace

std::shared_ptr<platform::ui::Image> JXChatViewController::scaleImageToScale(const std::shared_ptr<platform::ui::Image>& image,
                                                                           double scale) {
  if (!image) return nullptr;
  const platform::ui::Size s = image->size();
  const int w = std::max(1, static_cast<int>(std::lround(s.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(s.height * scale)));
  return image->scaledToPixelSize(w, h);
}

std::optional<JXChatViewController::PreparedPicture> JXChatViewController::preparePicture(
    const std::shared_ptr<platform::ui::Image>& image) {
  if (!image) return std::nullopt;
  // The smaller of the two ratios is used so that both sides fit. A picture of 3000 × 4000 scales
  // by 640 / 3000 to 640 × 853, and its thumbnail becomes 68 × 90. A smaller picture is not
  // enlarged, but it is still compressed.
  std::shared_ptr<platform::ui::Image> fitted = image;
  const platform::ui::Size s = image->size();
  if (s.width > kChatPictureMaxWidth || s.height > kChatPictureMaxHeight)
    fitted = scaleImageToScale(image, std::min(kChatPictureMaxWidth / s.width, kChatPictureMaxHeight / s.height));
  auto jpeg = platform::ui::JPEGRepresentation(fitted, kChatPictureQuality);
  if (!jpeg) return std::nullopt;
  PreparedPicture picture;
  picture.bytes = jpeg->length();
  // What is shown and sent is the compressed picture itself.
  picture.image = platform::ui::Image::imageWithData(*jpeg);
  // Compressed data that cannot be read back counts as a failure, the same as a failed
  // compression.
  if (!picture.image) return std::nullopt;
  const platform::ui::Size f = picture.image->size();
  // A picture already within 90 points on both sides serves as its own thumbnail.
  picture.thumbnail = picture.image;
  if (f.width > kChatPictureThumbnail || f.height > kChatPictureThumbnail)
    picture.thumbnail =
        scaleImageToScale(picture.image, std::min(kChatPictureThumbnail / f.width, kChatPictureThumbnail / f.height));
  return picture;
}

void JXChatViewController::sendPreparedPicture(const PreparedPicture& picture, const std::string& libUrl) {
  auto record = ownRecordWithTypeContent(RecordDataModel::kPicture, kChatPictureContent);
  // For a picture the message length is the size of the JPEG in bytes.
  record->setMsgLen(static_cast<int>(picture.bytes));
  // A photo of the library names its asset.
  const auto query = translateURLParamToDictionary(libUrl);
  // Both id and ext must be present; with only one of them, or an empty libUrl, the message goes
  // out without the asset parameter.
  if (auto id = query.find("id"), ext = query.find("ext"); id != query.end() && ext != query.end()) {
    auto asset = MessageShareTextOrImageDataModel::init();
    asset->setName(id->second);
    asset->setExt(ext->second);
    auto param = MessageParamDataModel::init();
    param->setType(RecordDataModel::kPicture);
    param->setParamObject(asset);
    record->setParam(param);
  }
  // The record is listed before it is sent because the send path takes it out again if the store
  // refuses a new message.
  recordsList_.push_back(record);
  const PictureKeys keys = pictureKeysOfRecord(*record);
  auto cache = PixvaneManager::sharedManager()->imageCache();
  if (keys.thumbnail) cache->storeImageForKey(picture.thumbnail, *keys.thumbnail);
  // This must come before the send: payloadOfRecord() reads the picture's bytes from the cache
  // under this key, and sendWithRecordImage() does not use the image it is handed.
  if (keys.screen) cache->storeImageForKey(picture.image, *keys.screen);
  sendWithRecordImage(record, picture.image);
}

void JXChatViewController::handleImageSavedPhotosAlbum(const std::shared_ptr<platform::ui::Image>& image, bool save) {
  handleImageSavedPhotosAlbumWithLibUrl(image, save, std::string());
}

void JXChatViewController::handleImageSavedPhotosAlbumWithLibUrl(const std::shared_ptr<platform::ui::Image>& image,
                                                                 bool save, const std::string& libUrl) {
  // A missing image is dropped here, before the counter goes up.
  if (!image) return;
  // Created with the first picture and reused, since the order of the messages depends on all
  // pictures passing through the same serial queue.
  if (!pictureQueue_) pictureQueue_ = platform::dispatch::serialQueue(kChatPictureQueue);
  // The screen is held weakly, so pictures still in work do not keep a closed chat alive; their
  // results are then discarded.
  std::weak_ptr<JXChatViewController> weak = self();
  ++picturesPending_;
  pictureQueue_->async([weak, image, save, libUrl] {
    auto picture = preparePicture(image);
    // The album receives the compressed copy, not the original. Writing it on another queue keeps
    // it from delaying the next picture, and a failed write is only logged and does not stop the
    // message.
    if (picture && save)
      platform::dispatch::globalQueue().async([shown = picture->image] {
        platform::media::PhotoLibrary::shared()->writeImageToSavedPhotosAlbum(
            shown, [](std::optional<std::string>, std::optional<platform::Error> error) {
              if (error) platform::log::warning(kChatPictureTag, "the photo could not be saved to the album");
            });
      });
    platform::dispatch::mainQueue().async([weak, picture = std::move(picture), libUrl] {
      auto chat = weak.lock();
      if (!chat) return;
      // The counter goes down whether or not the compression worked, so a failed picture does not
      // stay counted as pending.
      --chat->picturesPending_;
      if (picture) chat->sendPreparedPicture(*picture, libUrl);
      else platform::log::error(kChatPictureTag, "a picked picture could not be compressed");
    });
  });
}

void JXChatViewController::handleImages(const std::vector<platform::media::PickerInfo>& items) {
  // These pictures came from the album, so they are not saved to it again.
  for (const auto& item : items) handleImageSavedPhotosAlbum(item.imageForKey(platform::media::kPickerOriginalImage), false);
}

// Flag 0 opens the camera and any other value the album picker.
void JXChatViewController::toImagePicker(int flag) {
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, kChatPictureNoChangeNavigationItem);
  if (flag == 0) {
    auto picker = platform::media::ImagePickerController::init();
    picker->setSourceType(platform::media::ImagePickerSourceType::Camera);
    // The two pickers have separate delegate interfaces with equally named methods, so the cast
    // states which one is meant.
    picker->setDelegate(std::static_pointer_cast<platform::media::ImagePickerControllerDelegate>(self()));
    presentViewControllerAnimatedCompletion(picker, true, nullptr);
    return;
  }
  auto picker = QZImagePickerController::init();
  picker->setMinimumNumberOfSelection(1);
  picker->setMaximumNumberOfSelection(kMaxPickedPictures);
  picker->setLimitsMinimumNumberOfSelection(true);
  picker->setLimitsMaximumNumberOfSelection(true);
  picker->setDelegate(std::static_pointer_cast<QZImagePickerControllerDelegate>(self()));
  presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(picker), true, nullptr);
}

void JXChatViewController::photoBtnClick() {
  hideViewLastPhoto();
  toImagePicker(1);
}
void JXChatViewController::cameraBtnClick() {
  hideViewLastPhoto();
  toImagePicker(0);
}

void JXChatViewController::finishPicking(const std::function<void()>& handle) {
  // A second finish report is ignored until the picker has gone, so one pick cannot send its
  // pictures twice. The pictures are handed over first and the flag is released by the dismissal.
  if (isSendingImage_) return;
  isSendingImage_ = true;
  handle();
  // Capturing this is sound here because dismissPickerThen() runs the function only after locking
  // its weak reference to the screen.
  dismissPickerThen([this] { isSendingImage_ = false; });
}

void JXChatViewController::dismissPickerThen(std::function<void()> done) {
  std::weak_ptr<JXChatViewController> weak = self();
  auto finished = [weak, done] {
    if (auto chat = weak.lock()) done();
  };
  // With no picker on screen there is nothing to dismiss, so the follow-up runs at once.
  if (!presentedViewController()) {
    finished();
    return;
  }
  // A pick during the picker's own arrival waits for it to settle, else the
  // dismissal would be refused and the screen would stay busy.
  if (isTransitioning()) {
    // Tries again every 0.05 seconds until the transition is over, and stops if the screen has
    // been released.
    platform::dispatch::mainQueue().after(0.05, [weak, done] {
      if (auto chat = weak.lock()) chat->dismissPickerThen(done);
    });
    return;
  }
  dismissViewControllerAnimatedCompletion(true, finished);
}

void JXChatViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController&,
                                                                           const platform::media::PickerInfo& info) {
  // Media other than an image is not sent, but the picker is still dismissed. A camera shot is
  // also saved to the album, hence the true.
  finishPicking([this, info] {
    if (info.mediaType() == platform::media::kMediaTypeImage)
      handleImageSavedPhotosAlbum(info.imageForKey(platform::media::kPickerOriginalImage), true);
  });
}

void JXChatViewController::imagePickerControllerDidCancel(platform::media::ImagePickerController&) {
  // Cancelling does not touch isSendingImage_, as only finishPicking() sets it.
  dismissPickerThen([] {});
}

void JXChatViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    QZImagePickerController&, const std::vector<platform::media::PickerInfo>& info) {
  finishPicking([this, info] { handleImages(info); });
}

void JXChatViewController::imagePickerControllerDidCancel(QZImagePickerController&) {
  dismissPickerThen([] {});
}
