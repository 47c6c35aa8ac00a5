#pragma once
// What the tab bar and navigation controllers ask of the module controller:
// its tab bar controller and its side menu. The module builds no side-menu
// container, so the menu is never shown and presenting or hiding it does
// nothing.
#include <memory>

class OrvelTabBarController;

namespace ModuleFrameLinks {

std::shared_ptr<OrvelTabBarController> tabBarController();
bool isLeftMenuPresent();
void presentLeftMenu();
void hideLeftMenu();

}  // namespace ModuleFrameLinks
