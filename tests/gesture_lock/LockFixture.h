#pragma once
// The fixture of the gesture lock, the guide, the intro pages and the About
// screen: the sign-in fixture's fakes and strings, the application's
// pictures linked into the test's resources, and helpers that draw a
// pattern and show a screen in the module's window.
#include "SignInFixture.h"

#include "auth/PPLockView.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/Window.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace gesture_lock {

using signin::runFor;
using signin::runUntil;
using signin::Value;

class LockTest : public signin::SignInTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The application's pictures, linked into the test's resources.
  void linkImages();
  // A plain root screen in the module's window, key and visible.
  std::shared_ptr<platform::ui::ViewController> showRoot();
  // `screen` inside a module navigation controller presented over the root.
  std::shared_ptr<platform::ui::NavigationController> presentInNavigation(
      const std::shared_ptr<platform::ui::ViewController>& screen);

 public:
  // The finger through the centres of the dots of `digits`, then lifted.
  static void draw(PPLockView& view, const std::string& digits);
  // The same with real touches sent through the application.
  static void drawWithTouches(PPLockView& view, const std::string& digits);
  // The centre of dot `dot` in the view's coordinates.
  static platform::ui::Point centreOf(int dot);

 protected:
  // The window's root screen, or the first screen of its navigation stack, as a T.
  template <class T>
  static std::shared_ptr<T> screenOf() {
    auto root = DIVadovOduZedorida::getAppDelegate()->window()->rootViewController();
    if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(root); nav && !nav->viewControllers().empty())
      return std::dynamic_pointer_cast<T>(nav->viewControllers().front());
    return std::dynamic_pointer_cast<T>(root);
  }
  // The pattern kept as the lock's, hashed, with the lock on.
  static void keepPattern(const std::string& digits);
};

}  // namespace gesture_lock
