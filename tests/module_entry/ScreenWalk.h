#pragma once
// The screen the user sees of a window's controllers: through tab bar (the
// platform's and the module's own) and navigation controllers down to the
// top screen.
#include "module/OrvelTabBarController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <memory>

namespace module_entry {

inline std::shared_ptr<platform::ui::ViewController> topScreen(std::shared_ptr<platform::ui::ViewController> c) {
  while (c) {
    if (auto tabs = std::dynamic_pointer_cast<platform::ui::TabBarController>(c)) c = tabs->selectedViewController();
    else if (auto own = std::dynamic_pointer_cast<OrvelTabBarController>(c)) c = own->selectedViewController();
    else if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(c)) c = nav->topViewController();
    else return c;
  }
  return nullptr;
}

}  // namespace module_entry
