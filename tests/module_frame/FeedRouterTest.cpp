/*
 * Drives the module's shared router against a fake server, a local database and a navigation stack
 * shown in the module window. The fixture builds that stack, opens the database and collects the
 * deletion notifications; the tests then call the router and look at what was pushed, presented,
 * requested from the server or removed from the tables. Much of this happens after the call has
 * returned, so the tests run the loop for a fixed time or until a condition holds before they
 * check.
 */
#include "StatusesFixture.h"

#include "Classes/Modules/User/Vote/QZVoteViewController.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Views/QZAccountTipView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "feed/screens/DraftViewController.h"
#include "contacts/JXPersonDetailViewController.h"
#include "feed/screens/PostViewController.h"
#include "media/QZVideoPlayerController.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZDefaultViewControllerContext.h"
#include "module/QZNavigationController2.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using Router = QZDefaultViewControllerContext;
using mbnet::FakeServer;
using mbnet::runFor;
using mbnet::runUntil;

namespace {

class FeedRouterTest : public mbstatuses::StatusesTest {
 protected:
  void SetUp() override {
    StatusesTest::SetUp();
    // The delete test compares the question's two buttons with the first two strings, so they have
    // to be written before the router builds a sheet.
    writeResource("zh-Hans.lproj/Localizable.strings",
                  "\"QZ_STATUS_DETAIL_VIEW_CANCEL\" = \"不删\";\n\"QZ_STATUS_DETAIL_VIEW_CONFIRM\" = \"确认删除\";\n"
                  "\"STATUSES_DESTORY_STATUS_DID_FAIL\" = \"删除失败\";\n");
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("p01"));
    ASSERT_TRUE(QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109")));
    window = DIVadovOduZedorida::getAppDelegate()->window();
    window->makeKeyAndVisible();
    root = ViewController::init();
    nav = QZNavigationController2::initWithRootViewController(root);
    window->setRootViewController(nav);
    router = Router::defaultViewControllerContext();
    // The center outlives the test, while the callback captures `this`. TearDown therefore has to
    // remove the observer, or a later deletion would write into a dead fixture.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, Router::kStatusShouldDeletedNotification, {},
        [this](const platform::Notification& n) { deleted.push_back(n.userInfo); });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The window belongs to the app delegate and not to the fixture, so it is emptied and hidden
    // here rather than left holding this test's stack.
    window->setRootViewController(nullptr);
    window->setHidden(true);
    QZDBManager::sharedDBManager().close();
    StatusesTest::TearDown();
  }

  // Builds a status in memory only; storeStatus puts it into the database. The texts follow from
  // the arguments: id p01-s1 and author li give "text of p01-s1" and the screen name "li name".
  // Later expectations spell these strings out, so a change here breaks them.
  static std::shared_ptr<QZStatus> status(const std::string& id, const std::string& author = "li") {
    auto s = QZStatus::init();
    s->statusId = id;
    s->text = "text of " + id;
    s->author = QZUser::init();
    s->author->username = author;
    s->author->screenName = author + " name";
    s->author->profileImageUrl = "http://a/" + author + ".png";
    return s;
  }
  // The sheet shown in the module window, when there is one.
  std::shared_ptr<ActionSheet> shownSheet() const {
    // Sheets show in a window of their own, over the screens'.
    for (auto& w : platform::ui::Application::sharedApplication().windows())
      for (auto& v : w->subviews())
        if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(v); sheet && sheet->isVisible()) return sheet;
    // A sheet that is still attached but no longer visible counts as none, so a test can take null
    // as proof of a dismissal.
    return nullptr;
  }
  // Counts the stored rows with this id. The number starts at -1, so a query that never ran cannot
  // pass for a count of zero.
  long long statusRows(const std::string& id) {
    long long n = -1;
    auto q = QZDBManager::sharedDBManager().databaseQueue();
    EXPECT_TRUE(q && q->inDatabase([&](platform::db::Database& db) {
      n = db.longLongForQuery("SELECT COUNT(*) FROM statuses_v2 WHERE id=?;", {id});
    }));
    return n;
  }
  // Saves the status and proves that one row is there, so a later count of 0 can only come from a
  // removal. The id must be set, as it is dereferenced. A failed ASSERT returns from this helper
  // alone; the calling test goes on.
  void storeStatus(const std::shared_ptr<QZStatus>& s) {
    auto q = QZDBManager::sharedDBManager().databaseQueue();
    ASSERT_TRUE(q && q->inDatabase([&](platform::db::Database& db) {
      QZDudizDAOManager::globalDudizDAOManager().statusDAO()->saveStatusDatabase(s, db);
    }));
    ASSERT_EQ(statusRows(*s->statusId), 1);
  }
  // Asks for the deletion and taps the destructive button at once, so the sheet has to be visible
  // as soon as deleteStatus returns. The work started by the tap is not waited for: callers run
  // the loop themselves.
  void confirmDelete(const std::shared_ptr<QZStatus>& s) {
    router->deleteStatus(s);
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    sheet->tapButtonAtIndex(sheet->destructiveButtonIndex());
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<ViewController> root;
  std::shared_ptr<QZNavigationController2> nav;
  std::shared_ptr<Router> router;
  // User info of the deletion notifications in order of arrival; empty means that none has been
  // posted.
  std::vector<platform::Value> deleted;
};

}  // namespace

// The sender view decides which stack a screen is pushed on: one inside the root's view leads to
// `nav`, while a null sender or a view without a superview leads nowhere. The later pushes build
// on each other in the same stack, so the order of the steps matters.
TEST_F(FeedRouterTest, TheSendersNavigationControllerIsFoundThroughTheResponderChain) {
  auto inner = View::initWithFrame({0, 0, 10, 10});
  root->view()->addSubview(inner);
  EXPECT_EQ(router->navgationViewController(inner), nav);
  EXPECT_EQ(router->rootViewControllerForView(inner), root);
  // Without a view the router answers with the window's root, which is the navigation controller;
  // for a view it answers with the screen that holds it.
  EXPECT_EQ(router->rootViewController(), nav);
  EXPECT_EQ(router->navgationViewController(nullptr), nullptr);
  auto loose = View::init();
  EXPECT_EQ(router->navgationViewController(loose), nullptr);

  router->showDraftListViewController(inner);
  runFor(0.5);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<DraftViewController>(nav->topViewController()));
  // No navigation controller above the sender: nothing is pushed.
  router->showDraftListViewController(loose);
  // An empty or missing user id pushes nothing even from a usable sender, so the stack stays at
  // two screens, the root and the drafts.
  router->showUserProfileViewControllerByUserIdSender(std::string(""), inner);
  router->showUserProfileViewControllerByUserIdSender(std::nullopt, inner);
  runFor(0.5);
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  // The root's view left the window with the push: a sender on the shown screen.
  auto onTop = View::initWithFrame({0, 0, 10, 10});
  nav->topViewController()->view()->addSubview(onTop);
  router->showUserProfileViewControllerByUserIdSender(std::string("p07"), onTop);
  runFor(0.5);
  auto person = std::dynamic_pointer_cast<JXPersonDetailViewController>(nav->topViewController());
  ASSERT_TRUE(person);
  EXPECT_EQ(person->userId(), "p07");
  onTop = View::initWithFrame({0, 0, 10, 10});
  nav->topViewController()->view()->addSubview(onTop);
  router->showVoteControllerWithVoteIdSender(std::string("v1"), onTop);
  runFor(0.5);
  auto vote = std::dynamic_pointer_cast<QZVoteViewController>(nav->topViewController());
  ASSERT_TRUE(vote);
  EXPECT_EQ(vote->voteId(), "v1");
  EXPECT_EQ(vote->nibName(), "QZVoteViewController");

  // The server knows no vote v1: the screen says it is gone, and the tip's
  // button takes the user back (the tip and its window go with it).
  std::shared_ptr<QZAccountTipView> tip;
  // The predicate fills `tip` as a side effect while it searches the windows, so the button may be
  // used only after this wait has succeeded.
  ASSERT_TRUE(runUntil([&] {
    for (const auto& w : Application::sharedApplication().windows())
      for (const auto& v : w->subviews())
        if (auto t = std::dynamic_pointer_cast<QZAccountTipView>(v)) tip = t;
    return tip != nullptr;
  }));
  tip->buttonAction();
  // The stack was root, drafts, person, vote. Going back takes off the vote screen alone and
  // leaves three, with the person on top.
  EXPECT_TRUE(runUntil([&] { return nav->topViewController() == person; }));
}

// Titles keep their order, empty ones are dropped and the cancel title is added last. In the third
// case four titles with one empty give three, plus cancel: four buttons, with cancel at index 3.
TEST_F(FeedRouterTest, TheActionSheetKeepsNonEmptyTitlesAndCancelsLast) {
  struct Case {
    std::vector<std::string> titles;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{"", ""}, {"取消"}},
      {{}, {"取消"}},
      {{"收藏", "", "分享到会话", "删除"}, {"收藏", "分享到会话", "删除", "取消"}},
  };
  for (const Case& c : cases) {
    auto s = status("p01-s1");
    router->showActionSheetByStatusActionSheetItems(s, c.titles);
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "请选择");
    EXPECT_EQ(sheet->tag(), Router::kStatusActionsSheetTag);
    std::vector<std::string> shown;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) shown.push_back(sheet->buttonTitleAtIndex(i));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(sheet->cancelButtonIndex(), sheet->numberOfButtons() - 1);
    // The router keeps the status the sheet was opened for; a tap brings only a button index.
    EXPECT_EQ(router->status(), s);
    // Each case has to get rid of its sheet, because shownSheet returns the first visible one and
    // a leftover would be read in the next case.
    sheet->tapButtonAtIndex(sheet->cancelButtonIndex());
    runFor(0.5);
    EXPECT_FALSE(shownSheet());
  }
}

TEST_F(FeedRouterTest, DeleteAsksFirstThenTheServerDeletesAndTheLocalCopyGoes) {
  auto s = status("p01-s1");
  storeStatus(s);
  router->showActionSheetByStatusActionSheetItems(s, {"删除"});
  auto sheet = shownSheet();
  ASSERT_TRUE(sheet);
  // Only one title was given, so delete is button 0 and cancel follows at 1.
  sheet->tapButtonAtIndex(0);
  runFor(0.5);
  auto ask = shownSheet();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->title(), "删除微博？");
  EXPECT_EQ(ask->tag(), Router::kDeleteSheetTag);
  EXPECT_EQ(ask->buttonTitleAtIndex(ask->destructiveButtonIndex()), "确认删除");
  EXPECT_EQ(ask->buttonTitleAtIndex(ask->cancelButtonIndex()), "不删");
  // Checked while the question is still open: choosing delete on the first sheet must not have
  // sent anything yet.
  EXPECT_TRUE(requestsTo("statuses/destroy/p01-s1.json").empty());
  ask->tapButtonAtIndex(ask->destructiveButtonIndex());
  // The notification ends the wait, and the request and the row are checked right after it, so
  // both have to be settled by then.
  ASSERT_TRUE(runUntil([&] { return !deleted.empty(); }, 10));
  EXPECT_EQ(requestsTo("statuses/destroy/p01-s1.json").size(), 1u);
  EXPECT_EQ(statusRows("p01-s1"), 0);
  // The ids travel as an array even when a single status was deleted.
  EXPECT_EQ(deleted[0], (platform::Value{{"status", platform::Value::array({"p01-s1"})}}));
  // The sheets had a window of their own; with them gone the module window has to be key again.
  EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(FeedRouterTest, CancellingTheQuestionDeletesNothing) {
  auto s = status("p01-s1");
  router->deleteStatus(s);
  auto ask = shownSheet();
  ASSERT_TRUE(ask);
  ask->tapButtonAtIndex(ask->cancelButtonIndex());
  // Gives a wrongly started deletion time to show up; checking for its absence at once would prove
  // little.
  runFor(0.5);
  EXPECT_TRUE(requestsTo("statuses/destroy/p01-s1.json").empty());
  EXPECT_TRUE(deleted.empty());
}

// The status and the draft share one id, -12, as text in the one and as a number in the other.
// Deleting the status has to clear both tables without a request.
TEST_F(FeedRouterTest, ALocalDraftIsDeletedWithoutTheServer) {
  auto draft = QZDraft::initWithType(QZDraft::kNewStatus);
  draft->setDraftId(-12);
  draft->content = "unsent";
  auto q = QZDBManager::sharedDBManager().databaseQueue();
  ASSERT_TRUE(q && q->inDatabase([&](platform::db::Database& db) {
    EXPECT_TRUE(QZDudizDAOManager::globalDudizDAOManager().draftDAO()->saveDraftDatabase(draft, db));
  }));
  auto s = status("-12");
  storeStatus(s);
  // Compared with the count after the deletion, so requests made earlier do not disturb the check.
  const size_t before = microblog_->server().requestCount();
  confirmDelete(s);
  ASSERT_TRUE(runUntil([&] { return !deleted.empty(); }, 5));
  EXPECT_EQ(microblog_->server().requestCount(), before);
  // A start value that differs from the expected 0, so a query that left it untouched would fail
  // the check.
  unsigned drafts = 99;
  ASSERT_TRUE(q->inDatabase([&](platform::db::Database& db) {
    drafts = QZDudizDAOManager::globalDudizDAOManager().draftDAO()->queryAllDraftsCountInDatabase(db);
  }));
  EXPECT_EQ(drafts, 0u);
  EXPECT_EQ(statusRows("-12"), 0);
}

// An error removes the local copy only when it says that the status is gone. The first answer
// does; a busy server, a message that is a number and a body that is not JSON keep the row, post
// nothing and show the error view.
TEST_F(FeedRouterTest, AnAnswerThatTheStatusIsGoneStillRemovesTheLocalCopy) {
  struct Case {
    FakeServer::Response answer;
    bool removed;
  };
  const Case cases[] = {
      {FakeServer::json({{"message", "该微博已删除或不存在"}}, 400), true},
      {FakeServer::json({{"message", "服务器忙"}}, 500), false},
      {FakeServer::json({{"message", 12}}, 400), false},
      {FakeServer::text("not json", 400), false},
  };
  for (const Case& c : cases) {
    // Without this the entry from the first case would end the next wait at once.
    deleted.clear();
    auto s = status("p01-s2");
    storeStatus(s);
    answerNext("statuses/destroy/p01-s2.json", c.answer);
    confirmDelete(s);
    // Either outcome ends the wait, so a wrong one is caught by the checks below with the answer's
    // body printed, and not as a bare timeout.
    ASSERT_TRUE(runUntil([&] { return !deleted.empty() || QZErrorDisplayView::isShowing(); }, 10)) << c.answer.body;
    EXPECT_EQ(!deleted.empty(), c.removed) << c.answer.body;
    EXPECT_EQ(statusRows("p01-s2"), c.removed ? 0 : 1) << c.answer.body;
    EXPECT_EQ(QZErrorDisplayView::isShowing(), !c.removed) << c.answer.body;
    // The next case must start without an error view, since a showing one also ends its wait.
    EXPECT_TRUE(runUntil([] { return !QZErrorDisplayView::isShowing(); }, 5));
    // A refused deletion leaves its row behind. It is removed by hand so that each case starts
    // without a row for p01-s2.
    if (!c.removed) {
      auto q = QZDBManager::sharedDBManager().databaseQueue();
      ASSERT_TRUE(q->inDatabase([&](platform::db::Database& db) {
        (void)QZDudizDAOManager::globalDudizDAOManager().statusDAO()->removeStatusWithIdDatabase(std::string("p01-s2"), db);
      }));
    }
  }
}

// Opens the editor three times, for a plain status, for a status that forwards another and for a
// comment, and reads the draft it was given each time.
TEST_F(FeedRouterTest, ForwardAndCommentDraftsQuoteTheStatus) {
  auto plain = status("p01-s1");
  plain->groupId = "g1";
  plain->groupName = "组";
  router->showForwardViewControllerSender(plain, nullptr);
  ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }, 5));
  runFor(0.5);
  auto presented = std::dynamic_pointer_cast<NavigationController>(nav->presentedViewController());
  ASSERT_TRUE(presented);
  // This cast has to fail: the editor sits in a plain navigation controller, not in the module's
  // own subclass.
  EXPECT_FALSE(std::dynamic_pointer_cast<QZNavigationController2>(presented));
  auto editor = std::dynamic_pointer_cast<PostViewController>(presented->topViewController());
  ASSERT_TRUE(editor && editor->draft());
  auto d = editor->draft();
  EXPECT_EQ(d->type, QZDraft::kForward);
  EXPECT_EQ(d->forwardedStatusId, "p01-s1");
  // The quote of a directly forwarded status starts with the screen name, "li name"; the nested
  // case further down starts with the username, "li".
  EXPECT_EQ(d->originalStatusContent, "li name:text of p01-s1");
  EXPECT_EQ(d->replyScreenName, "li name");
  EXPECT_EQ(d->groupId, "g1");
  EXPECT_EQ(d->groupName, "组");
  // The content is unset, not an empty string, because there is no outer status to quote.
  EXPECT_FALSE(d->content);
  // The next wait ends on any presented controller, so this editor has to be gone before then.
  nav->dismissViewControllerAnimatedCompletion(false, nullptr);
  runFor(0.5);

  auto outer = status("p02-s3", "wang");
  outer->forwardedStatus = status("p01-s1", "li");
  router->showForwardViewControllerSender(outer, nullptr);
  ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }, 5));
  runFor(0.5);
  d = std::dynamic_pointer_cast<PostViewController>(
          std::dynamic_pointer_cast<NavigationController>(nav->presentedViewController())->topViewController())
          ->draft();
  // Forwarding a forward targets the inner status p01-s1. The outer one, p02-s3, becomes the quote
  // "//@wang:" followed by its text in the content.
  EXPECT_EQ(d->forwardedStatusId, "p01-s1");
  EXPECT_EQ(d->content, "//@wang:text of p02-s3");
  EXPECT_EQ(d->originalStatusContent, "li:text of p01-s1");
  EXPECT_EQ(d->replyScreenName, "li name");
  nav->dismissViewControllerAnimatedCompletion(false, nullptr);
  runFor(0.5);

  QZStatusComment comment{std::string("c9"), std::string("好"), QZUser::init()};
  comment.author->screenName = "zhao";
  router->showCommentViewControllerCommentedSatatusDelegateSender(plain, comment, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }, 5));
  runFor(0.5);
  d = std::dynamic_pointer_cast<PostViewController>(
          std::dynamic_pointer_cast<NavigationController>(nav->presentedViewController())->topViewController())
          ->draft();
  EXPECT_EQ(d->type, QZDraft::kReply);
  EXPECT_EQ(d->commentForStatusId, "p01-s1");
  // The reply is tied to the status and to the comment. The name and the quoted words come from
  // the comment, while the group still comes from the status.
  EXPECT_EQ(d->commentForCommentId, "c9");
  EXPECT_EQ(d->replyScreenName, "zhao");
  EXPECT_EQ(d->originalStatusContent, "回复zhao的评论: 好");
  EXPECT_EQ(d->groupId, "g1");
}

TEST_F(FeedRouterTest, SharingAStatusHandsOverItsLink) {
  auto s = status("p01-s1");
  // The dictionary is compared as a whole, so an added or renamed key fails here as well.
  EXPECT_EQ(Router::shareDictionaryForStatus(*s),
            (platform::Value{{"shareType", 3},
                             {"appName", "动态"},
                             {"title", "微博分享"},
                             {"content", "li的微博，请点击查看"},
                             {"thumbURL", "http://a/li.png"},
                             {"webpageUrl", "vaporden://status?id=p01-s1"}}));
  // A missing picture has to turn into an empty string.
  s->author->profileImageUrl.reset();
  EXPECT_EQ(Router::shareDictionaryForStatus(*s)["thumbURL"], "");
}

// Levels 0 and 3 offer a cancel button; 4, the negative -1 and a missing level do not. "x", which
// is no number, is treated like a level below four.
TEST_F(FeedRouterTest, TheUpgradeAlertOffersCancelOnlyBelowForceFour) {
  struct Case {
    std::optional<std::string> force;
    bool cancel;
  };
  const Case cases[] = {{"0", true}, {"3", true}, {"4", false}, {"-1", false}, {std::nullopt, false}, {"x", true}};
  for (const Case& c : cases) {
    auto version = QZAppVersionUpdates::init();
    version->desc = "新版本";
    version->changes = std::vector<std::string>{"快", "稳"};
    version->forceUpdateNo = c.force;
    auto alert = router->showUpgradeAlterViewTagWithVersion({}, 7, version);
    EXPECT_EQ(alert->title(), "新版本");
    // Each change is followed by a line break and one more closes the message, so two changes end
    // in two breaks.
    EXPECT_EQ(alert->message(), "快\n稳\n\n");
    EXPECT_EQ(alert->tag(), 7);
    EXPECT_EQ(alert->cancelButtonIndex() >= 0, c.cancel) << c.force.value_or("<nil>");
    // Upgrade comes last with or without a cancel button, so it is looked up from the end.
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->numberOfButtons() - 1), "升级");
    alert->dismissWithClickedButtonIndexAnimated(0, false);
  }
}

TEST_F(FeedRouterTest, VideosOpenOnlyForObjectsWithAttachments) {
  auto plain = status("p01-s1");
  router->showImagesOrVideosStartIndexSender(plain, 0, nullptr);
  runFor(0.5);
  EXPECT_FALSE(nav->presentedViewController());
  // Both values are set by key on the status, and the player has to receive them unchanged. The
  // same call presented nothing before they were there.
  plain->setPropertyForKey(platform::Value::array({"a1"}), "attachments");
  plain->setPropertyForKey("d1", "dataId");
  router->showImagesOrVideosStartIndexSender(plain, 0, nullptr);
  ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }, 5));
  runFor(0.5);
  auto player = std::dynamic_pointer_cast<QZVideoPlayerController>(nav->presentedViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->attachments(), platform::Value::array({"a1"}));
  EXPECT_EQ(player->dataId(), "d1");
}
