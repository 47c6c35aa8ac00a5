// The sample page opens the messaging module end to end: the shell launched
// with the real page and cordova.js, a real mosquitto and the demo back end
// as a program; the page's 消息 Messages button signs the run's user in, the
// module's window comes up over the page with its tab's root screen, no turn
// of the main loop stalls meanwhile, and the top-left button brings the page
// back.
#include "support/GuideSeen.h"
#include "support/MainLoopWatch.h"
#include "ScreenWalk.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatDetailViewController.h"
#include "lorvist/Controller/Chat/JXModifyGroupNameViewController.h"
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "auth/QZAuthViewController.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "platform/net/HttpRequest.h"
#include "support/Snapshot.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXPublicTimelineViewController.h"
#include "module/JXTimelineViewController.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Testing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "shell/MainViewController.h"
#include "shell/MyAppDelegate.h"
#include "shell/MyViewController.h"
#include "support/Broker.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"
#include "contacts/JXContactContentViewController.h"
#include "contacts/JXContactGroupViewController.h"
#include "contacts/QZFrequentContactsPickViewController.h"
#include "demo_backend/DemoPersonGenerator.h"
#include "lorvist/Function/T9/T9.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Dispatch.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/UserDefaults.h"
#include "contacts/QZABPersonDetailsViewController.h"
#include "contacts/QZFavoriedColleagueViewController.h"
#include "contacts/QZRecentlyColleagueViewController.h"
#include "platform/core/Intents.h"
#include "platform/device/AddressBook.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/device/PersonViewController.h"
#include "platform/ui/Event.h"
#include "platform/ui/Interaction.h"
#include "lorvist/Controller/Chat/QZChatInputBoardView.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageParamDataModel.h"
#include "media/DocumentFileModel.h"
#include "media/JXFileCell.h"
#include "media/JXFileListViewController.h"
#include "media/JXMyFilesViewController.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXFilePreviewViewController.h"
#include "media/JXMyFileListViewController.h"
#include "platform/media/DocumentPreviewController.h"
#include "contacts/JXPersonDetailViewController.h"
#include "contacts/JXPersonDetailHeaderView.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "feed/layout/QZDocumentIndicatorView.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/screens/BlogViewController.h"
#include "media/QZAllDownloadedViewController.h"
#include "media/QZAttachmentViewController.h"
#include "media/QZProgressModalViewController.h"
#include <cmath>
#include <atomic>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <variant>

using namespace std::chrono_literals;
using platform::Value;
using platform::testing::runFor;
using platform::testing::runUntil;
namespace fs = std::filesystem;
namespace ui = platform::ui;

namespace {

// The demo company's user of the run (林晓明).
constexpr const char* kDemoUser = "demo";

std::string source(const std::string& relative) { return std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relative; }

// The first view of the hierarchy that is a T.
template <class T>
std::shared_ptr<T> findView(const std::shared_ptr<ui::View>& root) {
  if (!root) return nullptr;
  if (auto v = std::dynamic_pointer_cast<T>(root)) return v;
  for (const auto& sub : root->subviews())
    if (auto v = findView<T>(sub)) return v;
  return nullptr;
}


class EndToEndTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews()) << "run under xvfb-run";
    ASSERT_TRUE(broker.start());
    backend = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        std::string(std::getenv("PROJECT_BINARY_DIR")) + "/tools/demo_backend", "--app", "lorvist",
        "--microblog-conf", source("app/resources/dazarur_conf.plist")});
    ASSERT_TRUE(backend->started());
    ASSERT_TRUE(backend->waitForLine("ready", 20s)) << backend->output();
    auto server = [&](const std::string& name) {
      auto line = backend->waitForLine(name + " ", 1s);
      return line ? line->substr(name.size() + 1) : std::string();
    };
    const std::string cloudHost = server("cloud"), microblog = server("microblog"), files = server("files");
    ASSERT_FALSE(cloudHost.empty());

    // The run's resources, as the run command lays them out.
    for (auto& entry : fs::directory_iterator(source("app/resources"))) {
      std::string name = entry.path().filename();
      if (name == "www" || name.ends_with(".plist")) continue;
      fs::create_symlink(entry.path(), fs::path(resourcesPath()) / name);
    }
    fs::create_directories(fs::path(resourcesPath()) / "www");
    for (auto& entry : fs::directory_iterator(source("app/resources/www")))
      fs::create_symlink(entry.path(), fs::path(resourcesPath()) / "www" / entry.path().filename());
    std::string cordova = testsupport::cordovaScript(CORDOVA_JS_PATH);
    ASSERT_FALSE(cordova.empty()) << "cordova.js is missing: run scripts/web-deps.sh";
    writeResource("www/cordova.js", cordova);
    overlay("Info.plist", [&](Value& v) {
      v["PUXCloudAuthDefaultHost"] = cloudHost;
      v["PUXAppConfigBaseURL"] = "http://" + cloudHost + "/";
    });
    overlay("BrenxSDK.plist", [&](Value& v) {
      v["BrenxSDK_Push_PlugIn_ServerURL"] = broker.serverURL();
      v["BrenxSDK_FileService_ServerURL"] = files;
    });
    overlay("dazarur_conf.plist", [&](Value& v) {
      v["dazarur.pref.serverBaseURL"] = microblog;
      v["dazarur.pref.oAuthRequestTokenURL"] = microblog + "/snsapi/oauth/request_token";
      v["dazarur.pref.oAuthAuthorizationURL"] = microblog + "/snsapi/oauth/authorize";
      v["dazarur.pref.oAuthAccessTokenURL"] = microblog + "/snsapi/oauth/access_token";
    });
    overlay("hybrid.plist", [&](Value& v) { v["Preferences"]["pushLoginUserName"] = kDemoUser; });
    platform::testing::resetSingletons();
    platform::testing::recordGuideSeen();
  }
  void TearDown() override {
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
    if (delegate && delegate->window()) delegate->window()->setHidden(true);
    if (auto w = DIVadovOduZedorida::getAppDelegate()->window()) w->setHidden(true);
    delegate.reset();
    platform::testing::resetSingletons();
    backend.reset();
    PlatformTest::TearDown();
  }
  void overlay(const std::string& name, const std::function<void(Value&)>& change) {
    auto plist = platform::PropertyList::readFile(source("app/resources/" + name));
    ASSERT_TRUE(plist) << name;
    change(*plist);
    ASSERT_TRUE(platform::PropertyList::write(*plist, platform::PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  // The shell's launch, up to the loaded and ready sample page.
  void launch() {
    delegate = std::make_shared<MyAppDelegate>();
    ASSERT_TRUE(delegate->applicationDidFinishLaunchingWithOptions(ui::Application::sharedApplication(), Value::object()));
    ASSERT_TRUE(runUntil([&] { return delegate->webContainer() && delegate->webContainer()->webView(); }, 10));
    ASSERT_TRUE(runUntil([&] { return js("typeof pushPanel === 'object' && !document.getElementById('panel').className") == "true"; }, 20))
        << "the page did not get ready";
  }
  std::string js(const std::string& script) {
    return delegate->webContainer()->webView()->stringByEvaluatingJavaScriptFromString(script);
  }
  // The tab's root screen of the module, once its window is key and the
  // screen is on it.
  std::shared_ptr<ui::ViewController> moduleRootScreen() {
    auto w = DIVadovOduZedorida::getAppDelegate()->window();
    if (!w || !w->isKeyWindow() || w->isHidden()) return nullptr;
    if (ui::Application::sharedApplication().windows().back() != w) return nullptr;
    auto top = module_entry::topScreen(w->rootViewController());
    auto nav = top ? top->navigationController() : nullptr;
    if (!nav || nav->viewControllers().size() != 1 || nav->viewControllers()[0] != top) return nullptr;
    return top->isViewLoaded() && top->view()->window() == w ? top : nullptr;
  }
  // Whether the page is what the user sees: the shell's window key and in
  // front, and no view from the web container up to it hidden.
  bool pageOnScreen() {
    auto shellWindow = delegate->window();
    if (!shellWindow->isKeyWindow() || shellWindow->isHidden()) return false;
    if (ui::Application::sharedApplication().windows().back() != shellWindow) return false;
    auto container = delegate->webContainer();
    if (!container->isViewLoaded() || container->view()->window() != shellWindow) return false;
    for (auto v = container->webView() ? std::static_pointer_cast<ui::View>(container->webView()) : nullptr; v;
         v = v->superview())
      if (v->isHidden() || v->alpha() <= 0.01) return false;
    return true;
  }
  // 消息 Messages pressed, up to the conversation list with the demo
  // company's rows.
  std::shared_ptr<JXTimelineViewController> enterModule() {
    js("pushPanel.setUser('" + std::string(kDemoUser) + "'); pushPanel.openMessages()");
    if (!runUntil([&] { return moduleRootScreen() != nullptr; }, 20)) return nullptr;
    auto list = std::dynamic_pointer_cast<JXTimelineViewController>(moduleRootScreen());
    if (!list || !runUntil([&] { return list->mArrayPublicAndGroups().size() > 10; }, 20)) return nullptr;
    return list;
  }
  // The root screen's top-left button pressed, up to the page on screen.
  bool leaveModule() {
    auto back = findView<QZLeftTopNavBarButtonView>(DIVadovOduZedorida::getAppDelegate()->window());
    if (!back) return false;
    back->button()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    return runUntil([&] { return pageOnScreen() && !delegate->webContainer()->presentedViewController(); }, 10);
  }

  testsupport::Broker broker;
  std::unique_ptr<testsupport::ChildProcess> backend;
  std::shared_ptr<MyAppDelegate> delegate;
};

// The demo company the back end serves.
Value demoDataSet() {
  std::ifstream in(source("tools/demo_backend/data/demo-company.json"));
  std::stringstream text;
  text << in.rdbuf();
  auto value = platform::json::parse(text.str());
  return value ? *value : Value();
}

TEST_F(EndToEndTest, TheMessagesButtonOpensTheModuleAndItsTopLeftButtonBringsThePageBack) {
  launch();
  auto shellWindow = delegate->window();
  auto container = delegate->webContainer();
  ASSERT_TRUE(shellWindow->isKeyWindow());

  module_entry::MainLoopWatch watch;
  js("pushPanel.setUser('" + std::string(kDemoUser) + "'); pushPanel.openMessages()");
  auto module = DIVadovOduZedorida::getAppDelegate();
  // The tab's root screen: the bottom of the navigation stack the user sees.
  auto rootScreen = [&]() -> std::shared_ptr<ui::ViewController> {
    auto w = module->window();
    if (!w || !w->isKeyWindow()) return nullptr;
    auto top = module_entry::topScreen(w->rootViewController());
    auto nav = top ? top->navigationController() : nullptr;
    if (!nav || nav->viewControllers().size() != 1 || nav->viewControllers()[0] != top) return nullptr;
    return top->isViewLoaded() && top->view()->window() == w ? top : nullptr;
  };
  ASSERT_TRUE(runUntil([&] { return rootScreen() != nullptr; }, 20))
      << "the module's window with its tab's root screen did not come up";
  runFor(1.0);
#if !defined(__SANITIZE_ADDRESS__)
  // A stall guard: it catches work that belongs on a queue done in one turn
  // (a store opened, a request waited on). The figure in milliseconds comes
  // from bench/ModuleEntryBench; instrumented builds run several times slower.
  EXPECT_TRUE(watch.longestTurnWithin(55, "the entry"));
#endif
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << ui::AlertView::visibleAlerts()[0]->message();

  // Over the page: the page's window is not key, the module's is shown in
  // front of it, and the page's screen is covered.
  EXPECT_FALSE(shellWindow->isKeyWindow());
  EXPECT_EQ(ui::Application::sharedApplication().windows().back(), module->window());
  EXPECT_FALSE(module->window()->isHidden());
  // The root screen is the conversation list, and its rows are the demo
  // company's conversations: the folded public accounts first, then the two
  // pinned ones.
  auto list = std::dynamic_pointer_cast<JXTimelineViewController>(rootScreen());
  ASSERT_TRUE(list) << "the tab's root screen is not the conversation list";
  auto rowIds = [&] {
    std::vector<std::string> ids;
    for (const auto& row : list->mArrayPublicAndGroups()) {
      if (auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&row)) ids.push_back((*g)->groupId());
      else ids.push_back("fold");
    }
    return ids;
  };
  std::set<std::string> pinned, known;
  const Value demo = demoDataSet();
  for (const Value& g : demo["groups"]) {
    known.insert(g["groupId"].get<std::string>());
    if (g["status"].get<int>() & GroupDataModel::kTopBit) pinned.insert(g["groupId"].get<std::string>());
  }
  for (const Value& a : demo["publicAccounts"]) known.insert(a["groupId"].get<std::string>());
  ASSERT_EQ(pinned.size(), 2u);
  ASSERT_TRUE(runUntil([&] { return rowIds().size() > 10; }, 20)) << "the list shows no rows of the demo company";
  auto rows = rowIds();
  EXPECT_EQ(rows[0], "fold");
  EXPECT_EQ((std::set<std::string>{rows[1], rows[2]}), pinned);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(known.count(rows[i])) << rows[i];
  EXPECT_GT(list->tableView()->numberOfRowsInSection(0), 10);
  // The shell presented the module's root over its web container.
  EXPECT_TRUE(container->presentedViewController() ||
              (container->parentViewController() && container->parentViewController()->presentedViewController()));

  // The top-left button of the root screen goes back to the page.
  auto back = findView<QZLeftTopNavBarButtonView>(module->window());
  ASSERT_TRUE(back) << "the root screen shows no top-left button";
  back->button()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return shellWindow->isKeyWindow() && !container->presentedViewController(); }, 5));
  EXPECT_FALSE(module->window()->isKeyWindow());
  EXPECT_EQ(shellWindow->rootViewController(), MyViewController::shareInstance());
  EXPECT_EQ(container->view()->window(), shellWindow);
  // In front of the module's window, which stays.
  auto windows = ui::Application::sharedApplication().windows();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back(), shellWindow);
  EXPECT_NE(std::find(windows.begin(), windows.end(), module->window()), windows.end());
  // The page is on screen and answers again.
  EXPECT_EQ(js("document.getElementById('messages').textContent"), "消息 Messages");
  EXPECT_EQ(js("document.getElementById('user').value"), kDemoUser);
}

// The user goes into the module and back again and again: each entry shows
// the module with its list, each way back shows the page, and the module
// asks for no picture the resources lack. With the module open and nothing
// happening, the main loop sleeps but for the poll.
TEST_F(EndToEndTest, TheModuleIsEnteredAndLeftFiveTimes) {
  launch();
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("entry " + std::to_string(round));
    auto list = enterModule();
    ASSERT_TRUE(list) << "the module's list did not come up";
    EXPECT_FALSE(pageOnScreen());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << ui::AlertView::visibleAlerts()[0]->message();
    if (round == 2) {
      // Idle: the list has settled; what still wakes the loop is counted.
      runFor(2.0);
      const long long before = platform::testing::mainLoopWakeups();
      const double seconds = 5.0;
      runFor(seconds);
      const double perSecond = (platform::testing::mainLoopWakeups() - before) / seconds;
      std::printf("main-loop wake-ups per second with the module open and idle: %.1f\n", perSecond);
      // A loose guard: the 10-second poll and the page's own few, not a
      // timer or a queue that never rests.
      EXPECT_LT(perSecond, 5.0);
    }
    ASSERT_TRUE(leaveModule()) << "the page did not come back";
    EXPECT_EQ(js("document.getElementById('messages').textContent"), "消息 Messages");
  }
  EXPECT_EQ(platform::ui::testing::missingImageNames(), std::vector<std::string>{})
      << "pictures the screens asked for that app/resources does not ship";
}

// With the back end gone while the module is open, an action whose failure
// has an alert shows it on screen.
TEST_F(EndToEndTest, WithTheBackEndGoneAFailedActionShowsItsAlert) {
  launch();
  auto list = enterModule();
  ASSERT_TRUE(list);
  backend->stop();
  int row = -1;
  const auto rows = list->mArrayPublicAndGroups();
  for (size_t i = 0; i < rows.size() && row < 0; ++i)
    if (std::holds_alternative<std::shared_ptr<GroupDataModel>>(rows[i])) row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  list->didTriggerRightUtilityButtonAtRowWithIndex(row, 0);
  ASSERT_TRUE(runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, 30)) << "no alert came";
  auto alert = ui::AlertView::visibleAlerts()[0];
  EXPECT_EQ(alert->message(), JXTimelineViewController::kPinFailed);
  EXPECT_TRUE(alert->isVisible());
}

// With the back end gone, the folded public-account row still lists its
// accounts, and a managed account whose user chats cannot be fetched opens
// its own chat on the messages the store holds.
TEST_F(EndToEndTest, WithTheBackEndGoneAPublicAccountOpensOnItsStoredMessages) {
  launch();
  auto list = enterModule();
  ASSERT_TRUE(list);
  auto module = DIVadovOduZedorida::getAppDelegate();
  auto top = [&] { return module_entry::topScreen(module->window()->rootViewController()); };
  int folded = -1;
  const auto rows = list->mArrayPublicAndGroups();
  for (size_t i = 0; i < rows.size() && folded < 0; ++i)
    if (!std::holds_alternative<std::shared_ptr<GroupDataModel>>(rows[i])) folded = static_cast<int>(i);
  ASSERT_GE(folded, 0) << "no folded public-account row";
  backend->stop();
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRowInSection(folded, 0));
  std::shared_ptr<JXPublicTimelineViewController> accounts;
  ASSERT_TRUE(runUntil([&] {
    accounts = std::dynamic_pointer_cast<JXPublicTimelineViewController>(top());
    return accounts && accounts->groups().size() >= 2;
  }, 20)) << "the folded accounts did not come up";
  int hr = -1;
  for (size_t i = 0; i < accounts->groups().size(); ++i)
    if (accounts->groups()[i]->groupId() == "pg02") hr = static_cast<int>(i);
  ASSERT_GE(hr, 0) << "人事通知 is not among the folded accounts";
  accounts->tableViewDidSelectRowAtIndexPath(*accounts->tableView(), ui::IndexPath::indexPathForRowInSection(hr, 0));
  std::shared_ptr<JXChatViewController> chat;
  ASSERT_TRUE(runUntil([&] {
    chat = std::dynamic_pointer_cast<JXChatViewController>(top());
    return chat && chat->pendingWork() == 0 && !chat->bubbleArray().empty();
  }, 40)) << "the account's chat did not show its stored messages";
  runFor(0.5);
  platform::testing::saveSnapshot(module->window(), "public_account_back_end_gone");
  EXPECT_EQ(chat->titleText(), "人事通知");
}

TEST_F(EndToEndTest, AGroupChatShowsItsHistoryPagesBackAndReceivesAColleaguesMessage) {
  launch();
  js("pushPanel.setUser('" + std::string(kDemoUser) + "'); pushPanel.openMessages()");
  auto module = DIVadovOduZedorida::getAppDelegate();
  std::shared_ptr<JXTimelineViewController> list;
  ASSERT_TRUE(runUntil([&] {
    auto w = module->window();
    list = w ? std::dynamic_pointer_cast<JXTimelineViewController>(module_entry::topScreen(w->rootViewController())) : nullptr;
    return list && list->mArrayPublicAndGroups().size() > 10;
  }, 20)) << "the conversation list did not come up";
  int row = -1;
  for (size_t i = 0; i < list->mArrayPublicAndGroups().size(); ++i)
    if (auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&list->mArrayPublicAndGroups()[i]); g && (*g)->groupId() == "g07")
      row = static_cast<int>(i);
  ASSERT_GE(row, 0) << "移动开发部 has no row";

  module_entry::MainLoopWatch watch;
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRowInSection(row, 0));
  std::shared_ptr<JXChatViewController> chat;
  ASSERT_TRUE(runUntil([&] {
    chat = std::dynamic_pointer_cast<JXChatViewController>(module_entry::topScreen(module->window()->rootViewController()));
    return chat && chat->pendingWork() == 0 && chat->bubbleArray().size() == 10;
  }, 20)) << "the chat did not show its last page";
  EXPECT_EQ(chat->titleText(), "移动开发部(6人)");

  // The rows are the conversation's newest messages, oldest first.
  std::vector<std::pair<std::string, std::string>> expected;
  const Value demo = demoDataSet();
  for (const Value& g : demo["groups"])
    if (g["groupId"] == "g07")
      for (const Value& m : g["messages"]) expected.emplace_back(m["sendTime"].get<std::string>(), m["msgId"].get<std::string>());
  std::sort(expected.begin(), expected.end());
  ASSERT_GE(expected.size(), 20u);
  auto shown = [&] {
    std::vector<std::string> ids;
    for (const auto& r : chat->bubbleArray()) ids.push_back(r->record->msgId());
    return ids;
  };
  auto newest = [&](size_t n) {
    std::vector<std::string> ids;
    for (size_t i = expected.size() - n; i < expected.size(); ++i) ids.push_back(expected[i].second);
    return ids;
  };
  EXPECT_EQ(shown(), newest(10));

  // Pulled down to the very top: the page before comes in.
  chat->bubbleTable()->setContentOffset({0, 0});
  chat->scrollViewDidEndDecelerating(*chat->bubbleTable());
  ASSERT_TRUE(runUntil([&] { return chat->pendingWork() == 0 && chat->bubbleArray().size() == 20; }, 10));
  EXPECT_EQ(shown(), newest(20));
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(watch.longestTurnWithin(100, "the chat opening and paging"));
#endif
  // The older page on top, as the reader now sees it once the push has slid in.
  runFor(1.0);
  module->window()->layoutIfNeeded();
  platform::testing::saveSnapshot(module->window(), "group_chat_older_page");

  // A colleague writes; the poll that comes next brings it to the bottom.
  auto imLine = backend->waitForLine("im ", 1s);
  ASSERT_TRUE(imLine);
  auto say = platform::net::HttpRequest::requestWithURL(imLine->substr(3) + "demo/say");
  say->setRequestMethod("POST");
  say->addRequestHeader("Content-Type", "application/json");
  say->setPostBody(platform::Data::fromString(R"({"conversation":"移动开发部","person":"zhangwei","text":"版本已经打好了"})"));
  say->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return say->isFinished(); }, 10));
  ASSERT_EQ(say->responseStatusCode(), 200) << say->responseString();
  ASSERT_NE(say->responseString().find("\"success\":true"), std::string::npos) << say->responseString();
  JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->checkUpdate();
  ASSERT_TRUE(runUntil([&] {
    return chat->pendingWork() == 0 && !chat->bubbleArray().empty() &&
           chat->bubbleArray().back()->record->content() == "版本已经打好了";
  }, 20)) << "the colleague's message did not come";
  EXPECT_EQ(chat->bubbleArray().size(), 21u);
}

// The contacts tab of a company of 50,000 more persons, made up as the back
// end makes them for "--extra-persons" (the back end itself serves the demo
// company alone, so that it starts at once).
class ContactsEndToEndTest : public EndToEndTest {};

TEST_F(ContactsEndToEndTest, TheContactsTabShowsFavouritesSavedGroupsServerSearchAndThePicker) {
  // Not the first entry: the module builds its tab bar with the contacts tab.
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  launch();
  module_entry::MainLoopWatch watch;
  js("pushPanel.setUser('" + std::string(kDemoUser) + "'); pushPanel.openMessages()");
  auto module = DIVadovOduZedorida::getAppDelegate();
  ASSERT_TRUE(runUntil([&] { return module->window() && module->window()->isKeyWindow() && module->orvelTabBarController() &&
                                    module->contactViewController(); }, 30))
      << "the module's tab bar did not come up";
  auto tabs = module->orvelTabBarController();
  auto page = std::dynamic_pointer_cast<JXContactContentViewController>(module->contactViewController());
  ASSERT_TRUE(page);
  tabs->setSelectedIndex(1);
  // The company's persons as the contact download stores them (the download
  // itself is not part of the module yet): the file the back end's data set
  // and its 50,000 made-up persons make, loaded off the main thread, then
  // the search index rebuilt.
  // Shared with the job, which may outlive a failed wait.
  auto stored = std::make_shared<std::atomic<bool>>(false);
  platform::dispatch::globalQueue().async([stored] {
    const Value persons = demo::withExtraPersons(demoDataSet(), 50000)["persons"];
    const std::string path = (fs::temp_directory_path() / "contacts-e2e-persons.dat").string();
    {
      std::ofstream out(path);
      out << platform::json::write(Value{{"count", persons.size()}}).value_or("{}") << "\n";
      for (const Value& p : persons) out << platform::json::write(p).value_or("{}") << "\n";
    }
    JXDataBaseDao::sharedDatabaseDaoInstance()->initializeWithDataFilePathUpdateTime(path, nullptr);
    fs::remove(path);
    T9::sharedInstance()->reloadData();
    *stored = true;
  });
  ASSERT_TRUE(runUntil([&] { return stored->load(); }, 120 * module_entry::MainLoopWatch::kInstrumentedSlowdown))
      << "the persons were not stored";
  // The favourites of the data set, once the persons are in the store.
  auto favourites = [&] {
    std::vector<std::string> names;
    if (page->dataArray().empty() || page->dataArray().front()->sectionName() != "★ 收藏联系人") return names;
    for (const auto& p : page->dataArray().front()->contactArray()) names.push_back(p->personName());
    std::sort(names.begin(), names.end());
    return names;
  };
  const int loads = page->dataLoads();
  page->loadContactsView();
  ASSERT_TRUE(runUntil([&] { return page->dataLoads() > loads; }, 60)) << "the contacts tab did not load";
  EXPECT_GT(page->contactsTotal(), 50000);
  EXPECT_EQ(favourites(), (std::vector<std::string>{"张伟", "李娜", "陈建国"}));
  EXPECT_EQ(page->tableViewNumberOfRowsInSection(*page->tableView(), 0), 2);
  runFor(1.0);
#if !defined(__SANITIZE_ADDRESS__)
  // A loose stall guard, as for the entry: the lists of 50,000 persons are
  // read and grouped off the main thread.
  EXPECT_TRUE(watch.longestTurnWithin(55, "the contacts of 50,000 persons"));
#endif

  // The server search.
  page->searchBarDidBeginEditingAction();
  page->_searchObject("li na");
  ASSERT_TRUE(runUntil([&] { return !page->displayContacts().empty(); }, 10));
  bool found = false;
  for (const auto& p : page->displayContacts()) found = found || p->personName() == "李娜";
  EXPECT_TRUE(found);
  page->_shouldCancelSearch();

  // A saved group conversation opens its chat.
  auto nav = page->navigationController();
  ASSERT_TRUE(nav);
  std::shared_ptr<JXContactGroupViewController> saved;
  ASSERT_TRUE(runUntil([&] {
    saved = JXContactGroupViewController::init();
    return saved->groups().size() == 2;
  }, 20)) << "the saved group conversations did not reach the store";
  nav->pushViewControllerAnimated(saved, false);
  saved->tableViewDidSelectRowAtIndexPath(*saved->tableView(), ui::IndexPath::indexPathForRowInSection(0, 0));
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<JXChatViewController>(nav->topViewController()) != nullptr; }, 5));
  nav->popToRootViewControllerAnimated(false);

  // The picker for mentions, with the frequent contacts.
  auto picker = QZFrequentContactsPickViewController::initWithType(QZFrequentContactsPickViewController::kMention);
  nav->pushViewControllerAnimated(picker, false);
  ASSERT_TRUE(runUntil([&] { return !picker->localCachedUsers().empty(); }, 10)) << "the picker shows no frequent contacts";
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << ui::AlertView::visibleAlerts()[0]->message();
}

class ColleaguesEndToEndTest : public EndToEndTest {};

TEST_F(ColleaguesEndToEndTest, TheColleagueTabOpensACardThatMergesIntoTheDeviceBookAndSendsItself) {
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  // The demo device address book, as the run command lays it out in a new app home.
  const std::string book = platform::device::AddressBook::path();
  fs::create_directories(fs::path(book).parent_path());
  fs::copy_file(source("tools/demo_backend/data/device-address-book.vcf"), book);
  launch();
  js("pushPanel.setUser('" + std::string(kDemoUser) + "'); pushPanel.openMessages()");
  auto module = DIVadovOduZedorida::getAppDelegate();
  ASSERT_TRUE(runUntil([&] { return module->window() && module->window()->isKeyWindow() && module->orvelTabBarController() &&
                                    module->orvelTabBarController()->viewControllers().size() >= 3; }, 30))
      << "the module's tab bar did not come up";
  auto tabs = module->orvelTabBarController();
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[2]);
  ASSERT_TRUE(nav);
  auto home = std::dynamic_pointer_cast<QZRecentlyColleagueViewController>(nav->viewControllers().front());
  ASSERT_TRUE(home);
  EXPECT_EQ(home->title(), "同事") << "the tab's title";
  tabs->setSelectedIndex(2);
  ASSERT_TRUE(runUntil([&] { return home->recentlyContacts() && home->recentlyContacts()->size() == 10; }, 20))
      << "the frequent colleagues did not come";
  ui::View::runLayoutPass();

  // A long press on the first frequent colleague, held in real time, then "查看名片".
  auto cell = home->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRowInSection(0, 1));
  ASSERT_TRUE(cell);
  const ui::Point at = platform::testing::screenCenterOf(cell);
  auto began = ui::Event::touchEvent(ui::TouchPhase::Began, at);
  ui::Application::sharedApplication().sendEvent(began);
  // The menu comes as the press is recognised: a slow (instrumented) build
  // may need longer than the press's own time.
  runFor(QZRecentlyColleagueViewController::kLongPressSeconds + 0.15);
  (void)runUntil([&] { return home->actionHelper()->actionSheet() != nullptr; }, 10);
  auto ended = ui::Event::touchEvent(ui::TouchPhase::Ended, at);
  ui::Application::sharedApplication().sendEvent(ended);
  auto sheet = home->actionHelper()->actionSheet();
  ASSERT_TRUE(sheet) << "no menu on the long press";
  EXPECT_EQ(sheet->title(), "张伟");
  sheet->tapButtonAtIndex(3);
  std::shared_ptr<QZABPersonDetailsViewController> card;
  ASSERT_TRUE(runUntil([&] {
    card = std::dynamic_pointer_cast<QZABPersonDetailsViewController>(nav->topViewController());
    return card && !nav->isTransitioning();
  }, 5));
  EXPECT_EQ(card->title(), "查看名片");
  EXPECT_EQ(card->recordItems().front().value, "13800000006");

  // Save: the demo contact holds his mobile, so the merge is offered; the merge adds the frequent
  // list's phone line, not the mobile again.
  card->actionTabBarDidSelectAtIndex(*card->actionBar(), 1);
  sheet = card->actionHelper()->actionSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "通讯录中已有手机号码“13800000006”的联系人：张伟");
  sheet->tapButtonAtIndex(1);
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<platform::device::PersonViewController>(nav->topViewController()) != nullptr && !nav->isTransitioning(); }, 5));
  auto merged = platform::device::AddressBook::create()->personWithRecordID(1);
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->multiValueForProperty(platform::device::PersonProperty::Phone)->copyArrayOfAllValues(),
            (std::vector<std::string>{"+86 138-0000-0006", "010-88880006"}));
  nav->popViewControllerAnimated(false);

  // Send the card: its text in the composer, sent as a text message.
  card->actionTabBarDidSelectAtIndex(*card->actionBar(), 2);
  auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(card->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->body().rfind("张伟\n手机: 13800000006\n", 0), 0u) << composer->body();
  ASSERT_TRUE(runUntil([&] { return !card->isTransitioning(); }, 5));
  platform::testing::clearIntents();
  composer->simulateSend();
  ASSERT_TRUE(runUntil([&] { return !card->presentedViewController(); }, 5));
  bool sent = false;
  for (const auto& i : platform::testing::intents()) sent = sent || i.kind == "sms";
  EXPECT_TRUE(sent);

  // Back on the home, the favourites list holds him.
  nav->popToRootViewControllerAnimated(false);
  home->tableViewDidSelectRowAtIndexPath(*home->tableView(), ui::IndexPath::indexPathForRowInSection(1, 0));
  auto favourites = std::dynamic_pointer_cast<QZFavoriedColleagueViewController>(nav->topViewController());
  ASSERT_TRUE(favourites);
  ASSERT_TRUE(runUntil([&] {
    if (!favourites->favoriedContacts()) return false;
    for (const auto& section : *favourites->favoriedContacts())
      for (const auto& p : section)
        if (p && p->name == "张伟") return true;
    return false;
  }, 10)) << "the favourites did not come";
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// Voices and settings on the demo back end: a take into 张伟 goes up as a
// voice of one frame per 20 ms; a received voice in 移动开发部 is fetched
// and played; then 移动开发部 is renamed and its alert switched.
TEST_F(EndToEndTest, AVoiceGoesUpAReceivedOnePlaysAndAGroupIsRenamedAndSilenced) {
  launch();
  auto list = enterModule();
  ASSERT_TRUE(list);
  auto module = DIVadovOduZedorida::getAppDelegate();
  auto openChat = [&](const std::string& id) -> std::shared_ptr<JXChatViewController> {
    for (size_t i = 0; i < list->mArrayPublicAndGroups().size(); ++i)
      if (auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&list->mArrayPublicAndGroups()[i]); g && (*g)->groupId() == id)
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRowInSection(static_cast<int>(i), 0));
    std::shared_ptr<JXChatViewController> chat;
    if (!runUntil([&] {
          chat = std::dynamic_pointer_cast<JXChatViewController>(module_entry::topScreen(module->window()->rootViewController()));
          return chat && chat->pendingWork() == 0 && !chat->bubbleArray().empty();
        }, 20))
      return nullptr;
    return chat;
  };
  auto back = [&] {
    auto nav = module_entry::topScreen(module->window()->rootViewController())->navigationController();
    nav->popToRootViewControllerAnimated(false);
    return runUntil([&] { return moduleRootScreen() != nullptr; }, 10);
  };

  // Held 1.6 s in 张伟.
  auto chat = openChat("g01");
  ASSERT_TRUE(chat) << "张伟 did not open";
  if (chat->recordButton()->isHidden()) chat->changeButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_FALSE(chat->recordButton()->isHidden()) << "按住 说话 after the change button";
  const size_t before = chat->recordsList().size();
  chat->recordTouchDown(*chat->recordButton());
  runFor(1.6);
  chat->recordTouchUpInside(*chat->recordButton());
  std::shared_ptr<RecordDataModel> sent;
  ASSERT_TRUE(runUntil([&] {
    if (chat->recordsList().size() <= before) return false;
    sent = chat->recordsList().back();
    return sent->msgType() == 3 && sent->msgRequestState() == RecordDataModel::kRequestDone;
  }, 20)) << "the voice did not go up";
  auto file = sent->jxFilePath();
  ASSERT_TRUE(file);
  auto bytes = platform::Data::dataWithContentsOfFile(*file);
  ASSERT_TRUE(bytes);
  platform::Data amr = ContactUtils::scrambleData(*bytes);
  ASSERT_GT(amr.length(), 6u);
  // One frame of 32 bytes per 20 ms of the take.
  const double seconds = static_cast<double>(amr.length() - 6) / 32 / 50;
  // Started 0.1 s after the press and stopped 0.5 s after the lift of a 1.6 s
  // hold: at least the hold less the start's delay, which the stop's delay
  // covers should the start come late on a busy host; how much longer it
  // runs is the host's timing, not the chat's.
  EXPECT_GE(seconds, 1.6 - JXChatViewController::kRecordStartDelay) << "the take was cut short";
  // The length shown is the recorder's last reading rounded up to whole
  // seconds, read every tenth of a second: never more than the take's
  // frames and that tenth rounded up (a take of exactly 2.0 s of frames may
  // show 3), and past the first second of a take of 1.5 s and more.
  EXPECT_LE(sent->msgLen(), std::ceil(seconds + 0.1)) << "the length shown is longer than the take";
  EXPECT_GE(sent->msgLen(), 2) << "the length shown is shorter than the take";
  ASSERT_TRUE(back());

  // 版本发布群's newest voice, from a colleague.
  chat = openChat("g08");
  ASSERT_TRUE(chat) << "版本发布群 did not open";
  int voiceRow = -1;
  for (size_t i = 0; i < chat->bubbleArray().size(); ++i)
    if (chat->bubbleArray()[i]->record->msgType() == 3) voiceRow = static_cast<int>(i);
  ASSERT_GE(voiceRow, 0) << "no voice on the first page";
  chat->bubbleTable()->scrollToRowAtIndexPathAtScrollPositionAnimated(ui::IndexPath::indexPathForRowInSection(voiceRow, 0),
                                                                       ui::TableViewScrollPosition::Middle, false);
  chat->bubbleTable()->layoutIfNeeded();
  std::shared_ptr<BubbleTableViewCell> voiceCell;
  for (const auto& cell : chat->bubbleTable()->visibleCells())
    if (auto c = std::dynamic_pointer_cast<BubbleTableViewCell>(cell);
        c && c->dataInternal() && c->dataInternal()->record->msgType() == 3)
      voiceCell = c;
  ASSERT_TRUE(voiceCell) << "the voice's row is not on screen";
  voiceCell->bubbleBtnTapPressed();
  ASSERT_TRUE(runUntil([&] { return PUXAudioPlayer::sharedAudioPlayer()->isPlaying(); }, 20)) << "the voice did not play";
  PUXAudioPlayer::sharedAudioPlayer()->stopPlay();
  ASSERT_TRUE(back());

  chat = openChat("g07");
  ASSERT_TRUE(chat) << "移动开发部 did not open";
  // Its settings: the alert off, then the new name.
  chat->detailButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  std::shared_ptr<JXChatDetailViewController> settings;
  ASSERT_TRUE(runUntil([&] {
    settings = std::dynamic_pointer_cast<JXChatDetailViewController>(module_entry::topScreen(module->window()->rootViewController()));
    return settings && settings->isViewLoaded() && settings->pushSwitchButton();
  }, 10));
  const bool wasOn = settings->pushSwitchButton()->isOn();
  settings->pushSwitchButton()->setOn(!wasOn);
  settings->pushSwitchButton()->sendActionsForControlEvents(ui::kControlEventValueChanged);
  ASSERT_TRUE(runUntil([&] { return settings->hud()->isHidden() || settings->hud()->labelText() == "操作成功"; }, 10));
  runFor(0.5);
  EXPECT_EQ(settings->pushSwitchButton()->isOn(), !wasOn) << "the server took the change";
  settings->toModifyGroupName();
  std::shared_ptr<JXModifyGroupNameViewController> naming;
  ASSERT_TRUE(runUntil([&] {
    naming = std::dynamic_pointer_cast<JXModifyGroupNameViewController>(module_entry::topScreen(module->window()->rootViewController()));
    return naming && naming->isViewLoaded();
  }, 10));
  naming->textField()->setText("移动开发部（新）");
  naming->done();
  ASSERT_TRUE(runUntil([&] { return naming->hud()->labelText() == "操作成功"; }, 10));
  ASSERT_TRUE(runUntil([&] {
    return std::dynamic_pointer_cast<JXChatDetailViewController>(module_entry::topScreen(module->window()->rootViewController())) != nullptr;
  }, 10)) << "back to the settings a second later";
  EXPECT_EQ(settings->group()->groupName(), "移动开发部（新）");
}

// The run's way to the documents: 移动开发部's chat from the conversation
// list, then its plus board's 文件, up to 选择文件 with its recent documents.
class FilesEndToEndTest : public EndToEndTest {
 protected:
  std::shared_ptr<ui::ViewController> top() {
    return module_entry::topScreen(DIVadovOduZedorida::getAppDelegate()->window()->rootViewController());
  }
  void openTheGroupsFiles() {
    launch();
    auto list = enterModule();
    ASSERT_TRUE(list) << "the conversation list did not come up";
    int row = -1;
    for (size_t i = 0; i < list->mArrayPublicAndGroups().size(); ++i)
      if (auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&list->mArrayPublicAndGroups()[i]); g && (*g)->groupId() == "g07")
        row = static_cast<int>(i);
    ASSERT_GE(row, 0) << "移动开发部 has no row";
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRowInSection(row, 0));
    ASSERT_TRUE(runUntil([&] {
      chat = std::dynamic_pointer_cast<JXChatViewController>(top());
      return chat && chat->pendingWork() == 0 && !chat->bubbleArray().empty();
    }, 20)) << "the chat did not open";
    recordsBefore = chat->recordsList().size();
    ASSERT_TRUE(chat->boardView()->tapEntryAtIndex(2));  // 文件
    ASSERT_TRUE(runUntil([&] {
      files = std::dynamic_pointer_cast<JXMyFilesViewController>(top());
      return files && !files->recentlyFiles().empty();
    }, 20)) << "选择文件 did not list the recent documents";
  }
  // 我上传的 tapped in 选择文件, up to its first page of the top folder.
  std::shared_ptr<JXFileListViewController> openTheUploadedList() {
    files->tableViewDidSelectRowAtIndexPath(*files->myTableView(), ui::IndexPath::indexPathForRowInSection(0, 0));
    std::shared_ptr<JXFileListViewController> uploaded;
    if (!runUntil([&] {
          uploaded = std::dynamic_pointer_cast<JXFileListViewController>(top());
          return uploaded && uploaded->foldList().size() + uploaded->fileList().size() == 20;
        }, 20))
      return nullptr;
    return uploaded;
  }

  std::shared_ptr<JXChatViewController> chat;
  std::shared_ptr<JXMyFilesViewController> files;
  size_t recordsBefore = 0;
};

// 移动开发部's plus board 文件 opens 选择文件; two documents picked in 我上传的,
// the document service's top folder, go into the chat as file messages and
// reach the back end with their file ids, names, sizes and extensions.
TEST_F(FilesEndToEndTest, TwoDocumentsPickedInTheUploadedListReachTheChatAsFiles) {
  openTheGroupsFiles();
  if (HasFatalFailure()) return;
  EXPECT_EQ(files->title(), "选择文件");
  EXPECT_EQ(files->recentlyFiles().size(), 20u) << "a full first page";

  auto uploaded = openTheUploadedList();
  ASSERT_TRUE(uploaded) << "我上传的 did not list the top folder";
  EXPECT_EQ(uploaded->foldList().size(), 2u);
  ui::View::runLayoutPass();
  for (int r : {2, 3}) uploaded->tableViewDidSelectRowAtIndexPath(*uploaded->tableView(), ui::IndexPath::indexPathForRowInSection(r, 0));
  ASSERT_EQ(files->selectedFiles().size(), 2u);
  const std::string firstId = *files->selectedFiles()[0]->fileId, secondId = *files->selectedFiles()[1]->fileId;
  // A send-mode row reads "time | size | owner".
  auto row = std::dynamic_pointer_cast<JXFileCell>(uploaded->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRowInSection(2, 0)));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->createTime()->text(), uploaded->fileList()[0]->timeText() + " | 585 B | " + *uploaded->fileList()[0]->ownerName);
  EXPECT_EQ(*uploaded->fileList()[0]->ownerName, "林晓明");
  ASSERT_TRUE(runUntil([&] { return !uploaded->navigationController()->isTransitioning(); }, 5));
  runFor(0.5);
  ui::View::runLayoutPass();
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "demo_uploaded_documents_picked");
  files->sendBtn()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);

  ASSERT_TRUE(runUntil([&] { return top() == chat; }, 10)) << "sending did not go back to the chat";
  auto fileOf = [](const std::shared_ptr<RecordDataModel>& r) {
    return r && r->param() ? std::dynamic_pointer_cast<MessageFileDataModel>(r->param()->paramObject()) : nullptr;
  };
  auto sentWith = [&](const std::string& id) -> std::shared_ptr<RecordDataModel> {
    for (const auto& r : chat->recordsList())
      if (auto file = fileOf(r); file && file->file_id() == id) return r;
    return nullptr;
  };
  ASSERT_TRUE(runUntil([&] {
    for (const std::string& id : {firstId, secondId})
      if (auto r = sentWith(id); !r || r->msgRequestState() != RecordDataModel::kRequestDone) return false;
    return true;
  }, 20)) << "the file messages were not sent";
  EXPECT_EQ(chat->recordsList().size(), recordsBefore + 2);
  const Value demo = demoDataSet();
  auto document = [&](const std::string& id) {
    for (const Value& f : demo["documents"]["files"])
      if (f["fileId"] == id) return f;
    return Value();
  };
  for (const std::string& id : {firstId, secondId}) {
    SCOPED_TRACE(id);
    const auto record = sentWith(id);
    const auto file = fileOf(record);
    const Value doc = document(id);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(record->msgType(), RecordDataModel::kFile);
    EXPECT_EQ(file->name(), doc["fileName"].get<std::string>());
    EXPECT_EQ(file->ext(), doc["ext"].get<std::string>());
    EXPECT_EQ(file->size(), std::to_string(doc["content"].get<std::string>().size()));
    EXPECT_FALSE(file->uploadDate().empty());
  }

  // The back end keeps both, file ids and all, for everyone in the group.
  auto imLine = backend->waitForLine("im ", 1s);
  ASSERT_TRUE(imLine);
  auto timeline = platform::net::HttpRequest::requestWithURL(imLine->substr(3) + "rxLite/convers/recordTimeline.action");
  timeline->setRequestMethod("POST");
  timeline->addRequestHeader("Content-Type", "application/json");
  timeline->addRequestHeader("openToken", "demo-token-p06");
  timeline->setPostBody(platform::Data::fromString(R"({"groupId":"g07"})"));
  timeline->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return timeline->isFinished(); }, 10));
  auto answer = platform::json::parse(timeline->responseString());
  ASSERT_TRUE(answer && answer->is_object()) << timeline->responseString();
  const Value messages = (*answer)["data"]["list"];
  ASSERT_GE(messages.size(), 2u);
  std::vector<std::string> kept;
  for (size_t i = messages.size() - 2; i < messages.size(); ++i) {
    Value param = messages[i]["param"];
    if (param.is_string()) param = platform::json::parse(param.get<std::string>()).value_or(Value());
    kept.push_back(param.is_object() && param.contains("file_id") ? param["file_id"].get<std::string>() : "?");
  }
  EXPECT_EQ(kept, (std::vector<std::string>{firstId, secondId}));
}

// In preview mode 我上传的 opens a document's 文件详情: 打开文件 downloads it
// from the document service, shows it, and 我下载的 then lists it.
TEST_F(FilesEndToEndTest, ADocumentsDetailDownloadsAndShowsItAndTheDownloadedListHasIt) {
  openTheGroupsFiles();
  if (HasFatalFailure()) return;
  auto uploaded = openTheUploadedList();
  ASSERT_TRUE(uploaded) << "我上传的 did not list the top folder";
  uploaded->previewBtnClick();
  ASSERT_TRUE(uploaded->isPreviewed());
  ASSERT_GE(uploaded->fileList().size(), 1u);
  const auto pdf = uploaded->fileList()[0];
  ASSERT_EQ(pdf->fileExt, "pdf");
  uploaded->tableViewDidSelectRowAtIndexPath(*uploaded->tableView(),
                                             ui::IndexPath::indexPathForRowInSection(static_cast<int>(uploaded->foldList().size()), 0));
  auto detail = std::dynamic_pointer_cast<JXFileDetailViewController>(top());
  ASSERT_TRUE(detail) << "文件详情 did not open";
  EXPECT_EQ(detail->file()->fileId(), *pdf->fileId);
  ASSERT_FALSE(detail->downloadBtn()->isHidden());
  detail->downloadBtnClick();
  ASSERT_TRUE(runUntil([&] { return !detail->openBtn()->isHidden(); }, 20)) << "the download did not end";
  const std::string path = detail->file()->path().value_or("");
  const auto data = platform::Data::dataWithContentsOfFile(path);
  ASSERT_TRUE(data) << path;
  EXPECT_TRUE(data->toString().starts_with("%PDF-1.4"));
  EXPECT_EQ(data->length(), pdf->length);
  detail->openBtnClick();
  auto preview = std::dynamic_pointer_cast<JXFilePreviewViewController>(top());
  ASSERT_TRUE(preview) << "打开文件 did not show the document";
  EXPECT_EQ(preview->filePath(), path);
  ASSERT_TRUE(runUntil([&] { return preview->preview() && preview->preview()->currentPath() == path; }, 10));

  // Back to 选择文件: 我下载的 lists what the service served.
  files->navigationController()->popToViewControllerAnimated(files, false);
  files->tableViewDidSelectRowAtIndexPath(*files->myTableView(), ui::IndexPath::indexPathForRowInSection(1, 0));
  std::shared_ptr<JXMyFileListViewController> downloaded;
  ASSERT_TRUE(runUntil([&] {
    downloaded = std::dynamic_pointer_cast<JXMyFileListViewController>(top());
    return downloaded && !downloaded->fileList().empty();
  }, 20)) << "我下载的 stayed empty";
  EXPECT_EQ(downloaded->title(), "我下载的");
  ASSERT_EQ(downloaded->fileList().size(), 1u);
  EXPECT_EQ(downloaded->fileList()[0]->fileId, pdf->fileId);
}

// 张伟's card, pushed as a chat's avatar opens it: its statuses button lists
// his statuses, whose newest carries seven attachments; their list opens the
// PDF's preview, which downloads and shows it signed from the run's
// microblog, and the downloaded documents then list it.
TEST_F(EndToEndTest, AStatusesPdfAttachmentDownloadsShowsAndIsListed) {
  launch();
  auto list = enterModule();
  ASSERT_TRUE(list) << "the conversation list did not come up";
  auto nav = list->navigationController();
  auto top = [&] { return nav->topViewController(); };
  auto card = JXPersonDetailViewController::initWithPersonId("p06");
  nav->pushViewControllerAnimated(card, false);
  ASSERT_TRUE(runUntil([&] { return card->headerView() && card->headerView()->statusesButton() && !card->WBUserId().empty(); }, 10))
      << "his card did not learn his microblog id";
  std::shared_ptr<BlogViewController> timeline;
  card->headerView()->statusesButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] {
    timeline = std::dynamic_pointer_cast<BlogViewController>(top());
    return timeline && timeline->dataset() && timeline->dataset()->count() > 0 && !timeline->tableView()->isLoading();
  }, 20)) << "his statuses did not come";
  ASSERT_EQ(timeline->dataset()->statusAtIndex(0)->statusId, "s036");
  ui::View::runLayoutPass();

  std::shared_ptr<QZDocumentIndicatorView> documents;
  for (const auto& cell : timeline->tableView()->visibleCells())
    if (auto d = findView<QZDocumentIndicatorView>(cell); d && d->documents() && d->documents()->size() == 7) documents = d;
  ASSERT_TRUE(documents) << "the newest status shows no attachments";
  documents->tapAtY(130);
  std::shared_ptr<QZAttachmentViewController> attachments;
  ASSERT_TRUE(runUntil([&] {
    attachments = std::dynamic_pointer_cast<QZAttachmentViewController>(top());
    return attachments && attachments->dataSource().size() == 7;
  }, 10)) << "the attachment list did not open";
  attachments->tableViewDidSelectRowAtIndexPath(*attachments->tableView(), {0, 0});
  auto preview = std::dynamic_pointer_cast<QZProgressModalViewController>(top());
  ASSERT_TRUE(preview);
  auto pdf = preview->download();
  EXPECT_EQ(pdf->name, "季度报告.pdf");
  ASSERT_TRUE(runUntil([&] { return pdf->isSuccess() || pdf->isFailed(); }, 20));
  ASSERT_TRUE(pdf->isSuccess()) << "the PDF did not download";
  EXPECT_TRUE(platform::Data::dataWithContentsOfFile(*pdf->path)->toString().starts_with("%PDF-1.4"));
  ASSERT_TRUE(runUntil([&] { return preview->preview() && preview->preview()->currentPath() == *pdf->path; }, 10));

  nav->popViewControllerAnimated(false);
  attachments->allDownloadedDocuments();
  auto downloaded = std::dynamic_pointer_cast<QZAllDownloadedViewController>(top());
  ASSERT_TRUE(downloaded);
  ASSERT_TRUE(runUntil([&] { return downloaded->dataSource().size() == 1; }, 10));
  EXPECT_EQ(downloaded->dataSource()[0]->name, "季度报告.pdf");
}

// The demo back end ends the user's session (scripts/end-session.sh): the
// next poll is refused, says why, signs the user out and brings up the
// module's own sign-in screen in the module's window.
TEST_F(EndToEndTest, ARefusedTokenSignsOutToTheModulesOwnSignIn) {
  launch();
  ASSERT_TRUE(enterModule()) << "the module's list did not come up";
  auto imLine = backend->waitForLine("im ", 1s);
  ASSERT_TRUE(imLine);
  auto refuse = platform::net::HttpRequest::requestWithURL(imLine->substr(3) + "demo/refuse-token");
  refuse->setRequestMethod("POST");
  refuse->addRequestHeader("Content-Type", "application/json");
  refuse->setPostBody(platform::Data::fromString(R"({"person":"demo"})"));
  refuse->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return refuse->isFinished(); }, 10));
  ASSERT_NE(refuse->responseString().find("\"success\":true"), std::string::npos) << refuse->responseString();
  // What the 10-second timer does next.
  JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->checkUpdate();
  auto module = DIVadovOduZedorida::getAppDelegate();
  ASSERT_TRUE(runUntil([&] {
    auto w = module->window();
    return w && std::dynamic_pointer_cast<QZAuthViewController>(module_entry::topScreen(w->rootViewController()));
  }, 20)) << "the module's sign-in screen did not come up";
  std::vector<std::string> messages;
  for (const auto& alert : ui::AlertView::visibleAlerts()) messages.push_back(alert->message());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "登录已失效，请重新登录"), messages.end());
  // The terminal says once, at the default level, why the session ended.
  size_t told = 0;
  for (const auto& entry : logs().entries())
    if (entry.message.find("登录已失效，请重新登录") != std::string::npos && entry.message.find("token") != std::string::npos) {
      ++told;
      EXPECT_EQ(entry.level, platform::log::Level::Warning) << entry.message;
    }
  EXPECT_EQ(told, 1u) << logs().text();
}

}  // namespace
