#pragma once
// Web tests: a display is required (they run under xvfb-run), pages are
// written into the test's resources folder.
#include "platform/web/WebView.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class WebTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews()) << "web tests need a display: run them under xvfb-run";
  }
  // cordova.js beside the pages of www/.
  void installCordova() {
    std::string script = testsupport::cordovaScript(CORDOVA_JS_PATH);
    ASSERT_FALSE(script.empty()) << "cordova.js is missing: run scripts/web-deps.sh";
    writeResource("www/cordova.js", script);
  }
};

// Records what a web view tells its delegate; can refuse loads.
class RecordingWebDelegate : public platform::web::WebViewDelegate {
 public:
  struct Decision {
    std::string url;
    platform::web::NavigationType type;
  };
  std::vector<Decision> decisions;
  int finished = 0, failed = 0, started = 0;
  std::function<bool(const platform::web::URLRequest&)> allow;

  bool webViewShouldStartLoadWithRequestNavigationType(platform::web::WebView&, const platform::web::URLRequest& r,
                                                       platform::web::NavigationType t) override {
    decisions.push_back({r.URL, t});
    return allow ? allow(r) : true;
  }
  void webViewDidStartLoad(platform::web::WebView&) override { ++started; }
  void webViewDidFinishLoad(platform::web::WebView&) override { ++finished; }
  void webViewDidFailLoadWithError(platform::web::WebView&, const platform::Error&) override { ++failed; }
};
