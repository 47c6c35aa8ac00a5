#include "module/ModuleFrameLinks.h"

#include "module/DIVadovOduZedorida.h"
#include "module/OrvelTabBarController.h"
#include "platform/ui/Window.h"

namespace ModuleFrameLinks {

std::shared_ptr<OrvelTabBarController> tabBarController() {
  auto app = DIVadovOduZedorida::getAppDelegate();
  auto window = app ? app->window() : nullptr;
  return window ? std::dynamic_pointer_cast<OrvelTabBarController>(window->rootViewController()) : nullptr;
}

bool isLeftMenuPresent() { return false; }

void presentLeftMenu() {}

void hideLeftMenu() {}

}  // namespace ModuleFrameLinks
