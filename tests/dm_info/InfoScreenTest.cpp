// The thread information screen on the demo company: its sections for a
// group, a one-to-one and a temporary thread, the delete tile's rules,
// removing (never oneself), pinning, renaming and quitting.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "feed/dm/QZDMParticipantGridCellView.h"
#include "feed/dm/QZDMThreadMembersViewController.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace dmconv {
namespace {

using Info = QZDMThreadMembersViewController;
using platform::ui::IndexPath;

// The information screen is opened on threads of the demo server, or on a temporary id made of
// people's ids, and checked for what it shows, asks and announces. open() waits for the expected
// number of participants, so later checks see a loaded screen. The tests then call the screen's
// own handlers and compare its thread record, the requests the server received and the
// notifications posted. Observers are registered with the fixture as their key and must be removed
// before the test returns, because their lambdas write to local vectors.
class InfoScreenTest : public DMConversationTest {
 protected:
  void SetUp() override {
    DMConversationTest::SetUp();
    // The screen's pictures outside the conversation's own.
    namespace fs = std::filesystem;
    // PROJECT_SOURCE_DIR must be set: a path cannot be built from the null that getenv returns
    // otherwise.
    const fs::path app = fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "app/resources";
    for (const char* name : {"page_controller_dot_active@2x.png", "page_controller_dot_normal@2x.png",
                             "profile_edit_narrow_v3@2x.png", "default_tiny_user_avatar@2x.png",
                             "user_default_portrait@2x.png"})
      fs::copy_file(app / name, fs::path(resourcesPath()) / name, fs::copy_options::overwrite_existing);
    // Comes after the copies, so the bundle starts afresh with the pictures in place.
    platform::Bundle::resetForTesting();
    // The module's bar is opaque, as the module sets it up.
    navigation->navigationBar()->setTranslucent(false);
  }
  // The record holds no participants; the screen has to get those itself. The group flag goes into
  // isPublic.
  static std::shared_ptr<QZDMThread> thread(const std::string& id, bool group, const std::string& subject = "",
                                            bool pinned = false) {
    auto t = QZDMThread::init();
    t->threadId = id;
    t->isPublic = group;
    t->subject = subject;
    t->isTop = pinned;
    return t;
  }
  // Pushes the screen over the root and waits for the participants.
  std::shared_ptr<Info> open(const std::shared_ptr<QZDMThread>& t, size_t participants,
                             const std::optional<std::string>& id = std::nullopt) {
    auto screen = Info::init();
    // A null thread leaves the screen with only an id, which is how temporary threads are opened.
    // With a thread given, the id stays unset.
    if (t) screen->setDmThread(t);
    screen->setDmThreadId(id);
    navigation->pushViewControllerAnimated(screen, false);
    // An expected count of 0 is met by a list that is still empty, so such callers must leave time
    // for the answer themselves. EXPECT is used because ASSERT cannot return from a function with
    // a result.
    EXPECT_TRUE(runUntil([&] { return screen->users().size() == participants; }, 10)) << screen->users().size();
    // Some more loop time for the work that follows the arrival of the participants.
    runFor(0.4);
    return screen;
  }
  static int sections(const std::shared_ptr<Info>& s) { return s->numberOfSectionsInTableView(*s->tableView()); }
  static std::string rowTitle(const std::shared_ptr<Info>& s, int section) {
    // The cell the table shows, so the screen's own cells stay as they are.
    s->tableView()->layoutIfNeeded();
    // The row comes first and the section second, so this is row 0 of the given section. A row the
    // table is not showing has no cell.
    auto cell = s->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(0, section));
    return cell ? cell->textLabel()->text() : std::string("(no cell)");
  }
  std::shared_ptr<platform::ui::ActionSheet> shownSheet() const {
    // Sheets show in a window of their own, over the screens'.
    for (const auto& w : platform::ui::Application::sharedApplication().windows())
      for (const auto& v : w->subviews())
        if (auto sheet = std::dynamic_pointer_cast<platform::ui::ActionSheet>(v); sheet && sheet->isVisible())
          return sheet;
    return nullptr;
  }
  static size_t deleteTiles(const std::shared_ptr<Info>& s) {
    size_t n = 0;
    // The cast gives null for people and add tiles, so only delete tiles count. Each page has its
    // own, so a grid of two pages would give two.
    for (const auto& v : s->pickerView()->viewsArray()) n += std::dynamic_pointer_cast<QZDeletingGridView>(v) ? 1 : 0;
    return n;
  }
};

TEST_F(InfoScreenTest, AGroupOfMineOffersNamePinQuitAndTheDeleteTile) {
  // The subject carries the head count as a suffix; the title checked below is the same name
  // without it.
  auto screen = open(thread("t102", true, "版本发布小组[5人]"), 5);
  EXPECT_EQ(screen->title(), "短邮信息");
  EXPECT_TRUE(screen->isMyThread());
  EXPECT_EQ(screen->dmTitle(), "版本发布小组");
  // Section 0 is the grid, 1 the name, 2 the pin and 3 quitting.
  ASSERT_EQ(sections(screen), 4);
  EXPECT_EQ(rowTitle(screen, 1), "短邮名称");
  EXPECT_EQ(rowTitle(screen, 2), "置顶该短邮");
  // Five people and two tiles make seven slots, so two rows of five: 100 for the first row and 90
  // for the second.
  EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->tableView(), 0), 190);
  EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->tableView(), 3), 20);
  EXPECT_TRUE(screen->deleViewEnable());
  EXPECT_EQ(deleteTiles(screen), 1u);
  EXPECT_EQ(demoRequestsTo("direct_messages/thread/t102.json").size(), 1u);
  // The participants' ids are kept with the thread.
  EXPECT_EQ(screen->dmThread()->participantIDs, "p01,p02,p03,p07,p08");
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "group-info").empty());
}

TEST_F(InfoScreenTest, AConversationOpenedByThreadIdPushesTheInfoScreen) {
  auto conversation = openThread("t102");
  runFor(0.5);
  EXPECT_EQ(conversation->navigationItem()->rightBarButtonItems().size(), 2u);
  // Uses the conversation's own action, not open(), so the thread and the link back are what the
  // conversation hands over.
  conversation->showParticipants();
  runFor(0.6);
  auto info = std::dynamic_pointer_cast<Info>(navigation->topViewController());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->conversationViewController(), conversation);
  EXPECT_EQ(info->title(), "短邮信息");
  EXPECT_TRUE(runUntil([&] { return info->users().size() == 5u; }, 10)) << info->users().size();
}

// The tile is missing for two different reasons: t101 is no group, and t103 is a group that is not
// the user's own.
TEST_F(InfoScreenTest, OneToOneAndSomeoneElsesGroupOfferNoDeleteTile) {
  auto pair = open(thread("t101", false), 2);
  // With no name and no quit row, the pin moves up to section 1.
  EXPECT_EQ(sections(pair), 2);
  EXPECT_EQ(rowTitle(pair, 1), "置顶该短邮");
  EXPECT_FALSE(pair->deleViewEnable());
  EXPECT_EQ(deleteTiles(pair), 0u);
  // Popped so that the next screen is again pushed over the root.
  navigation->popViewControllerAnimated(false);
  auto theirs = open(thread("t103", true, "年会筹备[15人]"), 15);
  EXPECT_FALSE(theirs->isMyThread());
  // Not owning the group takes away only the delete tile; the four sections stay.
  EXPECT_EQ(sections(theirs), 4);
  EXPECT_EQ(deleteTiles(theirs), 0u);
  // 14 a page with the add tile only: the 15th opens page two.
  EXPECT_EQ(theirs->pickerView()->numOfPages(), 2);
  // Fifteen people fill three rows: 100 + 90 + 90.
  EXPECT_EQ(theirs->tableViewHeightForHeaderInSection(*theirs->tableView(), 0), 280);
}

TEST_F(InfoScreenTest, ATemporaryThreadReadsItsPeopleFromTheStoreAndRemovesWithoutAsking) {
  // Stored people only; the id of one nobody stored is skipped.
  for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{{"p06", "张伟"}, {"p07", "李娜"}}) {
    auto u = user(id, name);
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [u](platform::db::Database& db) -> std::any {
          QZDudizDAOManager::globalDudizDAOManager().userDAO()->saveUserDatabase(u, db);
          return {};
        },
        nullptr);
  }
  // Taken before the screen opens, so the equal counts below show that neither loading nor
  // removing asks the server.
  const size_t before = microblog_->server().requestCount();
  // Four ids but three people: p99 has no stored record, so the wait is for 3.
  auto screen = open(nullptr, 3, std::string("tempThreadId+p01+p06+p07+p99"));
  EXPECT_EQ(microblog_->server().requestCount(), before);
  // Only the grid is left; a temporary thread has no name, pin or quit row.
  EXPECT_EQ(sections(screen), 1);
  EXPECT_TRUE(screen->deleViewEnable());
  EXPECT_EQ(deleteTiles(screen), 1u);
  // Removing: delete mode, a badge, and the person is gone without a request.
  screen->gridCellDeletingViewTouched();
  EXPECT_TRUE(screen->isPickerViewInEdite());
  // Index 2 is the last of the three people, and the same index is removed below.
  auto tile = std::dynamic_pointer_cast<QZDMParticipantGridCellView>(screen->pickerView()->viewsArray()[2]);
  ASSERT_TRUE(tile);
  EXPECT_FALSE(tile->deleteBtn()->isHidden());
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "delete-mode").empty());
  screen->pickerViewShouldDeleteGridAtIndex(*screen->pickerView(), 2);
  EXPECT_EQ(screen->users().size(), 2u);
  EXPECT_EQ(microblog_->server().requestCount(), before);
  // A tap on the grid is the way out of delete mode; the removal above did not end it.
  screen->gridTapped();
  EXPECT_FALSE(screen->isPickerViewInEdite());
}

TEST_F(InfoScreenTest, OneselfIsNeverRemovedAndOthersGoThroughTheServer) {
  auto screen = open(thread("t102", true, "版本发布小组[5人]"), 5);
  screen->gridCellDeletingViewTouched();
  // Outside delete mode a badge does nothing; here the own tile is refused.
  screen->pickerViewShouldDeleteGridAtIndex(*screen->pickerView(), 0);
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "不能移除自己");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
  alerts[0]->dismissWithClickedButtonIndexAnimated(0, false);
  // The refusal is made on the screen itself: no request goes out and the list stays at five.
  EXPECT_TRUE(demoRequestsTo("direct_messages/kick_participant/t102.json").empty());
  EXPECT_EQ(screen->users().size(), 5u);

  // Index 3 in p01, p02, p03, p07, p08 is p07, the id the request must carry.
  screen->pickerViewShouldDeleteGridAtIndex(*screen->pickerView(), 3);
  // The person leaves the list through the server's answer, so the test has to wait.
  ASSERT_TRUE(runUntil([&] { return screen->users().size() == 4; }));
  const auto kicks = demoRequestsTo("direct_messages/kick_participant/t102.json");
  ASSERT_EQ(kicks.size(), 1u);
  EXPECT_EQ(kicks[0].formValue("userId"), "p07");
  // The server's own copy of the thread has shrunk too, not just the list on the screen.
  EXPECT_EQ(fakeThread("t102")["participants"].size(), 4u);
}

TEST_F(InfoScreenTest, APinThatFailsKeepsTheSwitchAndOneThatWorksIsTold) {
  std::vector<std::string> heard;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, Info::kPinnedNotification, {}, [&](const platform::Notification& n) {
    heard.push_back(platform::textOf(n.userInfo["threadId"]));
  });
  auto screen = open(thread("t101", false), 2);
  // Asking for the pin row's cell makes the screen set up its switch, so this must come before
  // theSwitch() is read.
  screen->tableViewCellForRowAtIndexPath(*screen->tableView(), IndexPath::indexPathForRowInSection(0, 1));
  ASSERT_TRUE(screen->theSwitch());
  EXPECT_FALSE(screen->theSwitch()->isOn());
  screen->theSwitch()->setOn(true);
  // The handler is called by hand after the switch has been set, since it works from the switch's
  // new position.
  screen->switchChanged();
  ASSERT_TRUE(runUntil([&] { return !demoRequestsTo("direct_messages/top_thread/t101.json").empty(); }));
  // The record changes only after the answer, so having seen the request is not enough.
  ASSERT_TRUE(runUntil([&] { return screen->dmThread()->isTop; }));
  EXPECT_TRUE(screen->theSwitch()->isOn());
  EXPECT_EQ(heard, std::vector<std::string>{"t101"});
  navigation->popViewControllerAnimated(false);

  // A thread the server does not know: a pin falls back off, an unpin stays on.
  for (const bool pinned : {false, true}) {
    auto lost = open(thread("t999", false, "", pinned), 0);
    // With 0 people expected, open() does not wait for the failed load; this gives it time to come
    // in.
    runFor(0.3);
    lost->tableViewCellForRowAtIndexPath(*lost->tableView(), IndexPath::indexPathForRowInSection(0, 1));
    // Moves the switch away from the stored state, so the wait below sees it come back: from false
    // it goes on and must return to off.
    lost->theSwitch()->setOn(!pinned);
    lost->switchChanged();
    ASSERT_TRUE(runUntil([&] { return lost->theSwitch()->isOn() == pinned; })) << pinned;
    // More loop time, so a late change after the fall-back would be noticed.
    runFor(0.3);
    EXPECT_EQ(lost->theSwitch()->isOn(), pinned);
    EXPECT_EQ(lost->dmThread()->isTop, pinned);
    navigation->popViewControllerAnimated(false);
  }
  // Still the one entry from t101: failed pins and unpins are not announced.
  EXPECT_EQ(heard.size(), 1u);
  center.removeObserver(this);
}

TEST_F(InfoScreenTest, ARenameIsToldOnlyWhenTheServerTookIt) {
  std::vector<std::string> subjects;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, Info::kSubjectChangedNotification, {}, [&](const platform::Notification& n) {
    subjects.push_back(platform::textOf(n.userInfo["subject"]));
  });
  auto screen = open(thread("t102", true, "版本发布小组[5人]"), 5);
  // The stored subject gets its suffix from this count, which is why it becomes 发布小组[5人] below.
  screen->dmThread()->participantsCount = 5;
  // Empty until the block runs, so "not answered yet" differs from an answer of false and false.
  std::optional<std::pair<bool, bool>> answer;
  EXPECT_TRUE(screen->updateDMThreadSubjectCompletedBlock("发布小组", [&](bool ok, bool cancelled) {
    answer = std::make_pair(ok, cancelled);
  }));
  ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::make_pair(true, false));
  EXPECT_EQ(subjects, std::vector<std::string>{"发布小组"});
  EXPECT_EQ(screen->dmTitle(), "发布小组");
  EXPECT_EQ(screen->dmThread()->subject, "发布小组[5人]");
  // The server gets the bare name; the count suffix exists only in the screen's record.
  EXPECT_EQ(platform::textOf(fakeThread("t102")["subject"]), "发布小组");
  navigation->popViewControllerAnimated(false);

  auto lost = open(thread("t999", true, "无[2人]"), 0);
  // Without the reset the wait below would be met by the first rename's answer.
  answer.reset();
  lost->updateDMThreadSubjectCompletedBlock("新名字", [&](bool ok, bool cancelled) { answer = std::make_pair(ok, cancelled); });
  ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::make_pair(false, false));
  EXPECT_EQ(subjects.size(), 1u);
  // The old name stays after the failure, again without its suffix.
  EXPECT_EQ(lost->dmTitle(), "无");
  center.removeObserver(this);
}

TEST_F(InfoScreenTest, QuittingAGroupReturnsToTheRoot) {
  std::vector<std::string> gone;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, Info::kDeletedNotification, {}, [&](const platform::Notification& n) {
    gone.push_back(platform::textOf(n.userInfo["threadId"]));
  });
  auto screen = open(thread("t103", true, "年会筹备[15人]"), 15);
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  // Section 3 holds the quit row, and selecting it only brings up the question.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), IndexPath::indexPathForRowInSection(0, 3));
  auto sheet = shownSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "退出后，将不再接收此群聊信息");
  int quit = -1;
  // The button is looked for by its title, so its place in the sheet does not matter. The match is
  // exact, with the trailing space; -1 means not found.
  for (int i = 0; i < sheet->numberOfButtons(); ++i)
    if (sheet->buttonTitleAtIndex(i) == "退出 ") quit = i;
  ASSERT_GE(quit, 0);
  sheet->tapButtonAtIndex(quit);
  // The return is animated on the test clock.
  ASSERT_TRUE(runUntil([&] {
    // The screen leaves the stack only as the animation moves on, so the clock is advanced inside
    // the wait.
    advance(0.1);
    return navigation->viewControllers().size() == 1;
  }));
  EXPECT_EQ(demoRequestsTo("direct_messages/quit_thread/t103.json").size(), 1u);
  EXPECT_EQ(gone, std::vector<std::string>{"t103"});
  center.removeObserver(this);

  // Without a record the screen goes back at once, asking nothing.
  const size_t before = microblog_->server().requestCount();
  auto temporary = open(nullptr, 0, std::string("tempThreadId+p01+p99"));
  // Called directly, because a temporary thread shows no quit row to select.
  temporary->quitThread();
  // The return is animated on the test clock.
  ASSERT_TRUE(runUntil([&] {
    advance(0.1);
    return navigation->viewControllers().size() == 1;
  }));
  EXPECT_EQ(microblog_->server().requestCount(), before);
}

}  // namespace
}  // namespace dmconv
