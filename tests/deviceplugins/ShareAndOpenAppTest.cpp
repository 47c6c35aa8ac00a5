// Sharing to the outside messaging service and opening other applications.
#include "DevicePluginFixture.h"

#include "platform/core/Intents.h"
#include "platform/core/PropertyList.h"
#include "platform/device/Device.h"
#include "platform/device/ShareService.h"
#include "platform/ui/Application.h"
#include "plugins/BrenxSharePlugin.h"
#include "plugins/CDVOpenApp.h"

using namespace deviceplugins;
using platform::Value;
using platform::device::ShareScene;
using platform::device::ShareService;

namespace {

// Tests call the two plugins as the page would and then look at what left the application: the
// share requests kept by ShareService and the recorded intents. SetUp makes the service's
// application count as installed and writes the configuration that names the sibling application.
// Neither plugin answers the page, so the delegate is expected to stay empty.
class ShareAndOpenAppTest : public DevicePluginTest {
 protected:
  void SetUp() override {
    DevicePluginTest::SetUp();
    // Only the list of installed schemes is replaced; the other device facts are kept.
    auto facts = platform::device::Device::currentDevice().facts();
    facts.installedApplicationSchemes = {ShareService::kServiceScheme};
    platform::device::Device::currentDevice().setFacts(facts);
    // openByName has no argument for the sibling's scheme, so it is configured here. With
    // "quilloapp" in this file, the URL opened for that scheme carries the extra parameters.
    ASSERT_TRUE(platform::PropertyList::write({{"Preferences", {{"siblingApplicationScheme", "quilloapp"}}}},
                                              platform::PropertyListFormat::XML, resourcesPath() + "/hybrid.plist"));
    attach(share);
    attach(open);
    // Intents recorded up to this point are dropped, so each test counts its own.
    platform::testing::clearIntents();
  }
  // The addresses opened so far, in order. Shares are recorded in the same list under another kind
  // and are left out.
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    for (const auto& i : platform::testing::intents())
      if (i.kind == "openURL") out.push_back(i.url);
    return out;
  }
  std::shared_ptr<BrenxSharePlugin> share = std::make_shared<BrenxSharePlugin>();
  std::shared_ptr<CDVOpenApp> open = std::make_shared<CDVOpenApp>();
};

TEST_F(ShareAndOpenAppTest, ShareHandsMomentsRequestsToTheService) {
  call(*share, "share", {"今天的好消息"});
  call(*share, "share", {""});
  call(*share, "shareToWeixin", {"https://example.com/news/1", "新闻标题"});
  auto sent = ShareService::sentRequests();
  // Three calls give three requests in the order of the calls; the empty text is not dropped on
  // the way.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].text, "今天的好消息");
  EXPECT_TRUE(sent[0].textOnly);
  EXPECT_EQ(sent[0].scene, ShareScene::Timeline);
  EXPECT_FALSE(sent[0].message);
  EXPECT_EQ(sent[1].text, "") << "an empty text still goes";
  EXPECT_FALSE(sent[2].textOnly);
  EXPECT_EQ(sent[2].scene, ShareScene::Timeline);
  ASSERT_TRUE(sent[2].message);
  EXPECT_EQ(sent[2].message->webpageUrl, "https://example.com/news/1");
  EXPECT_EQ(sent[2].message->title, "新闻标题");
  size_t shares = 0;
  // The comparison adds 1 for each intent of kind "share" and 0 for others.
  for (const auto& i : platform::testing::intents()) shares += i.kind == "share";
  EXPECT_EQ(shares, 3u);
  // An answer posted to the main queue would arrive only once the queue runs, so it is drained
  // before the delegate is checked for silence.
  platform::testing::drainMainQueue();
  EXPECT_TRUE(delegate->answers().empty()) << "sharing never answers the page";

  // Without the service's application nothing goes and nothing is said.
  platform::device::Device::currentDevice().setFacts({});
  // The default facts name no installed scheme, so the count stays at the three requests sent
  // before.
  call(*share, "share", {"x"});
  EXPECT_EQ(ShareService::sentRequests().size(), 3u);
}

TEST_F(ShareAndOpenAppTest, SiblingUrlsCarryEncodedCredentialsAndTheExtrasInOrder) {
  // The scheme "other" is not the configured sibling "quilloapp", so the model is dropped and only
  // the two credentials are sent.
  EXPECT_EQ(CDVOpenApp::siblingURL("other", "zhang", "pw", "iPhone", "quilloapp"), "other://username=zhang&password=pw");
  EXPECT_EQ(CDVOpenApp::siblingURL("quilloapp", "zhang", "pw", "iPhone", "quilloapp"),
            "quilloapp://username=zhang&password=pw&flag=quillo&model=iPhone");
  // A value cannot add parameters of its own.
  EXPECT_EQ(CDVOpenApp::siblingURL("other", "a b&flag=x", "p@ss=word/中", "m", ""),
            "other://username=a%20b%26flag%3Dx&password=p%40ss%3Dword%2F%E4%B8%AD");
  // The scheme alone earns no extras: with an empty sibling setting even "quilloapp" gets just the
  // credentials.
  EXPECT_EQ(CDVOpenApp::siblingURL("quilloapp", "u", "p", "model 1", ""), "quilloapp://username=u&password=p")
      << "no sibling configured: no extras";
}

TEST_F(ShareAndOpenAppTest, OpenByNameOpensTheAppOrFallsBackWithoutLoggingTheUrl) {
  auto& app = platform::ui::Application::sharedApplication();
  app.setInstalledApplicationSchemes({"quilloapp"});
  // The arguments go by position: 1 is the scheme, 3 the fallback address, 4 the user name, 5 the
  // password and 6 the model. Positions 0 and 2 have no effect. The "&" in the password arrives as
  // %26 and so doesn't start a new parameter.
  call(*open, "openByName", {"ignored", "quilloapp", "ignored", "https://example.com/get", "li si", "s3cret&x", "iPad"});
  EXPECT_EQ(opened(), std::vector<std::string>{"quilloapp://username=li%20si&password=s3cret%26x&flag=quillo&model=iPad"});

  platform::testing::clearIntents();
  // The application is not installed, so the fallback address is opened exactly as given, without
  // credentials added.
  call(*open, "openByName", {nullptr, "missingapp", nullptr, "https://example.com/get", "u", "s3cret", "m"});
  EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/get"});

  platform::testing::clearIntents();
  call(*open, "openByName", {nullptr, "missingapp", nullptr, "not a url", "u", "s3cret", "m"});
  // With no arguments at all the call opens nothing, just as with a fallback that is no address.
  call(*open, "openByName", Value::array());
  EXPECT_TRUE(opened().empty());

  call(*open, "openBroswer", {"https://example.com/page"});
  // A number in place of the address is ignored. The intents were last cleared before the two
  // calls that opened nothing, so the one entry expected below comes from the call above.
  call(*open, "openBroswer", {42});
  EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/page"});
  // Checked after all the calls, so it covers the installed, the fallback and the failing case.
  // Looking for "s3cret" finds both passwords used, also in encoded form.
  EXPECT_FALSE(logs().contains("s3cret")) << logs().text();
  platform::testing::drainMainQueue();
  EXPECT_TRUE(delegate->answers().empty());
  // The application object is shared by the process, so the schemes set here would otherwise still
  // count as installed in later tests.
  app.setInstalledApplicationSchemes({});
}

TEST_F(ShareAndOpenAppTest, TheServicesAnswerComesBackByTheRegisteredScheme) {
  ShareService::registerApp("wxapp123");
  // Empty until the callback runs, so a callback that never came can't be mistaken for code 0.
  std::optional<int> code;
  EXPECT_TRUE(ShareService::handleOpenURLDelegate(platform::device::testing::shareResponseURL(-2),
                                                  [&](const platform::device::ShareResponse& r) { code = r.errCode; }));
  // The callback has run by the time the handler returns, and the code arrives with its sign
  // unchanged.
  EXPECT_EQ(code, -2);
  // An errCode parameter is not enough. The address has a scheme that was not registered, so it is
  // refused, and the null callback is not needed.
  EXPECT_FALSE(ShareService::handleOpenURLDelegate("other://x?errCode=0", nullptr));
}

}  // namespace
