#pragma once
// Every controller's way to the tab bar controller it sits in. No screen of
// the module is placed so that it finds one: the answer is nil.
#include "platform/ui/ViewController.h"

#include <memory>

class OrvelTabBarController;

namespace UIViewController_OrvelTabBarControllerSupport {
std::shared_ptr<OrvelTabBarController> orvelTabBarController(const platform::ui::ViewController& self);
}
