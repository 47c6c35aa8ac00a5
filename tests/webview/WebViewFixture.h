#pragma once
// The web view suites: p01 (林晓明) signed in against the fake IM server,
// the fake cloud host with the open-system API, and the company's web host
// (whose origin the configuration allows). Screens are made here; the ones
// that load pages run under the virtual display.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "platform/core/PropertyList.h"
#include "platform/web/WebView.h"
#include "support/FakeCloudServer.h"
#include "support/FakeWebServer.h"
#include "support/ImSignedInFixture.h"
#include "support/WebTesting.h"
#include "web/QZWebViewController.h"

#include <gtest/gtest.h>

namespace webview {

using platform::Value;
using platform::testing::FakeCloudServer;
using platform::testing::FakeWebServer;

class WebViewTest : public imscreens::ImSignedInTest {
 protected:
  void SetUp() override {
    ImSignedInTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews());
    const Value data = platform::testing::FakeImServer::defaultDataSet();
    webHost = std::make_unique<FakeWebServer>(data);
    ASSERT_TRUE(webHost->start());
    cloud = std::make_unique<FakeCloudServer>(data);
    ASSERT_TRUE(cloud->start());
    cloud->setWebBaseURL(webHost->baseURL());
    ASSERT_TRUE(platform::PropertyList::write(
        {{"PUXCloudAuthDefaultHost", cloud->host()}, {"QZWebBridgeAllowedOrigins", webHost->baseURL()}},
        platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
    platform::Bundle::resetForTesting();
    startImServer(data);
    user->setName("林晓明");
    user->setOId("open-p01");
    user->setEmails("demo@lanhe.example.cn");
    for (const char* id : {"p02", "p03"}) storePerson(id, true);
  }
  void TearDown() override {
    page.reset();
    if (cloud) cloud->stop();
    if (webHost) webHost->stop();
    ImSignedInTest::TearDown();
  }

  // A person of the data set in the IM store, with or without an account.
  static std::shared_ptr<PersonSimpleDataModel> storePerson(const std::string& id, bool available) {
    auto p = PersonSimpleDataModel::init();
    p->setPersonId(id);
    p->setPersonName(id == "p02" ? "王丽" : id == "p03" ? "张伟" : id);
    p->setPhotoUrl("http://127.0.0.1/pictures/" + id + ".png");
    p->setStatus(available ? (PersonSimpleDataModel::kAccountAvailableBit | PersonSimpleDataModel::kJXAvailableBit) : 0);
    EXPECT_TRUE(dao()->insertPersonSimple(p));
    return p;
  }

  // A screen in a navigation controller in the key window; with `load` its view is made.
  std::shared_ptr<QZWebViewController> show(std::shared_ptr<QZWebViewController> screen) {
    page = std::move(screen);
    page->setAnswerObserver([this](const std::string& script) { answers.push_back(script); });
    showNavigation(QZNavigationController2::initWithRootViewController(page));
    return page;
  }

  // Makes the call as a page of `pageAddress` would.
  void call(const std::string& name, int id, const std::string& json, const std::string& pageAddress) {
    page->executeJSBridge("lorvist:" + name + ":" + std::to_string(id) + ":" +
                              platform::text::percentEncode(json, platform::text::kQueryValueAllowed),
                          pageAddress);
  }
  // The answer object of an answer script, and its callback id.
  static std::pair<int, Value> answerOf(const std::string& script) {
    const std::string head = "LorvistJSBridge.handleMessageFromJX(";
    EXPECT_EQ(script.rfind(head, 0), 0u) << script;
    const size_t comma = script.find(',');
    const int id = std::stoi(script.substr(head.size(), comma - head.size()));
    const std::string json = script.substr(comma + 1, script.size() - comma - 3);
    auto v = platform::json::parse(json);
    EXPECT_TRUE(v) << script;
    return {id, v.value_or(Value())};
  }

  // Waits until the page has loaded (and its script runs).
  bool waitForPage(const std::shared_ptr<platform::web::WebView>& w, const std::string& pathPart, double timeout = 10) {
    return platform::testing::runUntil(
        [&] { return w && !w->isLoading() && w->URL().find(pathPart) != std::string::npos; }, timeout);
  }

  std::unique_ptr<FakeWebServer> webHost;
  std::unique_ptr<FakeCloudServer> cloud;
  std::shared_ptr<QZWebViewController> page;
  std::vector<std::string> answers;
};

}  // namespace webview
