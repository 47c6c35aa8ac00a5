#pragma once
// The system's picker of one picture: from the photo library (a grid of the
// library's pictures), the saved-photos album, or the camera (the camera's
// current frame). A navigation controller, so callers may push onto it. The
// delegate hears the pick or the cancel and dismisses the picker itself.
#include "platform/core/Value.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

namespace platform::media {

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// The info keys, in the texts the system uses.
inline constexpr const char* kPickerMediaType = "UIImagePickerControllerMediaType";
inline constexpr const char* kPickerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* kPickerEditedImage = "UIImagePickerControllerEditedImage";
inline constexpr const char* kPickerReferenceURL = "UIImagePickerControllerReferenceURL";
inline constexpr const char* kPickerMediaURL = "UIImagePickerControllerMediaURL";
inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

// What a pick hands over: the texts under their keys in `info`, the pictures beside them.
struct PickerInfo {
  Value info = Value::object();
  std::shared_ptr<ui::Image> originalImage;
  std::shared_ptr<ui::Image> editedImage;

  std::string mediaType() const;
  // The picture under a picture key; nullptr for any other key.
  std::shared_ptr<ui::Image> imageForKey(const std::string& key) const;
};

class ImagePickerController;

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&, const PickerInfo&) {}
  // Without an answer the picker goes away by itself, as the system's does.
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ui::NavigationController {
 public:
  // The action name of the cancel item, which callers compare.
  static constexpr const char* kCancelAction = "cancelButtonClicked:";

  static std::shared_ptr<ImagePickerController> init();
  static bool isSourceTypeAvailable(ImagePickerSourceType type);

  ImagePickerSourceType sourceType() const { return source_; }
  void setSourceType(ImagePickerSourceType type);
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

  // The pictures the library source shows, oldest first.
  std::vector<std::shared_ptr<Asset>> listedAssets() const;

  // What a tap does.
  void pickAsset(const Asset& asset);
  void takePhoto();
  void cancelButtonClicked();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // One application-wide hook told when any picker appears or goes; an
  // empty one removes it. Main thread only.
  enum class Appearance { DidAppear, WillDisappear, DidDisappear };
  using AppearanceHook = std::function<void(ImagePickerController&, Appearance)>;
  static void setAppearanceHook(AppearanceHook hook);

  ImagePickerController();

 private:
  void finish(PickerInfo info);
  ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{kMediaTypeImage};
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace platform::media

namespace platform::testing {
void simulatePickAsset(media::ImagePickerController& picker, const media::Asset& asset);
// False without a camera or a frame.
bool simulateTakePhoto(media::ImagePickerController& picker);
void simulateCancel(media::ImagePickerController& picker);
}  // namespace platform::testing
