#pragma once
// The module controller, as far as the toolkit needs it so far: the one
// process-wide object with the module's own full-screen window, and the bar
// layout every pushed screen gets.
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>

class DIVadovOduZedorida {
 public:
  // The single instance, made on first use (its window too).
  static std::shared_ptr<DIVadovOduZedorida> getAppDelegate();

  // From system 7 on: no layout under the bars, and an opaque navigation bar
  // for the controller's navigation controller. Nothing else happens before
  // the controller is on a stack.
  static void setExtendedLayout(const std::shared_ptr<platform::ui::ViewController>& viewController);

  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<platform::ui::Window> w) { window_ = std::move(w); }

 private:
  std::shared_ptr<platform::ui::Window> window_;
};

namespace DIVadovOduZedorida_testing {
// Told of every controller setExtendedLayout is called with, in order.
void setExtendedLayoutObserver(std::function<void(const platform::ui::ViewController&)> observer);
}  // namespace DIVadovOduZedorida_testing
