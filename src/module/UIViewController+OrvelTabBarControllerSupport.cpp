/*
 * Answers null whatever controller is passed, so a caller must test the result before use.
 */
#include "module/UIViewController+OrvelTabBarControllerSupport.h"

namespace UIViewController_OrvelTabBarControllerSupport {
std::shared_ptr<OrvelTabBarController> orvelTabBarController(const platform::ui::ViewController&) { return nullptr; }
}  // namespace UIViewController_OrvelTabBarControllerSupport
