#include "module/ModuleFrameLinks.h"

#include "module/DIVadovOduZedorida.h"
#include "module/OrvelTabBarController.h"

namespace {
std::shared_ptr<OrvelTabBarController>& testTabBarController() {
  static std::shared_ptr<OrvelTabBarController> c;
  return c;
}
}  // namespace

namespace ModuleFrameLinks {

std::shared_ptr<OrvelTabBarController> tabBarController() {
  if (auto& c = testTabBarController()) return c;
  auto app = DIVadovOduZedorida::getAppDelegate();
  return app ? app->orvelTabBarController() : nullptr;
}

bool isLeftMenuPresent() {
  auto app = DIVadovOduZedorida::getAppDelegate();
  return app && app->isLeftPresent();
}

// The side-menu slot of the module controller stays empty: there is no
// container to show or hide.
void presentLeftMenu() {}

void hideLeftMenu() {}

}  // namespace ModuleFrameLinks

namespace ModuleFrameLinks_testing {
void setTabBarController(std::shared_ptr<OrvelTabBarController> controller) {
  testTabBarController() = std::move(controller);
}
}  // namespace ModuleFrameLinks_testing
