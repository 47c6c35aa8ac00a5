// The script bridge without a page: call addresses, answers, who may call,
// the functions' answers to good and wrong-typed arguments.
#include "WebViewFixture.h"

#include "auth/QZLinkInviteConfig.h"
#include "media/DocumentFileModel.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXMyFilesViewController.h"
#include "platform/core/Intents.h"
#include "platform/core/UserDefaults.h"
#include "platform/web/Web.h"
#include "platform/ui/Application.h"

namespace webview {
namespace {

// Sends script calls to the web view screen and reads back the answers it gives, to pin down what
// each function replies and which screens it opens. A fixture run starts on a screen showing the
// test host's light app page; a test then issues a call with a name, an id, an arguments text and
// the calling page's address, and looks its answer up by that id. Refusals are checked along with
// the absence of side effects on the page and its navigation stack. Work that finishes later is
// waited for by draining the main queue or running the loop until a condition holds, so the order
// of call, wait and check matters.
class BridgeCallTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    show(QZWebViewController::initWithUrlString(webHost->lightAppURL()));
  }
  std::string allowed() const { return webHost->lightAppURL(); }
  // Only the answers of this id.
  std::vector<Value> answersTo(int id) const {
    std::vector<Value> out;
    // The recorded answers pile up over a test, so a lookup only makes sense while ids stay
    // distinct. An empty result means the call was not answered, and a size of 2 would mean it was
    // answered twice.
    for (const auto& s : answers)
      if (auto [cb, a] = answerOf(s); cb == id) out.push_back(a);
    return out;
  }
};

// The pieces are scheme, name, id and arguments, and the third colon is required even when no
// arguments follow. Splitting comes before unescaping: with %3A the title "A:B" arrives whole,
// while a raw colon in the same place loses the title although the call still parses. The id is
// read from its leading digits, so "12abc" gives 12 and "abc" gives 0, and a number too large for
// an int stops at the nearest limit.
TEST_F(BridgeCallTest, CallAddressesSplitIntoFourPieces) {
  struct Case {
    const char* address;
    bool parsed;
    const char* name;
    int id;
    std::optional<std::string> title;  // "title" of the arguments, when they were read
  } cases[] = {
      {"lorvist:getNetworkType:7:", true, "getNetworkType", 7, std::nullopt},
      {"lorvist:getNetworkType:7", false, "", 0, std::nullopt},
      {"lorvist:setWebViewTitle:3:%7B%22title%22%3A%22A%3AB%22%7D", true, "setWebViewTitle", 3, "A:B"},
      {"lorvist:setWebViewTitle:3:%7B%22title%22%3A%22A:B%22%7D", true, "setWebViewTitle", 3, std::nullopt},
      {"lorvist:x:abc:", true, "x", 0, std::nullopt},
      {"lorvist:x:12abc:", true, "x", 12, std::nullopt},
      {"lorvist:x:99999999999999999999:", true, "x", 2147483647, std::nullopt},
      {"lorvist:x:-99999999999999999999:", true, "x", -2147483647 - 1, std::nullopt},
      {"lorvist:x:1:%5B1%2C2%5D", true, "x", 1, std::nullopt},     // an array: no arguments
      {"lorvist:x:1:%ZZ", true, "x", 1, std::nullopt},             // a bad escape
      {"lorvist:x:1:%FF%FE", true, "x", 1, std::nullopt},          // not UTF-8
      {"lorvist:x:1:{not json", true, "x", 1, std::nullopt},
      {"http://lorvist:x:1:", false, "", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    auto call = QZWebViewController::parseBridgeCall(c.address);
    ASSERT_EQ(call.has_value(), c.parsed) << c.address;
    // A refused address has no pieces to compare; the name and id in its row are only fillers.
    if (!call) continue;
    EXPECT_EQ(call->name, c.name) << c.address;
    EXPECT_EQ(call->callbackId, c.id) << c.address;
    std::optional<std::string> title;
    // The title stays empty both when the arguments could not be read and when they hold no title,
    // so unreadable arguments never make the call itself fail.
    if (call->args && call->args->contains("title")) title = (*call->args)["title"].get<std::string>();
    EXPECT_EQ(title, c.title) << c.address;
  }
}

TEST_F(BridgeCallTest, AnAnswerIsOneWellFormedCallWhateverItsText) {
  // U+2028 and U+2029 may stand raw in JSON but ended a line in older JavaScript, which would
  // break the string literal. The literal is cut after each of them because a hex escape takes
  // every hex digit that follows: "\xA8d" would be read as one escape.
  const std::string tricky = "a\"b\\c\xE2\x80\xA8" "d\xE2\x80\xA9" "e</script>";
  const std::string script = QZWebViewController::answerScript(5, Value{{"success", "true"}, {"data", tricky}});
  EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_EQ(script.find("\xE2\x80\xA9"), std::string::npos);
  EXPECT_NE(script.find("\\u2028"), std::string::npos);
  // Reading the script back proves that the escaping loses nothing: quote, backslash, both
  // separators and the closing tag return as they went in.
  auto [id, answer] = answerOf(script);
  EXPECT_EQ(id, 5);
  EXPECT_EQ(answer["data"], tricky);
  EXPECT_EQ(script.substr(script.size() - 2), ");");
}

TEST_F(BridgeCallTest, OnlyAllowedOriginsReachTheModulesOwnFunctions) {
  const char* const everyPage[] = {"hideOptionMenu", "showOptionMenu", "hideWebViewTitle", "setWebViewTitle",
                                   "getNetworkType", "socialShare",    "pushToDoPage"};
  const char* const guarded[] = {"gotoApp",   "getPersonInfo", "share",         "switchCompany", "personInfo",
                                 "chat",      "selectPerson",  "fetchAvatar",   "joinBandCallback", "localFunction",
                                 "selectFile", "showFile",     "selectOrg",     "selectPic",     "selectDepts"};
  // Same server and port, but under the host name localhost, which is not among the allowed
  // origins.
  const std::string other = "http://localhost:" + std::to_string(webHost->server().port()) + "/lightapp/x.html";
  int id = 100;
  for (const char* name : guarded) {
    // One arguments object serves the whole list, with fields that several of the functions read.
    // The error text compared below is the one for a missing right to call, which differs from the
    // texts for bad arguments.
    call(name, ++id, "{\"data\":\"x\",\"eid\":\"1\",\"openId\":\"open-p02\",\"name\":\"createChat\"}", other);
    auto got = answersTo(id);
    ASSERT_EQ(got.size(), 1u) << name;
    EXPECT_EQ(got[0], (Value{{"success", "false"}, {"error", "无权调用"}, {"errorCode", "1"}})) << name;
  }
  // The refusal has to come before the function does anything: nothing was presented and nothing
  // was pushed on top of the page.
  EXPECT_FALSE(page->presentedViewController());
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  for (const char* name : everyPage) {
    call(name, ++id, "{\"title\":\"T\"}", other);
    // Some of these functions answer nothing and pass this loop unseen; the title checked after it
    // shows that a call from this origin really ran.
    for (const auto& a : answersTo(id)) EXPECT_NE(a.value("error", ""), "无权调用") << name;
  }
  EXPECT_EQ(page->title(), "T");
  // A file page and an unknown name: no origin, and no answer for the name.
  call("getPersonInfo", ++id, "{}", "file:///tmp/page.html");
  EXPECT_EQ(answersTo(id).at(0)["error"], "无权调用");
  call("GetNetworkType", ++id, "{}", allowed());
  // The name differs from getNetworkType only in its first letter and the origin is allowed, so it
  // is the case-sensitive name that leaves the call unanswered.
  EXPECT_TRUE(answersTo(id).empty());
  // Even an unknown name leaves its id on the page. The ids run from 101 to 115 for the guarded
  // functions and to 122 for the open ones, so this last call is 124.
  EXPECT_EQ(page->callbackId(), id);
}

// Signed out (the sign-out clears the user's token), a page of an allowed
// origin still open, or reached from the sign-in screen, gets the bridge's
// refusal for every call that reads or opens the account's data, and no
// screen of it opens; the calls that serve every page still work.
TEST_F(BridgeCallTest, WhileNoOneIsSignedInTheAccountsCallsAreRefused) {
  const char* const account[] = {"personInfo",  "chat",      "selectPerson", "share",    "switchCompany",
                                 "selectFile",  "showFile",  "selectOrg",    "selectDepts", "localFunction"};
  // Carries usable values for the functions listed, and the calls come from the allowed origin, so
  // being signed out is the reason left for a refusal.
  const std::string args = R"({"openId":"open-p02","eid":"10109","isMulti":true,"shareType":1,"text":"t",)"
                           R"("fileId":"f1","fileName":"a.txt","fileExt":"txt","fileSize":"10","name":"createChat"})";
  PUXConfig::sharedConfig()->clearConfig();
  int id = 300;
  for (const char* name : account) {
    call(name, ++id, args, allowed());
    // A screen may be opened from a queued block; draining here gives it the chance to appear
    // before the checks after the loop.
    platform::testing::drainMainQueue();
    auto got = answersTo(id);
    ASSERT_EQ(got.size(), 1u) << name;
    EXPECT_EQ(got[0], (Value{{"success", "false"}, {"error", "无权调用"}, {"errorCode", "1"}})) << name;
  }
  EXPECT_FALSE(page->presentedViewController());
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  call("getNetworkType", ++id, "{}", allowed());
  ASSERT_EQ(answersTo(id).size(), 1u);
  EXPECT_EQ(answersTo(id)[0]["success"], "true");
  // Its own answer, not the refusal: no user information.
  call("getPersonInfo", ++id, "{}", allowed());
  EXPECT_EQ(answersTo(id).at(0)["error"], "用户信息为空");
}

// The calls come from an allowed origin with a user signed in, so the arguments alone decide. The
// rows cover a missing field, null, an empty string, a wrong type and a value out of range such as
// shareType 9. Values are not converted: an eid given as the number 10109 is refused although the
// string would do. The wording of the error belongs to the function, so 参数错误 and 参数不正确 are not
// interchangeable.
TEST_F(BridgeCallTest, WrongTypedArgumentsTakeEachFunctionsFailurePath) {
  struct Case {
    const char* name;
    const char* args;
    std::optional<std::string> error;  // nothing: no answer
  } cases[] = {
      {"setWebViewTitle", R"({"title":5})", std::nullopt},
      {"setWebViewTitle", R"({"title":null})", std::nullopt},
      {"gotoApp", R"({"data":5})", "参数错误"},
      {"gotoApp", R"({"data":""})", "参数错误"},
      {"gotoApp", R"({"data":["a"]})", "参数错误"},
      {"gotoApp", R"({"data":"nosuch://x"})", "无法打开应用或应用未安装"},
      {"share", R"({})", "参数不正确"},
      {"share", R"({"shareType":"text"})", "参数不正确"},
      {"share", R"({"shareType":9})", "参数不正确"},
      {"share", R"({"shareType":{}})", "参数不正确"},
      {"switchCompany", R"({"eid":10109})", "参数不正确"},
      {"switchCompany", R"({"eid":""})", "参数不正确"},
      {"personInfo", R"({"openId":5})", "参数错误"},
      {"chat", R"({})", "参数错误"},
      {"joinBandCallback", R"({"success":true,"data":5})", "参数不正确"},
      {"joinBandCallback", R"({"success":true,"data":{"eId":[1]}})", "参数不正确"},
      {"localFunction", R"({"name":5})", std::nullopt},
      {"localFunction", R"({"name":"NoSuchScreen"})", std::nullopt},
      {"showOptionMenu", R"({"x":1})", std::nullopt},
  };
  int id = 0;
  for (const auto& c : cases) {
    // Each case on a fresh screen: some close theirs.
    answers.clear();
    show(QZWebViewController::initWithUrlString(webHost->lightAppURL()));
    call(c.name, ++id, c.args, allowed());
    platform::testing::drainMainQueue();
    auto got = answersTo(id);
    if (!c.error) {
      EXPECT_TRUE(got.empty()) << c.name << " " << c.args;
      continue;
    }
    // Exactly one answer: a function that reported the error and then carried on to a second
    // answer would fail here.
    ASSERT_EQ(got.size(), 1u) << c.name << " " << c.args;
    EXPECT_EQ(got[0]["success"], "false");
    EXPECT_EQ(got[0]["errorCode"], "1");
    EXPECT_EQ(got[0]["error"], *c.error) << c.name << " " << c.args;
  }
}

TEST_F(BridgeCallTest, NetworkTypeAndTheSignedInUserBeforeAndAfterSignIn) {
  // The arguments text is empty rather than "{}", so the function has to work with no arguments
  // object at all.
  call("getNetworkType", 7, "", allowed());
  auto net = answersTo(7).at(0);
  EXPECT_EQ(net["success"], "true");
  const std::string type = net["data"]["network_type"].get<std::string>();
  // The value depends on the machine running the test, so any of the four known words will do.
  EXPECT_TRUE(type == "wifi" || type == "edge" || type == "fail" || type == "unknow") << type;

  PUXConfig::sharedConfig()->loginUser = "demo";
  call("getPersonInfo", 8, "{}", allowed());
  auto me = answersTo(8).at(0);
  EXPECT_EQ(me["success"], "true");
  EXPECT_EQ(me["data"]["name"], "林晓明");
  EXPECT_EQ(me["data"]["openId"], "open-p01");
  EXPECT_EQ(me["data"]["eid"], "10109");
  EXPECT_EQ(me["data"]["email"], "demo@lanhe.example.cn");
  EXPECT_EQ(me["data"]["gender"], 0);
  EXPECT_EQ(me["data"]["userName"], "demo");
  EXPECT_FALSE(me["data"].contains("photoUrl"));  // empty: left out

  // From here on no one is signed in, and the same call turns from the full user data to a
  // failure.
  user->setToken("");
  call("getPersonInfo", 9, "{}", allowed());
  EXPECT_EQ(answersTo(9).at(0), (Value{{"success", "false"}, {"error", "用户信息为空"}, {"errorCode", "1"}}));
  auto invite = QZLinkInviteConfig::sharedInstance();
  invite->setOpenId("open-new");
  // With an openId set and the invitation link accepted, the call succeeds again while still
  // signed out. The exact comparison below makes sure that the openId is all it gives away, with
  // no name, eid or email.
  ASSERT_TRUE(invite->isAvailableInviteFromUrl("zizodezi4://http://127.0.0.1/invite.html?marnoke_invite_eid=10109&token=t"));
  call("getPersonInfo", 10, "{}", allowed());
  auto before = answersTo(10).at(0);
  EXPECT_EQ(before["success"], "true");
  EXPECT_EQ(before["data"], (Value{{"openId", "open-new"}}));
}

TEST_F(BridgeCallTest, GotoAppNeverOpensFilesAndDownloadsOnlyWebPages) {
  auto& app = platform::ui::Application::sharedApplication();
  // "file" is registered as if an app handled it, so the refusal of the first call cannot be put
  // down to a missing app.
  app.setInstalledApplicationSchemes({"file", "myapp"});
  platform::testing::clearIntents();
  call("gotoApp", 1, R"({"data":"file:///etc/passwd"})", allowed());
  EXPECT_EQ(answersTo(1).at(0)["error"], "无法打开应用或应用未安装");
  call("gotoApp", 2, R"({"data":"myapp://open"})", allowed());
  EXPECT_TRUE(answersTo(2).empty());
  // The download question: "确定" opens only an http or https address.
  for (const char* download : {"file:///etc/passwd", "javascript:alert(1)", "http://127.0.0.1/app.apk"}) {
    call("gotoApp", 3, std::string(R"({"data":"nosuch://x?url=)") + download + R"(&v=1"})", allowed());
    // The question appears for all three addresses, the unwanted ones too; the choice of what may
    // open is made only after the confirming tap.
    auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_FALSE(alerts.empty()) << download;
    EXPECT_EQ(alerts.back()->message(), "您尚未安装此应用，是否下载安装？");
    alerts.back()->tapButtonAtIndex(alerts.back()->firstOtherButtonIndex());
    platform::testing::drainMainQueue();
  }
  std::vector<std::string> opened;
  for (const auto& i : platform::testing::intents())
    if (i.kind == "openURL") opened.push_back(i.url);
  // Comparing the whole list in order shows that confirming the file and javascript addresses
  // opened nothing.
  EXPECT_EQ(opened, (std::vector<std::string>{"myapp://open", "http://127.0.0.1/app.apk"}));
  // The application object is shared by the whole process, so the schemes would otherwise carry
  // over into later tests.
  app.setInstalledApplicationSchemes({});
}

}  // namespace
}  // namespace webview

namespace webview {
namespace {

TEST_F(WebViewTest, TheUserAgentIsRegisteredOnceWithTheDevicesFactsAndWebKitsOwn) {
  QZWebViewController::initialize();
  auto agent = platform::UserDefaults::standardUserDefaults()->stringForKey(QZWebViewController::kUserAgentKey);
  ASSERT_TRUE(agent);
  const std::string webkit = platform::web::defaultUserAgent();
  ASSERT_FALSE(webkit.empty());
  EXPECT_EQ(*agent, QZWebViewController::userAgentWithDefault(webkit));
  // A reverse search from position 0 can only match at the very start, which makes this a prefix
  // check.
  EXPECT_EQ(agent->rfind("Nuvo/0.9.3;", 0), 0u) << *agent;
  EXPECT_NE(agent->find(";Apple;"), std::string::npos);
  // Printable ASCII only, 0x20 to 0x7e, as the text travels in an HTTP header; a line break or a
  // raw UTF-8 byte would fail.
  for (unsigned char c : *agent) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << *agent;
  // WebKit takes only products and comments: the web view sends the same
  // facts, the module's product first.
  auto view = platform::web::WebView::initWithFrame({0, 0, 320, 480});
  const std::string sent = view->customUserAgent();
  // The stored text has ";" after the product, while the one sent opens a parenthesis there, so
  // that the facts form a comment.
  EXPECT_EQ(sent.rfind("Nuvo/0.9.3 (", 0), 0u) << sent;
  EXPECT_NE(sent.find(";Apple;"), std::string::npos) << sent;
}

}  // namespace
}  // namespace webview

namespace webview {
namespace {

TEST_F(BridgeCallTest, LocalFunctionOpensTheNamedScreensOneAtATimeUntilItCloses) {
  struct Case {
    const char* args;
    const char* screen;  // the class named; "" when nothing opens
    bool presented;
  } cases[] = {
      {R"({"name":"QZAboutViewController"})", "QZAboutViewController", false},
      {R"({"name":"QZGestureSettingViewController","switch":"present"})", "QZGestureSettingViewController", true},
      {R"({"name":"createChat"})", "JXChooseContentViewController", true},
      {R"({"name":"signin"})", "", false},
      {R"({"name":"invite"})", "", false},
      {R"({"name":"JXChatViewController"})", "", false},
  };
  for (const auto& c : cases) {
    show(QZWebViewController::initWithUrlString(webHost->lightAppURL()));
    // The stack and the presented screen can change as soon as an animation starts, so a screen
    // counts as open only once its transition is over.
    auto isOpen = [&] {
      return c.presented ? page->presentedViewController() != nullptr && !page->isTransitioning()
                         : nav->viewControllers().size() == 2 && !nav->isTransitioning();
    };
    call("localFunction", 1, c.args, allowed());
    platform::testing::drainMainQueue();
    const bool opened = *c.screen != 0;
    EXPECT_EQ(page->functionViewController() != nullptr, opened) << c.args;
    // A pushed screen makes the stack two deep, page and screen; a presented one leaves it at one.
    EXPECT_EQ(nav->viewControllers().size(), opened && !c.presented ? 2u : 1u) << c.args;
    EXPECT_EQ(page->presentedViewController() != nullptr, opened && c.presented) << c.args;
    if (!opened) continue;
    // While it is open, a second call opens nothing; each time it closed
    // (the user's back, with the page's own appearance as the platform runs
    // it), the next call opens it again.
    ASSERT_TRUE(platform::testing::runUntil(isOpen, 5)) << c.args;
    auto first = page->functionViewController();
    call("localFunction", 2, c.args, allowed());
    EXPECT_EQ(page->functionViewController(), first) << c.args;
    EXPECT_EQ(nav->viewControllers().size(), c.presented ? 1u : 2u) << c.args;
    // The round number doubles as the call id, giving three cycles of closing and opening again.
    for (int round = 3; round < 6; ++round) {
      if (c.presented) page->dismissViewControllerAnimatedCompletion(true, nullptr);
      else nav->popViewControllerAnimated(true);
      // isOpen is also false in the middle of an animation, so its negation alone would let the
      // next call through too early; both transitions are checked as well.
      ASSERT_TRUE(platform::testing::runUntil([&] { return !isOpen() && !nav->isTransitioning() && !page->isTransitioning(); }, 5))
          << c.args;
      call("localFunction", round, c.args, allowed());
      ASSERT_TRUE(platform::testing::runUntil(isOpen, 5)) << c.args << " round " << round;
      // first keeps the closed screen alive, so its address cannot be reused and a different
      // pointer really means a new screen.
      EXPECT_NE(page->functionViewController(), first) << c.args;
      first = page->functionViewController();
    }
    if (c.presented) page->dismissViewControllerAnimatedCompletion(false, nullptr);
  }
  // localFunction answers neither when it opens a screen nor when it refuses the name.
  EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace webview

namespace webview {
namespace {

TEST_F(BridgeCallTest, ShowFileOpensTheFileDetailModallyWithABackThatClosesIt) {
  call("showFile", 71, R"({"fileId":"d01","fileName":"需求说明.docx","fileExt":"docx","fileSize":1048576,"fileTime":7})",
       allowed());
  ASSERT_TRUE(platform::testing::runUntil([&] { return page->presentedViewController() != nullptr; }, 5));
  // The detail comes wrapped in a navigation controller of its own, whose bar holds the back
  // button.
  auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(page->presentedViewController());
  ASSERT_TRUE(presented);
  auto detail = std::dynamic_pointer_cast<JXFileDetailViewController>(presented->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->isFromJSBridge());
  EXPECT_EQ(detail->file()->fileId(), std::optional<std::string>("d01"));
  EXPECT_EQ(detail->file()->name(), std::optional<std::string>("需求说明.docx"));
  // The presentation has to be over before the back button is pressed, since the press starts the
  // dismissal.
  ASSERT_TRUE(platform::testing::runUntil([&] { return !page->isTransitioning(); }, 5));
  // Called for its effect: the view is loaded before the bar button is looked up.
  detail->view();
  auto item = detail->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(item);
  auto back = std::dynamic_pointer_cast<platform::ui::Button>(item->customView());
  ASSERT_TRUE(back) << "the bridge's detail has its own back button";
  back->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(platform::testing::runUntil([&] { return page->presentedViewController() == nullptr; }, 5));
  EXPECT_TRUE(answersTo(71).empty()) << "showFile answers nothing";
}

TEST_F(BridgeCallTest, TheFilesScreensConfirmedChoiceAnswersTheCallWithMinutesAndByteCounts) {
  call("selectFile", 61, "{}", allowed());
  ASSERT_TRUE(platform::testing::runUntil([&] { return nav->viewControllers().size() == 2; }, 5));
  auto files = std::dynamic_pointer_cast<JXMyFilesViewController>(nav->topViewController());
  ASSERT_TRUE(files);
  EXPECT_EQ(page->functionViewController(), files);
  call("selectFile", 62, "{}", allowed());  // held: nothing more opens
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_TRUE(files->fromJSBridge());
  ASSERT_TRUE(files->sendBtn());
  EXPECT_EQ(files->sendBtn()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("确认"));
  // Two files picked and confirmed.
  auto a = DocumentFileModel::init();
  a->fileId = "d01", a->fileName = "需求说明.docx", a->fileExt = "docx", a->length = 1048576;
  // This falls on 05:47:17 UTC, 17 seconds past the minute, which the answer's text leaves out.
  a->time = platform::Date::dateWithTimeIntervalSince1970(1765000000.0 + 37);
  auto b = DocumentFileModel::init();
  b->fileId = "d02", b->fileName = "b.txt", b->fileExt = "txt", b->length = 0;
  // The order of picking is the order of the answer's list.
  files->fileDidSelected(a);
  files->fileDidSelected(b);
  files->sendBtn()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  auto got = answersTo(61);
  ASSERT_EQ(got.size(), 1u);
  const Value& list = got[0]["data"]["files"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (Value{{"fileId", "d01"}, {"fileName", "需求说明.docx"}, {"fileExt", "docx"},
                           {"fileTime", a->timeText()}, {"fileSize", "1048576"}}));
  // Only the length is compared, 16 characters, because the hour shown depends on the machine's
  // time zone.
  EXPECT_EQ(a->timeText().size(), std::string("2025-12-06 13:47").size());
  // A length of zero is still sent, as the text "0", and not dropped as empty.
  EXPECT_EQ(list[1]["fileSize"], "0");
  ASSERT_TRUE(platform::testing::runUntil([&] { return nav->topViewController() == page && !nav->isTransitioning(); }, 5))
      << "the confirmation walks back to the page";
  EXPECT_FALSE(files->sendBGView()->superview()) << "the send bar leaves the window";
  // Back without a choice answers nothing and leaves the page open; an
  // empty confirmation is an empty list.
  call("selectFile", 63, "{}", allowed());
  ASSERT_TRUE(platform::testing::runUntil([&] { return nav->viewControllers().size() == 2; }, 5));
  auto again = std::dynamic_pointer_cast<JXMyFilesViewController>(nav->topViewController());
  ASSERT_TRUE(again);
  again->back();
  ASSERT_TRUE(platform::testing::runUntil([&] { return nav->topViewController() == page && !nav->isTransitioning(); }, 5));
  EXPECT_TRUE(answersTo(63).empty());
  call("selectFile", 64, "{}", allowed());
  ASSERT_TRUE(platform::testing::runUntil([&] { return nav->viewControllers().size() == 2; }, 5));
  std::dynamic_pointer_cast<JXMyFilesViewController>(nav->topViewController())->confirm();
  // Confirming with nothing picked still answers, unlike going back, and the list is present but
  // empty.
  EXPECT_EQ(answersTo(64).at(0)["data"]["files"], Value::array());
}

}  // namespace
}  // namespace webview
