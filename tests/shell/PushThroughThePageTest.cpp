// A real page with cordova.js logs in to the push service through the push
// plugin and hears pushed messages, against a real mosquitto.
#include "plugins/Plugins.h"

#include "platform/core/PropertyList.h"
#include "platform/web/WebContainerViewController.h"
#include "support/Broker.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::runUntil;

namespace {

// Each callback appends a pair of kind and value to window.seen, so an index there is the order of
// arrival. A failure of the listener or the login also takes a slot and upsets the comparisons.
// logout() passes null as its failure callback, so a refused logout adds nothing and shows up as a
// wait that runs out.
const char* kPushThroughThePageTestPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="cordova.js"></script>
<script>
window.seen = [];
document.addEventListener('deviceready', function () {
  cordova.exec(function (m) { seen.push(['msg', m.payload]); }, function (e) { seen.push(['msg-fail', e]); },
               'Push', 'setOnMessageArrivedListenerForLogin', []);
  cordova.exec(function (m) { seen.push(['login', m]); }, function (e) { seen.push(['login-fail', e]); },
               'Push', 'loginPushService', []);
}, false);
function logout() {
  cordova.exec(function (m) { seen.push(['logout', m]); }, null, 'Push', 'logoutPushService', []);
}
</script></head><body></body></html>)HTML";

class PushThroughThePageTest : public PlatformTest {
 protected:
  // The order matters: the broker must run before its address can go into a plist, and the
  // scripts, settings and plugins must be in place before the container is made.
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews()) << "run under xvfb-run";
    ASSERT_TRUE(broker.start());
    std::string script = testsupport::cordovaScript(CORDOVA_JS_PATH);
    ASSERT_FALSE(script.empty()) << "cordova.js is missing: run scripts/web-deps.sh";
    writeResource("www/cordova.js", script);
    writeResource("www/index.html", kPushThroughThePageTestPage);
    writePlist("BrenxSDK.plist", {{"BrenxSDK_Push_PlugIn_ServerURL", broker.serverURL()}, {"BrenxAPPName", "demo"}});
    // "Push" is the name the page passes to cordova.exec, mapped here to the plugin class. The
    // login name set here returns in the topic the test publishes to.
    writePlist("hybrid.plist", {{"Plugins", {{"Push", "BrenxPushMessagePlugin"}}},
                                {"Preferences", {{"pushLoginUserName", "lisi"}}}});
    registerPlugins();
    container = web::WebContainerViewController::init();
    container->view()->setFrame({0, 0, 320, 568});
  }
  void writePlist(const std::string& name, const Value& v) {
    ASSERT_TRUE(PropertyList::write(v, PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  // Before the page's script has run there is no array, and the evaluation may give no text. Both
  // read as an empty list, so polling on size() simply goes on.
  Value seen() {
    auto text = container->webView()->stringByEvaluatingJavaScriptFromString("JSON.stringify(window.seen || [])");
    return Value::parse(text.empty() ? "[]" : text);
  }
  // Declared before the container, so it is destroyed after the container reference has been
  // dropped.
  testsupport::Broker broker;
  std::shared_ptr<web::WebContainerViewController> container;
};

TEST_F(PushThroughThePageTest, LoginMessagesAndLogoutReachThePage) {
  // The login being entry 0 also shows that registering the listener adds no entry of its own.
  ASSERT_TRUE(runUntil([&] { return seen().size() >= 1; }, 10));
  EXPECT_EQ(seen()[0], Value::parse(R"(["login",{"STATE":"loginSuccess","Exception":""}])"));

  // A second client sends only after the login was seen. The topic joins the application name and
  // the login name from the two plists.
  testsupport::BrokerClient sender(broker.uri(), "sender");
  ASSERT_TRUE(sender.connect());
  for (const char* text : {"第一条", "第二条"}) ASSERT_TRUE(sender.publish("BRENX/demo/USERS/lisi/x", text, 1));
  // Three entries are the login and both messages; the checks below fix their order as well.
  ASSERT_TRUE(runUntil([&] { return seen().size() >= 3; }, 10));
  EXPECT_EQ(seen()[1], Value::parse(R"(["msg","第一条"])"));
  EXPECT_EQ(seen()[2], Value::parse(R"(["msg","第二条"])"));

  container->webView()->evaluateJavaScriptCompletion("logout()");
  ASSERT_TRUE(runUntil([&] { return seen().size() >= 4; }, 10));
  EXPECT_EQ(seen()[3], Value::parse(R"(["logout",{"STATE":"logoutSuccess","Exception":""}])"));
}

}  // namespace
