/*
 * Builds a signed-in client against a local fake server for each colleague test and takes it down
 * afterwards. SetUp loads the demo data set, starts the server on it, writes the resources that
 * point the client there and signs p01 in; the order matters, because the configuration needs the
 * running server's URL and the sign-in needs the configuration. Tests then seed the cache or
 * override a route, call show() to bring a screen up, and compare the screen with what the server
 * was asked and what the cache holds. The server, window and navigation controller are shared
 * through members.
 */
#pragma once
// The fixture of the colleague address book: the demo company served by the
// fake microblog server (its address-book routes with the demo colleague
// book), the signed-in demo user p01 with the microblog store open, the
// strings table of the application, and a screen shown in a navigation
// controller in a key window.
#include "dazarur_common/Classes/Database/DAO/QZABPersonDAO.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "demo_backend/DemoDataSet.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/Bundle.h"
#include "platform/core/Testing.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/MicroblogSignedIn.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class ColleagueTest : public PlatformTest {
 protected:
  using Value = platform::Value;
  using FakeServer = platform::testing::FakeServer;
  using Persons = std::vector<std::shared_ptr<QZABPerson>>;

  // The same pair goes to the server's constructor and into dazarur_conf.plist, so both ends of
  // the signing agree. Change them only through these constants.
  static constexpr const char* kConsumerKey = "colleague-consumer-key";
  static constexpr const char* kConsumerSecret = "colleague-consumer-secret";

  // Takes a path relative to PROJECT_SOURCE_DIR, which must be set in the environment. A file that
  // cannot be opened reads as an empty string, so a wrong path shows up later, in whatever needs
  // the resource.
  static std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(getenv("PROJECT_SOURCE_DIR")) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void SetUp() override {
    PlatformTest::SetUp();
    platform::ui::Screen::mainScreen().reset();
    demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
    ASSERT_TRUE(demo.dataSet) << demo.error;
    data_ = *demo.dataSet;
    eid_ = data_["company"]["eid"].get<std::string>();
    // Routes are installed on the server before start(), so no request can arrive ahead of them.
    microblog_ = std::make_unique<platform::testing::FakeMicroblogServer>(kConsumerKey, kConsumerSecret, data_);
    routes_ = platform::testing::FakeMicroblogAccountRoutes::install(*microblog_);
    platform::testing::FakeMicroblogDirectoryRoutes::install(*microblog_);
    ASSERT_TRUE(microblog_->start());
    writeResource("dazarur_conf.plist", platform::testing::microblogConfPlist(microblog_->baseURL(), kConsumerKey, kConsumerSecret));
    writeResource("Common.bundle/Conf/action_paths.plist", readSource("app/resources/Common.bundle/Conf/action_paths.plist"));
    writeResource("zh-Hans.lproj/Localizable.strings", readSource("app/resources/zh-Hans.lproj/Localizable.strings"));
    // The resets follow the three writeResource calls and precede the sign-in, so that what is
    // built anew finds this test's configuration, action paths and strings.
    platform::Bundle::resetForTesting();
    platform::testing::resetSingletons();
    QZManagerContextTesting::recreate();

    platform::testing::signInMicroblogUser(*microblog_, eid_, "p01");
  }
  void TearDown() override {
    // The screen goes first and the sign-out follows, while the server it takes is still alive:
    // microblog_ is released only with the fixture itself. The check covers a test that never
    // called show().
    if (window_) window_->setRootViewController(nullptr);
    nav_.reset();
    window_.reset();
    platform::testing::signOutMicroblogUser(*microblog_);
    PlatformTest::TearDown();
  }

  // `root` in a navigation controller in a key window, laid out.
  template <class T>
  std::shared_ptr<T> show(const std::shared_ptr<T>& root) {
    // A second call in the same test replaces nav_ and window_, so topViewController() then speaks
    // of the newer screen. The root is returned with its own type, which lets a test create and
    // show it in one expression.
    nav_ = platform::ui::NavigationController::initWithRootViewController(root);
    nav_->navigationBar()->setTranslucent(false);
    window_ = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    platform::ui::View::runLayoutPass();
    return root;
  }

  std::string actionPath(const std::string& suffix) const {
    return std::string(platform::testing::FakeMicroblogServer::kBasePath) + "/" + eid_ + "/" + suffix;
  }
  // Counts from the server's start, not from the last call; a test that wants the effect of one
  // step takes the number before it and expects before + 1.
  size_t requests(const std::string& suffix) const { return microblog_->server().requestCount(actionPath(suffix)); }
  // The queries the server saw at an action, oldest first, without the signing's "source".
  std::vector<std::map<std::string, std::string>> queriesAt(const std::string& suffix) const {
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& r : microblog_->server().requests())
      if (r.path == actionPath(suffix)) {
        out.emplace_back(r.query.begin(), r.query.end());
        // With "source" gone, a test can compare the whole map, and an unexpected extra parameter
        // fails it.
        out.back().erase("source");
      }
    return out;
  }
  void answerWith(const std::string& method, const std::string& suffix, FakeServer::Response response) {
    // The response is captured by value, so the route can repeat it for later requests after the
    // caller's object is gone.
    microblog_->server().on(method, actionPath(suffix), [response](const FakeServer::Request&) { return response; });
  }
  // A list answer of `count` made-up colleagues named from `first`.
  static Value madeUpList(int count, int first = 1) {
    Value list = Value::array();
    for (int i = first; i < first + count; ++i)
      list.push_back({{"id", "ab-x" + std::to_string(i)}, {"userId", "x" + std::to_string(i)},
                      {"name", "同事" + std::to_string(i)}, {"mobiles", Value::array({"1390000" + std::to_string(1000 + i)})}});
    return list;
  }

  // The cache's rows of a list type, read as the lists read them.
  static Persons cachedPersons(unsigned type, unsigned limit = 500) {
    Persons out;
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [&](platform::db::Database& db) -> std::any {
          // The block fills `out` by reference and `out` is returned right after the call, so the
          // read has to be finished when inDatabaseCompletionBlock returns.
          out = QZDudizDAOManager::globalDudizDAOManager().ABPersonDAO()->queryABPersonsByTypeLimitDatabase(type, limit, db);
          return {};
        },
        nullptr);
    return out;
  }
  // Meant to run before show(), since a list reads its cache as it comes up.
  static void storeCachedPersons(const Persons& persons, unsigned type) {
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [&](platform::db::Database& db) -> std::any {
          QZDudizDAOManager::globalDudizDAOManager().ABPersonDAO()->saveABPersonsTypeClearDatabaseRollback(persons, type, true,
                                                                                                           db, nullptr);
          return {};
        },
        nullptr);
  }
  static std::shared_ptr<QZABPerson> colleague(const std::string& id, const std::string& name,
                                               std::vector<std::string> mobiles = {}, std::vector<std::string> phones = {},
                                               std::vector<std::string> emails = {}) {
    auto p = QZABPerson::initWithType(QZABPerson::kTypeColleagues);
    p->pId = "ab-" + id;
    p->userId = id;
    p->name = name;
    // An empty argument leaves the field unset instead of storing an empty list.
    if (!mobiles.empty()) p->mobiles = mobiles;
    if (!phones.empty()) p->phones = phones;
    if (!emails.empty()) p->emails = emails;
    return p;
  }
  static std::vector<std::string> namesOf(const Persons& persons) {
    std::vector<std::string> names;
    // A null person or a missing name becomes "", so positions still match those of the list.
    for (const auto& p : persons) names.push_back(p && p->name ? *p->name : "");
    return names;
  }
  static std::vector<std::string> userIdsOf(const Persons& persons) {
    std::vector<std::string> ids;
    for (const auto& p : persons) ids.push_back(p && p->userId ? *p->userId : "");
    return ids;
  }

  Value data_;
  std::string eid_;
  std::unique_ptr<platform::testing::FakeMicroblogServer> microblog_;
  std::shared_ptr<platform::testing::FakeMicroblogAccountRoutes> routes_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::shared_ptr<platform::ui::Window> window_;
};
