/*
 * Puts a 320 by 568 window with a bare container screen on display, so that a test can attach a
 * plugin to it, run an action by name and read back the screen the action presented. A plugin has
 * to go through attach before call, since that is where it is handed the container and the
 * delegate.
 */
#pragma once
// A container screen in a window that plugins present from, and the
// recording command delegate that collects their answers.
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/CommandDelegate.h"
#include "platform/web/Plugin.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"

#include <gtest/gtest.h>

namespace deviceplugins {

class DevicePluginTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    container = platform::ui::ViewController::init();
    window->setRootViewController(container);
    window->makeKeyAndVisible();
  }
  void attach(const std::shared_ptr<platform::web::Plugin>& plugin) { plugin->setUpWith(container, delegate, {}); }
  static void call(platform::web::Plugin& plugin, const std::string& action, platform::Value args,
                   const std::string& id = "cb") {
    // A failed assertion leaves this helper alone, so the calling test carries on after a refused
    // action.
    ASSERT_TRUE(plugin.execute(platform::web::InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
        std::move(args), id, "Plugin", action)))
        << action;
  }
  // Null both when nothing is presented and when the screen is of another type, so it can be
  // polled.
  template <class T>
  std::shared_ptr<T> presented() {
    return std::dynamic_pointer_cast<T>(container->presentedViewController());
  }
  // Presentations and dismissals take their 0.35 s.
  static void settle(double seconds = 0.5) {
    // The condition is never true, so the run loop turns for the full time.
    platform::testing::runUntil([] { return false; }, seconds);
  }

  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<platform::ui::ViewController> container;
  std::shared_ptr<platform::web::testing::RecordingCommandDelegate> delegate =
      platform::web::testing::RecordingCommandDelegate::init();
};

}  // namespace deviceplugins
