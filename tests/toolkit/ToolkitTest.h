#pragma once
// The fixture of the widget tests: a manual clock, pictures of known sizes
// in the test's resources, shown windows that are hidden again afterwards,
// and single touches sent through the application.
#include "platform/device/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <memory>
#include <string>
#include <vector>

class ToolkitTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    setSystemVersion("8.1");
  }
  void TearDown() override {
    for (auto& w : windows_) w->setHidden(true);
    windows_.clear();
    platform::ui::Screen::mainScreen().reset();
    platform::device::Device::currentDevice().reloadFacts();
    PlatformTest::TearDown();
  }

  void setSystemVersion(const std::string& version) {
    auto facts = platform::device::Device::currentDevice().facts();
    facts.systemVersion = version;
    platform::device::Device::currentDevice().setFacts(facts);
  }

  // A key window of the screen's size.
  std::shared_ptr<platform::ui::Window> showWindow() {
    auto w = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    w->makeKeyAndVisible();
    windows_.push_back(w);
    return w;
  }

  // A `w` × `h` point picture at scale 2.
  void writePicture(const std::string& name, double w, double h,
                    platform::ui::Color color = platform::ui::Color::redColor()) {
    platform::ui::ImageRenderer r({w, h}, false, 2);
    r.context().setFillColor(color);
    r.context().fillRect({0, 0, w, h});
    writeResource(name + "@2x.png", platform::ui::PNGRepresentation(r.image())->toString());
  }

  void touch(platform::ui::TouchPhase phase, platform::ui::Point screenPoint) {
    auto e = platform::ui::Event::touchEvent(phase, screenPoint);
    platform::ui::Application::sharedApplication().sendEvent(e);
  }

  // Runs the queued main-queue work and what the clock has made due.
  void settle(double seconds = 0) {
    if (seconds > 0) advance(seconds);
    platform::testing::drainMainQueue();
  }

 private:
  std::vector<std::shared_ptr<platform::ui::Window>> windows_;
};
