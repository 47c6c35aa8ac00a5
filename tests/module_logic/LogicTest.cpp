// The IM logic: after-login work, the chat routing through the tab bar and
// the remote instructions.
#include "ModuleLogicFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXBaseLogic.h"
#include "module/JXInitializationManager.h"
#include "lorvist/Utils/JXSetting.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/FileManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/db/Database.h"
#include "platform/ui/NavigationController.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "web/JXChooseContentViewController.h"
#include "web/JXShareDataModel.h"

namespace modulelogic {
namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using namespace platform::ui;

// Leaves module()->start() to the tests, so the company connection and the stored first-entry key
// are in place before the module starts.
class LogicTest : public ModuleLogicTest {
 protected:
  void SetUp() override {
    ModuleLogicTest::SetUp();
    connectDemoCompany();
    platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  }
  static std::shared_ptr<DIVadovOduZedorida> module() { return DIVadovOduZedorida::getAppDelegate(); }
  static std::shared_ptr<JXBaseLogic> JX() { return module()->JX(); }
};

TEST_F(LogicTest, LoginFinishedWithoutResultStillMarksAndShowsTheMainView) {
  module()->start();
  // Replaces whatever start() put on screen, so a tab bar controller found afterwards must come
  // from loginFinished.
  module()->window()->setRootViewController(ViewController::init());
  JX()->loginFinished(nullptr);
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()->boolForKey(JXBaseLogic::kIsFirstLoginKey));
  EXPECT_TRUE(std::dynamic_pointer_cast<OrvelTabBarController>(module()->window()->rootViewController()));
}

TEST_F(LogicTest, DelegateWithoutTheOperationsShowsNothing) {
  module()->start();
  auto before = ViewController::init();
  module()->window()->setRootViewController(before);
  // The plain delegate class is used with none of its operations overridden, and on a separate
  // logic object, so the module's own delegate stays untouched. Calls that find no operation must
  // leave the root controller as it was.
  auto bridge = std::make_shared<JXBaseLogicDelegate>();
  auto logic = JXBaseLogic::init();
  logic->setDelegate(bridge);
  logic->openLoginViewController();
  logic->loginFinished(nullptr);
  EXPECT_EQ(module()->window()->rootViewController(), before);
}

TEST_F(LogicTest, OpeningAChatOnTheFirstTabPopsItsStackFirst) {
  module()->start();
  auto tabs = module()->orvelTabBarController();
  ASSERT_TRUE(tabs);
  auto nav = std::dynamic_pointer_cast<NavigationController>(tabs->selectedViewController());
  ASSERT_TRUE(nav);
  // Pushed without animation, so the stack depth is right at once: two before the call and one
  // after it.
  nav->pushViewControllerAnimated(ViewController::init(), false);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  JX()->setupTabBeforetimelineToChat();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(LogicTest, SharingOpensTheChooserOverTheTabBarFromTheFirstTab) {
  module()->start();
  auto tabs = module()->orvelTabBarController();
  ASSERT_TRUE(tabs);
  // The chooser is presented on the tab bar controller, which therefore has to be in the window.
  module()->window()->setRootViewController(tabs);
  auto nav = std::dynamic_pointer_cast<NavigationController>(tabs->selectedViewController());
  ASSERT_TRUE(nav);
  nav->pushViewControllerAnimated(ViewController::init(), false);
  const Value payload = {{"shareType", 1}, {"theme", "周报"}, {"text", "本周进展"}};
  JX()->timelineToChooseWithShareData(JXShareDataModel::initWithDictionary(payload));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  auto shown = std::dynamic_pointer_cast<QZNavigationController>(tabs->presentedViewController());
  ASSERT_TRUE(shown);
  auto chooser = std::dynamic_pointer_cast<JXChooseContentViewController>(shown->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->type(), 2);
  // The whole dictionary is compared, so a lost key or a number turned into text would fail.
  EXPECT_EQ(chooser->shareData()->dictionary(), payload);
  // A second share while the chooser is up is refused, not stacked.
  JX()->timelineToChooseWithShareData(JXShareDataModel::init());
  EXPECT_EQ(tabs->presentedViewController(), shown);
}

// Null, a number, a string and an array each give an empty object, so later key lookups work on a
// dictionary whatever was received.
TEST_F(LogicTest, ASharePayloadThatIsNoDictionaryIsEmpty) {
  for (const Value& v : {Value(), Value(3), Value("text"), Value::array({1, 2})})
    EXPECT_EQ(JXShareDataModel::initWithDictionary(v)->dictionary(), Value::object()) << v.dump();
}

TEST_F(LogicTest, DataEraseRemovesTheMicroblogFileWithItsDrafts) {
  module()->start();
  auto& microblog = QZDBManager::sharedDBManager();
  auto queue = microblog.databaseQueue();
  ASSERT_TRUE(queue);
  // inDatabase reports on running the block, not on the statement inside it, so the statement's
  // own result is carried out separately. Without a marker that surely existed, its absence later
  // would prove nothing.
  bool marked = false;
  ASSERT_TRUE(queue->inDatabase([&](platform::db::Database& db) {
    marked = db.executeUpdate("CREATE TABLE erase_marker (x)");
  }));
  ASSERT_TRUE(marked);
  // The erase happens in the start instruction: the new file is checked before the finish
  // instruction, which changes the text on the indicator.
  JX()->instructionsDidStartDataErase("清除数据");
  EXPECT_EQ(JX()->hud()->infoLabel()->text(), "正在进行【清除数据】");
  // The company stays connected, to a new file without what the old held.
  auto fresh = microblog.databaseQueue();
  ASSERT_TRUE(fresh);
  // Starts as true, so a block that never ran cannot pass for an erased table.
  bool stillThere = true;
  ASSERT_TRUE(fresh->inDatabase([&](platform::db::Database& db) { stillThere = db.tableExists("erase_marker"); }));
  EXPECT_FALSE(stillThere);
  JX()->instructionsDidFinishDataErase("清除数据");
  EXPECT_EQ(JX()->hud()->infoLabel()->text(), "【清除数据】完成");
  // Only this last step takes the indicator away; the finish of a single instruction leaves it
  // showing.
  JX()->instructionsDidFinish();
  EXPECT_FALSE(JX()->hud());
}

TEST_F(LogicTest, LogoutInstructionWithoutMicroblogSignInSignsOutSilently) {
  module()->start();
  JX()->instructionsDidStartLogout("注销");
  EXPECT_FALSE(JX()->showLogoutDesc());
  EXPECT_FALSE(JX()->hud());
  // The request goes out asynchronously, so the test waits for the server to have seen exactly one
  // before it reports the logout as finished.
  ASSERT_TRUE(runUntil([&] { return imRequests("/logout.action") == 1; }));
  JX()->instructionsDidFinishLogout("注销");
  EXPECT_FALSE(JX()->hud());
  // A missing token and an empty one both count as signed out.
  EXPECT_TRUE(PUXConfig::sharedConfig()->user()->token().value_or("").empty());
}

}  // namespace
}  // namespace modulelogic

namespace modulelogic {
namespace {

// The company switch: both outcomes end with the counters and the poll
// running again; only a successful one rebuilds the tab bar.
TEST_F(LogicTest, CompanySwitchRestartsThePollWhateverItsOutcome) {
  module()->start();
  struct Case {
    bool rightPassword;
  };
  // The failed switch comes first on the same running module, so the second round also shows that
  // a switch can succeed after a failure.
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.rightPassword);
    PUXSetting::sharedSetting()->password = c.rightPassword ? cloudServer.openSystem().password() : "wrong";
    auto before = module()->orvelTabBarController();
    // An empty optional means still running, which a plain bool could not tell apart from a
    // failure.
    std::optional<bool> outcome;
    module()->changeToCompanyFinished(mbmanagers::kEid, [&](bool ok) { outcome = ok; });
    // The poll has stopped by the time the call returns and stays off until the outcome is known.
    EXPECT_FALSE(JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->timer());
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }, 10));
    EXPECT_EQ(*outcome, c.rightPassword);
    EXPECT_TRUE(JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->timer());
    EXPECT_TRUE(managers().unreadManager().repeatTimer());
    // Compares two truth values: the tab bar controller is a new one exactly when the password was
    // right.
    EXPECT_EQ(module()->orvelTabBarController() != before, c.rightPassword);
  }
}

}  // namespace
}  // namespace modulelogic

namespace modulelogic {
namespace {

TEST_F(LogicTest, SearchFlagClearsAndSavesOnlyWhenATimeIsStored) {
  auto manager = JXInitializationManager::sharedInitializationManager();
  auto setting = JXSetting::sharedSetting();
  ASSERT_TRUE(setting->filePath());
  // The file is removed first, so its existence later tells whether the setting was saved.
  const std::string file = *setting->filePath();
  (void)platform::FileManager::removeItemAtPath(file);
  EXPECT_FALSE(manager->canUseT9Search());
  // With no time stored there is nothing to clear, and the call must not create a file.
  manager->clearInitializationFlag();
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(file));
  setting->t9UpdateTime = "2024-01-01";
  EXPECT_TRUE(manager->canUseT9Search());
  manager->clearInitializationFlag();
  // Clearing stores an empty string and writes it out, so the flag stays cleared in the saved
  // settings as well.
  EXPECT_EQ(setting->t9UpdateTime, "");
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(file));
  EXPECT_FALSE(manager->isInitializing());
  EXPECT_NE(manager->dataFilePath().find("data.dat"), std::string::npos);
}

}  // namespace
}  // namespace modulelogic
