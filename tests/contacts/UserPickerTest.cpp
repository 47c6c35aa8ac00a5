// The user picker against the fake microblog server on the demo company:
// frequent contacts stored and fetched, the colleague search in pages of 20,
// picking, and starting a conversation without a delegate.
#include "contacts/QZDMSelectedUserCell.h"
#include "contacts/QZFrequentContactsPickViewController.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "demo_backend/DemoDataSet.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/FakeMicroblogAccountRoutes.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/MicroblogSignedIn.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using platform::Value;
using platform::testing::FakeMicroblogServer;
using platform::testing::FakeServer;
using platform::testing::runUntil;
using platform::ui::IndexPath;

// The fake server is built with this pair and the same pair goes into dazarur_conf.plist, so
// client and server agree on the consumer. Both uses take the constants; a literal in either place
// could make them drift apart.
constexpr const char* kPickerConsumerKey = "picker-consumer-key";
constexpr const char* kPickerConsumerSecret = "picker-consumer-secret";

// Reads the whole file through its stream buffer. A file that cannot be opened raises no error
// here: the result is then an empty string, and the resource written from it is empty too.
std::string pickerReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own server, filled from a fresh reading of the demo data set, with p01 signed
// in. showPicker puts a picker on screen, search and pickRow drive it through the delegate methods
// the bar and the table would call, and requests and answerWith look at or replace the server's
// side of one action. Results come in through the run loop, so a test waits with runUntil before
// it reads the picker's lists.
class UserPickerTest : public PlatformTest {
 protected:
  // The order matters. The server must run before its baseURL is written into the configuration,
  // and the resources must be written before the bundle and the singletons are reset, so that what
  // is built afterwards starts from this test's files. Signing in comes last because it needs both
  // the server and the new singletons.
  void SetUp() override {
    PlatformTest::SetUp();
    platform::ui::Screen::mainScreen().reset();
    demo::DataSetReading demo = demo::readDataSetFile(DEMO_DATA_SET_PATH);
    ASSERT_TRUE(demo.dataSet) << demo.error;
    data_ = *demo.dataSet;
    eid_ = data_["company"]["eid"].get<std::string>();
    microblog_ = std::make_unique<FakeMicroblogServer>(kPickerConsumerKey, kPickerConsumerSecret, data_);
    // Both sets of routes are in place before start(), so no request can arrive ahead of its
    // handler.
    routes_ = platform::testing::FakeMicroblogAccountRoutes::install(*microblog_);
    platform::testing::FakeMicroblogDirectoryRoutes::install(*microblog_);
    ASSERT_TRUE(microblog_->start());
    writeResource("dazarur_conf.plist", platform::testing::microblogConfPlist(microblog_->baseURL(), kPickerConsumerKey, kPickerConsumerSecret));
    // The action paths and the Chinese strings are the app's shipped ones, not copies kept for the
    // test, so a change to them shows up here.
    const std::string source = getenv("PROJECT_SOURCE_DIR");
    writeResource("Common.bundle/Conf/action_paths.plist",
                  pickerReadFile(source + "/app/resources/Common.bundle/Conf/action_paths.plist"));
    writeResource("zh-Hans.lproj/Localizable.strings",
                  pickerReadFile(source + "/app/resources/zh-Hans.lproj/Localizable.strings"));
    platform::Bundle::resetForTesting();
    platform::testing::resetSingletons();
    QZManagerContextTesting::recreate();

    platform::testing::signInMicroblogUser(*microblog_, eid_, "p01");
  }
  // The window lets go of its controller first, then the controllers and the window are released,
  // all while microblog_ still exists, since signing out needs it. The null check covers a test
  // that never called showPicker.
  void TearDown() override {
    if (window_) window_->setRootViewController(nullptr);
    nav_.reset();
    window_.reset();
    platform::testing::signOutMicroblogUser(*microblog_);
    PlatformTest::TearDown();
  }

  // A second call replaces nav_ and window_, so a test that goes on using an earlier picker must
  // hold the returned pointer. The layout pass at the end gives the views their frames before the
  // test looks at them.
  std::shared_ptr<QZFrequentContactsPickViewController> showPicker(int type) {
    auto picker = QZFrequentContactsPickViewController::initWithType(type);
    nav_ = platform::ui::NavigationController::initWithRootViewController(picker);
    nav_->navigationBar()->setTranslucent(false);
    window_ = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    platform::ui::View::runLayoutPass();
    return picker;
  }
  // Counts from the server's start and covers this company's path only. Nothing here sets the
  // count back, so a test that asks for the same action again has to compare with an earlier
  // reading.
  size_t requests(const std::string& action) const {
    return microblog_->server().requestCount(std::string(FakeMicroblogServer::kBasePath) + "/" + eid_ + "/" + action);
  }
  // The response is captured by copy, so the handler outlives the caller's variable and gives the
  // same answer to each request. The tests register one answer after another for the same path and
  // rely on the latest one being used.
  void answerWith(const std::string& action, FakeServer::Response response) {
    microblog_->server().on("GET", std::string(FakeMicroblogServer::kBasePath) + "/" + eid_ + "/" + action,
                            [response](const FakeServer::Request&) { return response; });
  }
  // A null user or one without an id becomes an empty string instead of being skipped, so
  // positions stay right and a comparison shows the gap.
  static std::vector<std::string> idsOf(const QZFrequentContactsPickViewController::Users& users) {
    std::vector<std::string> ids;
    for (const auto& u : users) ids.push_back(u && u->userId ? *u->userId : "");
    return ids;
  }
  // The text has to be set first, because the click handler is passed only the bar and no text.
  static void search(QZFrequentContactsPickViewController& picker, const std::string& text) {
    picker.searchBar()->setText(text);
    picker.searchBarSearchButtonClicked(*picker.searchBar());
  }
  // Calls the selection handler directly, always in section 0. Calling it again for a picked row
  // unpicks that row.
  static void pickRow(QZFrequentContactsPickViewController& picker, int row) {
    picker.tableViewDidSelectRowAtIndexPath(*picker.tableView(), IndexPath::indexPathForRowInSection(row, 0));
  }

  Value data_;
  std::string eid_;
  std::unique_ptr<FakeMicroblogServer> microblog_;
  std::shared_ptr<platform::testing::FakeMicroblogAccountRoutes> routes_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::shared_ptr<platform::ui::Window> window_;
};

TEST_F(UserPickerTest, FrequentContactsComeFromTheServerAndStayStoredWhenItFails) {
  const std::vector<std::string> frequent = {"p06", "p07", "p02", "p05", "p10", "p15"};
  auto picker = showPicker(QZFrequentContactsPickViewController::kMention);
  EXPECT_EQ(picker->title(), "选择联系人");
  // Waits for the number of users only and leaves the order to the next check, so a wrong order
  // shows as a readable difference and not as a timeout.
  ASSERT_TRUE(runUntil([&] { return picker->localCachedUsers().size() == frequent.size(); }));
  EXPECT_EQ(idsOf(picker->localCachedUsers()), frequent);
  EXPECT_EQ(requests("privatemessage/recentContacts4mention.json"), 1u);
  platform::testing::saveSnapshot(window_, "user-picker");

  // The stored list shows at once, and stays when the server answers badly.
  const std::vector<std::pair<const char*, FakeServer::Response>> answers = {
      {"server error", FakeServer::text("oops", 500)},
      {"contacts not a list", FakeServer::json({{"contacts", "p06"}})},
      {"a list, not an object", FakeServer::json(Value::array({{{"id", "p06"}}}))},
      {"cut body", FakeServer::text("{\"contacts\":[{\"id\"", 200)},
      {"users of the wrong type", FakeServer::json({{"contacts", {1, "x", nullptr}}})},
  };
  for (const auto& [name, response] : answers) {
    answerWith("privatemessage/recentContacts4mention.json", response);
    // Read before the new picker appears, because the count still holds the requests of the
    // earlier rounds. Only a number above this one proves that this picker has asked.
    const size_t before = requests("privatemessage/recentContacts4mention.json");
    auto again = showPicker(QZFrequentContactsPickViewController::kMention);
    // A request seen by the server is not yet an answer handled by the picker, hence the wait for
    // indexing to end and the further 0.1 seconds, in which a bad answer could still wipe the
    // list.
    ASSERT_TRUE(runUntil([&] { return requests("privatemessage/recentContacts4mention.json") > before && !again->indexingCachedUsers(); })) << name;
    platform::testing::runFor(0.1);
    // The stored copy comes back in the store's order.
    auto ids = idsOf(again->localCachedUsers());
    // Sorting takes the order out of the check: what counts is that the same six people are still
    // there.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"p02", "p05", "p06", "p07", "p10", "p15"})) << name;
  }

  // Direct messages ask for their own list.
  showPicker(QZFrequentContactsPickViewController::kDirectMessage);
  // This path differs from the mention list's, so its count starts at zero and one request is
  // enough.
  ASSERT_TRUE(runUntil([&] { return requests("privatemessage/recentContacts.json") == 1; }));
}

TEST_F(UserPickerTest, TheSearchPagesByTwentyWithMore) {
  auto picker = showPicker(QZFrequentContactsPickViewController::kMention);
  ASSERT_TRUE(runUntil([&] { return !picker->localCachedUsers().empty(); }));
  // The picker is moved to its searching state by hand, since the test never taps into the bar.
  picker->_changeMentionPickerState(QZFrequentContactsPickViewController::kSearching);
  // Many demo user names hold an "a".
  search(*picker, "a");
  // Both halves are needed: no request under way, and users present, so the size is read after the
  // page has come in.
  ASSERT_TRUE(runUntil([&] { return !picker->hasRequests() && !picker->networkUsers().empty(); }));
  EXPECT_EQ(picker->networkUsers().size(), 20u);
  ASSERT_TRUE(picker->loadBtn());
  EXPECT_FALSE(picker->loadBtn()->isHidden());
  EXPECT_EQ(picker->loadBtn()->titleForState(platform::ui::kControlStateNormal), "更多");
  // Stands in for a tap on the button. Each page holds 20 at most, so more than 20 users can only
  // mean that the second page was added to the first and did not replace it.
  picker->_loadUsers();
  ASSERT_TRUE(runUntil([&] { return !picker->hasRequests() && picker->networkUsers().size() > 20; }));
  const auto& requestsSeen = microblog_->server().requests();
  bool secondPage = false;
  // Looks at what was really sent: every search request must ask for 20, and at least one must ask
  // for page 2.
  for (const auto& r : requestsSeen)
    if (r.path.find("users/search.json") != std::string::npos) {
      auto page = r.query.find("page");
      auto count = r.query.find("count");
      EXPECT_TRUE(count != r.query.end() && count->second == "20");
      secondPage = secondPage || (page != r.query.end() && page->second == "2");
    }
  EXPECT_TRUE(secondPage);

  // Nobody: the prompt.
  search(*picker, "nobody-at-all");
  // The label is tested for null before its hidden state is read, as the condition is also
  // evaluated while the search is still running.
  ASSERT_TRUE(runUntil([&] { return !picker->hasRequests() && picker->promptInfoLabel() && !picker->promptInfoLabel()->isHidden(); }));
  EXPECT_TRUE(picker->networkUsers().empty());

  // Answers of the wrong shape show nobody and never crash.
  for (const auto& response : {FakeServer::json({{"users", {1, 2}}}), FakeServer::json(Value::array({"p06", 3})),
                               FakeServer::text("[{\"id\":", 200), FakeServer::text("", 500)}) {
    answerWith("users/search.json", response);
    search(*picker, "zhang");
    // A bad answer leaves no result to wait for, so the end of the requests is the only signal.
    ASSERT_TRUE(runUntil([&] { return !picker->hasRequests(); }));
    for (const auto& u : picker->networkUsers()) EXPECT_TRUE(u != nullptr);
  }
}

TEST_F(UserPickerTest, PickingCountsAddingYourselfIsRefusedAndStartTwiceAddsNobodyTwice) {
  auto picker = showPicker(QZFrequentContactsPickViewController::kAddParticipants);
  ASSERT_TRUE(runUntil([&] { return picker->localCachedUsers().size() == 6; }));
  pickRow(*picker, 0);
  pickRow(*picker, 1);
  // The rows follow the server's order, p06, p07, p02 and so on, so rows 0 and 1 are p06 and p07.
  EXPECT_EQ(idsOf(picker->pickedUsersArray()), (std::vector<std::string>{"p06", "p07"}));
  ASSERT_TRUE(picker->doneBtn());
  EXPECT_EQ(picker->doneBtn()->titleForState(platform::ui::kControlStateNormal), "开始(2)");
  // The bottom strip shows both, side by side inside it.
  platform::testing::runFor(0.5);
  platform::ui::View::runLayoutPass();
  {
    auto strip = picker->selectedparticipantTableView();
    auto bar = strip->superview();
    const auto inBar = bar->bounds();
    auto cells = strip->visibleCells();
    ASSERT_EQ(cells.size(), 2u);
    // Starts far to the left so the first avatar passes. After that it holds the right edge of the
    // previous avatar, so the next one must begin beyond it and may not overlap.
    double lastX = -1e9;
    for (int row = 0; row < 2; ++row) {
      auto cell = std::dynamic_pointer_cast<QZDMSelectedUserCell>(strip->cellForRowAtIndexPath({0, row}));
      ASSERT_TRUE(cell) << row;
      // The avatar is converted into the bar's coordinates, so it can be compared with the bar and
      // with its neighbour whatever views and transforms lie between.
      const auto avatar = cell->avatarView()->convertRectToView(cell->avatarView()->bounds(), bar.get());
      // The intersection equals the avatar only when the avatar lies wholly inside the bar.
      EXPECT_TRUE(inBar.intersection(avatar) == avatar) << "row " << row << " at " << avatar.x() << "," << avatar.y();
      EXPECT_GT(avatar.x(), lastX) << "the newer one stands right of the older";
      lastX = avatar.maxX();
    }
  }
  pickRow(*picker, 1);  // again: unpicked
  EXPECT_EQ(picker->doneBtn()->titleForState(platform::ui::kControlStateNormal), "开始(1)");
  // Picks p07 once more, because the checks below count on two picked users.
  pickRow(*picker, 1);

  // The signed-in user found by a search cannot be added.
  picker->_changeMentionPickerState(QZFrequentContactsPickViewController::kSearching);
  search(*picker, "林晓明");
  ASSERT_TRUE(runUntil([&] { return !picker->hasRequests() && !picker->networkUsers().empty(); }));
  // Fatal on purpose: picking row 0 tests the refusal only if that row is the signed-in p01.
  ASSERT_EQ(idsOf(picker->networkUsers()).front(), "p01");
  pickRow(*picker, 0);
  // Must stop the test when there is no alert, since back() on an empty list is undefined.
  ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(platform::ui::AlertView::visibleAlerts().back()->message(), "不能添加自己");
  EXPECT_EQ(picker->pickedUsersArray().size(), 2u);

  // Without a delegate start announces a conversation, the same each time.
  std::vector<std::string> threads;
  // Only the address is used, as the observer's identity for adding and removing; the number is
  // never read.
  int owner = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &owner, "StartConversation", nullptr,
      [&](const platform::Notification& n) { const Value* id = platform::find(n.userInfo, "NewDMThreadID");
        // A notification without an id is recorded as an empty string, so it still counts and
        // makes the comparison fail.
        threads.push_back(id ? platform::textOf(*id) : std::string()); });
  // The second start must not build on the first. The id joins the signed-in p01 with the two
  // picks, and if starting put p01 among the picked users, the final count would be 3.
  picker->_didFinishPicking();
  picker->_didFinishPicking();
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
  EXPECT_EQ(threads, (std::vector<std::string>{"tempThreadId+p01+p06+p07", "tempThreadId+p01+p06+p07"}));
  EXPECT_EQ(picker->pickedUsersArray().size(), 2u);
}

}  // namespace
