// The share kit stand-in and opening a file in another application.
#include "platform/core/Intents.h"
#include "platform/device/Device.h"
#include "platform/device/DocumentInteraction.h"
#include "platform/device/ShareService.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::device;

namespace {

using ShareAndOpenInTest = PlatformTest;

TEST_F(ShareAndOpenInTest, RequestsGoOnlyWhenTheServicesApplicationIsThere) {
  ShareSendRequest request;
  request.text = "hello";
  request.textOnly = true;
  request.scene = ShareScene::Timeline;
  // Whether the service counts as installed depends on the schemes in the device facts, and the
  // default facts do not list its scheme. The refused request leaves no intent.
  EXPECT_FALSE(ShareService::isAppInstalled());
  EXPECT_FALSE(ShareService::sendRequest(request));
  EXPECT_TRUE(platform::testing::intents().empty());

  // The facts are copied, changed in one field and set again, so the other facts keep their
  // values.
  auto facts = Device::currentDevice().facts();
  facts.installedApplicationSchemes = {ShareService::kServiceScheme};
  Device::currentDevice().setFacts(facts);
  EXPECT_TRUE(ShareService::sendRequest(request));
  auto intents = platform::testing::intents();
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0].kind, "share");
  // The payload holds plain values: the Timeline scene goes out as the number 1.
  EXPECT_EQ(intents[0].payload, platform::Value({{"text", "hello"}, {"textOnly", true}, {"scene", 1}}));
}

TEST_F(ShareAndOpenInTest, AnswersAreReadFromTheRegisteredScheme) {
  EXPECT_FALSE(ShareService::handleOpenURLDelegate("wxid://x?errCode=0", nullptr)) << "nothing registered";
  ShareService::registerApp("wxid");
  // Starts at a value that the address does not contain, so a handler that did not run would show.
  int code = 99;
  std::string text;
  // The result is in the query after the question mark. errCode may be negative, and errStr is
  // percent-encoded UTF-8: its six bytes decode to the two characters checked below.
  EXPECT_TRUE(ShareService::handleOpenURLDelegate("wxid://platformId=x?errCode=-2&errStr=%E5%8F%96%E6%B6%88",
                                                  [&](const ShareResponse& r) {
                                                    code = r.errCode;
                                                    text = r.errStr;
                                                  }));
  EXPECT_EQ(code, -2);
  EXPECT_EQ(text, "取消");
  // The registered name has to be the scheme; finding it at the start of the host is not enough.
  EXPECT_FALSE(ShareService::handleOpenURLDelegate("https://wxid.example/", nullptr));
  EXPECT_FALSE(ShareService::handleOpenURLDelegate("not a url at all", nullptr));
}

TEST_F(ShareAndOpenInTest, OpenInNeedsAnApplicationForTheExtension) {
  // The extension is matched without regard to case, so "PDF" finds the application set for "pdf"
  // below.
  auto doc = DocumentInteraction::interactionControllerWithURL("file:///tmp/report.PDF");
  EXPECT_FALSE(doc->presentOpenInMenuAnimated(true));
  DocumentInteraction::setApplicationsForExtension("pdf", {"Reader"});
  // The list is looked up at the time of the call: this controller was made before the application
  // was registered.
  EXPECT_EQ(doc->applications(), std::vector<std::string>{"Reader"});
  EXPECT_TRUE(doc->presentOpenInMenuAnimated(true));
  auto intents = platform::testing::intents();
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0].kind, "openIn");
  EXPECT_EQ(intents[0].url, "file:///tmp/report.PDF");
  EXPECT_FALSE(DocumentInteraction::interactionControllerWithURL("file:///tmp/a.exe")->presentOpenInMenuAnimated(true));
}

}  // namespace
