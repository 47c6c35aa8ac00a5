#pragma once
// Picks several items of the photo library; each is fitted into 350 × 400
// with transparent bands, saved as "<Documents>/<UUID>.png", and the page
// gets the paths in picking order. A cancel answers nothing.
#include "platform/media/AlbumPickerController.h"
#include "platform/ui/Geometry.h"
#include "platform/web/Plugin.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

class CameraCDVPlugin : public platform::web::Plugin, public platform::media::AlbumPickerDelegate {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;
  static constexpr double kWidth = 350;
  static constexpr double kHeight = 400;

  CameraCDVPlugin();

  void getPhotoFromPhotolibrary(const Command& command);

  // Fitted, centred, transparent around; nullptr when no image results.
  static std::shared_ptr<platform::ui::Image> imageByScalingToSizeImg(platform::ui::Size size,
                                                                      const std::shared_ptr<platform::ui::Image>& image);
  static std::string getUniqueStrByUUID();
  // One value for the whole process.
  static std::string pendingCallbackId();

  bool isDefaultAssetsGroup(platform::media::AlbumPickerController&, const platform::media::AssetsGroup& group) override;
  void didFinishPickingAssets(platform::media::AlbumPickerController& picker,
                              const std::vector<std::shared_ptr<platform::media::Asset>>& assets) override;

  std::shared_ptr<platform::media::AlbumPickerController> picker() const { return picker_; }

 private:
  std::optional<std::vector<std::shared_ptr<platform::media::Asset>>> assets_;
  std::shared_ptr<platform::media::AlbumPickerController> picker_;
};
