// The person detail on the demo company: its rows, the mask over the first
// of several ways, copy, the favourite star against the IM server and the
// store, the contact-way composers, one microblog user request a screen, the
// open-id fetch of a screen opened from the microblog side, and public
// accounts' subscription.
#include "OrgScreensFixture.h"
#include "contacts/JXContactContentViewController.h"
#include "contacts/JXPersonDetailViewController.h"
#include "contacts/QZChooseOrganizationViewController.h"
#include "contacts/QZPersonDetailCell.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "platform/core/Bundle.h"
#include "platform/core/Intents.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/device/MailComposeViewController.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Snapshot.h"
#include "support/FakeCloudServer.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/Snapshot.h"
#include "web/AppsClient.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using platform::testing::runUntil;
using platform::Value;
using platform::ui::IndexPath;

// One credential pair for both ends: SetUp hands it to the fake microblog server's constructor and
// writes it into dazarur_conf.plist for the client. Change it here and both follow; a literal in
// either place would let them drift apart.
constexpr const char* kDetailConsumerKey = "detail-consumer-key";
constexpr const char* kDetailConsumerSecret = "detail-consumer-secret";

// Reads a whole file of the source tree into a string, so a test can copy real app resources into
// its own resource directory. PROJECT_SOURCE_DIR must be set, because getenv's result goes
// straight into std::string, which takes no null pointer. A path that cannot be opened yields an
// empty string, not a failure.
std::string detailProjectFile(const std::string& relativePath) {
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/" + relativePath);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Adds two servers to the IM server and store of the base fixture: a microblog server for the user
// request and a cloud server for the open-id lookup. The helpers below open a detail screen, turn
// its rows into comparable strings and wait for composers.
class PersonDetailTest : public OrgScreensTest {
 protected:
  // The order matters. Both servers must be running before the plists are written, since their
  // addresses go into those files. The bundle is reset after the writing and the managers
  // recreated after that, so neither carries on with what it held before this test's configuration
  // existed.
  void SetUp() override {
    OrgScreensTest::SetUp();
    microblog_ = std::make_unique<platform::testing::FakeMicroblogServer>(kDetailConsumerKey, kDetailConsumerSecret, data_);
    platform::testing::FakeMicroblogDirectoryRoutes::install(*microblog_);
    ASSERT_TRUE(microblog_->start());
    cloud_ = std::make_unique<platform::testing::FakeCloudServer>(data_);
    ASSERT_TRUE(cloud_->start());
    writeResource("dazarur_conf.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  "<key>dazarur.pref.serverBaseURL</key><string>" + microblog_->baseURL() + "</string>"
                  "<key>dazarur.deploy.oAuthConsumerKey</key><string>" + std::string(kDetailConsumerKey) + "</string>"
                  "<key>dazarur.deploy.oAuthConsumerSecret</key><string>" + std::string(kDetailConsumerSecret) + "</string>"
                  "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>"
                  "</dict></plist>");
    // The action paths are copied from the app's own resources instead of being retyped here, so
    // the requests under test follow the same path table as the app.
    writeResource("Common.bundle/Conf/action_paths.plist",
                  detailProjectFile("app/resources/Common.bundle/Conf/action_paths.plist"));
    Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloud_->host()}};
    ASSERT_TRUE(platform::PropertyList::write(info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
    platform::Bundle::resetForTesting();
    QZManagerContextTesting::recreate();
    auto& managers = QZManagerContext::globalManagerContext();
    // The company carries the fixture's eid_ both as its own id and as its microblog network id.
    // userShows() builds its path from the same eid_, so the three have to stay equal or the count
    // there would miss the requests. The company is joined and the current user named before
    // connectToCompany runs.
    auto company = CompanyDataModel::init();
    company->setEid(eid_);
    company->setWbNetworkId(eid_);
    company->setUser(PUXConfig::sharedConfig()->user());
    managers.communityManager().setJoinedCommpanies({company});
    managers.userManager().setCurrentUserId("p01");
    managers.communityManager().connectToCompany(nullptr);
    // The token comes from the fake server itself and belongs to p01, the same id set as current
    // user above. It is stored first and the services context refreshed afterwards, so that the
    // refresh finds it.
    auto [key, secret] = microblog_->issueTokenFor("p01");
    managers.userManager().setAccessToken(QZAuthToken::initWithKeySecret(key, secret));
    managers.userManager().updateAuthorizationForServicesContext();
  }
  void TearDown() override {
    // A test may end with an alert still up, as the one with the unknown user does. Closing
    // leftovers here keeps them out of the next test, where visibleAlerts() is counted.
    for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
    OrgScreensTest::TearDown();
    // The repeating timer is cancelled while the manager that owns it still exists; after
    // recreate() the global context would hand out a different one. The database is closed next,
    // and the two servers stop last, once the screens and managers that talk to them are gone.
    QZManagerContext::globalManagerContext().unreadManager().invalidateRepeatTimer();
    QZDBManager::sharedDBManager().close();
    QZManagerContextTesting::recreate();
    microblog_->stop();
    cloud_->stop();
  }
  // Counts the microblog user requests since the server started. rfind with position 0 is a prefix
  // test, so whatever follows "/users/show" in the path, such as an extension, still counts, while
  // the same text further along a path does not.
  size_t userShows() const {
    const std::string base = std::string(platform::testing::FakeMicroblogServer::kBasePath) + "/" + eid_ + "/users/show";
    size_t n = 0;
    for (const auto& r : microblog_->server().requests())
      if (r.path.rfind(base, 0) == 0) ++n;
    return n;
  }
  std::shared_ptr<JXPersonDetailViewController> showDetail(const std::string& personId, bool isPublic = false) {
    auto root = platform::ui::ViewController::init();
    show(root);
    std::shared_ptr<PersonSimpleDataModel> person = dao()->queryPersonWithPersonId(personId);
    if (!person) {
      person = PersonSimpleDataModel::init();
      person->setPersonId(personId);
      person->setPersonName(personId);
    }
    auto detail = JXPersonDetailViewController::initWithSimplePersonWith(person, isPublic);
    nav_->pushViewControllerAnimated(detail, false);
    platform::ui::View::runLayoutPass();
    return detail;
  }
  // "label=value" per row, "label=value*" for a masked row.
  static std::vector<std::string> rowsOf(JXPersonDetailViewController& d) {
    // Asks the controller for its cells directly, so rows scrolled out of sight are included too.
    // The mask is a separate label laid into the cell with two spaces and six asterisks, while
    // valueLabel keeps the real text. A masked mobile therefore reads "手机=13800000006*". The cells
    // must be QZPersonDetailCell, as the cast is used unchecked.
    std::vector<std::string> rows;
    auto& table = *d.tableView();
    for (int s = 0; s < d.numberOfSectionsInTableView(table); ++s)
      for (int r = 0; r < d.tableViewNumberOfRowsInSection(table, s); ++r) {
        auto cell = std::dynamic_pointer_cast<QZPersonDetailCell>(d.tableViewCellForRowAtIndexPath(table, {s, r}));
        bool masked = false;
        for (const auto& sub : cell->contentView()->subviews())
          if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(sub); l && l->text() == "  ******") masked = true;
        rows.push_back(cell->nameLabel()->text() + "=" + cell->valueLabel()->text() + (masked ? "*" : ""));
      }
    return rows;
  }
  // Builds the row's cell through the controller, which is enough to call a button handler or read
  // a hidden flag. For anything that depends on where the cell sits on screen, take it from the
  // table view instead.
  std::shared_ptr<QZPersonDetailCell> cellAt(JXPersonDetailViewController& d, int section, int row) {
    return std::dynamic_pointer_cast<QZPersonDetailCell>(d.tableViewCellForRowAtIndexPath(*d.tableView(), {section, row}));
  }
  // Waits until something is presented and its transition is over. It does not look at what is
  // presented, so a caller has to cast the controller itself and must see the previous composer
  // gone before asking again.
  bool composerShown(JXPersonDetailViewController& d) {
    return runUntil([&] { return d.presentedViewController() && !d.isTransitioning(); });
  }

  // Held by pointer because they are built in SetUp, from data_ and the consumer pair, and
  // replaced with each test's fresh fixture.
  std::unique_ptr<platform::testing::FakeMicroblogServer> microblog_;
  std::unique_ptr<platform::testing::FakeCloudServer> cloud_;
};

TEST_F(PersonDetailTest, APersonShowsDepartmentJobAndTheWaysTheServerGives) {
  // Two rows come from the person record itself, department and job, and three from the ways in
  // the server's answer, which makes the five waited for. Sections follow the same split: section
  // 0 holds the record, section 1 the ways.
  auto detail = showDetail("p06");
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  ASSERT_TRUE(detail->backButton());
  ASSERT_TRUE(runUntil([&] { return rowsOf(*detail).size() == 5; })) << bodiesAt("/rxLite/personInfo.action").size();
  EXPECT_EQ(rowsOf(*detail), (std::vector<std::string>{"部门=移动开发部", "职位=移动开发组长", "手机=13800000006*",
                                                       "固定电话=010-8888 6601", "邮箱地址=zhangwei@lanhe.example.cn"}));
  // The masked value is still the one that is copied.
  EXPECT_TRUE(detail->tableViewShouldShowMenuForRowAtIndexPath({1, 0}));
  // Section 1 has rows 0 to 2 here, so row 9 is beyond its end. The menu question has to be
  // answered with no rather than by reading past the list of ways.
  EXPECT_FALSE(detail->tableViewShouldShowMenuForRowAtIndexPath({1, 9}));
  EXPECT_EQ(detail->tableViewCanPerformActionForRowAtIndexPath(JXPersonDetailViewController::MenuAction::Paste, {1, 0}),
            false);
  detail->tableViewPerformActionForRowAtIndexPath(JXPersonDetailViewController::MenuAction::Copy, {1, 0});
  EXPECT_EQ(platform::ui::Pasteboard::generalPasteboard().string(), "13800000006");
  detail->tableViewPerformActionForRowAtIndexPath(JXPersonDetailViewController::MenuAction::Copy, {0, 1});
  EXPECT_EQ(platform::ui::Pasteboard::generalPasteboard().string(), "移动开发组长");
  // The ways are stored for the next opening.
  auto stored = dao()->queryPersonDetailWithPersonId("p06");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->contact().size(), 3u);
  // Buttons by kind: a mobile has message and call, a landline call, an address mail.
  struct Case {
    int row;
    bool message, phone, email;
  } cases[] = {{0, true, true, false}, {1, false, true, false}, {2, false, false, true}};
  for (const auto& c : cases) {
    auto cell = cellAt(*detail, 1, c.row);
    EXPECT_EQ(!cell->messageButton()->isHidden(), c.message) << c.row;
    EXPECT_EQ(!cell->phoneButton()->isHidden(), c.phone) << c.row;
    EXPECT_EQ(!cell->emailButton()->isHidden(), c.email) << c.row;
  }
  platform::testing::saveSnapshot(window_, "person-detail");
  // One microblog user request, however often the screen reappears.
  ASSERT_TRUE(runUntil([&] { return userShows() == 1; }));
  // Covering the detail and uncovering it makes it appear a second time. The short run afterwards
  // gives a wrongly repeated request time to reach the server. The count is then checked on both
  // sides: what the server received, and what the screen says it sent.
  auto other = platform::ui::ViewController::init();
  nav_->pushViewControllerAnimated(other, false);
  nav_->popViewControllerAnimated(false);
  platform::testing::runFor(0.3);
  EXPECT_EQ(userShows(), 1u);
  EXPECT_EQ(detail->userRequests(), 1);
  nav_->popViewControllerAnimated(false);
  EXPECT_FALSE(nav_->isNavigationBarHidden()) << "the bar comes back";
}

TEST_F(PersonDetailTest, TheWaysHandTheirValuesToTheComposersAndTheDialler) {
  auto detail = showDetail("p06");
  ASSERT_TRUE(runUntil([&] { return rowsOf(*detail).size() == 5; }));
  detail->personDetailCellMessageButtonPressed(*cellAt(*detail, 1, 0));
  ASSERT_TRUE(composerShown(*detail));
  auto sms = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(detail->presentedViewController());
  ASSERT_TRUE(sms);
  EXPECT_EQ(sms->recipients(), std::vector<std::string>{"13800000006"});
  sms->simulateSend();
  // The text composer has to be fully gone before the mail button is pressed. composerShown() is
  // content with any presented controller, so without this wait it could return at once with the
  // old composer and the cast to the mail type would fail.
  ASSERT_TRUE(runUntil([&] { return !detail->presentedViewController() && !detail->isTransitioning(); }));
  detail->personDetailCellEmailButtonPressed(*cellAt(*detail, 1, 2));
  ASSERT_TRUE(composerShown(*detail));
  auto mail = std::dynamic_pointer_cast<platform::device::MailComposeViewController>(detail->presentedViewController());
  ASSERT_TRUE(mail);
  mail->simulateSend();
  ASSERT_TRUE(runUntil([&] { return !detail->presentedViewController() && !detail->isTransitioning(); }));
  // Collects the hand-offs in the order they were made and drops other kinds of intent, so the
  // comparison covers both the values and the sequence: text first, then mail.
  std::vector<std::string> urls;
  for (const auto& i : platform::testing::intents())
    if (i.kind == "sms" || i.kind == "mail") urls.push_back(i.url);
  EXPECT_EQ(urls, (std::vector<std::string>{"sms:13800000006", "mailto:zhangwei@lanhe.example.cn"}));
}

TEST_F(PersonDetailTest, TheMaskedRowShowsItsButtonsAndACallNoProgramTakesIsSaid) {
  // The button pictures have to be in the test's resources before the detail is opened, because
  // this test measures drawn pixels; without the images there would be no ink to find.
  for (const char* picture : {"user_btn_message@2x.png", "user_btn_call@2x.png", "user_btn_mail@2x.png"})
    writeResource(picture, detailProjectFile(std::string("app/resources/") + picture));
  auto detail = showDetail("p06");
  ASSERT_TRUE(runUntil([&] { return rowsOf(*detail).size() == 5; }));
  platform::ui::View::runLayoutPass();
  // The masked mobile row and the plain landline row: each visible button
  // shows its picture's grey ink where the user taps it.
  for (int row : {0, 1}) {
    // Taken from the table view and not through cellAt(), because the button positions and the
    // drawing only mean something on the cell that was laid out in the table. The table may hold
    // no cell for a row, hence the check before use.
    auto cell = std::dynamic_pointer_cast<QZPersonDetailCell>(detail->tableView()->cellForRowAtIndexPath({1, row}));
    ASSERT_TRUE(cell) << row;
    // Drawn at scale 1, so a point in the cell is a pixel in the picture. The button's bounds,
    // converted to the cell's coordinates below, can then serve directly as the pixel range to
    // scan.
    auto picture = platform::ui::snapshotView(cell, 1);
    ASSERT_TRUE(picture);
    for (const auto& button : {cell->messageButton(), cell->phoneButton()}) {
      // A landline takes no text message, so its message button is hidden and leaves nothing to
      // look for.
      if (button->isHidden()) continue;
      const auto f = button->convertRectToView(button->bounds(), cell.get());
      int ink = 0;
      for (int y = static_cast<int>(f.minY()); y < static_cast<int>(f.maxY()); ++y)
        for (int x = static_cast<int>(f.minX()); x < static_cast<int>(f.maxX()); ++x) {
          uint8_t c[4];
          picture->rgbaAt(x, y, c);
          // A pixel counts as ink when its red is below 200 and its blue below 220. A grey of 150,
          // 150, 150 counts; white at 255, 255, 255 does not. More than 20 such pixels are asked
          // for, so a few stray dark ones are not taken for the picture.
          if (c[0] < 200 && c[2] < 220) ++ink;
        }
      EXPECT_GT(ink, 20) << "row " << row << (button == cell->messageButton() ? " message" : " phone");
    }
  }
  // On a desktop the call goes to the program that takes "tel" links; this
  // one has none, so the user hears that the device cannot call.
  platform::device::setDesktopHandOff(true);
  detail->personDetailCellPhoneButtonPressed(*cellAt(*detail, 1, 0));
  // The outcome is kept in a variable and judged only after the desktop switch has been turned off
  // again. An ASSERT around the wait would leave the function on failure with the switch still on,
  // and later tests in the process would run with it.
  const bool said = runUntil([] {
    for (const auto& a : platform::ui::AlertView::visibleAlerts())
      if (a->message() == "您的设备不支持打电话") return true;
    return false;
  }, 10);
  platform::device::setDesktopHandOff(false);
  EXPECT_TRUE(said);
  for (const auto& a : platform::ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndexAnimated(0, false);
}

TEST_F(PersonDetailTest, TheFavouriteIsStoredOnlyAfterTheServersYes) {
  auto detail = showDetail("p07");  // 李娜, a favourite
  ASSERT_TRUE(runUntil([&] { return rowsOf(*detail).size() >= 3; }));
  ASSERT_TRUE(detail->person()->hasFavor());
  using Response = platform::testing::FakeServer::Response;
  // The cases share one screen and build on each other, so their order counts. p07 starts as a
  // favourite; three failed attempts to take that back leave it true, the first accepted answer
  // makes it false, the second makes it true again. An empty answer stands for the accepting
  // envelope that the loop fills in.
  struct Case {
    const char* name;
    std::optional<Response> answer;
    bool favourAfter;
    std::string text;
  } cases[] = {
      {"refused", platform::testing::FakeServer::json({{"success", false}, {"error", "x"}, {"errorCode", 1}, {"data", nullptr}}),
       true, "取消收藏失败"},
      {"cut body", platform::testing::FakeServer::text(R"({"success":tr)", 200, "application/json"), true, "取消收藏失败"},
      {"wrong type", platform::testing::FakeServer::json({{"success", Value::array()}, {"error", ""}, {"errorCode", 0}, {"data", 1}}),
       true, "取消收藏失败"},
      {"accepted", std::nullopt, false, "取消收藏成功"},
      {"accepted again", std::nullopt, true, "收藏成功"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerWith("/rxLite/favorite.action",
               c.answer ? *c.answer
                        : platform::testing::FakeServer::json(
                              {{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", Value::object()}}));
    // Read before the tap because the handler flips the star within the call, before any answer.
    // In the "refused" case the value goes from true to false here and is back at true once the
    // failure text shows.
    const bool before = detail->person()->hasFavor();
    detail->personDetailHeaderViewFavoritedButtonPressed(*detail->headerView());
    EXPECT_NE(detail->person()->hasFavor(), before) << "the star flips at once";
    EXPECT_EQ(detail->hud()->labelText(), "请稍候...");
    // The waiting text doubles as the busy sign: as soon as the label says something else, the
    // answer has been dealt with and the star, the message and the store can be compared.
    ASSERT_TRUE(runUntil([&] { return detail->hud()->labelText() != "请稍候..."; }));
    EXPECT_EQ(detail->hud()->labelText(), c.text);
    EXPECT_EQ(detail->person()->hasFavor(), c.favourAfter);
    EXPECT_EQ(dao()->queryPersonWithPersonId("p07")->hasFavor(), c.favourAfter) << "the store follows the server";
  }
  // Favouring again sends 0, taking it back 1.
  const auto bodies = bodiesAt("/rxLite/favorite.action");
  // Five taps, five bodies: the failed attempts reached the server as well. Body 0 is the refused
  // attempt to take the favourite back, body 4 the final favouring, so both flag values are
  // covered.
  ASSERT_EQ(bodies.size(), 5u);
  EXPECT_EQ(bodies[0]["flag"], "1");
  EXPECT_EQ(bodies[4]["flag"], "0");
  EXPECT_EQ(bodies[4]["id"], "p07");
}

TEST_F(PersonDetailTest, APersonMissingFromTheStoreCannotBeFavoured) {
  // A reference, so the new person lands in data_ itself, from which the replacement IM server
  // below is built. The store is not touched, which is the point: the server knows p99 and the
  // store does not.
  Value& persons = data_["persons"];
  persons.push_back({{"id", "p99"}, {"name", "新同事"}, {"orgId", "o22"}, {"department", "移动开发部"},
                     {"jobTitle", "实习生"}, {"status", 3}, {"defaultPhone", "13800000099"}, {"photoUrl", ""}});
  im_->stop();
  im_ = std::make_unique<platform::testing::FakeImServer>(data_);
  ASSERT_TRUE(im_->start());
  // The replacement server may listen at a different address from the one it replaces, so the
  // client's setting is pointed at it before the detail is opened.
  PUXSetting::sharedSetting()->setUrl(im_->baseURL() + "/");
  auto detail = showDetail("p99");
  // Department, job and a single way from the default phone make three rows.
  ASSERT_TRUE(runUntil([&] { return rowsOf(*detail).size() == 3; }));
  EXPECT_EQ(rowsOf(*detail)[2], "手机=13800000099") << "one way: no mask";
  detail->personDetailHeaderViewFavoritedButtonPressed(*detail->headerView());
  ASSERT_TRUE(runUntil([&] { return detail->hud()->labelText() != "请稍候..."; }));
  EXPECT_EQ(detail->hud()->labelText(), "未与该用户信息交流，无法收藏！");
  EXPECT_FALSE(detail->person()->hasFavor());
}

TEST_F(PersonDetailTest, PersonAnswersOfWrongShapesKeepWhatIsShown) {
  using Response = platform::testing::FakeServer::Response;
  // Wraps a payload in an otherwise successful answer, so that in the cases using it nothing but
  // the data can be the reason for turning it down.
  auto envelope = [](const Value& data) {
    return platform::testing::FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
  };
  struct Case {
    const char* name;
    Response answer;
  } cases[] = {
      {"refused", platform::testing::FakeServer::json({{"success", false}, {"error", "x"}, {"errorCode", 1}, {"data", nullptr}})},
      {"data a list", envelope(Value::array())},
      {"someone else", envelope({{"id", "p02"}, {"name", "陈建国"}})},
      {"no id", envelope({{"name", "无名"}})},
      {"cut", platform::testing::FakeServer::text(R"({"success":true,"data":{"id":"p0)", 200, "application/json")},
      {"wrong field types",
       envelope({{"id", "p06"}, {"name", 5}, {"department", Value::array()}, {"contact", Value::array({1, "x", nullptr})}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerWith("/rxLite/personInfo.action", c.answer);
    auto detail = showDetail("p06");
    // A fixed run instead of a wait, because a rejected answer changes nothing on screen that
    // could be waited for.
    platform::testing::runFor(0.3);
    auto rows = rowsOf(*detail);
    ASSERT_GE(rows.size(), 2u);
    // This answer carries the right id, p06, so it is taken as the person's record even though its
    // fields have the wrong types. The department, sent as a list, reads as empty text, giving
    // "部门=". The other answers fail earlier and leave the department and name from the store in
    // place.
    if (std::string(c.name) == "wrong field types") {
      // Read with the defaults: the record is the person's own.
      EXPECT_EQ(rows[0], "部门=");
    } else {
      EXPECT_EQ(rows[0], "部门=移动开发部");
      EXPECT_EQ(detail->person()->personName(), "张伟");
    }
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(PersonDetailTest, OpenedFromTheMicroblogSideItFindsThePersonByOpenId) {
  show(platform::ui::ViewController::init());
  // Only the microblog user id is known at this point. The user request yields the open id,
  // "open-p06" here, the cloud server turns that into a person, and the ways then fill the rows up
  // to five.
  auto detail = JXPersonDetailViewController::initWithUserId("p06");
  nav_->pushViewControllerAnimated(detail, false);
  // The person is tested before the rows are built, as it can be absent until the chain has
  // finished. On failure the message shows how far it got: user requests sent, user present, open
  // id, and requests seen by the cloud server.
  ASSERT_TRUE(runUntil([&] { return detail->person() && rowsOf(*detail).size() == 5; }, 10))
      << userShows() << " user " << (detail->user() != nullptr) << " open " << detail->openId() << " " << cloud_->server().requestCount();
  EXPECT_EQ(detail->openId(), "open-p06");
  EXPECT_EQ(detail->person()->personName(), "张伟");
  EXPECT_EQ(detail->headerView()->nameLabel()->text(), "张伟");
  EXPECT_EQ(userShows(), 1u);
  nav_->popViewControllerAnimated(false);

  // A user nobody knows: empty rows, the message button says it failed, the star does nothing.
  auto unknown = JXPersonDetailViewController::initWithUserId("nobody");
  nav_->pushViewControllerAnimated(unknown, false);
  platform::testing::runFor(0.5);
  EXPECT_EQ(rowsOf(*unknown), (std::vector<std::string>{"部门=", "职位="}));
  unknown->personDetailHeaderViewFavoritedButtonPressed(*unknown->headerView());
  // No progress view was created, which shows that the tap stopped before any favourite request
  // began; there is no person to send.
  EXPECT_FALSE(unknown->hud());
  unknown->personDetailHeaderViewSendMessageButtonPressed(*unknown->headerView());
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  // Title and message are joined so that one comparison covers both and a failure prints the pair.
  EXPECT_EQ(alerts[0]->title() + "|" + alerts[0]->message(), "失败|获取个人信息失败");
}

TEST_F(PersonDetailTest, OneselfHasNoButtonsAndSendMessageOpensTheChat) {
  // p01 is the user SetUp signs in, so this is the user's own card.
  auto me = showDetail("p01");
  EXPECT_TRUE(me->headerView()->sendMessageButton()->isHidden());
  EXPECT_TRUE(me->headerView()->favoritedButton()->isHidden());
  nav_->popViewControllerAnimated(false);
  auto other = showDetail("p06");
  EXPECT_FALSE(other->headerView()->sendMessageButton()->isHidden());
  other->personDetailHeaderViewSendMessageButtonPressed(*other->headerView());
  ASSERT_TRUE(runUntil([&] { return !nav_->isTransitioning(); }));
  EXPECT_TRUE(std::dynamic_pointer_cast<JXChatViewController>(nav_->topViewController()));
}

TEST_F(PersonDetailTest, APublicAccountSubscribesOnlyWhenItMayBeLeft) {
  // The accounts of the data set, stored as the public-account list would.
  for (const Value& a : data_["publicAccounts"]) {
    // The public-account bit is added to the status with OR, which keeps the bits the data set
    // gave. Both subscription fields are set explicitly from the same entry, and reading the
    // record back proves that they survive the store before the screen relies on them.
    auto account = PersonSimpleDataModel::initWithDictionary(a);
    account->setStatus(account->status() | PersonSimpleDataModel::kPublicAccountBit);
    account->setSubscribe(a["subscribe"].get<std::string>());
    account->setCanUnsubscribe(a["canUnsubscribe"].get<std::string>());
    ASSERT_TRUE(dao()->insertPublicPersonSimple(account));
    // Checks for a record first, because the next line dereferences the result of the same query.
    ASSERT_TRUE(dao()->queryPublicPersonSimple(account->personId()));
    ASSERT_EQ(dao()->queryPublicPersonSimple(account->personId())->canUnsubscribe(), account->canUnsubscribe());
  }
  struct Case {
    const char* id;
    bool buttonShown;
  } cases[] = {{"JX-news", true}, {"JX-hr", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto detail = showDetail(c.id, true);
    EXPECT_EQ(detail->title(), "详情");
    // The public form of the detail keeps the navigation bar, while a person's detail hides it and
    // brings its own back button.
    EXPECT_FALSE(nav_->isNavigationBarHidden());
    EXPECT_EQ(rowsOf(*detail), std::vector<std::string>{"查看消息="});
    EXPECT_EQ(!detail->favButton()->isHidden(), c.buttonShown);
    nav_->popViewControllerAnimated(false);
  }
  auto detail = showDetail("JX-news", true);
  ASSERT_TRUE(detail->isfav());
  EXPECT_EQ(detail->favButton()->titleForState(platform::ui::kControlStateNormal), "取消关注");
  // Counts the "loadData" notifications, one for each accepted change: leaving and subscribing
  // again make 2. The counter's address serves as the observer, and the block refers to the local
  // variable, so it has to be removed before the function returns.
  int loads = 0;
  platform::NotificationCenter::defaultCenter().addObserver(&loads, "loadData", {}, [&](const auto&) { ++loads; });
  // addfav() works as a toggle despite its name: called while isfav() is true it ends the
  // subscription, called again it subscribes.
  detail->addfav();
  ASSERT_TRUE(runUntil([&] { return detail->hud()->labelText() != "请稍候"; }));
  EXPECT_FALSE(detail->isfav());
  EXPECT_EQ(detail->favButton()->titleForState(platform::ui::kControlStateNormal), "立即关注");
  detail->addfav();
  ASSERT_TRUE(runUntil([&] { return detail->isfav(); }));
  EXPECT_EQ(detail->hud()->labelText(), "关注成功");
  EXPECT_EQ(loads, 2);
  platform::NotificationCenter::defaultCenter().removeObserver(&loads);
  platform::testing::saveSnapshot(window_, "public-account-detail");
  // "查看消息" opens the account's history.
  detail->tableViewDidSelectRowAtIndexPath(*detail->tableView(), {0, 0});
  ASSERT_TRUE(runUntil([&] { return !nav_->isTransitioning(); }));
  auto chat = std::dynamic_pointer_cast<JXChatViewController>(nav_->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_TRUE(chat->isHistory());
}

TEST_F(PersonDetailTest, OpenIdAnswersThatSayNoOrCannotBeReadLeaveTheScreenAsItWas) {
  using platform::testing::FakeServer;
  // Four ways to fail: a plain refusal, a body cut in the middle, a list where a record belongs,
  // and a record whose id is a number and whose name is a list.
  const FakeServer::Response cases[] = {
      FakeServer::json({{"success", false}, {"error", "人员不存在"}, {"errorCode", 1}, {"data", nullptr}}),
      FakeServer::text(R"({"success":true,"data":{"id":"p0)", 200, "application/json"),
      FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", Value::array({1, 2})}}),
      FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"id", 6}, {"name", Value::array()}}}}),
  };
  show(platform::ui::ViewController::init());
  for (const auto& answer : cases) {
    // The route's answer is set before the screen opens, since the screen asks by itself. The
    // handler takes its own copy of the answer and so does not depend on the loop variable.
    cloud_->server().on("POST", "/openaccess/user/getPersonByEidAndOpenIdForMobile",
                        [answer](const FakeServer::Request&) { return answer; });
    const size_t before = cloud_->server().requestCount();
    auto detail = JXPersonDetailViewController::initWithUserId("p06");
    nav_->pushViewControllerAnimated(detail, false);
    // Waits for a cloud request newer than the count taken before opening, so an earlier round's
    // request cannot satisfy it. The open id must also be known, which shows that the microblog
    // step worked. The run after it leaves time for the answer to be handled.
    ASSERT_TRUE(runUntil([&] { return cloud_->server().requestCount() > before && !detail->openId().empty(); }, 10));
    platform::testing::runFor(0.3);
    EXPECT_EQ(rowsOf(*detail), (std::vector<std::string>{"部门=", "职位="}));
    // Either outcome is accepted: no person at all, or one with an empty id.
    EXPECT_TRUE(!detail->person() || detail->person()->personId().empty());
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(PersonDetailTest, SubscribeAnswersThatSayNoOrCannotBeReadKeepTheAccountAsItWas) {
  for (const Value& a : data_["publicAccounts"]) {
    if (a["id"] != "JX-news") continue;
    auto account = PersonSimpleDataModel::initWithDictionary(a);
    account->setStatus(account->status() | PersonSimpleDataModel::kPublicAccountBit);
    account->setSubscribe(a["subscribe"].get<std::string>());
    account->setCanUnsubscribe(a["canUnsubscribe"].get<std::string>());
    ASSERT_TRUE(dao()->insertPublicPersonSimple(account));
  }
  auto detail = showDetail("JX-news", true);
  ASSERT_TRUE(detail->isfav());
  using platform::testing::FakeServer;
  // Beside the refusal and the cut body there are a success flag sent as text and a 503 without
  // JSON, so the HTTP status and the body are both covered.
  const FakeServer::Response cases[] = {
      FakeServer::json({{"success", false}, {"error", "x"}, {"errorCode", 1}, {"data", nullptr}}),
      FakeServer::text(R"({"success":tr)", 200, "application/json"),
      FakeServer::json({{"success", "yes"}, {"error", 3}, {"data", Value::array()}}),
      FakeServer::text("busy", 503, "text/plain"),
  };
  for (const auto& answer : cases) {
    answerWith(AppsClient::kAttentionPath, answer);
    detail->addfav();
    ASSERT_TRUE(runUntil([&] { return detail->hud()->labelText() == "失败"; }));
    EXPECT_TRUE(detail->isfav());
    EXPECT_EQ(detail->favButton()->titleForState(platform::ui::kControlStateNormal), "取消关注");
    EXPECT_EQ(dao()->queryPublicPersonSimple("JX-news")->subscribe(), "1");
    // Cleared because all rounds end in the same text. Left at "失败", the label would end the next
    // round's wait immediately, before its own answer had been handled.
    detail->hud()->setLabelText("");
  }
}

// The run a user makes: the contacts tab's 组织架构 down to 张伟, the star,
// a text and a mail, back to the tree, then the chooser as the person
// picker's own-department row opens it.
TEST_F(PersonDetailTest, FromTheContactsTabToZhangWeiAndOnToTheChooser) {
  auto page = JXContactContentViewController::init();
  show(page);
  ASSERT_TRUE(runUntil([&] { return page->dataLoads() > 0; }));
  // Row 0 of the first section: "组织架构".
  page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {0, 0});
  // Declared outside the waiting block so that the block can leave the controller it found here.
  // The tree counts as ready when it has data, no request is running and the push has ended.
  std::shared_ptr<JXOrganizationViewController> tree;
  ASSERT_TRUE(runUntil([&] {
    tree = std::dynamic_pointer_cast<JXOrganizationViewController>(nav_->topViewController());
    return tree && tree->orgTreeData() && !tree->isRequesting() && !nav_->isTransitioning();
  }, 10));
  // The same tree controller moves down a level with each selection, so it has to settle before
  // the next name is looked up; the row belongs to the level just loaded.
  for (const char* name : {"研发中心", "移动开发部"}) {
    selectRow(*tree, rowNamed(*tree, name));
    ASSERT_TRUE(settled(*tree)) << name;
  }
  selectRow(*tree, rowNamed(*tree, "张伟"));
  std::shared_ptr<JXPersonDetailViewController> detail;
  ASSERT_TRUE(runUntil([&] {
    detail = std::dynamic_pointer_cast<JXPersonDetailViewController>(nav_->topViewController());
    return detail && !nav_->isTransitioning() && rowsOf(*detail).size() == 5;
  }, 10));
  EXPECT_EQ(rowsOf(*detail)[0], "部门=移动开发部");

  // The starting state is read instead of assumed, and the expected text and values are derived
  // from it. If it was a favourite, "取消收藏成功" and false are expected, otherwise "收藏成功" and true.
  const bool favoured = detail->person()->hasFavor();
  detail->personDetailHeaderViewFavoritedButtonPressed(*detail->headerView());
  ASSERT_TRUE(runUntil([&] { return detail->hud()->labelText() != "请稍候..."; }));
  EXPECT_EQ(detail->hud()->labelText(), favoured ? "取消收藏成功" : "收藏成功");
  EXPECT_EQ(detail->person()->hasFavor(), !favoured);
  EXPECT_EQ(dao()->queryPersonWithPersonId("p06")->hasFavor(), !favoured);

  detail->personDetailCellMessageButtonPressed(*cellAt(*detail, 1, 0));
  ASSERT_TRUE(composerShown(*detail));
  std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(detail->presentedViewController())->simulateSend();
  ASSERT_TRUE(runUntil([&] { return !detail->presentedViewController() && !detail->isTransitioning(); }));
  detail->personDetailCellEmailButtonPressed(*cellAt(*detail, 1, 2));
  ASSERT_TRUE(composerShown(*detail));
  std::dynamic_pointer_cast<platform::device::MailComposeViewController>(detail->presentedViewController())->simulateSend();
  ASSERT_TRUE(runUntil([&] { return !detail->presentedViewController() && !detail->isTransitioning(); }));
  std::vector<std::string> urls;
  for (const auto& i : platform::testing::intents())
    if (i.kind == "sms" || i.kind == "mail") urls.push_back(i.url);
  EXPECT_EQ(urls, (std::vector<std::string>{"sms:13800000006", "mailto:zhangwei@lanhe.example.cn"}));

  // Goes back by firing the button's touch event rather than by popping the controller, so the
  // button's connection is tested too.
  detail->backButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return nav_->topViewController() == tree && !nav_->isTransitioning(); }));
  EXPECT_EQ(tree->title(), "移动开发部");

  // The own department first; back there closes the chooser.
  auto user = PUXConfig::sharedConfig()->user();
  // The user's department is set to o22, the same id the chooser is opened with as the current
  // user's own, so the two agree.
  user->setOrgId("o22");
  auto strip = JXSelectPersonsView::initWithFrame({0, 0, 320, 44});
  auto chooser = QZChooseOrganizationViewController::initWithOrgIdIsForCurrentUser("o22", true);
  chooser->blockCurrentUser = true;
  chooser->setSelectedPersonsView(strip);
  chooser->setHidesBottomBarWhenPushed(true);
  nav_->pushViewControllerAnimated(chooser, false);
  ASSERT_TRUE(runUntil([&] { return chooser->orgTreeData() && !chooser->isRequesting(); }, 10));
  EXPECT_EQ(chooser->title(), "移动开发部");
  EXPECT_EQ(chooser->tableViewNumberOfRowsInSection(*chooser->tableView(), 0), 4) << "the user is not offered";
  chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableView(), {0, 0});
  EXPECT_EQ(strip->persons().size(), 1u);
  chooser->back();
  ASSERT_TRUE(runUntil([&] { return nav_->topViewController() == tree && !nav_->isTransitioning(); }));
}

}  // namespace

namespace {

// 张伟, a favourite, taken out of the favourites on the card the contacts'
// search opens (the stored record): the card the organisation tree opens
// shows the empty star (the server's answer about him says so too), the
// favourites leave him out, and a tap there favours him again.
TEST_F(PersonDetailTest, AFavouriteTakenBackOnOneCardIsTakenBackOnEveryCard) {
  auto search = showDetail("p06");
  ASSERT_TRUE(runUntil([&] { return rowsOf(*search).size() >= 3; }));
  ASSERT_TRUE(search->person()->hasFavor());
  search->personDetailHeaderViewFavoritedButtonPressed(*search->headerView());
  ASSERT_TRUE(runUntil([&] { return search->hud()->labelText() != "请稍候..."; }));
  ASSERT_EQ(search->hud()->labelText(), "取消收藏成功");

  auto tree = openTree();
  for (const char* name : {"研发中心", "移动开发部"}) {
    selectRow(*tree, rowNamed(*tree, name));
    ASSERT_TRUE(settled(*tree)) << name;
  }
  selectRow(*tree, rowNamed(*tree, "张伟"));
  std::shared_ptr<JXPersonDetailViewController> card;
  ASSERT_TRUE(runUntil([&] {
    card = std::dynamic_pointer_cast<JXPersonDetailViewController>(nav_->topViewController());
    // The new card must differ from the first one, which is of the same type; without that
    // comparison the wait could be satisfied by the card already used.
    return card && card != search && !nav_->isTransitioning() && rowsOf(*card).size() >= 3;
  }, 10));
  EXPECT_FALSE(card->person()->hasFavor()) << "the tree's card shows the star the search's card left";
  // Queries the store afresh on each call, so listed() can be asked before and after the tap and
  // reports the state at that moment.
  auto favourites = [&] {
    std::vector<std::string> ids;
    for (const auto& p : dao()->queryFavPersons()) ids.push_back(p->personId());
    return ids;
  };
  auto listed = [&] {
    const auto ids = favourites();
    return std::count(ids.begin(), ids.end(), "p06") > 0;
  };
  EXPECT_FALSE(listed());
  // One tap there favours him again, on the server and in the lists.
  card->personDetailHeaderViewFavoritedButtonPressed(*card->headerView());
  ASSERT_TRUE(runUntil([&] { return card->hud()->labelText() != "请稍候..."; }));
  EXPECT_EQ(card->hud()->labelText(), "收藏成功");
  EXPECT_TRUE(listed());
  const auto bodies = bodiesAt("/rxLite/favorite.action");
  // Two taps on two cards, two requests: the first card sends "1" to take the favourite back, the
  // second sends "0" to set it. A stale star on the second card would have sent "1" again.
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0]["flag"], "1");
  EXPECT_EQ(bodies[1]["flag"], "0");
}

}  // namespace
