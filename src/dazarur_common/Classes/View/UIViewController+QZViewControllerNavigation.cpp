/*
 * Puts dismissal and rotation questions to a view controller, through QZViewControllerNavigation
 * for the first three and through the controller's own virtuals for the other two.
 */
#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"

using namespace platform::ui;

namespace UIViewController_QZViewControllerNavigation {

bool viewControllerShouldDismiss(ViewController& self) {
  // The two classes are unrelated, so the cast crosses between two bases of one screen and gives
  // null when the screen does not derive from both.
  if (auto* screen = dynamic_cast<QZViewControllerNavigation*>(&self)) return screen->viewControllerShouldDismiss();
  return true;
}

void viewControllerWillDismiss(ViewController& self) {
  if (auto* screen = dynamic_cast<QZViewControllerNavigation*>(&self)) screen->viewControllerWillDismiss();
}

bool shouldAutorotateToInterfaceOrientation(ViewController& self, InterfaceOrientation orientation) {
  if (auto* screen = dynamic_cast<QZViewControllerNavigation*>(&self))
    return screen->shouldAutorotateToInterfaceOrientation(orientation);
  // Matches the default in the class, so deriving without overriding changes nothing.
  return orientation == InterfaceOrientation::Portrait;
}

// The platform's controllers already answer portrait only; screens override
// those virtuals themselves.
unsigned supportedInterfaceOrientations(const ViewController& self) { return self.supportedInterfaceOrientations(); }

bool shouldAutorotate(const ViewController& self) { return self.shouldAutorotate(); }

}  // namespace UIViewController_QZViewControllerNavigation
