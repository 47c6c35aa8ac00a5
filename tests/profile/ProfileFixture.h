/*
 * Builds the surroundings in which the profile screens run against a local fake server instead of
 * the real service. SetUp loads the demo data, starts the server, writes a configuration that
 * points at it, and then resets the singletons before signing in, so the app code finds the new
 * settings. Tests put screens up with show(), which creates window and navigation controller, and
 * add more with push(), which needs show() first. Answers are steered through profileRoutes_,
 * while the server's data set is read and changed through microblog_. TearDown takes the screens
 * down before it signs out, while the server is still there.
 */
#pragma once
// The fixture of the profile screens: the demo company on the fake
// microblog server with its profile, status and directory routes, the
// signed-in demo user p01 ("林晓明") with the microblog store open, the
// strings table, and screens in the module's navigation controller in a
// key window.
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "demo_backend/DemoDataSet.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Bundle.h"
#include "platform/core/Testing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogProfileRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/MicroblogSignedIn.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class ProfileTest : public PlatformTest {
 protected:
  using Value = platform::Value;
  static constexpr const char* kConsumerKey = "profile-consumer-key";
  static constexpr const char* kConsumerSecret = "profile-consumer-secret";
  // The signed-in user; its id has to exist in the demo data set.
  static constexpr const char* kMe = "p01";

  // Reads a file from the source tree. PROJECT_SOURCE_DIR must be set in the environment, as a
  // std::string cannot be built from a null pointer. A file that cannot be opened gives an empty
  // text.
  static std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void SetUp() override {
    PlatformTest::SetUp();
    platform::ui::Screen::mainScreen().reset();
    demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
    // A failed ASSERT leaves only this function. The test body is then skipped but TearDown still
    // runs, which is why it checks window_ and microblog_ before using them.
    ASSERT_TRUE(demo.dataSet) << demo.error;
    // The company id is part of the request paths, so tests that count requests on the server
    // itself need it.
    eid_ = (*demo.dataSet)["company"]["eid"].get<std::string>();
    microblog_ = std::make_unique<platform::testing::FakeMicroblogServer>(kConsumerKey, kConsumerSecret, *demo.dataSet);
    // The handle of these routes is kept, because tests use it to override answers, delay them and
    // count requests. The other routes are only installed.
    profileRoutes_ = platform::testing::FakeMicroblogProfileRoutes::install(*microblog_);
    platform::testing::FakeMicroblogStatusRoutes::install(*microblog_);
    platform::testing::FakeMicroblogAccountRoutes::install(*microblog_);
    platform::testing::FakeMicroblogDirectoryRoutes::install(*microblog_);
    ASSERT_TRUE(microblog_->start());
    // Written after start(), since the configuration contains the running server's address.
    writeResource("dazarur_conf.plist",
                  platform::testing::microblogConfPlist(microblog_->baseURL(), kConsumerKey, kConsumerSecret));
    writeResource("Common.bundle/Conf/action_paths.plist", readSource("app/resources/Common.bundle/Conf/action_paths.plist"));
    writeResource("zh-Hans.lproj/Localizable.strings", readSource("app/resources/zh-Hans.lproj/Localizable.strings"));
    // The pictures the snapshots show.
    for (const char* name : {"user_profile_bg_v3", "user_avatar_placeholder_v3", "user_profile_follow_btn_bg_v3",
                             "user_profile_dm_btn_bg_v3", "navigationItem_back", "common_img_vector", "Setting_info_backgroud",
                             "user_default_portrait", "profile_edit_arrow"})
      writeResource(std::string(name) + "@2x.png", readSource("app/resources/" + std::string(name) + "@2x.png"));
    // The order matters: the resources are in place first, then the bundle forgets what it had
    // loaded, then the singletons and the context are made anew. Signing in comes last, so that it
    // works on the new context.
    platform::Bundle::resetForTesting();
    platform::testing::resetSingletons();
    QZManagerContextTesting::recreate();
    platform::testing::signInMicroblogUser(*microblog_, eid_, kMe);
    // The status routes' follows, seeded now so that tests may change them.
    microblog_->changeDataSet([&](Value& data) {
      platform::testing::FakeMicroblogStatusRoutes::seed(data, microblog_->baseURL() + "/pictures");
    });
  }
  void TearDown() override {
    // Open alerts are closed without animation, so that none is left visible for the next test.
    for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
    // The window lets go of its root first; otherwise it would still hold the navigation
    // controller when nav_ is reset.
    if (window_) window_->setRootViewController(nullptr);
    nav_.reset();
    window_.reset();
    if (microblog_) platform::testing::signOutMicroblogUser(*microblog_);
    PlatformTest::TearDown();
  }

  // `root` in the module's navigation controller in a key window.
  template <class T>
  std::shared_ptr<T> show(const std::shared_ptr<T>& root) {
    // Calling this again replaces both window and navigation stack, which tests with several cases
    // use to start from a clean screen.
    nav_ = QZNavigationController2::initWithRootViewController(root);
    window_ = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    platform::ui::View::runLayoutPass();
    return root;
  }
  template <class T>
  std::shared_ptr<T> push(const std::shared_ptr<T>& screen) {
    // Pushed without animation, so the screen is already on top when this returns.
    nav_->pushViewControllerAnimated(screen, false);
    platform::ui::View::runLayoutPass();
    return screen;
  }
  template <class T>
  std::shared_ptr<T> top() const {
    // Null if nothing is shown yet or if the top screen is of another type, so a test can poll it
    // until the expected screen appears.
    return nav_ ? std::dynamic_pointer_cast<T>(nav_->topViewController()) : nullptr;
  }

  // `person` follows exactly `ids`.
  void setFollows(const std::string& person, const std::vector<std::string>& ids) {
    microblog_->changeDataSet([&](Value& data) {
      Value list = Value::array();
      for (const auto& id : ids) list.push_back(id);
      // Replaces the whole list, so earlier follows of this person are gone.
      data["follows"][person] = list;
    });
  }
  std::vector<std::string> followsOf(const std::string& person) const {
    std::vector<std::string> out;
    const Value data = microblog_->dataSet();
    for (const Value& id : data["follows"][person]) out.push_back(id.get<std::string>());
    return out;
  }
  // Demo persons p02, p03, … (`count` of them from `first`).
  static std::vector<std::string> persons(int first, int count) {
    std::vector<std::string> out;
    // Pads to two digits below ten: persons(8, 3) gives p08, p09, p10.
    for (int i = first; i < first + count; ++i) out.push_back((i < 10 ? "p0" : "p") + std::to_string(i));
    return out;
  }
  // Counts requests since the server was set up for this test, not since the last call.
  size_t requests(const std::string& suffix) const { return static_cast<size_t>(profileRoutes_->requestCount(suffix)); }
  static std::string text(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }
  // The banner view is shared and its text stays until it is dismissed or set again, so tests that
  // show several banners clear it in between.
  static std::string bannerText() { return QZNotificationView::defaultMessageNotificationView()->message(); }

  std::string eid_;
  std::unique_ptr<platform::testing::FakeMicroblogServer> microblog_;
  std::shared_ptr<platform::testing::FakeMicroblogProfileRoutes> profileRoutes_;
  std::shared_ptr<QZNavigationController2> nav_;
  std::shared_ptr<platform::ui::Window> window_;
};
