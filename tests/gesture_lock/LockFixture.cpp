/*
 * Sets up the pictures and the window that the lock's tests share, and turns a string of digits
 * into a finger's path over the lock view. Screens are shown by giving the module's window a plain
 * root and presenting over it, which teardown undoes. A pattern can be drawn by calling the view
 * directly or by sending touches through the application; both take the dots' places from the same
 * centre calculation.
 */
#include "LockFixture.h"

#include "auth/QZLockControl.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>

namespace gesture_lock {

namespace fs = std::filesystem;

void LockTest::SetUp() {
  SignInTest::SetUp();
  linkImages();
}

void LockTest::TearDown() {
  // Pending writes of the lock must finish before the base fixture takes its state down.
  QZLockControl::waitForStoreWrites();
  if (auto window = DIVadovOduZedorida::getAppDelegate()->window()) {
    // Dismissed without animation, so no screen stays presented over the root into the next test.
    if (auto root = window->rootViewController(); root && root->presentedViewController())
      root->dismissViewControllerAnimatedCompletion(false, nullptr);
  }
  SignInTest::TearDown();
}

void LockTest::linkImages() {
  const fs::path from = fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "app/resources";
  for (auto& entry : fs::directory_iterator(from)) {
    if (entry.path().extension() != ".png") continue;
    const fs::path to = fs::path(resourcesPath()) / entry.path().filename();
    // A file the sign-in fixture has already put there wins over the link.
    if (!fs::exists(to)) fs::create_symlink(entry.path(), to);
  }
  // Forgets lookups made before the links existed.
  platform::ui::Image::clearNamedCache();
}

std::shared_ptr<platform::ui::ViewController> LockTest::showRoot() {
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  auto root = platform::ui::ViewController::init();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  runFor(0.02);
  return root;
}

std::shared_ptr<platform::ui::NavigationController> LockTest::presentInNavigation(
    const std::shared_ptr<platform::ui::ViewController>& screen) {
  auto root = showRoot();
  auto nav = QZNavigationController2::initWithRootViewController(screen);
  root->presentViewControllerAnimatedCompletion(nav, false, nullptr);
  runFor(0.05);
  return nav;
}

platform::ui::Point LockTest::centreOf(int dot) {
  const auto origin = PPLockView::dotOrigin(dot);
  return {origin.x + PPLockView::kCentreOffset, origin.y + PPLockView::kCentreOffset};
}

void LockTest::draw(PPLockView& view, const std::string& digits) {
  // Digits are dot indices from 0 to 8, one character each.
  for (char c : digits) view.moveFingerTo(centreOf(c - '0'));
  view.liftFinger();
}

void LockTest::drawWithTouches(PPLockView& view, const std::string& digits) {
  using namespace platform::ui;
  auto& app = Application::sharedApplication();
  // Touches are in window coordinates, so the dot's centre is converted out of the view.
  auto screenPoint = [&](int dot) { return view.convertPointToView(centreOf(dot), nullptr); };
  if (digits.empty()) return;
  auto began = Event::touchEvent(TouchPhase::Began, screenPoint(digits[0] - '0'));
  app.sendEvent(began);
  // A finger passes every point on its way: a few moves between two dots.
  Point at = screenPoint(digits[0] - '0');
  // The first digit is also the starting point, so its four moves stay in place.
  for (char c : digits) {
    const Point to = screenPoint(c - '0');
    for (int step = 1; step <= 4; ++step) {
      auto moved = Event::touchEvent(TouchPhase::Moved, {at.x + (to.x - at.x) * step / 4, at.y + (to.y - at.y) * step / 4});
      app.sendEvent(moved);
    }
    at = to;
  }
  auto ended = Event::touchEvent(TouchPhase::Ended, screenPoint(digits.back() - '0'));
  app.sendEvent(ended);
}

void LockTest::keepPattern(const std::string& digits) {
  auto lock = QZLockControl::shared();
  // Must succeed before the lock is turned on, so it is not on without a pattern.
  ASSERT_TRUE(lock->setLockPassword(digits));
  lock->setIsSetDone(true);
}

}  // namespace gesture_lock
