// The entry plugin against the fakes: the name dictionary and the sign-in
// it starts, which "loginSucess" presents what, the entry counter, and the
// way back through the application delegate and the holder screen.
#include "ModuleEntryFixture.h"

#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "module/DIVadovOduZedorida.h"
#include "module/iBrenx.h"
#include "module/iBrenxLogin.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Window.h"
#include "platform/web/InvokedCommand.h"
#include "plugins/MyPlugin.h"
#include "shell/MyAppDelegate.h"
#include "shell/MyViewController.h"

using namespace module_entry;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

std::shared_ptr<platform::UserDefaults> defaults() { return platform::UserDefaults::standardUserDefaults(); }

// Gives each test its own 320 by 568 window with shellRoot as its root controller, and one plugin
// set up on that controller. What the module presents from the plugin therefore shows up as
// shellRoot's presentedViewController, and what the way back changes shows up on window.
class EntryTest : public ModuleEntryTest {
 protected:
  void SetUp() override {
    ModuleEntryTest::SetUp();
    window = Window::initWithFrame({0, 0, 320, 568});
    shellRoot = ViewController::init();
    window->setRootViewController(shellRoot);
    // The shell's window has to be key before an entry, otherwise the tests could not see the key
    // status move to the module's window and back.
    window->makeKeyAndVisible();
    // Comes last because makePlugin hands shellRoot to the plugin.
    plugin = makePlugin();
  }
  // The members are released before the base class tears down, plugin first, since it was set up
  // with shellRoot.
  void TearDown() override {
    plugin.reset();
    shellRoot.reset();
    window.reset();
    ModuleEntryTest::TearDown();
  }
  // Returns a further plugin on the same shellRoot and leaves the plugin member alone, so a test
  // can have two plugins that share one presenting controller.
  std::shared_ptr<MyPlugin> makePlugin() {
    auto p = std::make_shared<MyPlugin>();
    p->setUpWith(shellRoot, nullptr, {});
    return p;
  }
  // getExtra with these arguments, run until its sign-in ended and what it
  // presented is on screen.
  void enter(const std::shared_ptr<MyPlugin>& p, const Value& arguments) {
    p->getExtra(platform::web::InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
        arguments, "MyPlugin1", "MyPlugin", "getExtra"));
    // The count is also zero when no sign-in was started, so this wait alone does not prove that
    // one ran; the tests check posted or the presented root for that. A failed ASSERT leaves only
    // enter, and the calling test goes on.
    ASSERT_TRUE(runUntil([] { return iBrenxLogin::runningCount() == 0; }, 10));
    runFor(0.5);
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<ViewController> shellRoot;
  std::shared_ptr<MyPlugin> plugin;
};

TEST_F(EntryTest, TheFirstEntryOfAnInstallationPresentsTheSharedRootAndKeepsTheNames) {
  const Value names = Value::array({kUser, "lisi"});
  enter(plugin, names);
  EXPECT_EQ(*plugin->tempdic(), (Value{{"key", names}}));
  // Signed in as argument 0; "loginSucess" carried the name dictionary.
  EXPECT_EQ((*cloud.server().lastRequest("/openaccess/user/loginWithoutPass.action")->json())["userName"], kUser);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(*posted[0].object, *plugin->tempdic());

  // The stored marker is compared letter by letter, and the next test writes the same spelling to
  // imitate an installation that has been entered before.
  EXPECT_EQ(defaults()->stringForKey(MyPlugin::kFirstEntryKey), "frist");
  auto root = iBrenx::shareInstance();
  EXPECT_EQ(shellRoot->presentedViewController(), root);
  EXPECT_EQ(root->backViewC(), shellRoot);
  // The holder screen only keeps the names (the shell presents the root
  // already); nobody asked for the persons' ids.
  EXPECT_EQ(MyViewController::shareInstance()->nameArry(), (std::vector<std::string>{kUser, "lisi"}));
  EXPECT_FALSE(MyViewController::shareInstance()->isViewLoaded());
  // Two names are passed here and still nothing is stored under this key; with the first-entry
  // marker already set, the same two names are stored, as the next test shows.
  EXPECT_FALSE(defaults()->objectForKey(iBrenx::kUserNamesKey));
  EXPECT_EQ(MyPlugin::entryCount(), 1);
  // The root started the module: its own window is key over the shell's.
  auto module = DIVadovOduZedorida::getAppDelegate();
  ASSERT_TRUE(module->window());
  EXPECT_TRUE(module->window()->isKeyWindow());
  EXPECT_FALSE(window->isKeyWindow());
  EXPECT_TRUE(module->window()->rootViewController());
}

// The table brackets the limit: one name stores nothing under kUserNamesKey, two and three names
// store the whole array.
TEST_F(EntryTest, ALaterProcessAsksForThePersonsOnlyWithTwoOrMoreNames) {
  struct Case {
    Value names;
    bool asks;
  } cases[] = {{Value::array({kUser}), false}, {Value::array({kUser, "lisi"}), true},
               {Value::array({kUser, "lisi", "wangwu"}), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.dump());
    // A new process on an installation that has shown the module before.
    platform::testing::resetSingletons();
    QZManagerContextTesting::recreate();
    defaults()->setObjectForKey(Value("frist"), MyPlugin::kFirstEntryKey);
    // Clears what the previous round stored. Without it the third round would find the key present
    // from the second, whether or not it asked itself.
    defaults()->removeObjectForKey(iBrenx::kUserNamesKey);
    plugin = makePlugin();
    // shellRoot outlives the reset of the singletons, so from the second round on it still
    // presents the previous round's root. That one has to be gone before the new root can be
    // presented, and a running transition is awaited before the dismissal. The first round skips
    // this block.
    if (auto presented = shellRoot->presentedViewController()) {
      ASSERT_TRUE(runUntil([&] { return !shellRoot->isTransitioning(); }));
      shellRoot->dismissViewControllerAnimatedCompletion(false, nullptr);
      ASSERT_TRUE(runUntil([&] { return !shellRoot->presentedViewController(); }));
    }
    enter(plugin, c.names);
    auto root = iBrenx::shareInstance();
    EXPECT_TRUE(runUntil([&] { return shellRoot->presentedViewController() == root; }));
    EXPECT_EQ(defaults()->objectForKey(iBrenx::kUserNamesKey).has_value(), c.asks);
    if (c.asks) {
      EXPECT_EQ(*defaults()->objectForKey(iBrenx::kUserNamesKey), c.names);
    }
    EXPECT_FALSE(MyViewController::shareInstance()->isViewLoaded());
  }
}

TEST_F(EntryTest, TheCounterStopsASecondPresentationFromThePlugin) {
  enter(plugin, Value::array({kUser}));
  auto first = shellRoot->presentedViewController();
  ASSERT_EQ(first, iBrenx::shareInstance());
  // The same plugin again observes twice; another plugin once more.
  enter(plugin, Value::array({kUser}));
  auto other = makePlugin();
  enter(other, Value::array({kUser}));
  EXPECT_EQ(posted.size(), 3u);
  // Every observer counts each "loginSucess". The first entry has one observer and adds 1, the
  // second has the same plugin observing twice and adds 2, the third has the other plugin as well
  // and adds 3, which makes 6 for only three posts.
  EXPECT_EQ(MyPlugin::entryCount(), 1 + 2 + 3);
  EXPECT_EQ(shellRoot->presentedViewController(), first);
  EXPECT_FALSE(first->presentedViewController());
}

// Covers no argument, a number, an empty string and null. getExtra is called directly instead of
// through enter because there is no sign-in to wait for, and the arguments are still kept under
// "key" although nobody is signed in.
TEST_F(EntryTest, BadArgumentsSignNobodyIn) {
  for (const Value& arguments : {Value::array(), Value::array({7}), Value::array({""}), Value::array({nullptr})}) {
    SCOPED_TRACE(arguments.dump());
    plugin->getExtra(platform::web::InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
        arguments, "MyPlugin1", "MyPlugin", "getExtra"));
    EXPECT_EQ(iBrenxLogin::runningCount(), 0u);
    EXPECT_EQ(*plugin->tempdic(), (Value{{"key", arguments}}));
  }
  EXPECT_EQ(cloud.server().requestCount(), 0u);
}

TEST_F(EntryTest, TheWayBackMakesTheShellKeyAndLaterEntriesComeFromTheHolder) {
  auto delegate = std::make_shared<MyAppDelegate>();
  delegate->setWindow(window);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, MyAppDelegate::kDismissToLastNotification, {},
      [&](const platform::Notification& n) { delegate->dismissToLast(n); });
  int returned = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &returned, MyAppDelegate::kReturnTolastNotification, {}, [&](const platform::Notification&) { ++returned; });

  enter(plugin, Value::array({kUser}));
  auto root = iBrenx::shareInstance();
  ASSERT_EQ(shellRoot->presentedViewController(), root);
  auto module = DIVadovOduZedorida::getAppDelegate();
  ASSERT_TRUE(module->window()->isKeyWindow());

  // The module's top-left button.
  platform::NotificationCenter::defaultCenter().postNotification(MyAppDelegate::kDismissToLastNotification);
  // Read without running the loop after the post, so the delegate has to announce the return while
  // it handles the notification and not once the dismissal has ended.
  EXPECT_EQ(returned, 1);
  auto holder = MyViewController::shareInstance();
  EXPECT_EQ(window->rootViewController(), holder);
  EXPECT_EQ(holder->view()->alpha(), 0);
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_FALSE(module->window()->isKeyWindow());
  // The window's root and key status change at once, but the dismissal of the module's root needs
  // the loop to run.
  ASSERT_TRUE(runUntil([&] { return !shellRoot->presentedViewController(); }));
  // The shell's page stays on screen under the transparent holder.
  EXPECT_EQ(shellRoot->view()->window(), window);
  EXPECT_FALSE(shellRoot->view()->isHidden());
  // The module keeps its window and what runs in it.
  EXPECT_TRUE(module->window()->rootViewController());

  // From now on each "loginSucess" gets a new root, presented by the holder.
  enter(plugin, Value::array({kUser, "lisi"}));
  ASSERT_TRUE(holder->creatChat());
  // The local root keeps the first controller alive, so a new one cannot get its address and the
  // comparison is reliable. The cast brings both sides to the same pointer type.
  EXPECT_NE(holder->creatChat(), std::static_pointer_cast<ModuleRoot>(root));
  EXPECT_EQ(holder->presentedViewController(), holder->creatChat());
  EXPECT_EQ(std::static_pointer_cast<iBrenx>(holder->creatChat())->backViewC(), holder);
  EXPECT_FALSE(shellRoot->presentedViewController());

  // And the way back dismisses it again.
  platform::NotificationCenter::defaultCenter().postNotification(MyAppDelegate::kDismissToLastNotification);
  EXPECT_EQ(returned, 2);
  ASSERT_TRUE(runUntil([&] { return !holder->presentedViewController(); }));
  EXPECT_TRUE(window->isKeyWindow());
  // Both lambdas capture locals by reference, so they must not be called after the body has ended.
  // The observers are told apart by the pointers they were registered with, this and the address
  // of returned.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::NotificationCenter::defaultCenter().removeObserver(&returned);
}

// Nothing was presented on shellRoot, and dismissToLast is called directly with an empty
// notification. The holder still becomes the root and the return is still announced once.
TEST_F(EntryTest, TheWayBackWithoutAnEntryStillInstallsTheHolder) {
  auto delegate = std::make_shared<MyAppDelegate>();
  delegate->setWindow(window);
  int returned = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &returned, MyAppDelegate::kReturnTolastNotification, {}, [&](const platform::Notification&) { ++returned; });
  delegate->dismissToLast({});
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(window->rootViewController(), MyViewController::shareInstance());
  EXPECT_TRUE(window->isKeyWindow());
  platform::NotificationCenter::defaultCenter().removeObserver(&returned);
}

}  // namespace
