/*
 * Feeds the server, the signed-in user and the person store from one JSON value, so what a screen
 * finds locally agrees with what it is sent. SetUp works in a fixed order: read the data, start
 * the server, then hand its address and the user's token to the app's settings. A test stores
 * groups if it needs them, shows its screen and drives it. Afterwards it looks at bodiesAt for
 * what was asked and at events_ for what was reported. TearDown takes the screens down before the
 * server, so work still queued can finish.
 */
#pragma once
// The fixture of the contacts screens: the demo company's data set served by
// the fake IM server (with the public-account routes), its persons in the IM
// store of the signed-in demo user p01, the usage events heard, and a screen
// shown in a navigation controller in a key window, under a tab bar of two
// tabs with its bar installed as the module has it.
#include "PersonSearchFixture.h"
#include "demo_backend/DemoDataSet.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/ModuleFrameLinks.h"
#include "module/OrvelTabBar.h"
#include "module/OrvelTabBarController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/FakePublicAccountRoutes.h"
#include "support/RunLoopDriving.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Members are created in SetUp and in show, so those of show are null in a test that puts up no
// screen.
class ContactScreensTest : public PersonSearchTest {
 protected:
  using Value = platform::Value;

  void SetUp() override {
    PersonSearchTest::SetUp();
    // The screen is shared by all tests of the process, and show takes its sizes from it.
    platform::ui::Screen::mainScreen().reset();
    demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
    // A fatal failure here skips the test body, but TearDown still runs; that is why it checks
    // window_ and im_ for null.
    ASSERT_TRUE(demo.dataSet) << demo.error;
    data_ = demo::withPictureBase(*demo.dataSet, "http://127.0.0.1:9");
    eid_ = data_["company"]["eid"].get<std::string>();
    im_ = std::make_unique<platform::testing::FakeImServer>(data_);
    platform::testing::FakePublicAccountRoutes::installIm(*im_, data_);
    ASSERT_TRUE(im_->start());
    // The address is read after start() and ends in a slash, so a request path may reach the
    // server with two slashes at its front.
    PUXSetting::sharedSetting()->setUrl(im_->baseURL() + "/");
    PUXSetting::sharedSetting()->cust3gNo = eid_;
    auto user = UserDataModel::init();
    user->setUserId("p01");
    user->setName("林晓明");
    user->setEid(eid_);
    user->setToken(im_->tokenOf("p01"));
    PUXConfig::sharedConfig()->setUser(user);
    // The store and the settings each keep the open id with its company, so both get the same
    // pair.
    dao()->setOpenIdEId("openid-p01", eid_);
    JXSetting::sharedSetting()->setOpenIdEId("openid-p01", eid_);
    loadPersons(data_["persons"]);
    QZEventAnalysis_testing::setListener(
        [this](const std::string& name, const std::optional<Value>& attributes) {
          // An event without attributes is kept with a null value, so events_ has one entry for
          // every report.
          events_.emplace_back(name, attributes.value_or(Value()));
        });
  }
  void TearDown() override {
    // The listener holds this fixture's pointer, so it goes first, before anything it could write
    // to is released.
    QZEventAnalysis_testing::setListener(nullptr);
    ModuleFrameLinks_testing::setTabBarController(nullptr);
    if (window_) window_->setRootViewController(nullptr);
    tabs_.reset();
    nav_.reset();
    window_.reset();
    // Runs what the closed screens left on the main queue while the server and the base fixture
    // are still there.
    platform::testing::drainMainQueue();
    if (im_) im_->stop();
    im_.reset();
    PersonSearchTest::TearDown();
  }

  // The data set's groups stored as the conversation list would store them.
  void storeGroups() {
    Value list = Value::array();
    for (const Value& g : data_["groups"]) {
      Value participants = Value::array();
      // Looks up each id among the persons to get name and status. The signed-in user p01 is left
      // out, and an id without a person adds nobody.
      for (const Value& id : g["participantIds"])
        for (const Value& p : data_["persons"])
          if (p["id"] == id && id != "p01")
            participants.push_back({{"id", p["id"]}, {"name", p["name"]}, {"status", p["status"]}});
      list.push_back({{"groupId", g["groupId"]}, {"groupName", g["groupName"]}, {"groupType", g["groupType"]},
                      {"status", g["status"]}, {"unreadCount", 0}, {"participant", participants}});
    }
    ASSERT_TRUE(dao()->insertUpdatePrivateGroupList(GroupListDataModel::initWithDictionary({{"list", list}})));
  }

  // `root` as the second tab's first screen, in a key window.
  void show(const std::shared_ptr<platform::ui::ViewController>& root) {
    nav_ = platform::ui::NavigationController::initWithRootViewController(root);
    nav_->navigationBar()->setTranslucent(false);
    auto first = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
    tabs_ = OrvelTabBarController::initWithViewControllersImageArrayTiltesArray(
        {first, nav_}, {Value::object(), Value::object()}, {"消息", "通讯录"});
    const platform::ui::Rect screen = platform::ui::Screen::mainScreen().bounds();
    auto bar = OrvelTabBar::initWithFrameButtonImagesTitles(
        {0, screen.height() - OrvelTabBar::kBarHeight, screen.width(), OrvelTabBar::kBarHeight},
        {Value::object(), Value::object()}, {"消息", "通讯录"});
    tabs_->setTabBar(bar);
    tabs_->setTabBarTransparent(true);
    ModuleFrameLinks_testing::setTabBarController(tabs_);
    window_ = platform::ui::Window::initWithFrame(screen);
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    // The bar is added once the window is visible, on top of the tabs' container view.
    tabs_->containerView()->addSubview(bar);
    tabs_->setSelectedIndex(1);
    platform::ui::View::runLayoutPass();
  }
  // Goes by position, not by the hidden flag: a bar pushed down by its full height has its top at
  // the view's bottom edge and counts as gone.
  bool tabBarShown() const { return tabs_->tabBar()->frame().minY() < tabs_->view()->bounds().height(); }

  // The bodies the server saw at an action (both spellings of the path).
  std::vector<Value> bodiesAt(const std::string& action) const {
    std::vector<Value> bodies;
    for (const auto& r : im_->server().requests()) {
      std::string path;
      // Drops a slash that follows another, so "//rxLite/search.action" is found as
      // "/rxLite/search.action".
      for (char c : r.path)
        if (c != '/' || path.empty() || path.back() != '/') path += c;
      // A body that is not JSON counts as an empty object, so the size of the result is still the
      // number of requests.
      if (path == action) bodies.push_back(r.json().value_or(Value::object()));
    }
    return bodies;
  }
  // The response is copied into the handler, so it is given to every request for this action until
  // another one is set.
  void answerWith(const std::string& action, platform::testing::FakeServer::Response response) {
    auto handler = [response](const platform::testing::FakeServer::Request&) { return response; };
    im_->server().on("POST", action, handler);
    im_->server().on("POST", "/" + action, handler);
  }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> names;
    for (const auto& [name, attributes] : events_) names.push_back(name);
    return names;
  }

  Value data_;
  std::string eid_;
  std::unique_ptr<platform::testing::FakeImServer> im_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::shared_ptr<OrvelTabBarController> tabs_;
  std::shared_ptr<platform::ui::Window> window_;
  std::vector<std::pair<std::string, Value>> events_;
};
