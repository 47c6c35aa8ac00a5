// The way to a timeline on the demo company: a row's avatar opens the
// person screen through the router, its "微博" pushes the timeline, and a
// row's avatar there leads on the same way.
#include "TimelineFixture.h"

#include "contacts/JXPersonDetailViewController.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "feed/layout/QZLayouterHeaderView.h"
#include "feed/layout/QZStatusDataset.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/ui/Control.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <filesystem>

namespace feed_rows {
namespace {

std::string queryValue(const mbnet::FakeServer::Request& r, const std::string& key) {
  auto it = r.query.find(key);
  return it == r.query.end() ? "<none>" : it->second;
}

class TimelineWayInTest : public TimelineTest {
 protected:
  // The application's pictures, so the snapshots show the rows as drawn.
  void SetUp() override {
    TimelineTest::SetUp();
    namespace fs = std::filesystem;
    const fs::path from = fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "app/resources";
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.path().extension() == ".png")
        fs::copy_file(entry.path(), fs::path(resourcesPath()) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
  }
  template <class T>
  std::shared_ptr<T> top() {
    std::shared_ptr<T> found;
    runUntil([&] { return (found = std::dynamic_pointer_cast<T>(navigation->topViewController())) != nullptr; });
    return found;
  }
  // The person screen on top: its "微博" opens that person's timeline.
  std::shared_ptr<BlogViewController> statusesOf(const std::shared_ptr<JXPersonDetailViewController>& person) {
    if (!person || !person->headerView() || !person->headerView()->statusesButton()) return nullptr;
    EXPECT_EQ(person->headerView()->statusesButton()->titleForState(0), "微博");
    person->headerView()->statusesButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
    return top<BlogViewController>();
  }
  template <class V>
  static std::shared_ptr<V> firstIn(const std::shared_ptr<platform::ui::View>& root) {
    if (auto v = std::dynamic_pointer_cast<V>(root)) return v;
    for (const auto& sub : root->subviews())
      if (auto v = firstIn<V>(sub)) return v;
    return nullptr;
  }
};

TEST_F(TimelineWayInTest, AvatarPersonScreenStatusesAndOnAgain) {
  auto router = QZDefaultViewControllerContext::defaultViewControllerContext();
  auto me = QZUser::init();
  me->userId = "p01";
  // A row's avatar asks the router for the person.
  router->showUserProfileViewControllerSender(me, navigation->topViewController()->view());
  auto person = top<JXPersonDetailViewController>();
  ASSERT_TRUE(person);
  (void)person->view();
  auto timeline = statusesOf(person);
  ASSERT_TRUE(timeline);
  EXPECT_EQ(timeline->title(), "微博");
  ASSERT_TRUE(runUntilCount(timeline, 20));
  bool forward = false, vote = false, documents = false;
  for (const auto& s : timeline->dataset()->allStatuses()) {
    forward |= s->forwardedStatus != nullptr;
    vote |= s->extraMessage && s->extraMessage->isVote();
    documents |= s->hasAttachments();
  }
  EXPECT_TRUE(forward && vote && documents);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "own-timeline-page-one");

  timeline->qzRefresheTableViewLoadMore(*timeline->tableView());
  ASSERT_TRUE(runUntilCount(timeline, 40));

  // A row's avatar leads to the person screen again, and on to the timeline.
  auto row = timeline->tableView()->visibleCells().at(0);
  auto header = firstIn<QZLayouterHeaderView>(row);
  ASSERT_TRUE(header);
  header->avatarView()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  auto again = top<JXPersonDetailViewController>();
  ASSERT_TRUE(again && again != person);
  (void)again->view();
  auto second = statusesOf(again);
  ASSERT_TRUE(second && second != timeline);
  EXPECT_TRUE(runUntilCount(second, 20));
}

TEST_F(TimelineWayInTest, AColleaguesPersonScreenListsTheirStatuses) {
  auto router = QZDefaultViewControllerContext::defaultViewControllerContext();
  router->showUserProfileViewControllerByUserIdSender(std::string("p02"), navigation->topViewController()->view());
  auto person = top<JXPersonDetailViewController>();
  ASSERT_TRUE(person);
  (void)person->view();
  auto timeline = statusesOf(person);
  ASSERT_TRUE(timeline);
  ASSERT_TRUE(runUntilSettled(timeline));
  EXPECT_GE(timeline->dataset()->count(), 11u);
  EXPECT_EQ(timeline->currentPage(), 0);
  EXPECT_EQ(queryValue(demoRequestsTo(kTimelinePath).back(), "user_id"), "p02");
  runFor(0.6);  // the push has ended
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "colleague-timeline");
  // Every kind of row, one after the other at the top.
  for (unsigned i = 0; i < timeline->dataset()->count(); ++i) {
    timeline->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated({0, static_cast<int>(i)},
                                                                          platform::ui::TableViewScrollPosition::Top,
                                                                          false);
    platform::ui::View::runLayoutPass();
    platform::testing::saveSnapshot(window, "colleague-row-" + std::to_string(i));
  }
}

}  // namespace
}  // namespace feed_rows
