// On the demo company: a status of the timeline, its "转发" (the feed
// router's forward), "发送": the server holds the forward and no draft is left.
#include "PostFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "support/MainLoopWatch.h"

#include <cstdlib>

namespace post {
namespace {

class PostEndToEndTest : public uploads::OnTheDemoCompany<PostTest> {};

TEST_F(PostEndToEndTest, ForwardingADemoStatusLeavesItOnTheServerAndNoDraft) {
  auto timeline = invokeAndWait("/statuses/:publicTimeline");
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
  const std::string text = editor->textView()->text().empty() ? "转发微博" : editor->textView()->text();
  const std::string forwarded = draft->forwardedStatusId.value_or("");
  ASSERT_FALSE(forwarded.empty());

  module_entry::MainLoopWatch watch;
  editor->send();
  ASSERT_TRUE(runUntil([&] { return editorGone(); }, 5));
  ASSERT_TRUE(runUntil(
      [&] {
        Value data = microblog_->dataSet();
        for (const auto& s : data["statuses"])
          if (s.value("text", "") == text && s.contains("retweeted_status") &&
              s["retweeted_status"].value("id", "") == forwarded && s["user"].value("id", "") == "p01")
            return true;
        return false;
      },
      15));
  EXPECT_TRUE(runUntil([&] { return storedDrafts().empty(); }, 10));
  EXPECT_LT(watch.longestTurn(), 0.05);
}

}  // namespace
}  // namespace post
