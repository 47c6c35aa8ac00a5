/*
 * Hosts the web page below the status bar and links it to the native messaging module. While the
 * screen is visible it listens for the keyboard closing and then runs a resize script in the page.
 * Page navigations to the "message" and "group" schemes open the module, the latter with members
 * taken from the runtime's preferences.
 */
#include "shell/MainViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/device/Device.h"
#include "platform/ui/Application.h"
#include "platform/web/HybridRuntime.h"

using namespace platform;

namespace {
constexpr const char* kMainViewControllerTag = "MainViewController";
constexpr double kStatusBarHeight = 20;
}  // namespace

// The observer's lambda holds a raw this, so it must be gone before the object is, even if the
// screen never disappeared first.
MainViewController::~MainViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void MainViewController::viewDidLoad() {
  ui::Application::sharedApplication().setStatusBarStyleAnimated(ui::StatusBarStyle::LightContent, false);
  // The divisors are doubles on purpose: in integer division 174 / 255 would be 0.
  ui::Color blue(1 / 255.0, 174 / 255.0, 240 / 255.0, 1);
  view()->setBackgroundColor(blue);
  WebContainerViewController::viewDidLoad();
}

void MainViewController::viewWillAppear(bool animated) {
  WebContainerViewController::viewWillAppear(animated);
  bool below7 = device::Device::currentDevice().systemVersionFloat() < 7;
  if (auto web = webView(); web && !below7) {
    ui::Rect f = web->frame();
    // The height shrinks on the first appearance only: 568 becomes 548 and stays so. Without the
    // flag a second appearance would make it 528.
    if (!changeViewHeight_) web->setFrame({f.x(), kStatusBarHeight, f.width(), f.height() - kStatusBarHeight});
    else web->setFrame({f.x(), kStatusBarHeight, f.width(), f.height()});
  }
  changeViewHeight_ = true;
  auto& center = NotificationCenter::defaultCenter();
  // Removing first keeps a single registration if the view appears twice without disappearing in
  // between.
  center.removeObserver(this, web::kKeyboardDidHideNotification);
  center.addObserver(this, web::kKeyboardDidHideNotification, {},
                     [this](const Notification& n) { keyboardHide(n); });
}

void MainViewController::viewWillDisappear(bool animated) {
  NotificationCenter::defaultCenter().removeObserver(this, web::kKeyboardDidHideNotification);
  WebContainerViewController::viewWillDisappear(animated);
}

void MainViewController::keyboardHide(const Notification&) {
  if (auto web = webView()) web->evaluateJavaScriptCompletion(kResizeScript);
  log::debug(kMainViewControllerTag, "keyboardHide键盘关闭");
}

std::vector<std::string> MainViewController::groupChatMembers() {
  std::vector<std::string> members;
  const Value& prefs = web::HybridRuntime::sharedInstance().configuration().preferences;
  if (const Value* list = find(prefs, kGroupChatMembersKey); list && list->is_array()) {
    // Entries that are not text are skipped, so ["a", 5, "b"] gives "a" and "b"; a missing key or
    // a value that is no list gives an empty result.
    for (auto& m : *list)
      if (m.is_string()) members.push_back(m.get<std::string>());
  }
  return members;
}

// A null pointer opens the module without a group, while an empty list is still passed on. The
// module is given its way back and its members before it is presented.
std::shared_ptr<ModuleRoot> MainViewController::openModule(const std::vector<std::string>* members) {
  auto root = ModuleRootRegistry::shared().make(ModuleRoot::kClassName);
  if (!root) {
    log::error(kMainViewControllerTag, "the messaging module is not available");
    return nullptr;
  }
  creatChat_ = root;
  root->setBackViewC(sharedController());
  if (members) root->getUserIdsByuserNameArry(*members);
  presentViewControllerAnimatedCompletion(root, true, nullptr);
  return root;
}

std::optional<bool> MainViewController::shouldStartLoadFromSubclass(const web::URLRequest& request,
                                                                   web::NavigationType) {
  auto url = URL::URLWithString(request.URL);
  std::string scheme = url && url->scheme() ? *url->scheme() : "";
  if (scheme == "message") {
    openModule(nullptr);
    // The answer is true even when the module could not be made; other schemes, and addresses that
    // do not parse, get no answer here.
    return true;
  }
  if (scheme == "group") {
    auto members = groupChatMembers();
    openModule(&members);
    return true;
  }
  return std::nullopt;
}
