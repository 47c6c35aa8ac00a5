// The two version checks: the cloud's newest version and the update prompt.
#include "ModuleLogicFixture.h"

#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "module/CheckVersionService.h"
#include "module/QZVersionCheck.h"
#include "platform/core/Json.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"

namespace modulelogic {
namespace {

using platform::testing::runUntil;
using platform::ui::AlertView;

using VersionCheckTest = ModuleLogicTest;

// Checks which cloud answers leave a version to offer and when an update prompt appears. The first
// test hands parsed answers directly to the service; the second goes through run to the fake
// cloud, then supplies an offer and dismisses its prompt; the third gives QZVersionCheck its
// answers by hand and reads the alerts on screen. A dismissed version is kept in the user defaults
// as a boolean whose key is the version text itself, which ties the first two tests together.
TEST_F(VersionCheckTest, KeepsOnlyAnOfferedVersionNotDismissedBefore) {
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, "4.9");
  struct Case {
    const char* answer;
    const char* kept;
  };
  // The flag must be 1, as a number or as the text "1"; 0 and 2 both drop the version. The version
  // must be text that is not empty, so [5] leaves nothing, and 4.9 is dropped by the default set
  // above. An envelope without success cancels an otherwise good offer.
  const Case cases[] = {
      {R"({"success":true,"error":"","errorCode":0,"data":{"updateFlag":1,"newVersion":"5.0"}})", "5.0"},
      {R"({"success":true,"error":"","errorCode":0,"data":{"updateFlag":"1","newVersion":"5.0"}})", "5.0"},
      {R"({"success":true,"error":"","errorCode":0,"data":{"updateFlag":0,"newVersion":"5.0"}})", ""},
      {R"({"success":true,"error":"","errorCode":0,"data":{"updateFlag":2,"newVersion":"5.0"}})", ""},
      {R"({"success":true,"error":"","errorCode":0,"data":{"updateFlag":1,"newVersion":"4.9"}})", ""},
      {R"({"success":true,"error":"","errorCode":0,"data":{"updateFlag":1,"newVersion":""}})", ""},
      {R"({"success":true,"error":"","errorCode":0,"data":{"updateFlag":1,"newVersion":[5]}})", ""},
      {R"({"success":true,"error":"","errorCode":0,"data":[1]})", ""},
      {R"({"success":false,"error":"x","errorCode":1,"data":{"updateFlag":1,"newVersion":"5.0"}})", ""},
  };
  auto client = TesselClient::initWithTargetAction(nullptr, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case gets a new service, so a 5.0 kept by one cannot pass for the result of the next.
    auto service = CheckVersionService::init();
    PUXConnectResult result;
    result.envelope = PUXResultDataModel::initWithDictionary(*platform::json::parse(c.answer));
    service->checkVersionDidReceivedResult(client, result);
    EXPECT_EQ(service->newversion(), c.kept);
  }
  auto service = CheckVersionService::init();
  // A default result, to which no envelope was given, must be handled as no offer.
  service->checkVersionDidReceivedResult(client, {});
  EXPECT_EQ(service->newversion(), "");
}

TEST_F(VersionCheckTest, RunAsksTheCloudAndAPromptMarksTheVersionDismissed) {
  auto service = CheckVersionService::init();
  service->run();
  ASSERT_TRUE(runUntil([&] { return cloudServer.server().requestCount("/3vav/checkVersion.action") == 1; }));
  platform::testing::runFor(0.3);
  EXPECT_EQ(service->newversion(), "");  // the fake offers no update

  PUXConnectResult offer;
  offer.envelope = PUXResultDataModel::initWithDictionary(
      {{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"updateFlag", 1}, {"newVersion", "5.0"}}}});
  service->checkVersionDidReceivedResult(service->clientCloud(), offer);
  // The prompt's title and message are empty, so the version marked as dismissed has to come from
  // what the service kept. Button 0 is the cancel button.
  auto prompt = AlertView::initWithTitleMessage("", "", service, std::string("取消"), {});
  service->alertViewClickedButtonAtIndex(*prompt, 0);
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()->boolForKey("5.0"));
}

TEST_F(VersionCheckTest, UpdateAnswerPromptsAndNothingElseDoesWhenNotAsked) {
  QZVersionCheck::checkUpdate(false);
  QZVersionCheck::receiveUpdate(std::nullopt);
  // The text "yes" does not count as true, so this answer prompts no more than a missing one.
  QZVersionCheck::receiveUpdate(platform::Value{{"update", "yes"}});
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  QZVersionCheck::receiveUpdate(
      platform::Value{{"update", true}, {"version", "5.0"}, {"update_log", "修复问题"}, {"path", "http://x/app"}});
  auto alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "有可用的新版本5.0");
  EXPECT_EQ(alerts[0]->message(), "修复问题");
  EXPECT_EQ(alerts[0]->tag(), QZVersionCheck::kUpdateAlertTag);
  ASSERT_EQ(alerts[0]->numberOfButtons(), 2);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), " 更新");
  // The alert's title and message do not show the path; it is read from the answer that the shared
  // object keeps.
  EXPECT_EQ((*QZVersionCheck::sharedQZVersionCheck()->shownAnswer())["path"], "http://x/app");
}

}  // namespace
}  // namespace modulelogic
