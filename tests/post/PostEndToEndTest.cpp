// On the demo company: a status of the timeline, its "转发" (the feed
// router's forward), "发送": the server holds the forward and no draft is left.
#include "PostFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "feed/screens/DraftViewController.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/MainLoopWatch.h"

#include <cstdlib>

namespace post {
namespace {

// The fixture's window, nav, editorGone() and storedDrafts() run here on the demo data, so the
// tests can name its ids outright: p01 is the sender, and s036 heads the page of p06.
class PostEndToEndTest : public uploads::OnTheDemoCompany<PostTest> {};

TEST_F(PostEndToEndTest, ForwardingADemoStatusLeavesItOnTheServerAndNoDraft) {
  auto timeline = invokeAndWait("/statuses/:publicTimeline");
  // The pointer form of any_cast gives null on another type, so a changed result type stops at the
  // assertion instead of throwing. The pointer looks into timeline->results, so timeline has to
  // outlive it.
  const auto* list = std::any_cast<QZStatusParser::List<QZStatus>>(&timeline->results);
  ASSERT_TRUE(list && *list && !(*list)->empty());
  auto original = (*list)->front();
  ASSERT_TRUE(original->statusId);

  auto router = QZDefaultViewControllerContext::defaultViewControllerContext();
  router->showForwardViewControllerSender(original, nullptr);
  ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }, 5));
  runFor(1.0);
  auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(nav->presentedViewController());
  ASSERT_TRUE(presented);
  auto editor = std::dynamic_pointer_cast<PostViewController>(presented->topViewController());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->title(), "转发微博");
  EXPECT_TRUE(editor->isSendEnabled());

  // A forward of a forward quotes it and forwards the inner status.
  auto draft = editor->draft();
  // Read before send(), while the editor is still up. An editor left empty is expected on the
  // server as "转发微博", one holding a quote under that very text.
  const std::string text = editor->textView()->text().empty() ? "转发微博" : editor->textView()->text();
  // A missing id must stop the test here: the search below also reads absent ids as "", so an
  // empty value could match a forward that has no inner id.
  const std::string forwarded = draft->forwardedStatusId.value_or("");
  ASSERT_FALSE(forwarded.empty());

  // The watch exists only from here on, so building and presenting the editor cannot count towards
  // the longest turn checked at the end.
  module_entry::MainLoopWatch watch;
  editor->send();
  ASSERT_TRUE(runUntil([&] { return editorGone(); }, 5));
  ASSERT_TRUE(runUntil(
      [&] {
        // Read afresh on each poll, as the forward arrives at some later turn. Text, inner status
        // and author must all fit one status; contains() goes first so that the inner status is
        // read on forwards only.
        Value data = microblog_->dataSet();
        for (const auto& s : data["statuses"])
          if (s.value("text", "") == text && s.contains("retweeted_status") &&
              s["retweeted_status"].value("id", "") == forwarded && s["user"].value("id", "") == "p01")
            return true;
        return false;
      },
      15));
  // The draft may outlive the server's record for a moment, so its removal gets a wait of its own.
  EXPECT_TRUE(runUntil([&] { return storedDrafts().empty(); }, 10));
  EXPECT_TRUE(watch.longestTurnWithin(20));
}

// A status of the data set's own, from 张伟's page: the first forward is
// refused by the server and kept as a failed draft; reopened from the drafts
// list, its caret is at the end of what was typed, and its resend reaches
// the server exactly once.
TEST_F(PostEndToEndTest, AFailedForwardOfADataSetStatusIsResentFromTheDraftsListOnce) {
  auto page = invokeAndWait("/statuses/:userTimeline", QZQuery::queryWithNameValue("user_id", "p06"));
  // The user timeline answers with a map holding the list under "statuses", where the public
  // timeline gives the list itself.
  const auto* map = std::any_cast<QZServiceStatusesActionHander::ResultMap>(&page->results);
  ASSERT_TRUE(map && map->count("statuses"));
  const auto* list = std::any_cast<QZStatusParser::List<QZStatus>>(&map->at("statuses"));
  ASSERT_TRUE(list && *list && !(*list)->empty());
  auto original = (*list)->front();
  // Pinned because the counter below looks for this id literally; another first status would leave
  // it at 0.
  ASSERT_EQ(original->statusId.value_or(""), "s036");
  // One refusal only: the first send uses it up and the resend goes through.
  platform::testing::FakeMicroblogStatusRoutes::setRepostFailures(*microblog_, 1);
  // Each forward adds 1, the bool of the && expression. Text and author are ignored, so a second
  // copy counts whatever it says.
  auto forwardsOfOriginal = [&] {
    int n = 0;
    const Value data = microblog_->dataSet();
    for (const auto& s : data["statuses"])
      n += s.contains("retweeted_status") && s["retweeted_status"].value("id", "") == "s036";
    return n;
  };

  auto router = QZDefaultViewControllerContext::defaultViewControllerContext();
  router->showForwardViewControllerSender(original, nullptr);
  ASSERT_TRUE(runUntil([&] { return nav->presentedViewController() != nullptr; }, 5));
  runFor(1.0);
  auto first = std::dynamic_pointer_cast<PostViewController>(
      std::dynamic_pointer_cast<platform::ui::NavigationController>(nav->presentedViewController())->topViewController());
  ASSERT_TRUE(first);
  first->textView()->internalTextView()->insertText("先转一下");
  first->send();
  ASSERT_TRUE(runUntil([&] { return editorGone(); }, 5));
  ASSERT_TRUE(runUntil(
      [&] {
        // A stored draft alone proves nothing, as it may still be sending; only with the flag
        // cleared has the refusal been dealt with. The size test also guards drafts[0].
        auto drafts = storedDrafts();
        return drafts.size() == 1 && !drafts[0]->isSending();
      },
      15));
  EXPECT_EQ(forwardsOfOriginal(), 0);

  auto drafts = DraftViewController::init();
  nav->pushViewControllerAnimated(drafts, false);
  runFor(0.3);
  ASSERT_EQ(drafts->drafts()->size(), 1u);
  drafts->tableViewDidSelectRowAtIndexPath(*drafts->tableView(), {0, 0});
  ASSERT_TRUE(runUntil([&] { return drafts->presentedViewController() != nullptr; }, 5));
  runFor(1.0);
  auto again = std::dynamic_pointer_cast<PostViewController>(
      std::dynamic_pointer_cast<platform::ui::NavigationController>(drafts->presentedViewController())->topViewController());
  ASSERT_TRUE(again);
  auto inner = again->textView()->internalTextView();
  EXPECT_EQ(inner->text(), "先转一下");
  // Ranges count UTF-16 units: these four characters are 4 units, though 12 bytes in the UTF-8
  // string.
  EXPECT_EQ(inner->selectedRange().location, platform::text::length16("先转一下")) << "the caret goes on at the end";
  // Goes in at the caret, so the joined text checked at the end also proves where the caret stood.
  inner->insertText("，再发一次");
  again->send();
  ASSERT_TRUE(runUntil([&] { return forwardsOfOriginal() == 1; }, 15));
  EXPECT_TRUE(runUntil([&] { return storedDrafts().empty(); }, 10));
  // A duplicate resend would come after the first arrival, so the loop runs on for a second before
  // counting again.
  runFor(1.0);
  EXPECT_EQ(forwardsOfOriginal(), 1);
  EXPECT_EQ(platform::testing::FakeMicroblogStatusRoutes::statusCountWithText(*microblog_, "先转一下，再发一次"), 1);
}

}  // namespace
}  // namespace post
