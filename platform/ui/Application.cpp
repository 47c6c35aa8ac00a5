/*
 * Keeps the shared application object and routes what reaches it. Windows report being shown and
 * hidden, which maintains the window list and the key window; a beginning touch is hit-tested
 * against that list, and its later phases go to the gesture arena without a new search. Where a
 * lifecycle step changes the state, it does so before the delegate hears of it, and the delegate
 * hears before the notification's observers. The entry function makes the delegate, launches, and
 * then runs the display's loop or the plain run loop.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Keyboard.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Clock.h"
#include "platform/core/Intents.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Testing.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/LogUrl.h"
#include "platform/ui/GestureArena.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::ui {

namespace {

// The outer pointer is allocated once and never freed, so the object is not destroyed during
// static destruction at exit. The registered reset replaces the Application inside it, so a plain
// reference taken before a reset must not be used after it.
std::shared_ptr<Application>& applicationInstance() {
  static std::shared_ptr<Application>* app = [] {
    auto* a = new std::shared_ptr<Application>(std::make_shared<Application>());
    platform::testing::registerSingletonReset("ui.application", [] { applicationInstance() = std::make_shared<Application>(); });
    return a;
  }();
  return *app;
}

// A function-local static is built on first use, so a loop can be set even from another file's
// static initialiser, whatever order those run in.
Application::DisplayLoop& displayLoopSlot() {
  static Application::DisplayLoop loop;
  return loop;
}

// Read between turns of the plain run loop, so a quit takes effect once the current turn has
// returned.
std::atomic<bool> quitRequested{false};

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string s = url.substr(0, colon);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void post(const char* name) { NotificationCenter::defaultCenter().postNotification(name); }

}  // namespace

Application& Application::sharedApplication() { return *applicationInstance(); }

Application::Application() = default;
Application::~Application() = default;

void Application::setDisplayLoop(DisplayLoop loop) { displayLoopSlot() = std::move(loop); }
Application::DisplayLoop Application::displayLoop() { return displayLoopSlot(); }

// Sorts a copy, so windows_ keeps its own order. Windows with levels 1, 0, 0 and shown orders 1,
// 3, 2 come out by shown order as 2, 3, 1: the level decides first.
std::vector<std::shared_ptr<Window>> Application::windows() const {
  auto out = windows_;
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a->windowLevel() != b->windowLevel()) return a->windowLevel() < b->windowLevel();
    return a->shownOrder() < b->shownOrder();
  });
  return out;
}

// Showing a listed window again adds no second entry. The window becomes key only when there is no
// live key window, so showing one does not take the key from another.
void Application::windowDidShow(const std::shared_ptr<Window>& w) {
  if (std::find(windows_.begin(), windows_.end(), w) == windows_.end()) windows_.push_back(w);
  if (!keyWindow()) keyWindow_ = w;
}

// The window leaves the list before a new key is chosen, otherwise it could be picked again. The
// key passes to the frontmost window left, or to none, and also when the old key window has
// already been destroyed.
void Application::windowDidHide(Window* w) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [w](const auto& x) { return x.get() == w; }),
                 windows_.end());
  if (keyWindow().get() == w || !keyWindow()) {
    auto list = windows();
    keyWindow_ = list.empty() ? std::weak_ptr<Window>() : list.back();
  }
}

void Application::makeKey(const std::shared_ptr<Window>& w) {
  if (w->isHidden()) {
    detail::log("Application: a hidden window cannot become key");
    return;
  }
  keyWindow_ = w;
}

// Only the URL's scheme is lower-cased here; installed schemes are compared as they were given, so
// they must be in lower case to match.
bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  static const std::set<std::string> builtIn = {"http", "https", "tel", "sms", "mailto"};
  return builtIn.count(scheme) || installedSchemes_.count(scheme);
}

bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url)) {
    detail::log("Application: no application opens " + log::urlForLog(url));
    return false;
  }
  detail::log("Application: opening " + log::urlForLog(url));
  recordIntent("openURL", url);
  return true;
}

Rect Application::statusBarFrame() const {
  if (statusBarHidden_) return {};
  return {0, 0, Screen::mainScreen().bounds().width(), Screen::kStatusBarHeight};
}

// ---- touches ----

Event Event::touchEvent(TouchPhase phase, Point screenPoint, double timestamp) {
  Event e;
  e.phase_ = phase;
  e.point_ = screenPoint;
  // Any negative timestamp means now; zero is kept as a real time.
  e.timestamp_ = timestamp < 0 ? Clock::current().monotonic() : timestamp;
  return e;
}

// The stored location is relative to the window's origin. It is returned unconverted when no view
// is given or the window is gone.
Point Touch::locationInView(const View* view) const {
  auto w = window_.lock();
  if (!view || !w) return location_;
  return view->convertPointFromView(location_, w.get());
}

Point Touch::previousLocationInView(const View* view) const {
  auto w = window_.lock();
  if (!view || !w) return previous_;
  return view->convertPointFromView(previous_, w.get());
}

// The touch path's states and transitions are written down in GestureArena.h.
void Application::sendEvent(Event& event) {
  detail::checkMainThread("Application::sendEvent");
  if (event.phase() == TouchPhase::Began) {
    // Only beginnings are refused, so a touch already under way when ignoring starts still gets
    // its moves and its end.
    if (ignoring_ > 0) return;
    touch_.reset();
    // The keyboard's window counts among them, in its place.
    auto list = Keyboard::shared().windowsWithKeyboard(windows());
    // The list runs back to front, so it is walked in reverse and the frontmost window with a hit
    // takes the touch. A window without a hit lets the search go on to those behind it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      auto& w = *it;
      Point p{event.screenPoint().x - w->frame().x(), event.screenPoint().y - w->frame().y()};
      View::runLayoutPass();
      auto hit = w->hitTestWithEvent(p, &event);
      if (!hit) continue;
      auto t = std::make_shared<Touch>();
      t->window_ = w;
      t->view_ = hit;
      t->location_ = t->previous_ = p;
      t->timestamp_ = event.timestamp();
      bool near = std::hypot(event.screenPoint().x - lastTapPoint_.x, event.screenPoint().y - lastTapPoint_.y) <= 10;
      // The time runs from the end of the previous touch to this beginning. After an end at 1.00,
      // a beginning at 1.30 and 6 points away raises the count from 1 to 2; at 1.40 it starts
      // again at 1. The test for zero or more excludes the initial -1, which means no touch has
      // ended yet.
      t->tapCount_ = (lastTapTime_ >= 0 && event.timestamp() - lastTapTime_ <= 0.35 && near) ? lastTapCount_ + 1 : 1;
      touch_ = t;
      break;
    }
    // The edit menu goes away when a touch begins elsewhere.
    MenuController::sharedMenuController().touchBeganInWindow(touch_ ? touch_->window().get() : nullptr);
    if (!touch_) return;
  }
  // This strong copy keeps the touch alive after touch_ is reset further down, while the arena is
  // still being called.
  auto t = touch_;
  if (!t) return;
  auto view = t->view();
  auto w = t->window();
  if (!view || !w) {
    touch_.reset();
    return;
  }
  t->previous_ = t->location_;
  t->location_ = {event.screenPoint().x - w->frame().x(), event.screenPoint().y - w->frame().y()};
  // A new touch has not moved, so its previous and current locations are made equal.
  if (event.phase() == TouchPhase::Began) t->previous_ = t->location_;
  t->phase_ = event.phase();
  t->timestamp_ = event.timestamp();
  event.touches_ = {t};
  // Recognisers see the touch first; the arena hands it on to the view.
  auto& arena = GestureArena::shared();
  switch (event.phase()) {
    case TouchPhase::Began: arena.touchBegan(t, event, view); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: arena.touchMoved(event); break;
    case TouchPhase::Ended:
      // Noted only when a touch ends, so a cancelled one leaves the tap history as it was.
      lastTapTime_ = event.timestamp();
      lastTapPoint_ = event.screenPoint();
      lastTapCount_ = t->tapCount_;
      // Cleared before the arena is called, so a handler that calls cancelTouches finds no touch
      // and cannot cancel one that has ended.
      touch_.reset();
      arena.touchEnded(event);
      break;
    case TouchPhase::Cancelled:
      touch_.reset();
      arena.touchCancelled(&event);
      break;
  }
}

// Clearing touch_ first makes a nested call return at once. The arena gets a null event, as no
// input event caused this cancel.
void Application::cancelTouches() {
  auto t = touch_;
  touch_.reset();
  if (!t) return;
  t->phase_ = TouchPhase::Cancelled;
  GestureArena::shared().touchCancelled(nullptr);
}

bool Application::sendActionToTarget(const std::string& actionName, const std::shared_ptr<Responder>& target) {
  for (auto r = target; r; r = r->nextResponder())
    if (r->canPerformActionWithSender(actionName, nullptr)) return true;
  return false;
}

// ---- lifecycle ----

void Application::launchWithOptions(const Value& options) {
  launchOptions_ = options;
  // A false answer is only logged; the launch goes on and the application still becomes active.
  if (delegate_ && !delegate_->applicationDidFinishLaunchingWithOptions(*this, options))
    detail::log("Application: the delegate declined the launch options");
  post(kApplicationDidFinishLaunchingNotification);
  // The URL is delivered after the delegate has finished launching but while the state is not yet
  // Active, with an empty source and a null annotation.
  if (auto url = find(options, kApplicationLaunchOptionsURLKey)) {
    if (url->is_string() && delegate_)
      delegate_->applicationOpenURLSourceApplicationAnnotation(*this, url->get<std::string>(), "", nullptr);
  }
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  post(kApplicationDidBecomeActiveNotification);
}

// Passes through Inactive, so the delegate sees that state while resigning and Background once it
// has entered. A second call in the background does nothing, so callbacks are not repeated.
void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  state_ = ApplicationState::Inactive;
  if (delegate_) delegate_->applicationWillResignActive(*this);
  post(kApplicationWillResignActiveNotification);
  state_ = ApplicationState::Background;
  if (delegate_) delegate_->applicationDidEnterBackground(*this);
  post(kApplicationDidEnterBackgroundNotification);
}

// Works only from Background; before launch the state is Inactive, so the call is ignored.
void Application::enterForeground() {
  if (state_ != ApplicationState::Background) return;
  state_ = ApplicationState::Inactive;
  if (delegate_) delegate_->applicationWillEnterForeground(*this);
  post(kApplicationWillEnterForegroundNotification);
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  post(kApplicationDidBecomeActiveNotification);
}

void Application::receiveMemoryWarning() {
  if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
  post(kApplicationDidReceiveMemoryWarningNotification);
}

bool Application::receiveOpenURL(const std::string& url, const std::string& sourceApplication) {
  detail::log("Application: asked to open " + log::urlForLog(url));
  return delegate_ && delegate_->applicationOpenURLSourceApplicationAnnotation(*this, url, sourceApplication, nullptr);
}

void Application::receiveRemoteNotification(const Value& userInfo) {
  if (delegate_) delegate_->applicationDidReceiveRemoteNotification(*this, userInfo);
}

void Application::terminate() {
  if (delegate_) delegate_->applicationWillTerminate(*this);
  post(kApplicationWillTerminateNotification);
}

void applicationQuit() { quitRequested = true; }

// Returns 1 when no delegate class has the given name, before the application object is touched.
// Unknown arguments are skipped, as is "--open-url" when no value follows it.
int applicationMain(int argc, char** argv, const std::string& delegateClassName) {
  bool headless = false;
  std::string openURL;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") headless = true;
    else if (a == "--open-url" && i + 1 < argc) openURL = argv[++i];
  }
  // Comes before the delegate is made and launched, since sendEvent checks for the main thread.
  dispatch::setMainThread();
  auto delegate = ClassRegistry<ApplicationDelegate>::shared().make(delegateClassName);
  if (!delegate) {
    log::error("ui", "applicationMain: no application delegate class named " + delegateClassName);
    return 1;
  }
  Application& app = Application::sharedApplication();
  app.setDelegate(delegate);
  Value options = Value::object();
  if (!openURL.empty()) options[kApplicationLaunchOptionsURLKey] = openURL;
  app.launchWithOptions(options);
  if (!headless) {
    // The display loop's result becomes the exit code; terminate is called below only for the
    // plain run loop.
    if (auto loop = Application::displayLoop()) return loop();
    detail::log("applicationMain: no display linked, running headless");
  }
  quitRequested = false;
  while (!quitRequested) RunLoop::main().iterate(true);
  app.terminate();
  return 0;
}

void testing::enterBackground(Application& app) { app.enterBackground(); }
void testing::enterForeground(Application& app) { app.enterForeground(); }
void testing::receiveMemoryWarning(Application& app) { app.receiveMemoryWarning(); }
bool testing::receiveOpenURL(Application& app, const std::string& url, const std::string& sourceApplication) {
  return app.receiveOpenURL(url, sourceApplication);
}
void testing::receiveRemoteNotification(Application& app, const Value& userInfo) { app.receiveRemoteNotification(userInfo); }

}  // namespace platform::ui
