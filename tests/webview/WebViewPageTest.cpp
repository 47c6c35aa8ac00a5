// The web view with real pages: the three kinds, the navigation bar, the
// share menu, the pickers and the light application of the web host calling
// the bridge end to end.
#include "WebViewFixture.h"

#include "lorvist_common/net/MessageNewsDataModel.h"
#include "module/ModuleFrameLinks.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Intents.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Snapshot.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"
#include "web/JXChooseContentViewController.h"
#include "web/JXShareFinishView.h"
#include "web/JXShareStartView.h"
#include "module/JXGroupTimelineViewController.h"
#include "lorvist_common/net/GroupDataModel.h"

#include <gio/gio.h>

#include <cstdlib>
#include <map>

namespace webview {
namespace {

using platform::testing::runUntil;

class WebViewPageTest : public WebViewTest {
 protected:
  void TearDown() override {
    ModuleFrameLinks_testing::setTabBarController(nullptr);
    WebViewTest::TearDown();
  }
  // The screen in a tab bar (the share chooser is presented from it), its view loaded.
  std::shared_ptr<QZWebViewController> open(std::shared_ptr<QZWebViewController> screen) {
    show(std::move(screen));
    tabs = OrvelTabBarController::initWithViewControllersImageArray({nav}, {});
    ModuleFrameLinks_testing::setTabBarController(tabs);
    window->setRootViewController(tabs);
    page->view();
    return page;
  }
  // What the page's script kept of the answers.
  Value pageAnswers() {
    return page->webView()->stringByEvaluatingJavaScriptFromString("JSON.stringify(LorvistJSBridge.answers)").empty()
               ? Value::array()
               : platform::json::parse(page->webView()->stringByEvaluatingJavaScriptFromString(
                                           "JSON.stringify(LorvistJSBridge.answers)"))
                     .value_or(Value::array());
  }
  // Runs a bridge call from the page's own script and waits for `answersWanted` answers in the page.
  void pageCalls(const std::string& name, const std::string& args) {
    page->webView()->evaluateJavaScriptCompletion("LorvistJSBridge.call('" + name + "'," + args + ")", nullptr);
  }
  bool waitForPageAnswers(size_t count, double timeout = 10) {
    return runUntil([&] { return pageAnswers().size() >= count; }, timeout);
  }
  std::shared_ptr<OrvelTabBarController> tabs;
};

TEST_F(WebViewPageTest, KindsAndTheirAddresses) {
  // "www." gets "http://"; the kinds follow the initialisers.
  auto plain = QZWebViewController::initWithUrlString("www.example.cn/a");
  EXPECT_EQ(plain->url(), "http://www.example.cn/a");
  EXPECT_EQ(plain->webUrl(), "http://www.example.cn/a");
  EXPECT_EQ(QZWebViewController::initWithUrlString("ftp://www.x")->url(), "ftp://www.x");
  EXPECT_EQ(QZWebViewController::initWithUrlStringPubAccIdMenuId("http://a", "", "m")->type(), QZWebViewController::kPlainPage);
  EXPECT_EQ(QZWebViewController::initWithUrlStringPubAccIdMenuId("http://a", "", "m")->menuId(), "m");
  EXPECT_EQ(QZWebViewController::initWithUrlStringPubAccIdMenuId("http://a", "JX-news", "")->type(),
            QZWebViewController::kPublicAccountPage);
  EXPECT_EQ(QZWebViewController::initWithUrlStringAppId("", "10299")->type(), QZWebViewController::kLightApp);
  EXPECT_TRUE(QZWebViewController::initWithUrlStringAppId("", "10299")->canLoadUrl());
  EXPECT_FALSE(QZWebViewController::initWithUrlStringPubAccIdMenuId("", "JX-news", "m")->canLoadUrl());
  EXPECT_FALSE(QZWebViewController::initWithUrlString("")->canLoadUrl());
}

TEST_F(WebViewPageTest, NothingLoadableShowsTheCloudAndAsksNoServer) {
  auto p = QZWebViewController::initWithUrlStringPubAccIdMenuId("", "JX-news", "m");
  auto account = PersonSimpleDataModel::init();
  account->setShare(true);
  p->setPersonDataModel(account);
  open(p);
  ASSERT_TRUE(page->backgroundView());
  EXPECT_FALSE(page->backgroundView()->isHidden());
  EXPECT_FALSE(page->webView());
  EXPECT_FALSE(page->rightButton());
  EXPECT_EQ(cloud->server().requestCount("/openauth/getpubacctoken"), 0u);
  bool found = false;
  for (const auto& v : page->backgroundView()->subviews())
    if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(v)) found = found || l->text() == QZWebViewController::kNotInCloud;
  EXPECT_TRUE(found);
  // Drawn without the native page: the web view shows as its grey stand-in.
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "webview-cloud").empty());
}

TEST_F(WebViewPageTest, APublicAccountPageIsSignedWithEncodedTokenParameters) {
  // A token that holds "&" and "=" stays one parameter.
  cloud->server().on("POST", "/openauth/getpubacctoken", [](const platform::testing::FakeServer::Request&) {
    return platform::testing::FakeServer::json(
        {{"success", true}, {"errorCode", 0}, {"error", ""},
         {"data", {{"opentoken", "a&b=c#d"}, {"nonce", 12}, {"timestamp", 1400000000000LL}}}});
  });
  const std::string article = webHost->baseURL() + "/news/0-0.html?from=chat";
  open(QZWebViewController::initWithUrlStringPubAccIdMenuId(article, "JX-news", "pubmessagelink"));
  ASSERT_TRUE(runUntil([&] { return !page->openedAddress().empty(); }, 10));
  EXPECT_EQ(page->openedAddress(), article + "&opentoken=a%26b%3Dc%23d&nonce=12&timestamp=1400000000000&openid=open-p01"
                                              "&eid=10109&pubaccid=JX-news");
  auto body = cloud->server().lastRequest("/openauth/getpubacctoken")->json().value_or(Value::object());
  EXPECT_EQ(body["pubaccid"], "JX-news");
  EXPECT_EQ(body["menuid"], "pubmessagelink");
  ASSERT_TRUE(waitForPage(page->webView(), "opentoken="));
  EXPECT_EQ(page->webUrl(), article);  // the browser gets the address without the token
  // Answers of other shapes: a refusal, no dictionary or a cut body load the
  // plain address; values of other types are read as the page needs them.
  using platform::testing::FakeServer;
  struct Case {
    FakeServer::Response response;
    std::string loaded;
  } cases[] = {
      {FakeServer::json({{"success", false}, {"errorCode", 1}, {"error", "x"}, {"data", "x"}}), article},
      {FakeServer::json({{"success", true}, {"errorCode", 0}, {"error", ""}, {"data", "x"}}), article},
      {FakeServer::json({{"success", true}, {"errorCode", 0}, {"error", ""}, {"data", Value::array()}}), article},
      {FakeServer::text("{\"success\":true,\"data\":{\"opent", 200, "application/json"), article},
      {FakeServer::json(Value::array({1})), article},
      {FakeServer::json({{"success", true}, {"errorCode", 0}, {"error", ""},
                         {"data", {{"opentoken", 5}, {"nonce", "12"}, {"timestamp", 1.4e12}}}}),
       article + "&opentoken=&nonce=12&timestamp=1400000000000&openid=open-p01&eid=10109&pubaccid=JX-news"},
  };
  for (const auto& c : cases) {
    cloud->server().on("POST", "/openauth/getpubacctoken", [r = c.response](const FakeServer::Request&) { return r; });
    open(QZWebViewController::initWithUrlStringPubAccIdMenuId(article, "JX-news", "m"));
    ASSERT_TRUE(runUntil([&] { return !page->openedAddress().empty(); }, 10)) << c.response.body;
    EXPECT_EQ(page->openedAddress(), c.loaded) << c.response.body;
  }
}

TEST_F(WebViewPageTest, LightApplicationAnswersOfEveryShape) {
  struct Case {
    const char* given;
    Value data;  // the answer's "data"
    bool background;
    std::string loaded;  // "" when nothing loads
  } cases[] = {
      {"", Value{{"url", nullptr}}, true, ""},
      {"", Value{{"url", ""}}, true, ""},
      {"", Value::object(), true, ""},
      {"", Value{{"url", 5}}, true, ""},
      {"", Value("text"), true, ""},
      {"", Value{{"url", "{web}/lightapp/10299.html"}}, false, "{web}/lightapp/10299.html"},
      {"{web}/terms.html", Value{{"url", "{web}/lightapp/10299.html"}}, false, "{web}/lightapp/10299.html"},
      {"{web}/terms.html", Value{{"url", nullptr}}, false, "{web}/terms.html"},
  };
  auto fill = [&](std::string s) {
    if (auto at = s.find("{web}"); at != std::string::npos) s.replace(at, 5, webHost->baseURL());
    return s;
  };
  for (const auto& c : cases) {
    Value data = c.data;
    if (data.is_object() && data.contains("url") && data["url"].is_string()) data["url"] = fill(data["url"]);
    cloud->server().on("POST", "/3vav/getLightAppURL.action", [data](const platform::testing::FakeServer::Request&) {
      return platform::testing::FakeServer::json({{"success", true}, {"errorCode", 0}, {"error", ""}, {"data", data}});
    });
    const size_t before = cloud->server().requestCount("/3vav/getLightAppURL.action");
    open(QZWebViewController::initWithUrlStringAppId(fill(c.given), "10299"));
    ASSERT_TRUE(runUntil([&] { return cloud->server().requestCount("/3vav/getLightAppURL.action") > before; }, 10));
    const bool settled = runUntil([&] { return !page->openedAddress().empty() || (page->backgroundView() && !page->backgroundView()->isHidden()); }, 10);
    EXPECT_TRUE(settled) << c.data.dump();
    EXPECT_EQ(page->backgroundView() && !page->backgroundView()->isHidden(), c.background) << c.data.dump();
    EXPECT_EQ(page->openedAddress(), fill(c.loaded)) << c.data.dump();
    EXPECT_EQ(page->url(), fill(c.given).empty() ? fill(c.loaded) : fill(c.given)) << c.data.dump();
  }
  auto body = cloud->server().lastRequest("/3vav/getLightAppURL.action")->json().value_or(Value::object());
  EXPECT_EQ(body["appid"], "10299");
  EXPECT_EQ(body["mid"], "10109");
}

TEST_F(WebViewPageTest, BackWalksThePagesThenCloses) {
  open(QZWebViewController::initWithUrlString(webHost->termsURL()));
  ASSERT_TRUE(waitForPage(page->webView(), "terms.html"));
  // The page's title becomes the screen's.
  ASSERT_TRUE(runUntil([&] { return page->title() == "iBrenx使用协议"; }, 5));
  EXPECT_EQ(page->navigationItem()->leftBarButtonItems().size(), 1u);
  page->webView()->evaluateJavaScriptCompletion("location.href = '" + webHost->lightAppURL() + "'", nullptr);
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/"));
  page->back();
  ASSERT_TRUE(waitForPage(page->webView(), "terms.html"));
  auto items = page->navigationItem()->leftBarButtonItems();
  ASSERT_EQ(items.size(), 3u);
  auto close = std::dynamic_pointer_cast<platform::ui::Button>(items[2]->customView());
  ASSERT_TRUE(close);
  EXPECT_EQ(close->titleForState(platform::ui::kControlStateNormal).value_or(""), "关闭");
  page->viewWillAppear(false);
  EXPECT_EQ(page->navigationItem()->leftBarButtonItems().size(), 1u);
  // Drawn without the native page: the web view shows as its grey stand-in.
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "webview-page").empty());
}

TEST_F(WebViewPageTest, TheReportScreenClosesOnAppBackOnly) {
  for (const char* title : {"我的报表", "别的"}) {
    auto p = QZWebViewController::initWithUrlString(webHost->termsURL());
    p->setTitle(title);
    open(p);
    ASSERT_TRUE(waitForPage(page->webView(), "terms.html"));
    const bool report = std::string(title) == "我的报表";
    platform::web::URLRequest r{webHost->baseURL() + "/appBack", webHost->baseURL() + "/appBack", true};
    EXPECT_EQ(page->webViewShouldStartLoadWithRequestNavigationType(*page->webView(), r, platform::web::NavigationType::LinkClicked),
              !report) << title;
    // A bridge address is still allowed after the bridge saw it.
    platform::web::URLRequest b{"lorvist:close2:1:", webHost->termsURL(), false};
    if (!report) EXPECT_TRUE(page->webViewShouldStartLoadWithRequestNavigationType(*page->webView(), b, platform::web::NavigationType::Other));
  }
}

TEST_F(WebViewPageTest, TheShareMenuForwardsTheArticleOrOpensTheBrowser) {
  const std::string article = webHost->baseURL() + "/news/0-0.html";
  auto account = PersonSimpleDataModel::init();
  account->setPersonName("公司新闻");
  account->setPhotoUrl("http://127.0.0.1/pictures/public-news.png");
  account->setShare(true);
  struct Case {
    std::string text, content;
  } cases[] = {{std::string(39, 'x'), std::string(39, 'x')},
               {std::string(40, 'x'), std::string(38, 'x') + "..."},
               {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
                "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八..."}};
  for (const auto& c : cases) {
    auto news = MessageNewsEachDataModel::init();
    news->setTitle("蓝河科技荣获年度创新企业");
    news->setText(c.text);
    news->setUrl(article);
    auto p = QZWebViewController::initWithUrlStringPubAccIdMenuId(article, "JX-news", "pubmessagelink");
    p->setPersonDataModel(account);
    p->setShareNewsDataModel(news);
    EXPECT_EQ(p->forwardPayload(), (Value{{"shareType", 3}, {"appName", "公司新闻"},
                                          {"thumbURL", "http://127.0.0.1/pictures/public-news.png"},
                                          {"title", "蓝河科技荣获年度创新企业"}, {"content", c.content}, {"webpageUrl", article}}));
  }
  auto news = MessageNewsEachDataModel::init();
  news->setTitle("蓝河科技荣获年度创新企业");
  news->setUrl(article);
  auto p = QZWebViewController::initWithUrlStringPubAccIdMenuId(article, "JX-news", "pubmessagelink");
  p->setPersonDataModel(account);
  p->setShareNewsDataModel(news);
  open(p);
  ASSERT_TRUE(page->rightButton());
  ASSERT_TRUE(waitForPage(page->webView(), "opentoken="));
  page->showShareActionSheet();
  // Drawn without the native page: the web view shows as its grey stand-in.
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "webview-share-menu").empty());
  // "在浏览器中打开": the address without the token parameters.
  platform::testing::clearIntents();
  EXPECT_TRUE(page->shareActionWithTitle("在浏览器中打开"));
  ASSERT_FALSE(platform::testing::intents().empty());
  EXPECT_EQ(platform::testing::intents().back().url, article);
  // On a desktop the page goes to the program that opens web addresses;
  // with none, the user is told. (Checked only where there is none: a test
  // never starts a real browser.)
  {
    const std::string empty = appHome() + "/no-applications";
    platform::FileManager::createDirectoryAtPath(empty);
    for (const char* v : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) ::setenv(v, empty.c_str(), 1);
    if (GAppInfo* browser = g_app_info_get_default_for_uri_scheme("http")) {
      g_object_unref(browser);
      ADD_FAILURE() << "this machine has a browser for http; the no-browser notice is not checked";
    } else {
      platform::device::setDesktopHandOff(true);
      EXPECT_TRUE(page->shareActionWithTitle("在浏览器中打开"));
      const bool told = runUntil([] {
        for (const auto& a : platform::ui::AlertView::visibleAlerts())
          if (a->message() == QZWebViewController::kNoBrowserMessage) return true;
        return false;
      }, 10);
      platform::device::setDesktopHandOff(false);
      EXPECT_TRUE(told) << "no word that no browser took the page";
      for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
    }
  }
  // "转发": the chooser for status and link sharing, over the tab bar.
  EXPECT_TRUE(page->shareActionWithTitle("转发"));
  ASSERT_TRUE(runUntil([&] { return tabs->presentedViewController() != nullptr; }, 5));
  auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->presentedViewController());
  ASSERT_TRUE(presented);
  auto chooser = std::dynamic_pointer_cast<JXChooseContentViewController>(presented->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->type(), 4);
  EXPECT_EQ(chooser->shareData()->dictionary()["shareType"], 3);
  EXPECT_FALSE(page->shareActionWithTitle("取消"));
  EXPECT_FALSE(page->jsBridgeActionWithTitle("取消"));

  // Without the share flag: no button; with it but no article: the link images, no action.
  account->setShare(false);
  auto none = QZWebViewController::initWithUrlStringPubAccIdMenuId(article, "JX-news", "m");
  none->setPersonDataModel(account);
  none->setShareNewsDataModel(news);
  none->view();
  EXPECT_FALSE(none->rightButton());
  account->setShare(true);
  auto link = QZWebViewController::initWithUrlStringPubAccIdMenuId(article, "JX-news", "m");
  link->setPersonDataModel(account);
  link->view();
  ASSERT_TRUE(link->rightButton());
  EXPECT_TRUE(link->rightButton()->actionsForControlEvents(platform::ui::kControlEventTouchUpInside).empty());
}

// "在浏览器中打开" with the address a page or a news card came with (outside
// input): only a web page reaches the browser, on a desktop (its default
// handler) as headless (the open-URL intent); anything else reaches nothing
// and the user is told.
TEST_F(WebViewPageTest, OnlyAWebPageAddressGoesToTheBrowser) {
  struct Case {
    std::string address;
    bool opened;
  } cases[] = {
      {"https://news.example.com/a?id=7&t=1", true},
      {"http://news.example.com", true},
      {"HTTPS://NEWS.EXAMPLE.COM/A", true},
      {"hTTp://news.example.com:8080/b#c", true},
      {"mailto:boss@evil.example?attach=/etc/passwd&subject=hi", false},
      {"MAILTO:boss@evil.example", false},
      {"tel:10086", false},
      {"sms:10086?body=hi", false},
      {"ftp://files.example.com/x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"-https://news.example.com", false},
      {"http:///etc/passwd", false},
      {"https:news.example.com", false},
      {"http://:8080/", false},
      {"https://news.example.com/a b", false},
      {" https://news.example.com", false},
      {"https://news.example.com/`id`", false},
      {"", false},
  };
  std::vector<std::string> handed;
  platform::device::testing::setDesktopHandler([&](const std::string& url) {
    handed.push_back(url);
    return true;
  });
  auto told = [] {
    for (const auto& a : platform::ui::AlertView::visibleAlerts())
      if (a->message() == QZWebViewController::kNoBrowserMessage) return true;
    return false;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::vector<std::string> expected = c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{};
    for (bool desktop : {true, false}) {
      handed.clear();
      platform::testing::clearIntents();
      platform::device::setDesktopHandOff(desktop);
      auto p = QZWebViewController::initWithUrlString(c.address);
      ASSERT_TRUE(p->shareActionWithTitle("在浏览器中打开"));
      std::vector<std::string> intents;
      for (const auto& i : platform::testing::intents())
        if (i.kind == "openURL") intents.push_back(i.url);
      EXPECT_EQ(desktop ? handed : intents, expected) << (desktop ? "desktop" : "headless");
      if (desktop) {
        EXPECT_TRUE(intents.empty());
      }
      platform::testing::drainMainQueue();  // the answer comes after the hand-off
      EXPECT_EQ(told(), !c.opened) << (desktop ? "desktop" : "headless");
      for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
    }
  }
  platform::device::setDesktopHandOff(false);
  platform::device::testing::setDesktopHandler(nullptr);
}

TEST_F(WebViewPageTest, PicturesComeBackAsSmallJpegInCrlfBase64AfterThePickerClosed) {
  open(QZWebViewController::initWithUrlString(webHost->lightAppURL()));
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/"));
  call("fetchAvatar", 21, "{}", page->webView()->URL());
  // The sheet: the album (and the camera when there is one), then the cancel button.
  page->jsBridgeActionWithTitle("相册");
  ASSERT_TRUE(runUntil([&] { return page->navigationController()->presentedViewController() != nullptr; }, 5));
  auto picker = std::dynamic_pointer_cast<platform::media::ImagePickerController>(
      page->navigationController()->presentedViewController());
  ASSERT_TRUE(picker);
  // Drawn without the native page: the web view shows as its grey stand-in.
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "webview-picture-picker").empty());
  platform::media::PickerInfo info;
  info.originalImage = platform::ui::Image::imageWithColorSize(platform::ui::Color::redColor(), {640, 480}, 1);
  module_entry::MainLoopWatch watch;
  page->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
  EXPECT_TRUE(answers.empty());  // not before the picker has closed
  ASSERT_TRUE(runUntil([&] { return !answers.empty(); }, 10));
  EXPECT_TRUE(watch.longestTurnWithin(20));
  auto [id, answer] = answerOf(answers.back());
  EXPECT_EQ(id, 21);
  EXPECT_EQ(answer["success"], "true");
  EXPECT_EQ(answer["data"]["fileExt"], "png");
  const std::string text = answer["data"]["fileData"].get<std::string>();
  const size_t firstBreak = text.find("\r\n");
  EXPECT_EQ(firstBreak, 64u);
  auto bytes = platform::Data::fromBase64(text);
  ASSERT_TRUE(bytes);
  ASSERT_GT(bytes->length(), 3u);
  EXPECT_EQ(bytes->bytes()[0], 0xFF);
  EXPECT_EQ(bytes->bytes()[1], 0xD8);
  // Cancelling answers at once.
  answers.clear();
  call("selectPic", 22, "{}", page->webView()->URL());
  page->imagePickerControllerDidCancel(*picker);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answerOf(answers[0]).second["error"], "取消选择照片");
}

TEST_F(WebViewPageTest, ThePersonPickerAnswersTheCallThatOpenedItWhileThePageStays) {
  open(QZWebViewController::initWithUrlString(webHost->lightAppURL()));
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/"));
  const std::string here = page->webView()->URL();
  call("selectPerson", 31, R"({"isMulti":true})", here);
  ASSERT_TRUE(runUntil([&] { return page->presentedViewController() != nullptr; }, 5));
  auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(page->presentedViewController());
  auto chooser = std::dynamic_pointer_cast<JXChooseContentViewController>(presented->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->type(), 5);
  EXPECT_TRUE(chooser->isMult());
  // Another call meanwhile does not take the picker's answer.
  call("getNetworkType", 32, "", here);
  auto p2 = dao()->queryPersonWithPersonId("p02");
  auto p3 = dao()->queryPersonWithPersonId("p03");
  page->chooseContentViewPersons(*chooser, {p2, p3});
  auto [id, answer] = answerOf(answers.back());
  EXPECT_EQ(id, 31);
  EXPECT_EQ(answer["data"]["persons"],
            (Value::array({Value{{"personId", "p02"}, {"personName", "王丽"}, {"avatarUrl", "http://127.0.0.1/pictures/p02.png"}},
                           Value{{"personId", "p03"}, {"personName", "张伟"}, {"avatarUrl", "http://127.0.0.1/pictures/p03.png"}}})));
  // An empty choice and a cancel.
  call("selectPerson", 33, "{}", here);
  page->chooseContentViewPersons(*chooser, {});
  EXPECT_EQ(answerOf(answers.back()).second, (Value{{"success", "false"}, {"error", "选人失败"}, {"errorCode", "1"}}));
  call("selectPerson", 34, "{}", here);
  page->cancelChoosePerson();
  EXPECT_EQ(answerOf(answers.back()), (std::pair<int, Value>{34, Value{{"success", "false"}, {"error", "取消选人"}, {"errorCode", "1"}}}));
  // The page went to another origin: the answer is dropped.
  call("selectPerson", 35, "{}", here);
  const size_t before = answers.size();
  page->webView()->loadRequest({"http://localhost:" + std::to_string(webHost->server().port()) + "/terms.html", "", true});
  ASSERT_TRUE(waitForPage(page->webView(), "localhost"));
  page->chooseContentViewPersons(*chooser, {p2});
  EXPECT_EQ(answers.size(), before);
}

TEST_F(WebViewPageTest, PersonLookUpOpensTheDetailOrTellsWhyNot) {
  open(QZWebViewController::initWithUrlString(webHost->lightAppURL()));
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/"));
  const std::string here = page->webView()->URL();
  // The first call makes the look-up; two ids: only the first is asked for.
  call("personInfo", 41, R"({"openId":"open-p02,open-p03"})", here);
  ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 2; }, 10));
  auto body = cloud->server().lastRequest("/openaccess/user/getPersonsByOids")->json().value_or(Value::object());
  EXPECT_EQ(body["oids"], "open-p02");
  EXPECT_TRUE(answers.empty());
  nav->popViewControllerAnimated(false);
  // In the store without an account: not found.
  storePerson("p04", false);
  call("chat", 42, R"({"openId":"open-p04"})", here);
  ASSERT_TRUE(runUntil([&] { return !answers.empty(); }, 10));
  EXPECT_EQ(answerOf(answers.back()), (std::pair<int, Value>{42, Value{{"success", "false"}, {"error", "无法找到员工"}, {"errorCode", "1"}}}));
  // Answers of the wrong shape.
  struct Case {
    platform::testing::FakeServer::Response response;
    const char* error;
  } cases[] = {
      {platform::testing::FakeServer::json({{"success", true}, {"errorCode", 0}, {"error", ""}, {"data", Value::object()}}), "返回值格式错误"},
      {platform::testing::FakeServer::json({{"success", true}, {"errorCode", 0}, {"error", ""}, {"data", Value::array()}}), "返回值格式错误"},
      {platform::testing::FakeServer::json({{"success", true}, {"errorCode", 0}, {"error", ""}, {"data", Value::array({5, "x", Value{{"id", 7}}})}}), "无法找到员工"},
      {platform::testing::FakeServer::json({{"success", false}, {"errorCode", 3}, {"error", "没有权限"}, {"data", nullptr}}), "没有权限"},
      {platform::testing::FakeServer::text("{\"success\":tr", 200, "application/json"), nullptr},
      {platform::testing::FakeServer::json(Value::array({1, 2})), nullptr},
  };
  int id = 50;
  for (const auto& c : cases) {
    cloud->server().on("POST", "/openaccess/user/getPersonsByOids", [r = c.response](const platform::testing::FakeServer::Request&) { return r; });
    answers.clear();
    call("personInfo", ++id, R"({"openId":"open-p02"})", here);
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }, 10)) << id;
    auto [cb, answer] = answerOf(answers.back());
    EXPECT_EQ(cb, id);
    EXPECT_EQ(answer["success"], "false");
    if (c.error) EXPECT_EQ(answer["error"], c.error) << id;
    else EXPECT_FALSE(answer["error"].get<std::string>().empty()) << id;
  }
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(WebViewPageTest, AHostilePagesLongCallsAreCutOrRefusedAndTheScreenKeepsAnswering) {
  auto warm = platform::web::WebView::initWithFrame({0, 0, 320, 480});
  warm->loadHTMLStringBaseURL("<p>warm</p>", webHost->baseURL() + "/warm.html");
  ASSERT_TRUE(runUntil([&] { return !warm->isLoading() && warm->URL().find("warm") != std::string::npos; }, 10));
  open(QZWebViewController::initWithUrlStringAppId("", FakeWebServer::kLightAppId));
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/10299.html"));
  ASSERT_TRUE(runUntil([&] { return !page->isTransitioning(); }, 5));
  auto answers = [&] {
    std::map<int, Value> byId;
    for (const Value& a : pageAnswers()) byId[a["id"].get<int>()] = a["answer"];
    return byId;
  };
  {
    module_entry::MainLoopWatch watch;
    // A title of 30,000 characters is taken, cut to what a bar can show,
    // and laid out in a short turn.
    pageCalls("setWebViewTitle", "{title:'W'.repeat(30000)}");
    ASSERT_TRUE(runUntil([&] { return page->title().size() > 100; }, 10));
    EXPECT_EQ(page->title(), std::string(256, 'W'));
    auto bar = page->navigationController()->navigationBar();
    bar->layoutIfNeeded();
    EXPECT_TRUE(platform::ui::snapshotView(bar, 1, true));
    ASSERT_TRUE(bar->titleLabel());
    EXPECT_EQ(bar->titleLabel()->text(), page->title());
    // A call of 256 KB is refused and told.
    pageCalls("getNetworkType", "{pad:'x'.repeat(1 << 18)}");
    ASSERT_TRUE(waitForPageAnswers(1));
    EXPECT_EQ(answers()[2]["success"], "false");
    EXPECT_EQ(answers()[2]["error"], QZWebViewController::kBadArguments);
    EXPECT_TRUE(watch.longestTurnWithin(20, "a long title and a long call"));
  }
  // A megabyte's title is refused, the title stays and later calls are
  // answered. WebKit itself takes a few tens of milliseconds of the main
  // thread to hand an address of a megabyte over.
  module_entry::MainLoopWatch watch;
  pageCalls("setWebViewTitle", "{title:'W'.repeat(1 << 20)}");
  pageCalls("getNetworkType", "{}");
  ASSERT_TRUE(waitForPageAnswers(3));
  EXPECT_EQ(answers()[3]["success"], "false");
  EXPECT_EQ(answers()[4]["success"], "true");
  EXPECT_EQ(page->title(), std::string(256, 'W'));
  EXPECT_TRUE(watch.longestTurnWithin(70, "a megabyte's title"));
}

// A page's title of 10 MiB, both ways it reaches the screen: the page's
// own title once it has loaded (cut in the page, so no long turn), and a
// bridge call (refused by its length, the screen answering on).
TEST_F(WebViewPageTest, AGiantTitleNeverCrossesWholeNorHoldsTheMainThread) {
  constexpr int kTitleUnits = 10 << 20;
  // Pages whose script sets the title: 10 MiB, and one whose cut in the
  // page falls inside a character of two units.
  auto titled = [&](const std::string& path, const std::string& title) {
    webHost->server().on("GET", path, [title](const platform::testing::FakeServer::Request&) {
      return platform::testing::FakeServer::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>document.title = " +
                                                     title + ";</script></head><body>titled</body></html>",
                                                 200, "text/html; charset=utf-8");
    });
  };
  titled("/giant-title.html", "'\u6807'.repeat(3) + 'T'.repeat(" + std::to_string(kTitleUnits) + ")");
  titled("/cut-title.html", "'T'.repeat(511) + '\\uD83D\\uDE00' + 'T'.repeat(100)");
  auto warm = platform::web::WebView::initWithFrame({0, 0, 320, 480});
  warm->loadHTMLStringBaseURL("<p>warm</p>", webHost->baseURL() + "/warm.html");
  ASSERT_TRUE(runUntil([&] { return !warm->isLoading() && warm->URL().find("warm") != std::string::npos; }, 10));
  const std::string cut = "\u6807\u6807\u6807" + std::string(253, 'T');
  {
    open(QZWebViewController::initWithUrlString(webHost->baseURL() + "/giant-title.html"));
    module_entry::MainLoopWatch watch;
    ASSERT_TRUE(waitForPage(page->webView(), "/giant-title.html", 20));
    ASSERT_TRUE(runUntil([&] { return !page->title().empty(); }, 20));
    EXPECT_EQ(page->title(), cut);
    runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(watch.longestTurnWithin(35, "a page's own giant title"));
  }
  open(QZWebViewController::initWithUrlString(webHost->baseURL() + "/cut-title.html"));
  ASSERT_TRUE(waitForPage(page->webView(), "/cut-title.html"));
  ASSERT_TRUE(runUntil([&] { return !page->title().empty(); }, 10));
  EXPECT_EQ(page->title(), std::string(256, 'T'));
  open(QZWebViewController::initWithUrlStringAppId("", FakeWebServer::kLightAppId));
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/10299.html"));
  ASSERT_TRUE(runUntil([&] { return !page->isTransitioning(); }, 5));
  runUntil([] { return false; }, 0.3);
  const std::string title = page->title();
  // The anchor: a bare view of the engine making the same navigation, which
  // a delegate refuses by its scheme alone.
  struct Refusing : platform::web::WebViewDelegate {
    int refused = 0;
    bool webViewShouldStartLoadWithRequestNavigationType(platform::web::WebView&, const platform::web::URLRequest& r,
                                                         platform::web::NavigationType) override {
      if (r.URL.rfind("lorvist:", 0) != 0) return true;
      ++refused;
      return false;
    }
  };
  auto refusing = std::make_shared<Refusing>();
  warm->setDelegate(refusing);
  module_entry::MainLoopWatch bare;
  warm->evaluateJavaScriptCompletion("window.location.href = 'lorvist:setWebViewTitle:1:' + encodeURIComponent("
                                     "JSON.stringify({title:'T'.repeat(" + std::to_string(kTitleUnits) + ")}))",
                                     nullptr);
  ASSERT_TRUE(runUntil([&] { return refusing->refused == 1; }, 30)) << "the bare view made no navigation";
  runUntil([] { return false; }, 0.3);
  bare.stop();
  module_entry::MainLoopWatch watch;
  pageCalls("setWebViewTitle", "{title:'T'.repeat(" + std::to_string(kTitleUnits) + ")}");
  pageCalls("getNetworkType", "{}");
  ASSERT_TRUE(waitForPageAnswers(2, 30));
  // By callback id: the refused call is the earlier one.
  std::map<int, Value> kept;
  for (const Value& a : pageAnswers()) kept[a["id"].get<int>()] = a["answer"];
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.begin()->second["success"], "false");
  EXPECT_EQ(kept.begin()->second["error"], QZWebViewController::kBadArguments);
  EXPECT_EQ(kept.rbegin()->second["success"], "true");
  EXPECT_EQ(page->title(), title);
  // The module reads the address once and refuses it by its length; WebKit
  // itself takes about 150 ms of the main thread to hand an address of
  // 10 MiB over (its own decoding of the navigation, not ours to cut), as
  // the bare view shows. Parsing or laying the title out would be more.
  EXPECT_TRUE(watch.longestTurnWithinOf(bare, 2, "a bridge title of 10 MiB"));
}

// A page of another origin calling the module's own functions again and
// again: each call and each refusal is a debug line; the first refusal of a
// kind on the page is told, and the count once the page is left.
TEST_F(WebViewPageTest, RefusedCallsAreToldOncePerPageAndKindWithTheirCount) {
  constexpr int kCalls = 40;
  FakeWebServer foreign(platform::testing::FakeImServer::defaultDataSet());
  ASSERT_TRUE(foreign.start());
  open(QZWebViewController::initWithUrlString(foreign.lightAppURL()));
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/10299.html"));
  logs().clear();
  page->webView()->evaluateJavaScriptCompletion(
      "for (var i = 0; i < " + std::to_string(kCalls) + "; ++i) LorvistJSBridge.call('getPersonInfo', {});", nullptr);
  ASSERT_TRUE(waitForPageAnswers(kCalls, 20));
  for (const Value& a : pageAnswers()) EXPECT_EQ(a["answer"]["error"], QZWebViewController::kNotAllowed);
  // Another page of the screen: the refusals of the last one are counted.
  page->webView()->loadRequest({webHost->lightAppURL(), webHost->lightAppURL(), true});
  ASSERT_TRUE(runUntil([&] { return logs().contains("refused " + std::to_string(kCalls) + " calls"); }, 10));
  std::map<std::string, std::pair<size_t, size_t>> byLine;  // lines above debug, debug lines
  for (const auto& e : logs().entries())
    for (const char* line : {"request stays with the page", "for a page of another origin", "calls: \"getPersonInfo\""})
      if (e.message.find(line) != std::string::npos)
        ++(e.level == platform::log::Level::Debug ? byLine[line].second : byLine[line].first);
  EXPECT_EQ(byLine["request stays with the page"], (std::pair<size_t, size_t>{0, kCalls}));
  EXPECT_EQ(byLine["for a page of another origin"], (std::pair<size_t, size_t>{2, kCalls - 1}));
  EXPECT_EQ(byLine["calls: \"getPersonInfo\""], (std::pair<size_t, size_t>{1, 0}));
  foreign.stop();
}

TEST_F(WebViewPageTest, TheLightApplicationCallsTheBridgeEndToEnd) {
  // WebKit's processes start with the first page of the process: not ours to guard.
  auto warm = platform::web::WebView::initWithFrame({0, 0, 320, 480});
  warm->loadHTMLStringBaseURL("<p>warm</p>", webHost->baseURL() + "/warm.html");
  ASSERT_TRUE(runUntil([&] { return !warm->isLoading() && warm->URL().find("warm") != std::string::npos; }, 10));
  open(QZWebViewController::initWithUrlStringAppId("", FakeWebServer::kLightAppId));
  // From the made web view on (WebKit's own start of its processes aside).
  module_entry::MainLoopWatch watch;
  ASSERT_TRUE(waitForPage(page->webView(), "/lightapp/10299.html"));
  EXPECT_TRUE(watch.longestTurnWithin(20, "the page opening"));
  EXPECT_EQ(page->type(), QZWebViewController::kLightApp);
  pageCalls("getNetworkType", "{}");
  ASSERT_TRUE(waitForPageAnswers(1));
  pageCalls("getPersonInfo", "{}");
  ASSERT_TRUE(waitForPageAnswers(2));
  pageCalls("setWebViewTitle", "{title:'轻应用示例 A:B'}");
  ASSERT_TRUE(runUntil([&] { return page->title() == "轻应用示例 A:B"; }, 5));
  pageCalls("selectPerson", "{isMulti:true}");
  ASSERT_TRUE(runUntil([&] { return page->presentedViewController() != nullptr; }, 5));
  auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(page->presentedViewController());
  auto chooser = std::dynamic_pointer_cast<JXChooseContentViewController>(presented->topViewController());
  ASSERT_TRUE(chooser);
  page->chooseContentViewPersons(*chooser, {dao()->queryPersonWithPersonId("p02"), dao()->queryPersonWithPersonId("p03")});
  ASSERT_TRUE(runUntil([&] { return !page->isTransitioning(); }, 5));
  page->dismissViewControllerAnimatedCompletion(false, nullptr);
  ASSERT_TRUE(waitForPageAnswers(3));
  Value got = pageAnswers();
  EXPECT_EQ(got[0]["answer"]["success"], "true");
  EXPECT_TRUE(got[0]["answer"]["data"].contains("network_type"));
  EXPECT_EQ(got[1]["answer"]["data"]["name"], "林晓明");
  EXPECT_EQ(got[2]["id"], 4);
  EXPECT_EQ(got[2]["answer"]["data"]["persons"].size(), 2u);
  EXPECT_EQ(got[2]["answer"]["data"]["persons"][1]["personName"], "张伟");
  // The page's log of answers (long JSON lines without blanks) wraps inside
  // the page's width.
  EXPECT_EQ(page->webView()->stringByEvaluatingJavaScriptFromString(
                "var a = document.getElementById('answers');"
                "String(a.scrollWidth <= document.documentElement.clientWidth && a.textContent.length > 200)"),
            "true");
  // The text share opens the share chooser with the page's payload.
  page->webView()->evaluateJavaScriptCompletion("document.getElementById('shareText').click()", nullptr);
  ASSERT_TRUE(runUntil([&] { return tabs->presentedViewController() != nullptr; }, 5));
  auto share = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->presentedViewController());
  auto shareChooser = std::dynamic_pointer_cast<JXChooseContentViewController>(share->topViewController());
  ASSERT_TRUE(shareChooser);
  EXPECT_EQ(shareChooser->type(), 2);
  EXPECT_EQ(shareChooser->shareData()->dictionary()["text"], "来自轻应用示例的一段文字");
  EXPECT_EQ(pageAnswers().size(), 3u);  // an accepted share answers nothing
  // A conversation picked, the text sent, the done dialog.
  ASSERT_TRUE(runUntil([&] { return !tabs->isTransitioning(); }, 5));
  auto group = GroupDataModel::init();
  group->setGroupId("g01");
  shareChooser->groupTimelineGroup(*JXGroupTimelineViewController::init(), group);
  auto dialog = shareChooser->progressHud() ? std::dynamic_pointer_cast<JXShareStartView>(shareChooser->progressHud()->customView()) : nullptr;
  ASSERT_TRUE(dialog);
  dialog->sendButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] {
    return shareChooser->progressHud() && std::dynamic_pointer_cast<JXShareFinishView>(shareChooser->progressHud()->customView());
  }, 10));
  auto sends = bodiesAt("/rxLite/convers/send.action");
  ASSERT_FALSE(sends.empty());
  EXPECT_EQ(sends[0]["groupId"], "g01");
  EXPECT_EQ(sends[0]["content"], "来自轻应用示例的一段文字");
  EXPECT_TRUE(watch.longestTurnWithin(30, "the calls and the share"));

  // The same page from another origin is refused.
  if (tabs->presentedViewController()) tabs->dismissViewControllerAnimatedCompletion(false, nullptr);
  page->webView()->loadRequest({"http://localhost:" + std::to_string(webHost->server().port()) + "/lightapp/10299.html", "", true});
  ASSERT_TRUE(waitForPage(page->webView(), "localhost"));
  pageCalls("getPersonInfo", "{}");
  pageCalls("getNetworkType", "{}");
  ASSERT_TRUE(waitForPageAnswers(2));
  // Answers by the ids of the calls (1 and 2 on the new page): the order they come in may differ.
  std::map<int, Value> byId;
  for (const Value& a : pageAnswers()) byId[a["id"].get<int>()] = a["answer"];
  EXPECT_EQ(byId[1], (Value{{"success", "false"}, {"error", "无权调用"}, {"errorCode", "1"}}));
  EXPECT_EQ(byId[2]["success"], "true");
}

}  // namespace
}  // namespace webview
