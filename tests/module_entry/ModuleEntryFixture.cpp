/*
 * Starts loopback IM, cloud and microblog servers, points the module's configuration at them and
 * records the sign-in notifications a test causes. The servers come up first because their
 * addresses go into the configuration files, and the singletons are reset only after those files
 * are written. signIn drives the sign-in bridge on the run loop until none is running.
 */
#include "ModuleEntryFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "lorvist_common/net/TesselClient.h"
#include "module/iBrenxLogin.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/ui/AlertView.h"

namespace module_entry {

void ModuleEntryTest::SetUp() {
  PlatformTest::SetUp();
  ASSERT_TRUE(im.start());
  ASSERT_TRUE(cloud.start());
  cloud.setImServerURL(im.baseURL() + "/");
  microblog = std::make_unique<FakeMicroblogServer>(kConsumerKey, kConsumerSecret);
  microblogRoutes = platform::testing::FakeMicroblogAccountRoutes::install(*microblog);
  ASSERT_TRUE(microblog->start());
  writeInfo();
  writeMicroblogConf(microblog->baseURL(), kConsumerKey, kConsumerSecret);
  copyAppResource("Common.bundle/Conf/action_paths.plist");
  copyAppResource("zh-Hans.lproj/Localizable.strings");
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
  // Registered after the singleton reset, with the fixture itself as key. The callback writes to
  // posted, so TearDown removes it before the fixture goes away.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, ibrenx_sign_in::kLoginSucessNotification, {}, [this](const platform::Notification& n) {
        posted.push_back({n.object.as<const Value>()});
      });
}

void ModuleEntryTest::TearDown() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  dismissAlerts();
  // The timer and the database are stopped through the current singletons, before the reset and
  // the recreated context replace them.
  QZManagerContext::globalManagerContext().unreadManager().invalidateRepeatTimer();
  QZDBManager::sharedDBManager().close();
  platform::testing::resetSingletons();
  QZManagerContextTesting::recreate();
  microblog->stop();
  cloud.stop();
  im.stop();
  PlatformTest::TearDown();
}

// Entries of extra are applied last and so replace the defaults: a test that passes its own cloud
// host overrides the fake's. The bundle is reset after each write so that the new file counts.
void ModuleEntryTest::writeInfo(const Value& extra) {
  Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloud.host()},
                {ibrenx_sign_in::kEntryCust3gNoInfoKey, kEid}};
  for (const auto& [k, v] : extra.items()) info[k] = v;
  ASSERT_TRUE(platform::PropertyList::write(info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
  platform::Bundle::resetForTesting();
}

bool ModuleEntryTest::signIn(const std::string& name, double timeout) {
  auto bridge = iBrenxLogin::init();
  bridge->setNameDic(std::make_shared<const Value>(Value{{"key", Value::array({name})}}));
  bridge->loginwithUsername(name);
  // True means only that the sign-in ended, whether it succeeded or failed. The short run
  // afterwards lets work queued at the end happen before the caller checks.
  bool ended = runUntil([] { return iBrenxLogin::runningCount() == 0; }, timeout);
  runFor(0.05);
  return ended;
}

std::vector<std::string> ModuleEntryTest::alertMessages() {
  std::vector<std::string> messages;
  for (const auto& a : platform::ui::AlertView::visibleAlerts()) messages.push_back(a->message());
  return messages;
}

void ModuleEntryTest::dismissAlerts() {
  for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
}

}  // namespace module_entry
