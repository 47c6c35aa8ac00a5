// Which page origins may call the module's own functions.
#include "web/QZBridgeOrigins.h"

#include "support/PlatformTest.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Bundle.h"

#include <gtest/gtest.h>

namespace {

// Reduces page addresses to origins and checks them against the origins in Info.plist, the
// company's servers and the pages a screen has opened. The tests of the allow list first write
// their own plist through configure() and only then ask; the test of the origin form needs no
// configuration.
class BridgeOriginsTest : public platform::testing::PlatformTest {
 protected:
  void configure(const std::string& origins) {
    // The origins go into the XML unescaped, so they must not contain "&" or "<".
    writeResource("Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>PUXCloudAuthDefaultHost</key><string>cloud.example.cn:8089</string>"
                  "<key>QZWebBridgeAllowedOrigins</key><string>" +
                      origins + "</string></dict></plist>");
    // Makes the next lookup read the plist just written instead of one loaded earlier.
    platform::Bundle::resetForTesting();
  }
};

// Scheme and host are lowered and a missing port is filled in, 80 for http and 443 for https, so
// equal origins compare equal as text. Other schemes and an empty host have no origin.
TEST_F(BridgeOriginsTest, OriginIsSchemeHostAndPort) {
  struct Case {
    const char* address;
    std::optional<std::string> origin;
  } cases[] = {
      {"http://Apps.Example.cn/a/b?x=1", "http://apps.example.cn:80"},
      {"HTTPS://apps.example.cn/", "https://apps.example.cn:443"},
      {"http://127.0.0.1:8090/app.html#top", "http://127.0.0.1:8090"},
      {"file:///etc/passwd", std::nullopt},
      {"lorvist:getNetworkType:1:", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"about:blank", std::nullopt},
      {"http:///nohost", std::nullopt},
      {"", std::nullopt},
      {"not an address", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(QZBridgeOrigins::originOf(c.address), c.origin) << c.address;
}

TEST_F(BridgeOriginsTest, ConfiguredCompanyAndExtraOriginsAreAllowedAndNothingElse) {
  // Commas and runs of spaces both separate entries. An entry with a path counts for its origin
  // only, and "bogus" has none and adds nothing.
  configure("http://127.0.0.1:8090, https://apps.example.cn/some/page  bogus");
  PUXSetting::sharedSetting()->setUrl("http://im.example.cn:8081/xuntong");
  const std::vector<std::string> opened = {"http://pub.example.cn/menu?opentoken=1"};
  struct Case {
    const char* address;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8090/lightapp.html", true},
      {"http://127.0.0.1:8091/lightapp.html", false},   // another port
      {"https://127.0.0.1:8090/lightapp.html", false},  // another scheme
      {"https://apps.example.cn/other", true},
      {"http://apps.example.cn/other", false},
      {"http://im.example.cn:8081/page", true},          // the IM server
      {"http://cloud.example.cn:8089/3vav/x", true},     // the cloud host
      {"http://pub.example.cn/another", true},           // the page the screen opened
      {"http://pub.example.cn.evil.cn/", false},
      {"http://evil.cn/?u=http://127.0.0.1:8090", false},
      {"file:///tmp/x.html", false},
  };
  // Origins are compared whole: pub.example.cn.evil.cn does not pass for beginning like an opened
  // page's host.
  for (const auto& c : cases) EXPECT_EQ(QZBridgeOrigins::isAllowed(c.address, opened), c.allowed) << c.address;
}

TEST_F(BridgeOriginsTest, NoConfigurationAllowsOnlyTheCompanyServers) {
  configure("");
  EXPECT_TRUE(QZBridgeOrigins::configuredOrigins().empty());
  // The first test address above was allowed only through the plist; without that entry it is
  // refused.
  EXPECT_FALSE(QZBridgeOrigins::isAllowed("http://127.0.0.1:8090/"));
  EXPECT_TRUE(QZBridgeOrigins::isAllowed("http://cloud.example.cn:8089/"));
}

}  // namespace
