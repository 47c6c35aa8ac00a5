#pragma once
// The application object: its delegate, the windows by level and the key
// window, touches in through sendEvent, URLs out as recorded intents, the
// status bar and badge, and the lifecycle with its notifications.
#include "platform/core/Value.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

class Application;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };
enum class StatusBarStyle { Default = 0, LightContent = 1, BlackOpaque = 2 };

inline constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* kApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // Made by name by applicationMain; the main window, when the delegate has one.
  virtual std::shared_ptr<Window> window() const { return nullptr; }
  virtual bool applicationDidFinishLaunchingWithOptions(Application&, const Value& /*options*/) { return true; }
  virtual bool applicationOpenURLSourceApplicationAnnotation(Application&, const std::string& /*url*/,
                                                             const std::string& /*source*/, const Value&) {
    return false;
  }
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
  virtual void applicationDidReceiveMemoryWarning(Application&) {}
  virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string&) {}
  virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const std::string&) {}
  virtual void applicationDidReceiveRemoteNotification(Application&, const Value&) {}
  virtual void applicationDidReceiveLocalNotification(Application&, const Value&) {}
};

namespace testing {
// What the system would do to a running application.
void enterBackground(Application& app);
void enterForeground(Application& app);
void receiveMemoryWarning(Application& app);
// Another application opens this one with `url`; true when the delegate took it.
bool receiveOpenURL(Application& app, const std::string& url, const std::string& sourceApplication = {});
void receiveRemoteNotification(Application& app, const Value& userInfo);
}  // namespace testing

class Application : public Responder {
 public:
  static Application& sharedApplication();
  std::shared_ptr<Application> shared() { return std::static_pointer_cast<Application>(shared_from_this()); }

  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
  ApplicationState applicationState() const { return state_; }

  // Visible windows, back to front: by level, then in the order shown.
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }

  // http and https, tel/sms/mailto, and the configured schemes of
  // installed applications. Each open is an intent; the log line leaves the
  // query out.
  bool canOpenURL(const std::string& url) const;
  bool openURL(const std::string& url);
  void setInstalledApplicationSchemes(std::set<std::string> schemes) { installedSchemes_ = std::move(schemes); }

  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyleAnimated(StatusBarStyle s, bool) { statusBarStyle_ = s; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHiddenAnimated(bool h, bool) { statusBarHidden_ = h; }
  // 20 high across the screen, zero when hidden.
  Rect statusBarFrame() const;
  int applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int n) { badge_ = n < 0 ? 0 : n; }
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
  bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
  void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }
  void registerForRemoteNotifications() { registeredForRemote_ = true; }
  bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
  void unregisterForRemoteNotifications() { registeredForRemote_ = false; }

  // The single entry of touches: hit-tested once when the touch begins,
  // then the touch stays with its view.
  void sendEvent(Event& event);
  // Ends every touch and first responder edit (for alerts and presentation).
  void cancelTouches();
  bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }
  void beginIgnoringInteractionEvents() { ++ignoring_; }
  void endIgnoringInteractionEvents() {
    if (ignoring_ > 0) --ignoring_;
  }
  // The responder that takes the keys and the edit menu's actions (kept by
  // the responders as they become and resign first responder).
  std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
  void setFirstResponder(const std::shared_ptr<Responder>& r) { firstResponder_ = r; }
  // Sends an action name up the responder chain from `from`; true when handled.
  bool sendActionToTarget(const std::string& actionName, const std::shared_ptr<Responder>& target);

  // The start and the end of the process (applicationMain, the display).
  void launchWithOptions(const Value& options);
  // The desktop window minimised or shown again: the application goes to
  // the background and comes back, as a phone application would.
  void desktopWindowIconified(bool iconified) { iconified ? enterBackground() : enterForeground(); }
  // What the process was launched with (null before the launch).
  const Value& launchOptions() const { return launchOptions_; }
  void terminate();

  // The window list keeps these (called by windows).
  void windowDidShow(const std::shared_ptr<Window>& w);
  void windowDidHide(Window* w);
  void makeKey(const std::shared_ptr<Window>& w);

  // Set by the display library: runs the loop with a window on screen.
  using DisplayLoop = std::function<int()>;
  static void setDisplayLoop(DisplayLoop loop);
  static DisplayLoop displayLoop();

  Application();
  ~Application() override;

 private:
  Value launchOptions_;
  friend void testing::enterBackground(Application&);
  friend void testing::enterForeground(Application&);
  friend void testing::receiveMemoryWarning(Application&);
  friend bool testing::receiveOpenURL(Application&, const std::string&, const std::string&);
  friend void testing::receiveRemoteNotification(Application&, const Value&);
  void enterBackground();
  void enterForeground();
  void receiveMemoryWarning();
  bool receiveOpenURL(const std::string& url, const std::string& sourceApplication);
  void receiveRemoteNotification(const Value& userInfo);

  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  std::vector<std::shared_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  std::set<std::string> installedSchemes_;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false, idleTimerDisabled_ = false, networkIndicator_ = false, registeredForRemote_ = false;
  int badge_ = 0;
  int ignoring_ = 0;
  std::shared_ptr<Touch> touch_;
  std::weak_ptr<Responder> firstResponder_;
  double lastTapTime_ = -1;
  Point lastTapPoint_;
  int lastTapCount_ = 0;
};

// init, the delegate made from the class registry by name, launch (with
// "--open-url <url>" in the options), then the loop: the display unless
// "--headless" or none is linked, else the bare run loop until quit.
int applicationMain(int argc, char** argv, const std::string& delegateClassName);
// Ends the loop applicationMain runs.
void applicationQuit();

}  // namespace platform::ui
