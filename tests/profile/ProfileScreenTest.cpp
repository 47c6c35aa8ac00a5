// The profile screen: the start tab by opener, the own profile, following,
// the message button, the failure banners on the previous screen, leaving
// while the record loads, and the way from a profile to a follower's
// person detail without a long main-loop turn.
#include "ProfileFixture.h"

#include "auth/NetworkUserController.h"
#include "auth/ProfileViewController.h"
#include "contacts/JXPersonDetailViewController.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;

class ProfileScreenTest : public ProfileTest {
 protected:
  // A plain screen under the profile, where its banners go.
  std::shared_ptr<ProfileViewController> open(const std::shared_ptr<ProfileViewController>& profile) {
    show(platform::ui::ViewController::init());
    push(profile);
    return profile;
  }
  // Carries nothing but the id. The missing screen name lets settled() tell this stub from the
  // record that the server sends.
  static std::shared_ptr<QZUser> userWithId(const std::string& id) {
    auto u = QZUser::init();
    u->userId = id;
    return u;
  }
  // The record arrived and the friendship check and topic count ended.
  static bool settled(const std::shared_ptr<ProfileViewController>& p) {
    // The user may be null while the record loads, so that is tested first. The name shows that
    // the record came, and the stopped indicator that the follow-up requests have ended too.
    return runUntil([&] { return p->user() && p->user()->screenName && !p->indicator()->isAnimating(); }, 5);
  }
  size_t serverRequests(const std::string& suffix) const {
    // Asks the server itself with the full path, base path and company id included, so routes
    // outside the profile set can be counted as well.
    return microblog_->server().requestCount(std::string(platform::testing::FakeMicroblogServer::kBasePath) + "/" + eid_ +
                                             "/" + suffix);
  }
};

TEST_F(ProfileScreenTest, TheStartTabFollowsTheOpenerAndTheOwnProfileHasNoButtons) {
  struct Case {
    // A function instead of a finished controller, so each profile is created in its own turn of
    // the loop and not when the table is built.
    std::function<std::shared_ptr<ProfileViewController>()> make;
    int tab;
  } cases[] = {
      {[] { return ProfileViewController::initWithUserId(kMe); }, 0},
      {[] { return ProfileViewController::initWithUser(userWithId(kMe)); }, 2},
      {[] { return ProfileViewController::initWithUserName(std::string("林晓明")); }, 2},
  };
  for (const auto& c : cases) {
    // The totals carry over from case to case, so they are compared with the values before
    // opening.
    const size_t exists = serverRequests("friendships/exists.json");
    const size_t topics = serverRequests("users/followed_topic_num.json");
    auto p = open(c.make());
    EXPECT_EQ(p->segmentIndex(), c.tab);
    EXPECT_TRUE(p->tabItems()[static_cast<size_t>(c.tab)]->selected());
    ASSERT_TRUE(settled(p));
    EXPECT_EQ(p->title(), "个人主页");
    EXPECT_TRUE(p->ownInfo());
    EXPECT_TRUE(p->friendButton()->isHidden());
    EXPECT_TRUE(p->dmButton()->isHidden());
    // The own profile must not ask whether the user follows himself, yet the topic count is still
    // fetched, exactly once more than before.
    EXPECT_EQ(serverRequests("friendships/exists.json"), exists);
    EXPECT_EQ(serverRequests("users/followed_topic_num.json"), topics + 1);
    EXPECT_EQ(p->nameLabel()->text(), "林晓明");
    // The start page was asked to load once the topic count came.
    if (c.tab == 0) EXPECT_NE(p->friendController()->currentPage(), -1);
  }
  // The screen left by the last case, which was opened by name and therefore stands on tab 2.
  auto p = top<ProfileViewController>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->tabItems()[0]->value(), "3");  // the seeded follows: the next three persons
  // The label joins name and count, as in "name(3)"; the fourth tab below shows its name alone.
  EXPECT_EQ(p->currentTabItemInfoLabel()->text(), p->tabItems()[2]->name() + "(" + p->tabItems()[2]->value() + ")");
  p->clickedMenuAtIndexLoad(3, false);
  EXPECT_EQ(p->currentTabItemInfoLabel()->text(), p->tabItems()[3]->name());
  // Exactly one fourth page: the contact card inside the company, else the topics.
  EXPECT_NE(p->detailController() != nullptr, p->trendsController() != nullptr);
  EXPECT_EQ(p->pageAtIndex(3) != nullptr, true);
  p->clickedMenuAtIndexLoad(0, true);
  // The outcome is not checked; the wait only gives the snapshot a filled list.
  runUntil([&] { return !p->friendController()->contacts().empty(); }, 5);
  platform::testing::saveSnapshot(window_, "own_profile");
}

TEST_F(ProfileScreenTest, FollowingFlipsTheTitleAndTakesTheReturnedCountsAFailureKeepsThem) {
  auto p = open(ProfileViewController::initWithUserId("p09"));
  ASSERT_TRUE(settled(p));
  EXPECT_FALSE(p->ownInfo());
  EXPECT_FALSE(p->friendButton()->isHidden());
  EXPECT_FALSE(p->following());
  EXPECT_EQ(p->friendButton()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("加关注"));
  // Taken from the screen before following, so the test does not depend on the number in the demo
  // data.
  const std::string followers = p->tabItems()[1]->value();

  p->friendButtonPress();
  // The button is blocked while the request is open, which keeps a second tap from sending another
  // one. That it is enabled again marks the answer in the checks below.
  EXPECT_FALSE(p->friendButton()->isEnabled());
  ASSERT_TRUE(runUntil([&] { return p->friendButton()->isEnabled(); }, 5));
  EXPECT_TRUE(p->following());
  EXPECT_EQ(p->friendButton()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("取消关注"));
  // If the tab showed 4 before, it must show 5 now.
  EXPECT_EQ(p->tabItems()[1]->value(), std::to_string(std::stoi(followers) + 1));
  // The server's own list is checked too, so a title that merely flipped on the screen would not
  // pass.
  EXPECT_EQ(followsOf(kMe).back(), "p09");

  profileRoutes_->overrideAnswer("friendships/destroy.json", "{\"message\":\"busy\"}", 500);
  p->friendButtonPress();
  ASSERT_TRUE(runUntil([&] { return p->friendButton()->isEnabled(); }, 5));
  // The failed unfollow must leave everything as the successful follow had set it, including the
  // count raised by one.
  EXPECT_TRUE(p->following());
  EXPECT_EQ(p->friendButton()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("取消关注"));
  EXPECT_EQ(p->tabItems()[1]->value(), std::to_string(std::stoi(followers) + 1));
  EXPECT_FALSE(p->indicator()->isAnimating());
}

TEST_F(ProfileScreenTest, AFollowAnswerThatIsNoUserKeepsTheButtonAndTheCounts) {
  auto p = open(ProfileViewController::initWithUserId("p09"));
  ASSERT_TRUE(settled(p));
  const std::string followers = p->tabItems()[1]->value();
  // A success status with a body of the wrong kind, without the user's id or cut short.
  for (const char* body : {"[]", "{}", R"({"id":["p09"]})", R"({"id":"p09","screen_na)", "\"p09\"", "null"}) {
    profileRoutes_->overrideAnswer("friendships/create.json", body, 200);
    p->friendButtonPress();
    ASSERT_TRUE(runUntil([&] { return p->friendButton()->isEnabled(); }, 5)) << body;
    EXPECT_FALSE(p->following()) << body;
    EXPECT_EQ(p->friendButton()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("加关注")) << body;
    // Compared with the value from before the loop, so a small change by one of the bodies would
    // show up in the later rounds as well.
    EXPECT_EQ(p->tabItems()[1]->value(), followers) << body;
  }
}

TEST_F(ProfileScreenTest, TheMessageButtonOpensTheThreadWithBothUsers) {
  auto me = userWithId(kMe);
  me->screenName = "林晓明";
  // The thread needs the signed-in user as its first participant, so a current user with id and
  // name is set before the profile opens.
  QZManagerContext::globalManagerContext().userManager().setCurrentUser(me);
  auto p = open(ProfileViewController::initWithUserId("p06"));
  ASSERT_TRUE(settled(p));
  EXPECT_EQ(p->dmButton()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("发短邮"));
  p->dmButtonPress();
  // A short turn of the run loop lets the pushed thread become the top screen.
  runFor(0.05);
  auto thread = top<QZDMConversationViewController>();
  ASSERT_TRUE(thread);
  ASSERT_EQ(thread->participants().size(), 2u);
  // The order is fixed: the signed-in user first, the owner of the profile second.
  EXPECT_EQ(thread->participants()[0]->userId, std::optional<std::string>(kMe));
  EXPECT_EQ(thread->participants()[1]->userId, std::optional<std::string>("p06"));
}

TEST_F(ProfileScreenTest, ARecordThatDoesNotComeShowsItsBannerOnThePreviousScreenAndCloses) {
  struct Case {
    const char* body;
    // Used only together with a body; without one no override is made, and the fake answers the
    // unknown name by itself.
    int status;
    // The status does not decide: a 400 and a 200 can both mean that the user does not exist. That
    // text is for readable bodies with no message or with the known phrase, the general error for
    // the others.
    const char* banner;
  } cases[] = {
      {nullptr, 0, "该用户不存在"},                                                // the fake's unknown user
      {"{\"message\":\"xx user id or screen_name not found xx\"}", 400, "该用户不存在"},
      {"{}", 200, "该用户不存在"},                                                 // no message
      {"{\"id\":[],\"screen_name\":7}", 200, "该用户不存在"},                      // wrong types
      {"[1,2,3]", 200, "该用户不存在"},
      {"{\"message\":\"busy\"}", 500, "获取数据错误"},
      {"{\"message\":42}", 500, "获取数据错误"},
      {"<html>oops</html>", 200, "获取数据错误"},                                  // not JSON
      {"{\"id\":\"p05\",\"screen_na", 200, "获取数据错误"},                         // cut
  };
  bool first = true;
  for (const auto& c : cases) {
    // An override would last into the next case, so the old one is removed first.
    profileRoutes_->clearOverrides();
    if (c.body) profileRoutes_->overrideAnswer("users/show.json", c.body, c.status);
    auto under = show(platform::ui::ViewController::init());
    auto p = push(ProfileViewController::initWithUserName(std::string("无此人")));
    // The profile closes itself once the record has failed, so the test waits for the screen
    // beneath to be on top again.
    ASSERT_TRUE(runUntil([&] { return nav_->topViewController() == under; }, 5)) << (c.body ? c.body : "unknown");
    EXPECT_EQ(bannerText(), c.banner) << (c.body ? c.body : "unknown");
    if (first) {  // shown in the previous screen's view
      auto banner = QZNotificationView::defaultMessageNotificationView();
      // The banner has to hang in the screen that remains; in the profile's own view it would
      // vanish together with the profile.
      EXPECT_TRUE(banner->isDescendantOfView(under->view().get()));
      first = false;
    }
    // Emptied so that the next case cannot pass on this banner.
    QZNotificationView::defaultMessageNotificationView()->setMessage("");
  }
  // With no response at all, nothing says that the user is unknown, so the general error is used.
  EXPECT_EQ(ProfileViewController::failureMessageForResponse(nullptr), "获取数据错误");
}

TEST_F(ProfileScreenTest, LeavingWhileTheRecordLoadsCancelsItWithoutABanner) {
  profileRoutes_->setDelay("users/show.json", 1.0);
  auto under = show(platform::ui::ViewController::init());
  auto p = push(ProfileViewController::initWithUserName(std::string("刘洋")));
  // Going back before the request has reached the server would not test the cancelling of a
  // running one.
  ASSERT_TRUE(runUntil([&] { return requests("users/show.json") > 0; }, 3));
  nav_->goBack();
  // Longer than the delay of one second, so an answer that still got through would have shown its
  // banner by now.
  runFor(1.5);
  EXPECT_EQ(nav_->topViewController(), under);
  EXPECT_EQ(bannerText(), "");
  // The test's pointer keeps the profile alive after leaving, so this can check that no late
  // record was stored in it.
  EXPECT_FALSE(p->user());
}

TEST_F(ProfileScreenTest, FromTheOwnProfileToAFollowerWithoutALongTurn) {
  // Two people follow the user, which gives the fans list the two entries it is waited for below.
  setFollows("p04", {kMe});
  setFollows("p07", {kMe});
  // Started before the profile is created, so building the screen and loading the record are
  // measured too.
  module_entry::MainLoopWatch watch;
  auto p = show(ProfileViewController::initWithUserId(kMe));
  ASSERT_TRUE(settled(p));
  p->itemTapped(1);
  auto fans = p->fanController();
  ASSERT_TRUE(runUntil([&] { return fans->contacts().size() >= 2 && !fans->isRequesting(); }, 5));
  // Asked before the snapshot is saved, so the time for drawing and writing the picture does not
  // count.
  EXPECT_TRUE(watch.longestTurnWithin(35));
  runFor(0.4);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "own_profile_followers");
  const auto row = platform::ui::IndexPath::indexPathForRowInSection(0, 0);
  fans->tableViewDidSelectRowAtIndexPath(*fans->tableView(), row);
  ASSERT_TRUE(runUntil([&] { return top<JXPersonDetailViewController>() != nullptr; }, 3));
  // The detail screen must belong to the tapped row, so its id is compared with the first contact
  // in the list and not with a fixed person.
  EXPECT_EQ(top<JXPersonDetailViewController>()->WBUserId(), *fans->contacts()[0]->userId);
}

}  // namespace
