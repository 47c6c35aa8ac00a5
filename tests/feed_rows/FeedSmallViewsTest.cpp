// The feed's small views: the two tips over a feed, the strip of a post
// that could not be sent, shown at the top of a timeline, and the
// message-list row.
#include "TimelineFixture.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "feed/screens/DraftViewController.h"
#include "feed/screens/QZMessageViewCell.h"
#include "feed/screens/QZSendingStatusFailedMessagePromtView.h"
#include "feed/screens/QZTipView.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "support/Snapshot.h"

namespace feed_rows {
namespace {

using mbnet::Value;

// The fixture adds two helpers to the timeline tests: one posts a notification and gives its
// observers time to react, the other looks up the strip on a screen. The tip test drives views
// through notifications alone, while the strip test goes through the global session and a real
// timeline screen.
class FeedSmallViewsTest : public TimelineTest {
 protected:
  // Runs the loop for a moment after posting, so that work an observer puts off is also done
  // before the caller checks.
  void post(const char* name, const Value& info) {
    platform::NotificationCenter::defaultCenter().postNotification(name, {}, info);
    runFor(0.05);
  }
  // Gives null both when no view carries the tag and when the tagged view is of another type, so
  // the same call serves to wait for the strip and to prove it is gone.
  std::shared_ptr<QZSendingStatusFailedMessagePromtView> promptOf(const std::shared_ptr<BlogViewController>& screen) {
    return std::dynamic_pointer_cast<QZSendingStatusFailedMessagePromtView>(
        screen->view()->viewWithTag(BlogViewController::kFailedPromptTag));
  }
};

TEST_F(FeedSmallViewsTest, TipBadges) {
  // The cases sit on both sides of each edge: 1 gives no badge and 2 the first one, 99 is still
  // written out and 100 turns into "99+".
  const std::vector<std::pair<int, std::optional<std::string>>> cases = {
      {-3, std::nullopt}, {0, std::nullopt}, {1, std::nullopt}, {2, "2"}, {99, "99"}, {100, "99+"}, {100000, "99+"}};
  for (const auto& [count, badge] : cases) EXPECT_EQ(QZTipView::badgeForCount(count), badge) << count;
}

TEST_F(FeedSmallViewsTest, TheStatusTipTellsAFailedPostAndAClosedTipStaysClosed) {
  auto tip = QZTipView::dudizStatusTipView();
  auto shared = QZTipView::sharedTipView();
  // They must be two objects, since the loop below expects a failure to show one and hide the
  // other.
  ASSERT_NE(tip, shared);
  EXPECT_TRUE(tip->isHidden());
  // What the post notification may carry: only a true "isPost" is a post that went out.
  const std::vector<std::pair<Value, bool>> cases = {{{{"isPost", false}}, true}, {{{"isPost", "yes"}}, true},
                                                     {Value::array(), true},      {{{"isPost", 1}}, true},
                                                     {{{"isPost", true}}, false}};
  // The true "isPost" comes last on purpose: the tip is still showing from the row with the number
  // 1, so this row also proves that a post that went out hides it.
  for (const auto& [info, failed] : cases) {
    // Shown again in each round; otherwise the check that a failure hides it could pass on the
    // state left by the round before.
    shared->setHidden(false);
    post(QZTipView::kDraftSendNotification, info);
    EXPECT_EQ(!tip->isHidden(), failed) << platform::json::write(info).value_or("");
    EXPECT_EQ(tip->isVisible(), failed) << platform::json::write(info).value_or("");
    if (failed) {
      EXPECT_EQ(tip->content(), "微博发布失败，已保存至草稿箱");
      EXPECT_EQ(tip->msgType(), QZTipView::kFailedPostType);
      EXPECT_TRUE(shared->isHidden());
    }
  }
  // The last row of the table hid the tip, so one more failure brings it back for the snapshot and
  // for closing.
  post(QZTipView::kDraftSendNotification, {{"isPost", false}});
  window->addSubview(tip);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "failed-post-tip");

  // Closing sticks to the message, not to the view: an update with the same content leaves the tip
  // hidden, and only the new content set below lets an update show it again.
  tip->closeAction();
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(tip->superview(), nullptr);
  tip->updateVisibleForSharedInstance();
  EXPECT_FALSE(tip->isVisible());
  tip->setContent("别的消息");
  tip->updateVisibleForSharedInstance();
  EXPECT_TRUE(tip->isVisible());

  // A refresh that starts loading hides both.
  tip->setHidden(false);
  // Both are unhidden by hand, so that the two checks below can only pass through the
  // notification.
  shared->setHidden(false);
  post(kQZRefreshTableViewBeginLoadingNotification, {});
  EXPECT_TRUE(tip->isHidden());
  EXPECT_TRUE(shared->isHidden());
}

TEST_F(FeedSmallViewsTest, AnUnsentPostShowsTheStripOnTheTimelineAndATapOpensTheDrafts) {
  auto session = QZSession::globalSession();
  ASSERT_TRUE(session);
  auto unsent = QZStatus::init();
  unsent->statusId = "d1";
  unsent->text = "没发出去";
  // Set before the screen opens, because the timeline is expected to bring up the strip by itself.
  session->setUnsendedStatus(unsent);
  auto screen = openTimeline("p01");
  ASSERT_TRUE(runUntilCount(screen, 20));
  std::shared_ptr<QZSendingStatusFailedMessagePromtView> prompt;
  // The condition also fills prompt while it polls, so the pointer is ready to use once the wait
  // succeeds.
  ASSERT_TRUE(runUntil([&] { return (prompt = promptOf(screen)) != nullptr; }));
  runFor(0.7);  // slid down
  platform::ui::View::runLayoutPass();
  EXPECT_EQ(prompt->messageLabel()->text(), "微博发布失败，已保存至草稿箱");
  // The arrow starts 27 after the end of the text, and the delete button is as wide as the strip
  // is high.
  EXPECT_DOUBLE_EQ(prompt->forwardImageView()->frame().x(), prompt->messageLabel()->frame().maxX() + 27);
  EXPECT_DOUBLE_EQ(prompt->deleteBtn()->frame().width(), prompt->bounds().height());
  platform::testing::saveSnapshot(window, "timeline-unsent-strip");

  prompt->selfTouched();
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<DraftViewController>(navigation->topViewController()) != nullptr; }));
  // Has to follow the wait directly: the status is still held when the drafts screen arrives and
  // is cleared shortly after, so any extra run time here could miss it.
  EXPECT_TRUE(session->unsendedStatus());  // half a second later
  runFor(0.4);
  EXPECT_TRUE(runUntil([&] { return !session->unsendedStatus(); }));

  // Without an unsent status no strip comes back; with one, delete takes it at once.
  navigation->popViewControllerAnimated(false);
  // An absence cannot be waited for with a condition, so the loop runs for as long as the strip
  // was given to slide in earlier.
  runFor(0.7);
  EXPECT_EQ(promptOf(screen), nullptr);
  session->setUnsendedStatus(unsent);
  // Called by hand, as nothing is pushed or popped here that would make the screen look at the
  // session again.
  screen->viewWillAppear(false);
  ASSERT_TRUE(runUntil([&] { return (prompt = promptOf(screen)) != nullptr; }));
  // The loop does not run between the tap and the checks, so both the session and the view must
  // change within the action itself.
  prompt->deleteBtn()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_FALSE(session->unsendedStatus());
  EXPECT_EQ(promptOf(screen), nullptr);
}

TEST_F(FeedSmallViewsTest, TheMessageRow) {
  auto cell = QZMessageViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "m");
  cell->setFrame({0, 0, 320, 60});
  cell->setTitle("提到我的");
  cell->setContent("林晓明：一起看看这个方案，下午三点开会讨论，会议室在三楼东侧");
  cell->setDate("12-16 10:30");
  // The rule is not simply "above zero": -1 shows the indicator although 0 and -2 hide it.
  const std::vector<std::pair<int, bool>> badges = {{0, false}, {-2, false}, {-1, true}, {1, true}, {120, true}};
  for (const auto& [value, shown] : badges) {
    cell->setBadgeValue(value);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->bageImageView()->badgeIndicatorVisible(), shown) << value;
  }
  cell->setShowbadgeTips(true);
  cell->layoutIfNeeded();
  EXPECT_FALSE(cell->tipBadgeView()->isHidden());
  // The content is a long sentence, so its label has to be held inside the 320 wide row even with
  // the tip badge showing.
  EXPECT_LE(cell->contentLabel()->frame().maxX(), 320);
  window->addSubview(cell);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "message-row");
}

}  // namespace
}  // namespace feed_rows
