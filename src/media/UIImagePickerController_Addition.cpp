/*
 * Sets one appearance hook that adjusts the application's status bar as image pickers come and go.
 */
#include "media/UIImagePickerController_Addition.h"

#include "foundation/UIDevice+Additions.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Application.h"

void installImagePickerStatusBarBehaviour() {
  using platform::media::ImagePickerController;
  ImagePickerController::setAppearanceHook([](ImagePickerController& picker, ImagePickerController::Appearance when) {
    auto& app = platform::ui::Application::sharedApplication();
    bool camera = picker.sourceType() == platform::media::ImagePickerSourceType::Camera;
    // Only DidAppear hides the bar; the hook's other calls show it again. Pickers with another
    // source leave its visibility alone.
    if (camera) app.setStatusBarHiddenAnimated(when == ImagePickerController::Appearance::DidAppear, true);
    if (UIDevice_Additions::isAboveiOSVersion(7.0f)) app.setStatusBarStyleAnimated(platform::ui::StatusBarStyle::LightContent, true);
  });
}
