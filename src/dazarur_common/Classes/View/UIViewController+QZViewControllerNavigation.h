#pragma once
// What every view controller of the module answers about leaving and
// turning: the two dismiss hooks the module's navigation controllers ask
// before a back action, and portrait only. A screen changes an answer by
// deriving from QZViewControllerNavigation and overriding it.
#include "platform/ui/ViewController.h"

// The overridable form of the answers below; the defaults are the module's.
class QZViewControllerNavigation {
 public:
  virtual ~QZViewControllerNavigation() = default;
  virtual bool viewControllerShouldDismiss() { return true; }
  virtual void viewControllerWillDismiss() {}
  virtual bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation o) {
    return o == platform::ui::InterfaceOrientation::Portrait;
  }
};

namespace UIViewController_QZViewControllerNavigation {

inline constexpr unsigned kInterfaceOrientationMaskPortrait = 2;

// YES unless the screen says otherwise; the pop waits for YES.
bool viewControllerShouldDismiss(platform::ui::ViewController& self);
// Told to every screen that is popped.
void viewControllerWillDismiss(platform::ui::ViewController& self);
bool shouldAutorotateToInterfaceOrientation(platform::ui::ViewController& self,
                                            platform::ui::InterfaceOrientation orientation);
unsigned supportedInterfaceOrientations(const platform::ui::ViewController& self);
bool shouldAutorotate(const platform::ui::ViewController& self);

}  // namespace UIViewController_QZViewControllerNavigation
