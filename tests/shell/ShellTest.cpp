// Start-up of the shell and the hooks of its web container, with real web
// views under a virtual display.
#include "shell/Compatibility50ViewController.h"
#include "shell/MainViewController.h"
#include "shell/MyAppDelegate.h"

#include "platform/core/PropertyList.h"
#include "platform/device/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/web/HybridRuntime.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::runUntil;

namespace {

class ShellTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews()) << "run under xvfb-run";
  }
  // Alerts go first and windows are hidden before the delegate is dropped, so nothing stays on
  // screen for the next test. The null checks are needed because a test may use the delegate, the
  // fixture's window or neither.
  void TearDown() override {
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
    if (delegate && delegate->window()) delegate->window()->setHidden(true);
    if (window) window->setHidden(true);
    delegate.reset();
    PlatformTest::TearDown();
  }
  void writePlist(const std::string& name, const Value& v) {
    ASSERT_TRUE(PropertyList::write(v, PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  // Starts the shell with empty launch options. The check inside is not fatal, so a test goes on
  // to its own checks even if the start answers false.
  void launch() {
    delegate = std::make_shared<MyAppDelegate>();
    auto& app = ui::Application::sharedApplication();
    EXPECT_TRUE(delegate->applicationDidFinishLaunchingWithOptions(app, Value::object()));
  }
  std::shared_ptr<MyAppDelegate> delegate;
  // Used by tests that show a container without launch(); after launch() the window in use is the
  // delegate's own.
  std::shared_ptr<ui::Window> window;
};

TEST_F(ShellTest, ReadyFrameworkAddsOneContainerFillingTheRoot) {
  writeResource("www/index.html", "<title>start</title>");
  launch();
  // This local hides the fixture's member of the same name, which stays null in this test.
  auto window = delegate->window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isKeyWindow());
  auto root = window->rootViewController();
  ASSERT_TRUE(std::dynamic_pointer_cast<Compatibility50ViewController>(root));
  EXPECT_TRUE(web::HybridRuntime::sharedInstance().isSplashScreenShown());
  // The answer comes on a later turn.
  EXPECT_TRUE(root->childViewControllers().empty());
  // Registration for remote notifications has to wait for the framework's answer too: false here,
  // true after the queue has been drained.
  EXPECT_FALSE(ui::Application::sharedApplication().isRegisteredForRemoteNotifications());

  // Runs the queued answer. Before this call the root has no child; after it there must be exactly
  // one.
  platform::testing::drainMainQueue();
  ASSERT_EQ(root->childViewControllers().size(), 1u);
  auto container = std::dynamic_pointer_cast<MainViewController>(root->childViewControllers()[0]);
  ASSERT_TRUE(container);
  EXPECT_EQ(container->view()->superview(), root->view());
  EXPECT_EQ(container->view()->frame(), root->view()->bounds());
  EXPECT_EQ(container->startPage(), resourcesPath() + "/www/index.html");
  EXPECT_TRUE(ui::Application::sharedApplication().isRegisteredForRemoteNotifications());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  // The splash goes once the start page has loaded.
  EXPECT_TRUE(runUntil([] { return !web::HybridRuntime::sharedInstance().isSplashScreenShown(); }, 10));
}

TEST_F(ShellTest, FailedFrameworkShowsTheErrorAlertAndNoContainer) {
  // The outcome has to be set before launch(), which starts the framework. The text given here
  // must reach the alert unchanged.
  web::testing::setInitResult(2, "网页框架无法启动");
  launch();
  platform::testing::drainMainQueue();
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "ERROR");
  EXPECT_EQ(alerts[0]->message(), "网页框架无法启动");
  ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
  // The tap must only close the alert. After another drain there is still no container, so a
  // failed start is not tried again behind the message.
  alerts[0]->tapButtonAtIndex(0);
  platform::testing::drainMainQueue();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_TRUE(delegate->window()->rootViewController()->childViewControllers().empty());
}

TEST_F(ShellTest, OpenedURLsAreLoggedWithoutTheirQuery) {
  launch();
  auto& app = ui::Application::sharedApplication();
  EXPECT_FALSE(delegate->applicationOpenURLSourceApplicationAnnotation(
      app, "lorvist://login?userName=a&password=s3cret&token=t0k", "other", nullptr));
  // The line keeps scheme and host, dropping everything from the question mark on. The 0 matches
  // the false returned just above.
  EXPECT_TRUE(logs().contains("url lorvist://login isSuc 0"));
  // Taken or not, a hand-over is no failure: the line stays out of the terminal.
  for (const auto& entry : logs().entries())
    if (entry.message.find("isSuc") != std::string::npos) EXPECT_EQ(entry.level, platform::log::Level::Debug);
  // Both values are searched for in the whole log, so a leak through some other line would fail
  // the test as well.
  EXPECT_FALSE(logs().contains("s3cret"));
  EXPECT_FALSE(logs().contains("t0k"));
}

// The messaging module's root as far as the shell sees it.
class RecordingModuleRoot : public ModuleRoot {
 public:
  // Holds strong references and is static, so it would carry roots from one test into the next.
  // ContainerHooksTest empties it both in SetUp and in TearDown, and the size checks count on
  // starting from zero.
  static inline std::vector<std::shared_ptr<RecordingModuleRoot>> made;
  RecordingModuleRoot() = default;
  void setBackViewC(std::shared_ptr<ui::ViewController> c) override { back = c; }
  void getUserIdsByuserNameArry(const std::vector<std::string>& names) override { members = names; }
  // Weak, because the list above keeps each root alive; a strong reference would keep the
  // container alive along with it.
  std::weak_ptr<ui::ViewController> back;
  std::vector<std::string> members;
};

// Gives each hook something to act on: afuiresize() counts its calls, the input can gain and lose
// focus, and the two links carry the schemes the container has to catch. The title tells the tests
// that the page is there.
const char* kHookPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>hooks</title>
<script>window.resized = 0; function afuiresize() { window.resized++; }</script></head>
<body><input id="i"><a id="m" href="message:anything?x=1">m</a><a id="g" href="group:">g</a></body></html>)HTML";

class ContainerHooksTest : public ShellTest {
 protected:
  // Page, preferences and module class are all set up before the container is made. Waiting for
  // the title at the end lets the tests run scripts in the page at once.
  void SetUp() override {
    ShellTest::SetUp();
    writeResource("www/index.html", kHookPage);
    writePlist("hybrid.plist", {{"Preferences", {{"groupChatMembers", {"zhangsan", "lisi"}}}}});
    RecordingModuleRoot::made.clear();
    // Registers the recorder under the name of the module's root class, so the container creates
    // recorders without knowing it. Each one made is also put on the list, in order of creation.
    ModuleRootRegistry::shared().registerClass<RecordingModuleRoot>(ModuleRoot::kClassName, [] {
      auto root = std::make_shared<RecordingModuleRoot>();
      RecordingModuleRoot::made.push_back(root);
      return std::static_pointer_cast<ModuleRoot>(root);
    });
    container = MainViewController::init();
    window = ui::Window::initWithFrame({0, 0, 320, 568});
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    ASSERT_TRUE(runUntil([&] { return container->webView()->title() == "hooks"; }, 10));
  }
  void TearDown() override {
    RecordingModuleRoot::made.clear();
    container.reset();
    ShellTest::TearDown();
  }
  // The leading "0" keeps std::stoi from throwing when the page gives no text: "" becomes "0" and
  // reads as 0, while "1" becomes "01" and still reads as 1, since stoi takes decimal by default.
  int resized() { return std::stoi("0" + container->webView()->stringByEvaluatingJavaScriptFromString("window.resized")); }
  // Clicks through the page's own script, so the request takes the way of a followed link and not
  // of a load started by the application.
  void click(const char* id) {
    container->webView()->evaluateJavaScriptCompletion(std::string("document.getElementById('") + id + "').click()");
  }
  std::shared_ptr<MainViewController> container;
};

// Showing the window in SetUp has already caused the shift. The web view starts 20 lower and is 20
// shorter, 568 - 20 = 548, so its lower edge stays at 568.
TEST_F(ContainerHooksTest, ColoursAndTheOneShiftBelowTheStatusBar) {
  EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_EQ(*container->view()->backgroundColor(), ui::Color(1 / 255.0, 174 / 255.0, 240 / 255.0, 1));
  EXPECT_TRUE(container->changeViewHeight());
  EXPECT_EQ(container->webView()->frame(), ui::Rect(0, 20, 320, 548));
  // A second appearance must change nothing. Without the flag the view would move again, to 40
  // with a height of 528.
  container->viewWillAppear(false);
  EXPECT_EQ(container->webView()->frame(), ui::Rect(0, 20, 320, 548));
}

// The version is set before the container is made, and the appearance is called by hand as this
// container is in no window. The flag is true although nothing moved, so it means that the step
// was handled, not that the frame changed.
TEST_F(ContainerHooksTest, BelowVersion7TheWebViewStaysButTheFlagIsSet) {
  auto facts = device::Device::currentDevice().facts();
  facts.systemVersion = "6.1";
  device::Device::currentDevice().setFacts(facts);
  auto old = MainViewController::init();
  old->view()->setFrame({0, 0, 320, 568});
  old->viewWillAppear(false);
  EXPECT_TRUE(old->changeViewHeight());
  EXPECT_EQ(old->webView()->frame(), ui::Rect(0, 0, 320, 568));
}

TEST_F(ContainerHooksTest, KeyboardHiddenCallsThePageOnlyWhileOnScreen) {
  // Focusing the field and leaving it again stands for the keyboard closing. The script ends at
  // once, so the count is waited for and not read directly.
  auto blur = "var i = document.getElementById('i'); i.focus(); i.blur();";
  container->webView()->evaluateJavaScriptCompletion(blur);
  ASSERT_TRUE(runUntil([&] { return resized() == 1; }));
  EXPECT_TRUE(loggedOnlyAt("keyboardHide键盘关闭", platform::log::Level::Debug));

  // From here on the same focus change must not reach the page.
  container->viewWillDisappear(false);
  container->webView()->evaluateJavaScriptCompletion(blur);
  // A call that must not come cannot be waited for, so the loop runs for a fixed time and the
  // count must still be 1.
  platform::testing::runFor(0.3);
  EXPECT_EQ(resized(), 1);
}

TEST_F(ContainerHooksTest, MessageAndGroupSchemesOpenTheModuleAndThePageStays) {
  // This link has text and a query after its scheme, the other has nothing, so the scheme alone
  // decides. Opening by "message:" leaves the member list empty.
  click("m");
  ASSERT_TRUE(runUntil([] { return RecordingModuleRoot::made.size() == 1; }));
  auto first = RecordingModuleRoot::made[0];
  // creatChat() gives back the root made last: the first one here, the second after the other
  // link.
  EXPECT_EQ(container->creatChat(), first);
  EXPECT_EQ(first->back.lock(), container);
  EXPECT_TRUE(first->members.empty());
  EXPECT_EQ(container->presentedViewController(), first);

  // While the first is presented the second is refused, but still made and kept.
  click("g");
  ASSERT_TRUE(runUntil([] { return RecordingModuleRoot::made.size() == 2; }));
  EXPECT_EQ(container->creatChat(), RecordingModuleRoot::made[1]);
  // Only the "group:" link hands over members, in the order they have in the preferences.
  EXPECT_EQ(RecordingModuleRoot::made[1]->members, (std::vector<std::string>{"zhangsan", "lisi"}));
  // Time for a wrongly allowed navigation to happen. The title and the page's function being there
  // afterwards show that neither link replaced the page.
  platform::testing::runFor(0.3);
  EXPECT_EQ(container->webView()->title(), "hooks");
  EXPECT_EQ(container->webView()->stringByEvaluatingJavaScriptFromString("typeof afuiresize"), "function");
}

}  // namespace
