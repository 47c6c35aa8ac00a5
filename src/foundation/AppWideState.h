#pragma once
// App-wide state that the views and clients below the module ask for: the
// module's window, the controller on top, the layout rule of pushed
// controllers, and the module's sign-out and after-login work. The module
// registers its own at start, so nothing below it includes the module; until
// then (and in suites that never start it) the defaults here serve.
#include <memory>

namespace platform::ui {
class ViewController;
class Window;
}  // namespace platform::ui

class AppWideState {
 public:
  virtual ~AppWideState() = default;

  // The module's window; nullptr without one (views then use the screen).
  virtual std::shared_ptr<platform::ui::Window> window() { return nullptr; }
  // The controller the user sees; nullptr without a module.
  virtual std::shared_ptr<platform::ui::ViewController> topViewController() { return nullptr; }
  // Content below the bars and opaque navigation bars, from system 7 on.
  virtual void setExtendedLayout(const std::shared_ptr<platform::ui::ViewController>& controller) {
    applyExtendedLayout(controller);
  }
  // The microblog side's sign-out; nothing without a module.
  virtual void signOut() {}
  // The IM side's work after a sign-in; nothing without a module.
  virtual void startInitialize() {}
  // The first person download: whether the local person search may run, and
  // whether the download is under way (its end posts
  // "InitializationFirstCompletionNotification"). Without a module there is
  // no download to wait for.
  virtual bool canUseT9Search() { return true; }
  virtual bool isFirstInitializing() { return false; }

  // The registered state, or the defaults. Any thread.
  static std::shared_ptr<AppWideState> current();
  static void registerState(std::shared_ptr<AppWideState> state);

  // The layout rule itself, for the module's own controllers too.
  static void applyExtendedLayout(const std::shared_ptr<platform::ui::ViewController>& controller);
};
