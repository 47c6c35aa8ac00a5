// The left menu as a whole against the fake cloud and microblog servers:
// the company list it fetches and stores, its grid, the swap of grid and
// list, its answers to company changes, and a snapshot for looking at.
#include "LeftMenuFixture.h"

#include "auth/QZSettingListViewController.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/QZLeftMenuBottomView.h"
#include "module/QZLeftTeamMenuViewController.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/NavigationBar.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "platform/ui/Image.h"
#include "support/Snapshot.h"

#include <fstream>
#include <sstream>

using namespace leftmenu;

namespace {

// These tests drive a real controller against the fake servers: a test prepares the managers or
// the routes first, since the fetches start with the controller's init(), then builds a menu and
// compares what the managers and the views hold.
class LeftMenuControllerTest : public LeftMenuTest {
 protected:
  // Builds a controller and drives the run loop until the company fetch that init() starts has
  // ended, with or without a usable answer. It must return a value, so a timeout is noted by
  // EXPECT and the menu is still handed back.
  std::shared_ptr<QZLeftTeamMenuViewController> menu() {
    auto m = QZLeftTeamMenuViewController::init();
    EXPECT_TRUE(runUntil([&] { return !m->isGettingCommunity(); }));
    return m;
  }
  // A company without an eid becomes "?", so it shows up in a failed comparison instead of being
  // left out or dereferencing an empty optional.
  static std::vector<std::string> eids(const std::vector<std::shared_ptr<CompanyDataModel>>& companies) {
    std::vector<std::string> out;
    for (const auto& c : companies) out.push_back(c->eid().value_or("?"));
    return out;
  }
  // Asks managers() anew at each call, so after QZManagerContextTesting::recreate() it reads the
  // new context and not the old one.
  static std::vector<std::string> joinedEids() { return eids(managers().communityManager().joinedCommpanies()); }
};

TEST_F(LeftMenuControllerTest, TheCompanyListKeepsJoinedAndWaitingCompaniesAndIsStored) {
  // A company the user has left comes back with status 2 and is not kept.
  data_["otherCompanies"].push_back({{"eid", "105"}, {"name", "已退出的公司"}, {"status", 2}});
  // SetUp() installed the routes before the extra company was added, so they are installed again
  // with the changed data.
  routes_ = FakeLeftMenuRoutes::install(*cloud_, data_);
  // Counters the list had stay with their companies.
  join({company(kOtherEid, "蓝河云服务有限公司", 1, 3, 2)});

  auto m = menu();
  auto request = cloud_->server().lastRequest(FakeLeftMenuRoutes::kElistPath);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(platform::textOf((*request->json())["token"]), "demo-token-p01");

  // The companies stand in the order of the answer, without 105. join() had made 103 the current
  // one; after the fetch it is 102, the number SetUp() put into the settings.
  EXPECT_EQ(joinedEids(), (std::vector<std::string>{kDemoEid, kOtherEid, kWaitingEid}));
  EXPECT_EQ(*managers().communityManager().currentCompany()->eid(), kDemoEid);
  auto other = managers().communityManager().companyByDomainName(std::string(kOtherEid));
  EXPECT_EQ(other->unreadCount(), 3);
  EXPECT_EQ(other->wbUnreadCount(), 2);
  EXPECT_EQ(other->user()->userId(), "p01-103");
  // The list view orders them differently from the manager: the waiting company (104) first, then
  // the current one, then the other. The 3 unread of 103 do not move it up.
  EXPECT_EQ(eids(m->workGroupInfoView()->groups()), (std::vector<std::string>{kWaitingEid, kDemoEid, kOtherEid}));
  EXPECT_TRUE(m->titleView()->shouldShowTipAnimation());

  // Kept for the next start of the process.
  QZManagerContextTesting::recreate();
  // recreate() has dropped the managers in memory, so this list comes from the store. It keeps the
  // order of the answer, not the order of the view.
  EXPECT_EQ(joinedEids(), (std::vector<std::string>{kDemoEid, kOtherEid, kWaitingEid}));
}

TEST_F(LeftMenuControllerTest, TheGridHoldsTheOneSettingsButton) {
  auto m = menu();
  ASSERT_EQ(m->datasoure().size(), 1u);
  EXPECT_EQ(m->datasoure()[0]->title, "设置");
  EXPECT_EQ(m->datasoure()[0]->type, 0u);
  // The name is a stem ending in an underscore: the pictures used in the snapshot test add
  // "normal" and "press" to it.
  EXPECT_EQ(m->kMenuImageNames(), (std::vector<std::string>{"menu_btn_setting_"}));
  auto& grid = *m->menuTableView();
  EXPECT_EQ(grid.numberOfRowsInSection(0), 1);
  // The cell is asked for directly, without a layout pass. A cell of another class makes the cast
  // null, which the next check catches before the buttons are read.
  auto cell = std::dynamic_pointer_cast<QZLeftMenuCell>(
      m->tableViewCellForRowAtIndexPath(grid, platform::ui::IndexPath::indexPathForRowInSection(0, 0)));
  ASSERT_TRUE(cell);
  ASSERT_EQ(cell->buttons().size(), 1u);
  EXPECT_EQ(cell->buttons()[0]->titleForState(platform::ui::kControlStateNormal), "设置");
  // The setter is kept, the getter answers no: still one button.
  m->setBIsAdmin(true);
  // The icons are rebuilt after the flag is set, so a flag that counted would change the number of
  // entries here.
  m->reloadIcons();
  EXPECT_EQ(m->datasoure().size(), 1u);
  // A tap zooms the settings list in, whatever the invitation parameter says.
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  window->addSubview(m->view());
  m->leftMenuCellSenderAtIndex(*cell, *cell->buttons()[0], 0);
  ASSERT_TRUE(m->nav());
  EXPECT_TRUE(std::dynamic_pointer_cast<QZSettingListViewController>(m->nav()->topViewController()));
  // Lets the zoom finish before the window and the menu go out of scope.
  ASSERT_TRUE(runUntil([&] { return !m->isAnimationing(); }));
}

// The two joined companies must survive each of these bodies, in the manager and in the view. The
// number 0 case matters because its data is a valid empty list: were success read as true there,
// the list would be emptied.
TEST_F(LeftMenuControllerTest, AnUnusableAnswerChangesNothing) {
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"refused", R"({"success":false,"error":"登录已失效","errorCode":2,"data":null})"},
      {"success as a number 0", R"({"success":0,"error":"","errorCode":0,"data":[]})"},
      {"data an object", R"({"success":true,"error":"","errorCode":0,"data":{"eid":"103"}})"},
      {"data a text", R"({"success":true,"error":"","errorCode":0,"data":"[]"})"},
      {"data null", R"({"success":true,"error":"","errorCode":0,"data":null})"},
      {"no envelope", R"([{"eid":"103","person":{"status":1}}])"},
      {"cut", R"({"success":true,"error":"","errorCode":0,"data":[{"eid":"10)"},
      {"not json", "<html>busy</html>"},
  };
  for (const auto& c : cases) {
    // The managers outlive a round of the loop, so each case starts from the same two companies
    // again.
    join({company(kDemoEid, "蓝河科技有限公司", 1), company(kOtherEid, "蓝河云服务有限公司", 1)});
    // Has to come before menu(), because the fetch begins when the controller is made.
    routes_->overrideElist(c.body);
    auto m = menu();
    EXPECT_EQ(joinedEids(), (std::vector<std::string>{kDemoEid, kOtherEid})) << c.name;
    EXPECT_EQ(eids(m->workGroupInfoView()->groups()), (std::vector<std::string>{kDemoEid, kOtherEid})) << c.name;
    EXPECT_TRUE(m->titleView()->shouldShowTipAnimation()) << c.name;
  }
}

// Unlike a refused answer, an accepted one replaces the list even when nothing in it can be kept.
// In the first case 103 stays although its name is a list, its text status "1" counting as 1, and
// 104 stays with 3.0 read as 3. The number 7 as an eid is dropped with the other wrong kinds.
TEST_F(LeftMenuControllerTest, EntriesOfTheWrongKindAreDroppedAndNoCompanyLeftEmptiesTheList) {
  struct Case {
    const char* name;
    std::string data;
    // In the order of the list view, where a company with status 3 comes first: 104 before 103,
    // although the answer has 103 before 104.
    std::vector<std::string> kept;
    std::vector<std::string> joined;  // in the answer's order
  } cases[] = {
      {"wrong kinds around one good entry",
       R"([1, "x", null, [], {"eid": 7, "person": "p"}, {"eid": "103", "name": ["n"], "person": {"status": "1"}},
           {"eid": "104", "name": "研究院", "person": {"status": 3.0}}])",
       {"104", "103"},
       {"103", "104"}},
      {"a status in text is read as its number", R"([{"eid": "103", "person": {"status": "3"}}])", {"103"}, {"103"}},
      {"only companies the user left", R"([{"eid": "103", "person": {"status": 2}}, {"eid": "105", "person": {"status": 0}}])", {}, {}},
      {"empty", "[]", {}, {}},
  };
  for (const auto& c : cases) {
    join({company(kDemoEid, "蓝河科技有限公司", 1), company(kOtherEid, "蓝河云服务有限公司", 1)});
    // Stores the old pair first. If the fetch changed the list in memory without storing it, the
    // check after recreate() would find 102 and 103 again, which matters most for the cases that
    // end empty.
    managers().communityManager().storeCompanies();
    routes_->overrideElist(R"({"success":true,"error":"","errorCode":0,"data":)" + c.data + "}");
    auto m = menu();
    EXPECT_EQ(eids(m->workGroupInfoView()->groups()), c.kept) << c.name;
    EXPECT_EQ(joinedEids(), c.joined) << c.name;
    // The tip needs at least two companies: the first case keeps two and shows it, the others keep
    // one or none and do not.
    EXPECT_EQ(m->titleView()->shouldShowTipAnimation(), c.kept.size() >= 2) << c.name;
    QZManagerContextTesting::recreate();  // what the next start finds
    EXPECT_EQ(joinedEids(), c.joined) << c.name;
  }
}

TEST_F(LeftMenuControllerTest, TheReaderKeepsOnlyStatusesOneAndThree) {
  // Feeds a body through the same two steps as a real answer, envelope first and then company
  // list, without a server or a controller. The code filled in by the first step is not looked at.
  auto read = [](const std::string& body) {
    int code = 0;
    auto result = PUXConnect::resultFromAnswer(200, std::string("application/json"), platform::Data::fromString(body), code);
    return QZLeftTeamMenuViewController::companiesFromElistResult(result);
  };
  auto kept = read(R"({"success":true,"error":"","errorCode":0,"data":[
      {"eid":"1","person":{"status":1}},{"eid":"2","person":{"status":2}},{"eid":"3","person":{"status":3}},
      {"eid":"4"},{"eid":"5","person":{"status":1}}]})");
  ASSERT_TRUE(kept);
  // 2 goes because of its status and 4 because it has no person, hence no status at all.
  EXPECT_EQ(eids(*kept), (std::vector<std::string>{"1", "3", "5"}));
  // No result is not the same as an empty list: nothing here means the joined companies stay as
  // they are, while an empty list would clear them.
  EXPECT_FALSE(read(R"({"success":false,"error":"","errorCode":1,"data":[]})"));
  EXPECT_FALSE(read(""));
}

TEST_F(LeftMenuControllerTest, GridAndListSwapOnceForTwoQuickTapsOnTheArrow) {
  auto m = menu();
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  window->addSubview(m->view());
  window->makeKeyAndVisible();
  platform::ui::View::runLayoutPass();
  auto& header = *m->titleView();
  auto arrow = header.actionButton();
  // Taken after menu(), so the fetch made by init() is already counted and unfolding must add
  // exactly one.
  const size_t fetchesBefore = elistRequests();
  platform::testing::tap(arrow);
  // The arrow is disabled within the tap itself, before any animation has run. That is what stops
  // a second tap from folding the header again while the first swap is under way.
  EXPECT_FALSE(arrow->isEnabled());
  platform::testing::tap(arrow);  // disabled: ignored
  platform::testing::tap(header.tapMaskView());  // the company line stands for the arrow
  // The header changes its type at once, ahead of the views. Had either of the two later taps got
  // through, it would have switched back to folded.
  EXPECT_EQ(header.type(), QZLeftMenuTitleView::kTypeUnfolded);
  // The grid fades: then the button takes taps again and the list slides in.
  ASSERT_TRUE(runUntil([&] { return arrow->isEnabled(); }));
  EXPECT_EQ(header.type(), QZLeftMenuTitleView::kTypeUnfolded);
  EXPECT_EQ(m->menuTableView()->alpha(), 0);
  EXPECT_EQ(m->workGroupInfoView()->alpha(), 1);
  // Unfolding asks for the companies again. Waiting for the count as well as the flag keeps the
  // check from passing before that request has reached the server.
  ASSERT_TRUE(runUntil([&] { return !m->isGettingCommunity() && elistRequests() == fetchesBefore + 1; }));
  EXPECT_EQ(m->workGroupInfoView()->frame(), m->workGroupInfoViewNormalFrame());
}

TEST_F(LeftMenuControllerTest, TheHostCanUnfoldAndACompanySwitchFoldsAgain) {
  auto m = menu();
  auto list = m->workGroupInfoView();
  EXPECT_EQ(list->alpha(), 0);
  // While folded the list is transparent and also parked above the menu: a normal height of 400
  // would put its top at -400.
  EXPECT_EQ(list->frame().minY(), -m->workGroupInfoViewNormalFrame().height());
  // The alphas and the header type are checked right after the call, without driving the run loop,
  // so they have to be set inside it.
  m->showNetWorkList();
  EXPECT_EQ(list->alpha(), 1);
  EXPECT_EQ(m->menuTableView()->alpha(), 0);
  EXPECT_EQ(m->titleView()->type(), QZLeftMenuTitleView::kTypeUnfolded);
  m->showNetWorkList();  // already shown: nothing
  EXPECT_EQ(list->alpha(), 1);
  // Folding puts back the alphas and the header type, again before the call returns.
  m->hideLeftView();
  EXPECT_EQ(list->alpha(), 0);
  EXPECT_EQ(m->menuTableView()->alpha(), 1);
  EXPECT_EQ(m->titleView()->type(), QZLeftMenuTitleView::kTypeFolded);
}

TEST_F(LeftMenuControllerTest, ACompanyChangeReachesHeaderListAndTopLeftBadge) {
  auto m = menu();
  // Made before the change, since it has to be there to hear of it.
  auto topLeft = QZLeftTopNavBarButtonView::initWithFrame({0, 0, 56, 44});
  auto& communities = managers().communityManager();
  // 102 is still current here, so its 4 unread are not yet unread messages elsewhere.
  communities.companyByDomainName(std::string(kDemoEid))->setUnreadCount(4);
  // The user switches to the second company.
  auto settings = PUXSetting::sharedSetting();
  // The settings are changed before the manager is told, so whoever answers the change already
  // finds the new company in them.
  settings->cust3gNo = kOtherEid;
  settings->customerName = "蓝河云服务有限公司";
  communities.updateCurrentCompanyWithDomain(std::string(kOtherEid));
  EXPECT_EQ(m->titleView()->currentCommunityLabel()->text(), "蓝河云服务有限公司");
  // With 103 current, the 4 unread of 102 now count as waiting elsewhere, and the top-left button
  // and the header show the same number.
  EXPECT_EQ(topLeft->badgeImageView()->badgeValue(), 4);
  EXPECT_EQ(m->titleView()->badgeImageView()->badgeValue(), 4);
  ASSERT_EQ(m->datasoure().size(), 1u);
  m->groupViewWillAppear();
  // After the list is told it will appear, the new current company has moved ahead of 102, while
  // the waiting one stays on top.
  EXPECT_EQ(eids(m->workGroupInfoView()->groups()), (std::vector<std::string>{kWaitingEid, kOtherEid, kDemoEid}));
}

// A value that is not text, or data that is not an object, must leave the address empty instead of
// being turned into text.
TEST_F(LeftMenuControllerTest, TheDownloadAddressIsAskedForOnceAndKept) {
  struct Case {
    const char* name;
    Value data;
    std::string kept;
  } cases[] = {
      {"address", {{"downloadURL", "http://127.0.0.1/get"}}, "http://127.0.0.1/get"},
      {"null", {{"downloadURL", nullptr}}, ""},
      {"number", {{"downloadURL", 5}}, ""},
      {"missing", Value::object(), ""},
      {"list", Value::array({"http://127.0.0.1/get"}), ""},
  };
  for (const auto& c : cases) {
    cloud_->server().on("POST", FakeLeftMenuRoutes::kAppInfoPath, [&](const FakeServer::Request&) {
      return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", c.data}});
    });
    // An empty address is what makes a new menu ask for it; SetUp() had filled one in.
    PUXSetting::sharedSetting()->appDownloadURL.clear();
    // The server's count runs on through the loop, so each case compares with the count before its
    // own menu.
    const size_t asked = cloud_->server().requestCount(FakeLeftMenuRoutes::kAppInfoPath);
    auto m = menu();
    ASSERT_TRUE(runUntil([&] { return cloud_->server().requestCount(FakeLeftMenuRoutes::kAppInfoPath) == asked + 1; }));
    // The request is counted before its answer has been handled. Without this time the cases that
    // expect an empty address would pass before the answer could do harm.
    runFor(0.2);
    EXPECT_EQ(PUXSetting::sharedSetting()->appDownloadURL, c.kept) << c.name;
  }
  // Known: not asked again.
  PUXSetting::sharedSetting()->appDownloadURL = "http://127.0.0.1/get";
  const size_t asked = cloud_->server().requestCount(FakeLeftMenuRoutes::kAppInfoPath);
  auto m = menu();
  // Gives an unwanted request time to reach the server before the count is compared.
  runFor(0.2);
  EXPECT_EQ(cloud_->server().requestCount(FakeLeftMenuRoutes::kAppInfoPath), asked);
}

TEST_F(LeftMenuControllerTest, TheSignedUserIsFetchedWhenNeitherKnownNorStored) {
  auto [key, secret] = microblog_->issueTokenFor("p01");
  managers().userManager().setAccessToken(QZAuthToken::initWithKeySecret(key, secret));
  // Has to follow setAccessToken(), so that the services context signs with the new token.
  managers().userManager().updateAuthorizationForServicesContext();
  join({company(kDemoEid, "蓝河科技有限公司", 1)});
  managers().communityManager().connectToCompany(nullptr);
  // init() is called directly because menu() drives the run loop, and the user fetch could be over
  // before isGettingUser() is checked.
  auto m = QZLeftTeamMenuViewController::init();
  EXPECT_TRUE(m->isGettingUser());
  m->fetchRemoteCurrentUser(std::string("p01"));  // on its way: no second request
  ASSERT_TRUE(runUntil([&] { return !m->isGettingUser(); }));
  ASSERT_TRUE(m->user());
  EXPECT_EQ(m->user()->userId, "p01");
  // One request in total shows that the second call above sent nothing.
  EXPECT_EQ(microblog_->server().requestCount(), 1u);
}

TEST_F(LeftMenuControllerTest, AScreenZoomsInOverTheMenuOnceAndOut) {
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto m = menu();
  window->addSubview(m->view());
  int completions = 0;
  m->zoomOutViewControllerWithCompletion([&] { ++completions; });  // nothing shown: nothing, not even the block
  EXPECT_FALSE(m->isAnimationing());
  auto screen = platform::ui::ViewController::init();
  m->zoomInViewController(screen);
  EXPECT_TRUE(m->isAnimationing());
  // Held separately so that the same controller can still be compared after the dropped zoom and
  // examined after the zoom out.
  auto first = m->nav();
  m->zoomInViewController(platform::ui::ViewController::init());  // zooming: dropped
  EXPECT_EQ(m->nav(), first);
  ASSERT_TRUE(runUntil([&] { return !m->isAnimationing(); }));
  // The zoomed-in view is a child of the window, beside the menu's view and not inside it.
  EXPECT_EQ(first->view()->superview(), window);
  EXPECT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 2u);
  m->zoomOutViewControllerWithCompletion([&] { ++completions; });
  ASSERT_TRUE(runUntil([&] { return completions == 1; }));
  EXPECT_FALSE(first->view()->superview());
  // Both blocks raise the same counter, so 1 also shows that the block of the first call was
  // dropped and not kept for later.
  EXPECT_EQ(completions, 1);
}

TEST_F(LeftMenuControllerTest, CommunityNumbersAndTheHeaderBadge) {
  auto m = menu();
  auto community = [](const char* id) {
    auto c = QZCommunity::init();
    c->communityId = id;
    // The id is also the subdomain name, so the keys of the notice map fit a lookup by either.
    c->subDomainName = id;
    return c;
  };
  auto& communities = managers().communityManager();
  auto current = community("102"), other = community("103");
  communities.setJoinedCommunities({current, other});
  communities.setCurrentCommunity(current);
  auto unread = QZUnread::init();
  unread->directMessages = 2;
  unread->inboxTotal = 5;
  struct Case {
    const char* name;
    QZUnread::CountMap notices;
    int currentNumber, otherNumber;
    bool badgeHidden;
  } cases[] = {
      {"notices elsewhere", {{"102", Value(1)}, {"103", Value(4)}}, 7, 4, false},
      // The current community's number becomes its messages and inbox; its
      // notices still count for the badge, that number does not.
      {"notices only here", {{"102", Value(6)}}, 7, 0, false},
      {"no notices", {}, 7, 0, true},
  };
  for (const auto& c : cases) {
    unread->communityNotices = std::make_shared<QZUnread::CountMap>(c.notices);
    managers().unreadManager().setUnread(unread);
    // The call writes the numbers into the community objects and sets the header badge along the
    // way. The current community gets 2 + 5 = 7 whatever its notices are; 103 gets 4 in the first
    // case and must fall back to 0 once the map no longer names it.
    auto list = m->getUnreadInfoCommunity();
    ASSERT_EQ(list.size(), 2u) << c.name;
    EXPECT_EQ(current->unreadNum, c.currentNumber) << c.name;
    EXPECT_EQ(other->unreadNum, c.otherNumber) << c.name;
    EXPECT_EQ(m->titleView()->badgeImageView()->isHidden(), c.badgeHidden) << c.name;
  }
  communities.setJoinedCommunities({});
  EXPECT_TRUE(m->getUnreadInfoCommunity().empty());
  EXPECT_TRUE(m->titleView()->badgeImageView()->isHidden());
}

TEST_F(LeftMenuControllerTest, SnapshotWithTheDemoCompanies) {
  // The application's pictures of the menu.
  const std::string shipped = std::string(getenv("PROJECT_SOURCE_DIR")) + "/app/resources/";
  for (const char* name : {"bg@2x.png", "menu_btn_drop_normal@2x.png", "menu_btn_setting_normal@2x.png",
                           "menu_btn_setting_press@2x.png", "menu_img_line@2x.png", "smallTriangle@2x.png",
                           "user_avatar_placeholder_v3@2x.png", "common_img_new@2x.png"}) {
    std::ifstream in(shipped + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened reads as empty, so a missing picture is reported by its name
    // here.
    ASSERT_FALSE(bytes.str().empty()) << name;
    writeResource(name, bytes.str());
  }
  // Emptied after the files are written, so that pictures looked up by name are read afresh.
  platform::ui::Image::clearNamedCache();
  join({company(kDemoEid, "蓝河科技有限公司", 1, 0, 0), company(kOtherEid, "蓝河云服务有限公司", 1, 12, 3)});
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  window->setBackgroundColor(platform::ui::Color::colorWithRedGreenBlueAlpha(0.16, 0.18, 0.24, 1));
  window->makeKeyAndVisible();
  auto m = menu();
  window->addSubview(m->view());
  // A root screen's top-left button tells the header what the others hold.
  auto topLeft = QZLeftTopNavBarButtonView::initWithFrame({0, 0, 56, 44});
  topLeft->communityDidChanged();
  // 12 + 3 of the second company; the current one has none. The counters given to join() have also
  // come through the fetch made by menu().
  EXPECT_EQ(m->titleView()->badgeImageView()->badgeValue(), 15);
  m->showNetWorkList();
  // Lets the slide end, then lays out and empties the main queue, so that the picture shows the
  // views at rest.
  runFor(0.4);
  platform::ui::View::runLayoutPass();
  platform::testing::drainMainQueue();
  // The picture is not compared with anything; the test asks just that one was saved.
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "company_list").empty());
  m->hideLeftView();
  runFor(0.4);
  platform::ui::View::runLayoutPass();
  platform::testing::drainMainQueue();
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "grid").empty());
}

}  // namespace
