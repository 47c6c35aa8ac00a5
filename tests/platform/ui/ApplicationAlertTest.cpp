/*
 * Exercises the application object together with windows, alerts and action sheets: which window
 * is key, what opening a URL records and logs, and in what order lifecycle calls and notifications
 * arrive. The application is a single instance shared by the tests, and a shown window stays known
 * to it until it is hidden, which is why several tests hide their windows before they return.
 * Alerts and sheets are driven by button index, as a tap would do. The outcome is read from a
 * recording delegate, from the key window or from weak pointers.
 */
#include "platform/core/Intents.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::testing::PlatformTest;

namespace {

class ApplicationTest : public PlatformTest {};

// Puts the callbacks into one list so their order can be compared in a single check. The click
// entry also carries the alert's tag, which tells apart two alerts that share this delegate.
struct ApplicationAlertTestRecorder : AlertViewDelegate {
  std::vector<std::string> calls;
  void alertViewClickedButtonAtIndex(AlertView& a, int i) override {
    calls.push_back("clicked " + std::to_string(a.tag()) + " " + std::to_string(i));
  }
  void alertViewWillDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("will " + std::to_string(i)); }
  void alertViewDidDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("did " + std::to_string(i)); }
};

}  // namespace

TEST_F(ApplicationTest, WindowsByLevelAndKeyWindowHandOver) {
  auto& app = Application::sharedApplication();
  auto main = Window::initWithFrame({0, 0, 320, 568});
  auto bar = Window::initWithFrame({0, 0, 320, 20});
  // The level outranks the order of showing: the bar is shown first, yet it is listed after both
  // plain windows.
  bar->setWindowLevel(kWindowLevelStatusBar);
  bar->setHidden(false);
  main->makeKeyAndVisible();
  auto second = Window::initWithFrame({0, 0, 320, 568});
  second->makeKeyAndVisible();
  // The list runs from back to front, by level first; within the same level main, shown earlier,
  // comes before second.
  auto list = app.windows();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], main);
  EXPECT_EQ(list[1], second);
  EXPECT_EQ(list[2], bar);
  EXPECT_EQ(app.keyWindow(), second);
  // The role goes to the last visible window of the list, not back to main, which was key before;
  // main gets it only once the bar is hidden too.
  second->setHidden(true);
  EXPECT_EQ(app.keyWindow(), bar) << "the topmost visible window becomes key";
  bar->setHidden(true);
  EXPECT_EQ(app.keyWindow(), main);
  main->setHidden(true);
}

TEST_F(ApplicationTest, OpenURLRecordsAnIntentAndLogsNoQuery) {
  auto& app = Application::sharedApplication();
  // Leaves only this test's intents for the count below.
  platform::testing::clearIntents();
  EXPECT_TRUE(app.openURL("https://example.test/path?token=secret"));
  // Asking whether a URL can be opened records nothing, and neither does a refused open, so the
  // two successful opens account for both intents.
  EXPECT_TRUE(app.canOpenURL("tel:10086"));
  EXPECT_FALSE(app.openURL("weird-app://open"));
  // A custom scheme is refused until it is declared installed; the same URL then opens.
  app.setInstalledApplicationSchemes({"weird-app"});
  EXPECT_TRUE(app.openURL("weird-app://open"));
  auto intents = platform::testing::intents();
  ASSERT_EQ(intents.size(), 2u);
  EXPECT_EQ(intents[0].kind, "openURL");
  // The intent keeps the whole URL, query included, while the log must show the path without the
  // query.
  EXPECT_EQ(intents[0].url, "https://example.test/path?token=secret");
  EXPECT_FALSE(logs().contains("secret"));
  EXPECT_TRUE(logs().contains("https://example.test/path"));

  app.setStatusBarHiddenAnimated(true, false);
  // A hidden status bar reports an empty frame, so code that subtracts its height gets 0.
  EXPECT_EQ(app.statusBarFrame(), Rect{});
  app.setStatusBarHiddenAnimated(false, false);
  EXPECT_EQ(app.statusBarFrame(), (Rect{0, 0, 320, 20}));
}

TEST_F(ApplicationTest, LifecycleCallsTheDelegateAndPostsNotifications) {
  // Takes four callbacks only, so the end of launching and the memory warning appear among the
  // posted names but not in calls.
  struct Delegate : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
  };
  auto d = std::make_shared<Delegate>();
  auto& app = Application::sharedApplication();
  app.setDelegate(d);
  std::vector<std::string> posted;
  // Only the address matters: it identifies the observer and must be the same one when it is
  // removed.
  int owner = 0;
  platform::NotificationCenter::defaultCenter().addObserver(&owner, "", {}, [&](const platform::Notification& n) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; it keeps notifications of other senders out of the list.
    if (n.name.rfind("UIApplication", 0) == 0) posted.push_back(n.name);
  });
  app.launchWithOptions(platform::Value::object());
  platform::ui::testing::enterBackground(app);
  EXPECT_EQ(app.applicationState(), ApplicationState::Background);
  platform::ui::testing::enterForeground(app);
  platform::ui::testing::receiveMemoryWarning(app);
  // The callback holds references to locals of this test, so it has to be gone before they are.
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
  // Going away passes through resigning before the background, and coming back through the
  // foreground before becoming active. "active" therefore occurs twice, once for the launch and
  // once for the return.
  EXPECT_EQ(d->calls, (std::vector<std::string>{"active", "resign", "background", "foreground", "active"}));
  EXPECT_EQ(posted, (std::vector<std::string>{
                        kApplicationDidFinishLaunchingNotification, kApplicationDidBecomeActiveNotification,
                        kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
                        kApplicationWillEnterForegroundNotification, kApplicationDidBecomeActiveNotification,
                        platform::kApplicationDidReceiveMemoryWarningNotification}));
}

TEST_F(ApplicationTest, AlertsShowOneAtATimeInTheirOwnKeyWindow) {
  auto& app = Application::sharedApplication();
  auto main = Window::initWithFrame({0, 0, 320, 568});
  main->makeKeyAndVisible();
  auto rec = std::make_shared<ApplicationAlertTestRecorder>();
  // The cancel button takes index 0 and the others follow from 1, so tapping index 1 below presses
  // the delete button.
  auto first = AlertView::initWithTitleMessage("提示", "确定删除吗？", rec, std::string("取消"), {"删除"});
  first->setTag(1);
  // With no cancel title the first other button moves up to index 0, which is the one tapped at
  // the end.
  auto second = AlertView::initWithTitleMessage("第二个", "", rec, std::nullopt, {"好"});
  second->setTag(2);
  EXPECT_EQ(first->cancelButtonIndex(), 0);
  EXPECT_EQ(first->firstOtherButtonIndex(), 1);
  first->show();
  second->show();
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible()) << "later alerts wait";
  // Waiting alerts count here too, although only the first one is on screen.
  EXPECT_EQ(AlertView::visibleAlerts().size(), 2u);
  ASSERT_NE(app.keyWindow(), main);
  EXPECT_EQ(app.keyWindow()->windowLevel(), kWindowLevelAlert);

  // The click is reported before the dismissal, and all three calls have run when the tap returns.
  // By then the waiting alert has taken its turn.
  first->tapButtonAtIndex(1);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"clicked 1 1", "will 1", "did 1"}));
  EXPECT_TRUE(second->isVisible());
  second->tapButtonAtIndex(0);
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_EQ(app.keyWindow(), main) << "the previous key window is key again";
  main->setHidden(true);
}

TEST_F(ApplicationTest, AnActionSheetShowsItsTitleOverItsButtons) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  // The flag says whether a title label is expected for the case.
  const struct {
    std::string title;
    bool panel;
  } cases[] = {{"", false}, {"A contact holds this number already: a long title that wraps over two lines", true}};
  for (const auto& c : cases) {
    auto sheet = ActionSheet::initWithTitle(c.title, {}, "Cancel", std::nullopt, {"New", "Add"});
    sheet->showInView(window);
    // The frames compared below are settled by layout, so it is run by hand before they are read.
    View::runLayoutPass();
    std::shared_ptr<Label> label;
    // The title sits in a panel of its own, so the search looks among the children of the sheet's
    // children. The superview of a label found this way is that panel.
    for (const auto& v : sheet->subviews())
      for (const auto& inner : v->subviews())
        if (auto l = std::dynamic_pointer_cast<Label>(inner); l && l->text() == c.title) label = l;
    EXPECT_EQ(label != nullptr, c.panel) << c.title;
    if (label) {
      const Rect panel = label->superview()->frame();
      // The panel has to end at or above the top of the first button, or the title would cover it.
      EXPECT_LE(panel.y() + panel.height(), sheet->buttonAtIndex(0)->frame().y()) << c.title;
      EXPECT_GT(label->frame().height(), 20) << "two lines";
      EXPECT_GE(label->frame().x(), 16);
    }
    // Cancelling takes the sheet out of its superview within the call, so the next case starts
    // with a free window.
    sheet->tapButtonAtIndex(sheet->cancelButtonIndex());
    EXPECT_FALSE(sheet->superview());
  }
}

// A sheet still showing when its window goes (the application forgetting its
// windows at exit) goes with it: sheet and window do not keep each other.
TEST_F(ApplicationTest, ASheetLeftShowingGoesWithItsWindow) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  // Weak pointers watch the two lifetimes without prolonging them; once the inner block ends, this
  // test owns neither object.
  std::weak_ptr<ActionSheet> left;
  std::weak_ptr<Window> itsWindow;
  {
    auto sheet = ActionSheet::initWithTitle("", {}, "Cancel", std::nullopt, {"New"});
    sheet->showInView(window);
    left = sheet;
    itsWindow = sheet->window();
  }
  // Both must be alive at this point, or the expiry checks below would pass without proving
  // anything.
  ASSERT_FALSE(itsWindow.expired()) << "the application holds the sheet's window while it shows";
  ASSERT_FALSE(left.expired());
  // The sheet's window is a different one from window, which the test still owns when the other
  // expires. The owner made by lock lasts only to the end of this statement, so it does not keep
  // the window alive for the checks.
  itsWindow.lock()->setHidden(true);
  EXPECT_TRUE(itsWindow.expired());
  EXPECT_TRUE(left.expired());
  window->setHidden(true);
}
