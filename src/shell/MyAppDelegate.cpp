#include "shell/MyAppDelegate.h"

#include "platform/core/Log.h"
#include "platform/core/LogUrl.h"
#include "platform/device/Device.h"
#include "platform/device/Notifications.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "module/DIVadovOduZedorida.h"
#include "plugins/Plugins.h"
#include "shell/Compatibility50ViewController.h"
#include "shell/MainViewController.h"
#include "shell/MyViewController.h"

using namespace platform;

namespace {
constexpr const char* kMyAppDelegateTag = "MyAppDelegate";
}  // namespace

MyAppDelegate::~MyAppDelegate() { NotificationCenter::defaultCenter().removeObserver(this); }

bool MyAppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application& application, const Value& options) {
  std::weak_ptr<MyAppDelegate> weak = weak_from_this();
  NotificationCenter::defaultCenter().addObserver(this, kDismissToLastNotification, {}, [weak](const Notification& n) {
    if (auto self = weak.lock()) self->dismissToLast(n);
  });

  if (device::Device::currentDevice().systemVersionFloat() >= 8) {
    device::Notifications::shared().registerUserNotificationSettings(kNotificationTypes, [weak](unsigned types) {
      if (auto self = weak.lock()) self->applicationDidRegisterUserNotificationSettings(ui::Application::sharedApplication(), types);
    });
  } else {
    application.registerForRemoteNotifications();
  }

  bool answer = HybridAppDelegate::applicationDidFinishLaunchingWithOptions(application, options);

  auto window = ui::Window::initWithFrame(ui::Screen::mainScreen().bounds());
  setWindow(window);
  window->setRootViewController(Compatibility50ViewController::init());
  window->makeKeyAndVisible();

  registerPlugins();
  auto& runtime = web::HybridRuntime::sharedInstance();
  runtime.showSplashScreen();
  runtime.initializeWithDelegate(std::static_pointer_cast<web::HybridRuntimeDelegate>(shared_from_this()));
  return answer;
}

void MyAppDelegate::runtimeDidInitializeStatusMessage(int status, const std::string& message) {
  if (status != web::HybridRuntime::kStatusReady) {
    auto alert = ui::AlertView::initWithTitleMessage(kErrorTitle, message,
                                                     std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                                     std::string(kOKTitle), {});
    alert->show();
    return;
  }
  auto root = window()->rootViewController();
  auto container = MainViewController::init();
  container->setStartPage(web::HybridRuntime::sharedInstance().mainHTMLPath());
  container->view()->setFrame(root->view()->bounds());
  root->addChildViewController(container);
  root->view()->addSubview(container->view());
  // The root is on screen already: the container appears with its view.
  container->beginAppearanceTransition(true, false);
  container->endAppearanceTransition();
  container_ = container;
  // While the start page is read, the module's first pictures are decoded
  // aside: the tap that enters it then does not wait for them.
  DIVadovOduZedorida::preparePicturesOfEntry();
}

bool MyAppDelegate::applicationHandleOpenURL(ui::Application&, const std::string& url) {
  // No outside messaging service is linked to take the URL.
  return false;
}

bool MyAppDelegate::applicationOpenURLSourceApplicationAnnotation(ui::Application& application, const std::string& url,
                                                                  const std::string&, const Value&) {
  bool handled = applicationHandleOpenURL(application, url);
  // No share service is linked to take a URL, so "isSuc 0" is the usual
  // answer for a hand-over that works: a detail, not a failure.
  log::debug(kMyAppDelegateTag, "url " + log::urlForLog(url) + " isSuc " + (handled ? "1" : "0"));
  return handled;
}

void MyAppDelegate::applicationDidRegisterUserNotificationSettings(ui::Application& application, unsigned) {
  application.registerForRemoteNotifications();
}

void MyAppDelegate::dismissToLast(const Notification&) {
  auto window = this->window();
  if (!window) return;
  auto holder = MyViewController::shareInstance();
  holder->view()->setAlpha(0);
  auto previous = window->rootViewController();
  if (previous != holder) {
    window->setRootViewController(holder);
    // The shell's first root (with the web container) stays on screen under
    // the transparent holder, which lets every touch through to the page.
    if (previous) {
      shellRoot_ = previous;
      window->insertSubviewBelowSubview(previous->view(), holder->view());
    }
  }
  // Shown again, the shell's window comes in front of the module's (same
  // level), whose window and timers stay as they are.
  window->setHidden(true);
  window->makeKeyAndVisible();
  NotificationCenter::defaultCenter().postNotification(kReturnTolastNotification);
}
