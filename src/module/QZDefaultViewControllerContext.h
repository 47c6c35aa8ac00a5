#pragma once
// The router of the feed screens: which screen of the module is on top.
#include <memory>
#include <mutex>

namespace platform::ui {
class ViewController;
}

class QZDefaultViewControllerContext {
 public:
  static std::shared_ptr<QZDefaultViewControllerContext> defaultViewControllerContext();

  // The content screen of the module's side-menu container.
  std::shared_ptr<platform::ui::ViewController> topViewController() const;
  void setTopViewController(const std::shared_ptr<platform::ui::ViewController>& controller);

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<platform::ui::ViewController> top_;
};
