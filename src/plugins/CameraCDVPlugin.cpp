/*
 * Presents an album picker and turns the chosen assets into PNG files of one fixed size, whose
 * paths go back to the page. A request stores its callback id in a slot shared by the process
 * before the picker comes up, and the finish callback reads it from there, so a newer request
 * replaces an older id. Assets are handled one after another, and the first that cannot be saved
 * ends the run.
 */
#include "plugins/CameraCDVPlugin.h"

#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Uuid.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageRenderer.h"
#include "sdk/Application.h"

#include <mutex>

using platform::Value;
using platform::web::CommandStatus;
using platform::web::PluginResult;

namespace {

constexpr const char* kCameraCDVPluginTag = "CameraCDVPlugin";

// Guards the string in pending(); take it before touching that reference. Both are function-local
// statics, so they are built at first use.
std::mutex& pendingMutex() {
  static std::mutex m;
  return m;
}
std::string& pending() {
  static std::string id;
  return id;
}

}  // namespace

CameraCDVPlugin::CameraCDVPlugin() {
  registerAction("getPhotoFromPhotolibrary", &CameraCDVPlugin::getPhotoFromPhotolibrary);
}

// Returns a copy made under the lock, so the caller can use it after the lock is gone.
std::string CameraCDVPlugin::pendingCallbackId() {
  std::lock_guard lock(pendingMutex());
  return pending();
}

std::string CameraCDVPlugin::getUniqueStrByUUID() { return platform::UUID::make().UUIDString(); }

void CameraCDVPlugin::getPhotoFromPhotolibrary(const Command& command) {
  {
    std::lock_guard lock(pendingMutex());
    pending() = command->callbackId();
  }
  if (!assets_) assets_.emplace();
  picker_ = platform::media::AlbumPickerController::init();
  picker_->setAssetsFilter(platform::media::AssetsFilter::AllAssets);
  picker_->setShowsCancelButton(platform::device::Device::currentDevice().userInterfaceIdiom() != 1);
  // shared_from_this() requires that a shared_ptr already owns this plugin.
  picker_->setPickerDelegate(std::dynamic_pointer_cast<CameraCDVPlugin>(shared_from_this()));
  picker_->setSelectedAssets(*assets_);
  if (auto container = viewController()) container->presentViewControllerAnimatedCompletion(picker_, true, nullptr);
}

bool CameraCDVPlugin::isDefaultAssetsGroup(platform::media::AlbumPickerController&,
                                           const platform::media::AssetsGroup& group) {
  return group.type == platform::media::kAssetsGroupSavedPhotos;
}

std::shared_ptr<platform::ui::Image> CameraCDVPlugin::imageByScalingToSizeImg(
    platform::ui::Size size, const std::shared_ptr<platform::ui::Image>& image) {
  platform::ui::ImageRenderer renderer(size, false, 1);
  if (image) {
    double w = image->size().width, h = image->size().height;
    platform::ui::Rect rect{0, 0, w, h};
    // An image of the exact size is drawn as it is; the tests for zero keep the divisions below
    // valid.
    if ((w != size.width || h != size.height) && w > 0 && h > 0) {
      double fw = size.width / w, fh = size.height / h;
      // The smaller factor keeps the whole image inside. 700 × 400 into 350 × 400 gives fw 0.5 and
      // fh 1, so it is drawn as 350 × 200 at y = 100.
      double f = std::min(fw, fh);
      rect.size = {w * f, h * f};
      if (fw < fh) rect.origin.y = (size.height - rect.size.height) / 2;
      else if (fh < fw) rect.origin.x = (size.width - rect.size.width) / 2;
    }
    image->drawInRect(renderer.context(), rect);
  }
  auto out = renderer.image();
  if (!out) platform::log::warning(kCameraCDVPluginTag, "could not scale image");
  return out;
}

void CameraCDVPlugin::didFinishPickingAssets(platform::media::AlbumPickerController&,
                                             const std::vector<std::shared_ptr<platform::media::Asset>>& assets) {
  // Read once, so the answer keeps to this id even if another request changes the slot during the
  // loop.
  std::string callbackId = pendingCallbackId();
  auto delegate = commandDelegate();
  Value paths = Value::array();
  for (const auto& asset : assets) {
    auto image = asset->fullResolutionImage();
    if (image) image = image->imageWithScale(1);
    // A fresh UUID for each asset keeps the files of one batch, and of earlier ones, apart.
    std::string path = sdk::Application::getDocumentDicPath() + "/" + getUniqueStrByUUID() + ".png";
    auto scaled = imageByScalingToSizeImg({kWidth, kHeight}, image);
    auto png = platform::ui::PNGRepresentation(scaled);
    if (!png || !png->writeToFileAtomically(path)) {
      // OK with a text, as the page has always read it; the picker stays.
      if (delegate)
        delegate->sendPluginResultCallbackId(PluginResult::resultWithStatusMessageAsString(CommandStatus::OK, "Failed"),
                                             callbackId);
      return;
    }
    paths.push_back(path);
  }
  if (delegate)
    delegate->sendPluginResultCallbackId(PluginResult::resultWithStatusMessageAsArray(CommandStatus::OK, paths),
                                         callbackId);
  if (auto container = viewController()) container->dismissViewControllerAnimatedCompletion(true, nullptr);
}
