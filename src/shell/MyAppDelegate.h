#pragma once
// The shell's application delegate: at launch it builds the one window with
// a plain root controller, shows the runtime's splash and starts the web
// framework; once that is ready the web container fills the root, and
// otherwise an "ERROR" alert tells why.
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/web/HybridRuntime.h"

#include <memory>
#include <string>

class MainViewController;

class MyAppDelegate : public platform::web::HybridAppDelegate,
                      public platform::web::HybridRuntimeDelegate,
                      public platform::ui::AlertViewDelegate,
                      public std::enable_shared_from_this<MyAppDelegate> {
 public:
  static constexpr const char* kDismissToLastNotification = "dismissToLast";
  static constexpr const char* kReturnTolastNotification = "returnTolast";
  static constexpr const char* kErrorTitle = "ERROR";
  static constexpr const char* kOKTitle = "OK";
  // Badge, sound and alert.
  static constexpr unsigned kNotificationTypes = 7;

  ~MyAppDelegate() override;

  bool applicationDidFinishLaunchingWithOptions(platform::ui::Application& application,
                                                const platform::Value& options) override;
  bool applicationHandleOpenURL(platform::ui::Application& application, const std::string& url);
  bool applicationOpenURLSourceApplicationAnnotation(platform::ui::Application& application, const std::string& url,
                                                     const std::string& source,
                                                     const platform::Value& annotation) override;
  void applicationDidRegisterUserNotificationSettings(platform::ui::Application& application, unsigned types);
  // Portrait only, for every window.
  unsigned applicationSupportedInterfaceOrientationsForWindow() const { return 1u << 1; }

  void runtimeDidInitializeStatusMessage(int status, const std::string& message) override;
  // The module's request to return to the shell: the holder screen becomes
  // the window's root, the window key again, and "returnTolast" tells the
  // presenters to dismiss the module.
  void dismissToLast(const platform::Notification& notification);

  std::shared_ptr<MainViewController> webContainer() const { return container_; }

 private:
  std::shared_ptr<MainViewController> container_;
  // The root made at launch, once the holder screen has taken its place.
  std::shared_ptr<platform::ui::ViewController> shellRoot_;
};
