/*
 * Builds the picker's two kinds of first screen, a grid of library pictures and a live camera
 * view, and turns a tap on either into one delegate call. setSourceType chooses the screen and
 * makes it the sole one in the navigation stack. Both screens hold the picker weakly and call back
 * into pickAsset, takePhoto or cancelButtonClicked. The first two fill a PickerInfo and pass it
 * through finish to the delegate, which does the dismissing; a cancel dismisses the picker here
 * when no delegate handles it. Appearance changes also go to one hook shared by the pickers of the
 * whole process.
 */
#include "platform/media/ImagePickerController.h"

#include "platform/media/AlbumPickerController.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Timer.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace platform::media {
namespace {

constexpr const char* kImagePickerTag = "ImagePickerController";
constexpr double kImagePickerCell = 79;
constexpr double kImagePickerGap = 1;

// The grid of the library's pictures: one button per picture.
class ImagePickerGridController : public ui::ViewController {
 public:
  explicit ImagePickerGridController(std::weak_ptr<ImagePickerController> picker) : picker_(std::move(picker)) {
    // The grid starts under the bar, not behind it and the status bar.
    setEdgesForExtendedLayout(ui::kRectEdgeNone);
  }

  // Lays out the grid once, when the view loads, from the pictures listed at that moment; a
  // picture added later does not appear until setSourceType builds a new grid. If the picker is
  // already gone the view stays empty.
  void viewDidLoad() override {
    ui::ViewController::viewDidLoad();
    auto picker = picker_.lock();
    if (!picker) return;
    auto grid = ui::ScrollView::initWithFrame(view()->bounds());
    grid->setBackgroundColor(ui::Color::whiteColor());
    grid->setClipsToBounds(true);
    view()->addSubview(grid);
    const auto assets = picker->listedAssets();
    const double width = view()->bounds().size.width;
    // A cell takes 79 points and a 1 point gap, so a width of 320 gives 320 / 80 = 4 columns. The
    // lower bound of 1 keeps the divisions by columns below from dividing by zero in a narrow
    // view.
    const int columns = std::max(1, static_cast<int>(width / (kImagePickerCell + kImagePickerGap)));
    for (size_t i = 0; i < assets.size(); ++i) {
      // With 4 columns, picture 5 falls in column 1 of row 1, at x = 80 and y = 80.
      const double x = (i % columns) * (kImagePickerCell + kImagePickerGap);
      const double y = (i / columns) * (kImagePickerCell + kImagePickerGap);
      auto cell = ui::Button::buttonWithType(ui::ButtonType::Custom);
      cell->setFrame({x, y, kImagePickerCell, kImagePickerCell});
      cell->setImageForState(assets[i]->thumbnail(), ui::kControlStateNormal);
      // A picture fills its square and ends at its edge, larger ones too.
      cell->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
      cell->setClipsToBounds(true);
      // The cell's action must not own the picker: the picker holds this grid in its stack, and a
      // strong capture would close a cycle that keeps both alive. The asset is captured strongly,
      // so it outlives the local list.
      std::weak_ptr<ImagePickerController> weak = picker_;
      auto asset = assets[i];
      cell->addActionForControlEvents(
          picker, [weak, asset](ui::Control&) {
            if (auto p = weak.lock()) p->pickAsset(*asset);
          },
          ui::kControlEventTouchUpInside, "pickAsset:");
      grid->addSubview(cell);
    }
    // Rounds up, so a part-filled last row can still be scrolled to: 9 pictures in 4 columns give
    // (9 + 3) / 4 = 3 rows, 240 points high. An empty library gives 0 rows.
    const size_t rows = (assets.size() + columns - 1) / columns;
    grid->setContentSize({width, rows * (kImagePickerCell + kImagePickerGap)});
    // The grid is the picker's first screen: its way out is 取消, on the
    // right as the system's picker has it, which the caller hears as a cancel.
    auto cancel = ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::Cancel);
    std::weak_ptr<ImagePickerController> weak = picker_;
    cancel->setAction([weak] {
      if (auto p = weak.lock()) p->cancelButtonClicked();
    }, ImagePickerController::kCancelAction);
    navigationItem()->setRightBarButtonItem(cancel);
  }

 private:
  std::weak_ptr<ImagePickerController> picker_;
};

// The camera: the camera's picture live over a black bar holding the
// shutter (centre) and 取消 (left), as the phone's camera screen has them.
// The preview follows the camera's frames while the screen shows.
class ImagePickerCameraController : public ui::ViewController {
 public:
  static constexpr double kCameraBarHeight = 96;
  static constexpr double kShutterSide = 66;
  static constexpr const char* kCancelTitle = "取消";

  explicit ImagePickerCameraController(std::weak_ptr<ImagePickerController> picker) : picker_(std::move(picker)) {}
  // The screen can be destroyed without a viewWillDisappear, so the repeating timer is stopped
  // here as well.
  ~ImagePickerCameraController() override { stopPreview(); }

  // Builds the view by hand and ends with setView. On a screen 320 by 480 points the preview takes
  // the top 384, the bar the lower 96, and the 66 point shutter sits in the bar at x = 127, y =
  // 15.
  void loadView() override {
    const ui::Rect bounds = fullScreenFrame();
    auto root = ui::View::initWithFrame(bounds);
    root->setBackgroundColor(ui::Color::blackColor());
    preview_ = ui::ImageView::initWithFrame({0, 0, bounds.width(), bounds.height() - kCameraBarHeight});
    preview_->setContentMode(ui::ContentMode::ScaleAspectFill);
    preview_->setClipsToBounds(true);
    root->addSubview(preview_);
    auto bar = ui::View::initWithFrame({0, bounds.height() - kCameraBarHeight, bounds.width(), kCameraBarHeight});
    bar->setBackgroundColor(ui::Color::blackColor());
    root->addSubview(bar);
    std::weak_ptr<ImagePickerController> weak = picker_;
    shutter_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    shutter_->setFrame({(bounds.width() - kShutterSide) / 2, (kCameraBarHeight - kShutterSide) / 2, kShutterSide, kShutterSide});
    shutter_->setBackgroundColor(ui::Color::whiteColor());
    // Half the side as the radius makes the square button a circle.
    shutter_->layer()->setCornerRadius(kShutterSide / 2);
    shutter_->layer()->setBorderWidth(5);
    shutter_->layer()->setBorderColor(ui::Color::colorWithWhiteAlpha(0.6, 1));
    shutter_->addActionForControlEvents(
        nullptr, [weak](ui::Control&) {
          if (auto p = weak.lock()) p->takePhoto();
        },
        ui::kControlEventTouchUpInside, "takePicture:");
    bar->addSubview(shutter_);
    cancel_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cancel_->setFrame({10, (kCameraBarHeight - 44) / 2, 64, 44});
    cancel_->setTitleForState(kCancelTitle, ui::kControlStateNormal);
    cancel_->setTitleColorForState(ui::Color::whiteColor(), ui::kControlStateNormal);
    cancel_->addActionForControlEvents(
        nullptr, [weak](ui::Control&) {
          if (auto p = weak.lock()) p->cancelButtonClicked();
        },
        ui::kControlEventTouchUpInside, ImagePickerController::kCancelAction);
    bar->addSubview(cancel_);
    setView(root);
  }

  void viewWillAppear(bool animated) override {
    ui::ViewController::viewWillAppear(animated);
    // Shows a frame at once, so the preview does not stay black until the first timer tick.
    showFrame();
    // A second appearance without a disappearance between them would otherwise start a second
    // timer and lose hold of the first.
    if (timer_) return;
    // The repeating timer gets a weak reference, so it does not keep the screen alive and the
    // destructor can run.
    std::weak_ptr<ImagePickerCameraController> weak =
        std::static_pointer_cast<ImagePickerCameraController>(sharedController());
    timer_ = Timer::scheduledTimerWithTimeInterval(1.0 / CameraSource::framesPerSecond(), true, [weak] {
      if (auto self = weak.lock()) self->showFrame();
    });
  }

  void viewWillDisappear(bool animated) override {
    ui::ViewController::viewWillDisappear(animated);
    stopPreview();
  }

 private:
  void showFrame() {
    auto frame = CameraSource::currentFrame();
    // With no frame from the camera the last picture stays up. The pointers are compared, so an
    // unchanged frame is not set again on every tick.
    if (frame && preview_ && frame != preview_->image()) preview_->setImage(frame);
  }
  void stopPreview() {
    // May be called with no timer running, as happens when the destructor follows
    // viewWillDisappear.
    if (timer_) timer_->invalidate();
    timer_.reset();
  }

  std::weak_ptr<ImagePickerController> picker_;
  std::shared_ptr<ui::ImageView> preview_;
  std::shared_ptr<ui::Button> shutter_, cancel_;
  std::shared_ptr<Timer> timer_;
};

// Judges by the extension in any case, so "a.JPG" counts as a picture; the file's content is not
// looked at. The list holds extensions without a dot, and path::extension has to give them the
// same way.
bool imagePickerIsPicture(const std::string& name) {
  static const char* kTypes[] = {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "heic"};
  std::string ext = path::extension(name);
  // Taking the character as unsigned matters: std::tolower is undefined for the negative values a
  // plain char may hold in a non-ASCII name.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(std::begin(kTypes), std::end(kTypes), ext) != std::end(kTypes);
}

}  // namespace

// Gives an empty string when the key is missing or its value is not a string, so callers may
// compare the result without checking first.
std::string PickerInfo::mediaType() const {
  const Value* v = find(info, kPickerMediaType);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::shared_ptr<ui::Image> PickerInfo::imageForKey(const std::string& key) const {
  if (key == kPickerOriginalImage) return originalImage;
  if (key == kPickerEditedImage) return editedImage;
  return nullptr;
}

// The default answer to a cancel. A delegate that overrides this takes over the dismissal, since
// cancelButtonClicked does nothing further once a delegate is set.
void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  picker.dismissViewControllerAnimatedCompletion(true, nullptr);
}

ImagePickerController::ImagePickerController() = default;

// The first screen is installed after make_shared and not in the constructor, because
// setSourceType calls sharedController(), which needs an owning shared_ptr to exist.
std::shared_ptr<ImagePickerController> ImagePickerController::init() {
  auto picker = std::make_shared<ImagePickerController>();
  picker->setSourceType(ImagePickerSourceType::PhotoLibrary);
  return picker;
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
  if (type == ImagePickerSourceType::Camera) return CameraSource::isAvailable();
  return true;
}

void ImagePickerController::setSourceType(ImagePickerSourceType type) {
  // Set before the screen is built, because the grid's listedAssets reads source_ when its view
  // loads.
  source_ = type;
  std::shared_ptr<ui::ViewController> root;
  if (type == ImagePickerSourceType::Camera) {
    root = std::make_shared<ImagePickerCameraController>(
        std::static_pointer_cast<ImagePickerController>(sharedController()));
    // The camera screen draws its own cancel button in the black bar, so the navigation bar is
    // hidden; the grid needs the bar for its title and cancel item.
    setNavigationBarHiddenAnimated(true, false);
  } else {
    root = std::make_shared<ImagePickerGridController>(
        std::static_pointer_cast<ImagePickerController>(sharedController()));
    root->setTitle(type == ImagePickerSourceType::SavedPhotosAlbum ? kSavedPhotosAlbumTitle : "照片");
    setNavigationBarHiddenAnimated(false, false);
  }
  // Replaces the whole stack, so screens a caller has pushed are dropped, also when the same type
  // is set again.
  setViewControllersAnimated({root}, false);
}

void ImagePickerController::viewDidLoad() { ui::NavigationController::viewDidLoad(); }

namespace {
// A function-local static is built on first use, so setting the hook does not depend on the order
// in which static objects are initialized.
ImagePickerController::AppearanceHook& pickerAppearanceHook() {
  static ImagePickerController::AppearanceHook hook;
  return hook;
}
}  // namespace

void ImagePickerController::setAppearanceHook(AppearanceHook hook) { pickerAppearanceHook() = std::move(hook); }

void ImagePickerController::viewDidAppear(bool animated) {
  ui::NavigationController::viewDidAppear(animated);
  if (auto& hook = pickerAppearanceHook()) hook(*this, Appearance::DidAppear);
}

void ImagePickerController::viewWillDisappear(bool animated) {
  ui::NavigationController::viewWillDisappear(animated);
  if (auto& hook = pickerAppearanceHook()) hook(*this, Appearance::WillDisappear);
}

void ImagePickerController::viewDidDisappear(bool animated) {
  ui::NavigationController::viewDidDisappear(animated);
  if (auto& hook = pickerAppearanceHook()) hook(*this, Appearance::DidDisappear);
}

// Walks the library's albums and their files, both sorted by name because a directory listing has
// no promised order. The result runs album by album, with names compared as plain text: IMG_0009
// comes before IMG_0010. An unreadable root gives an empty list, and an unreadable album is passed
// over.
std::vector<std::shared_ptr<Asset>> ImagePickerController::listedAssets() const {
  std::vector<std::shared_ptr<Asset>> assets;
  auto library = PhotoLibrary::shared();
  const std::string root = library->rootPath();
  auto albums = FileManager::contentsOfDirectoryAtPath(root);
  if (!albums) return assets;
  std::sort(albums->begin(), albums->end());
  for (const auto& album : *albums) {
    if (source_ == ImagePickerSourceType::SavedPhotosAlbum && album != kSavedPhotosAlbumName) continue;
    const std::string folder = path::append(root, album);
    auto files = FileManager::contentsOfDirectoryAtPath(folder);
    if (!files) continue;
    std::sort(files->begin(), files->end());
    for (const auto& name : *files) {
      if (!imagePickerIsPicture(name)) continue;
      const std::string file = path::append(folder, name);
      // A file for which the library has no asset URL is left out, because pickAsset hands that
      // URL to the delegate.
      if (auto url = library->assetURLForPath(file)) assets.push_back(std::make_shared<Asset>(*url, file));
    }
  }
  return assets;
}

void ImagePickerController::pickAsset(const Asset& asset) {
  PickerInfo info;
  info.info[kPickerMediaType] = kMediaTypeImage;
  info.info[kPickerReferenceURL] = asset.url();
  info.originalImage = asset.fullResolutionImage();
  // A picture that cannot be decoded is logged and the delegate hears nothing, so the picker stays
  // open for another choice.
  if (!info.originalImage) {
    log::warning(kImagePickerTag, "the picked picture does not decode");
    return;
  }
  // There is no editing screen: with editing allowed the edited picture is the original one, so a
  // delegate that reads the edited key still gets a picture.
  if (allowsEditing_) info.editedImage = info.originalImage;
  finish(std::move(info));
}

// Takes the frame the camera holds now, which may be newer than the one last drawn. Unlike
// pickAsset it sets no reference URL, since the shot is not a library file.
void ImagePickerController::takePhoto() {
  PickerInfo info;
  info.info[kPickerMediaType] = kMediaTypeImage;
  info.originalImage = CameraSource::currentFrame();
  if (!info.originalImage) {
    log::warning(kImagePickerTag, "no camera frame to take");
    return;
  }
  if (allowsEditing_) info.editedImage = info.originalImage;
  finish(std::move(info));
}

void ImagePickerController::cancelButtonClicked() {
  // Holds the picker until the end of the call, as the delegate may drop the last other reference
  // to it.
  auto keep = sharedController();
  if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
  else dismissViewControllerAnimatedCompletion(true, nullptr);
}

// Without a delegate nothing happens and the picker stays up, unlike a cancel.
void ImagePickerController::finish(PickerInfo info) {
  // The picker stays owned while its delegate dismisses it.
  auto keep = sharedController();
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}

}  // namespace platform::media

namespace platform::testing {

void simulatePickAsset(media::ImagePickerController& picker, const media::Asset& asset) { picker.pickAsset(asset); }

bool simulateTakePhoto(media::ImagePickerController& picker) {
  // takePhoto returns nothing and merely logs a missing frame, so the frame is looked for here
  // first to be able to report the failure.
  if (picker.sourceType() != media::ImagePickerSourceType::Camera || !media::CameraSource::currentFrame()) return false;
  picker.takePhoto();
  return true;
}

void simulateCancel(media::ImagePickerController& picker) { picker.cancelButtonClicked(); }

}  // namespace platform::testing
