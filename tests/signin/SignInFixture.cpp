/*
 * Gives each sign-in test its surroundings and takes them down again. SetUp starts three fake
 * servers over one data set, writes their addresses into the resource files and then resets the
 * bundle and the singletons, so later reads meet the new files. A test puts up a screen with
 * showSignIn, fills it with typeInto and waits on the screen, the alerts and the recorder, which
 * the helpers share as fixture state. TearDown lets go of the screen first and stops the servers
 * last.
 */
#include "SignInFixture.h"

#include "auth/JXOpenConfig.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist_common/net/TesselClient.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace signin {

namespace {
constexpr const char* kSignInConsumerKey = "signin-consumer-key";
constexpr const char* kSignInConsumerSecret = "signin-consumer-secret";

std::string signInSourceFile(const std::string& relative) {
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

// Text that does not parse gives an empty object rather than an error here, so a bad data file
// shows up later, as servers that know no accounts.
Value SignInTest::demoDataSet() {
  auto parsed = platform::json::parse(signInSourceFile("tools/demo_backend/data/demo-company.json"));
  return parsed ? *parsed : Value::object();
}

void SignInTest::SetUp() {
  PlatformTest::SetUp();
  const Value data = demoDataSet();
  im = std::make_unique<FakeImServer>(data);
  cloud = std::make_unique<FakeCloudServer>(data);
  microblog = std::make_unique<FakeMicroblogServer>(kSignInConsumerKey, kSignInConsumerSecret, data);
  microblogRoutes = platform::testing::FakeMicroblogAccountRoutes::install(*microblog);
  ASSERT_TRUE(im->start());
  ASSERT_TRUE(cloud->start());
  ASSERT_TRUE(microblog->start());
  // Comes after the start of both servers. The added slash is part of the address the application
  // stores: the road test expects exactly baseURL() + "/" in the settings.
  cloud->setImServerURL(im->baseURL() + "/");
  // This key takes a host without its scheme, while the microblog address below is written as a
  // whole base URL.
  Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloud->host()}};
  ASSERT_TRUE(platform::PropertyList::write(info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
  writeResource("dazarur_conf.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>dazarur.pref.serverBaseURL</key><string>" + microblog->baseURL() + "</string>"
                "<key>dazarur.deploy.oAuthConsumerKey</key><string>" + std::string(kSignInConsumerKey) + "</string>"
                "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" + std::string(kSignInConsumerSecret) + "</string>"
                "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>"
                "</dict></plist>");
  writeResource("Common.bundle/Conf/action_paths.plist", signInSourceFile("app/resources/Common.bundle/Conf/action_paths.plist"));
  writeResource("zh-Hans.lproj/Localizable.strings", signInSourceFile("app/resources/zh-Hans.lproj/Localizable.strings"));
  // Has to follow the writes above, since it resets the bundle that serves these files. It also
  // makes the recorder, so the delegate can be set only after it.
  prepareSignInState();
  JXOpenConfig::sharedConfig()->setLoginDelegate(recorder);
}

void SignInTest::prepareSignInState() {
  platform::Bundle::resetForTesting();
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
  recorder = std::make_shared<SignInRecorder>();
}

// The alerts, the screen and the window's root go while the singletons they belong to are still
// there. The timer and the database are stopped before the reset, as afterwards the same calls
// would reach fresh objects. The null checks cover a SetUp that ended before a server was made.
void SignInTest::TearDown() {
  dismissAlerts();
  screen.reset();
  if (auto window = DIVadovOduZedorida::getAppDelegate()->window()) window->setRootViewController(nullptr);
  QZManagerContext::globalManagerContext().unreadManager().invalidateRepeatTimer();
  QZDBManager::sharedDBManager().close();
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
  if (microblog) microblog->stop();
  if (cloud) cloud->stop();
  if (im) im->stop();
  PlatformTest::TearDown();
}

std::shared_ptr<QZAuthViewController> SignInTest::showSignIn(int type) {
  screen = QZAuthViewController::initWithLoginViewType(type);
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  window->setRootViewController(QZNavigationController::initWithRootViewController(screen));
  window->makeKeyAndVisible();
  // Waits at most 3 seconds, and the outcome is not checked: the screen is returned even when the
  // flag never came up.
  runUntil([&] { return screen->authViewControllerFlags().initialized; }, 3);
  return screen;
}

void SignInTest::typeInto(const std::shared_ptr<platform::ui::TextField>& field, const std::string& text) {
  // typeText names no field, so the text goes to whichever one has the keyboard. Emptying the
  // field first keeps text of an earlier round from staying in front.
  field->becomeFirstResponder();
  field->setText("");
  platform::testing::typeText(text);
}

bool SignInTest::runUntilSettled(double timeout) {
  return runUntil(
      [&] {
        if (!recorder->events.empty() || !alertMessages().empty()) return true;
        // A presented flow counts only when its transition is over and the activity indicator is
        // gone; before that a tap on it could come too early.
        return screen && screen->verifyNav() && !screen->isTransitioning() && !screen->activityVisible();
      },
      timeout);
}

std::vector<std::string> SignInTest::alertMessages() {
  std::vector<std::string> out;
  for (const auto& a : platform::ui::AlertView::visibleAlerts()) out.push_back(a->message());
  return out;
}

std::shared_ptr<platform::ui::AlertView> SignInTest::alertWithMessage(const std::string& message) {
  // Compares the whole message and returns the first match. Null means no such alert is visible,
  // so callers assert the result before they tap it.
  for (const auto& a : platform::ui::AlertView::visibleAlerts())
    if (a->message() == message) return a;
  return nullptr;
}

void SignInTest::dismissAlerts() {
  for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
}

std::string SignInTest::localized(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }

}  // namespace signin
