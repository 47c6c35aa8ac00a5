#pragma once
// The navigation controller of every module stack and modal flow: a flat
// blue opaque bar from system 7 on ("nav_bar_bg" before), light status bar,
// and the module's extended-layout rule applied to each controller it gets.
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <optional>

// The gradient background of the module's bars: the two colours set on its
// shared appearance, top to bottom (two equal colours give a flat bar).
class QZGradientNavigationBarBackground : public platform::ui::View {
 public:
  struct Appearance {
    std::optional<platform::ui::Color> top, bottom;
  };
  static Appearance& appearance();
  static std::shared_ptr<QZGradientNavigationBarBackground> initWithFrame(const platform::ui::Rect& frame);
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;
};

class QZNavigationController : public platform::ui::NavigationController {
 public:
  static std::shared_ptr<QZNavigationController> init();
  static std::shared_ptr<QZNavigationController> initWithRootViewController(
      const std::shared_ptr<platform::ui::ViewController>& root);

  platform::ui::StatusBarStyle preferredStatusBarStyle() const { return platform::ui::StatusBarStyle::LightContent; }
  void viewDidLoad() override;
  void pushViewControllerAnimated(const std::shared_ptr<platform::ui::ViewController>& controller,
                                  bool animated) override;
  void setViewControllers(std::vector<std::shared_ptr<platform::ui::ViewController>> controllers) {
    setViewControllersAnimated(std::move(controllers), false);
  }
  void setViewControllersAnimated(std::vector<std::shared_ptr<platform::ui::ViewController>> controllers,
                                  bool animated);
  void didReceiveMemoryWarning() override { NavigationController::didReceiveMemoryWarning(); }

  static constexpr const char* kBarBackgroundImageName = "nav_bar_bg";
};
