// The vote screen and its rows: drawing states, bars and percentages,
// choosing, voting and sharing on the demo company, deleted votes, failed
// votes that leave refresh working, and answers of the wrong shape.
#include "SearchVotesFixture.h"

#include "Classes/Modules/User/Vote/QZGetCellHeight.h"
#include "Classes/Modules/User/Vote/QZVoteCell.h"
#include "Classes/Modules/User/Vote/QZVoteProcessView.h"
#include "Classes/Modules/User/Vote/QZVoteView.h"
#include "Classes/Modules/User/Vote/QZVoteViewController.h"
#include "dazarur_common/Classes/Database/DAO/QZVoteDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/Services/Model/QZServiceVoteActionHander.h"
#include "dazarur_common/Classes/Views/QZAccountTipView.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBarOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

#include <climits>

namespace search_votes {
namespace {

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;

// Follows one option's result through its steps: count and total give a ratio, the ratio gives the
// bar's width out of 201 and its colour, and the view turns both counts into the text beside the
// bar.
TEST(VoteBars, RatioWidthColourAndText) {
  struct Case {
    long long count, total;
    double width;
    const char* text;
    int colour;  // 0 red, 1 orange, 2 green, 3 blue
  };
  // 1 of 3 gives a third of 201, which is 67, and "1(33%)". Halves go to the even number: 1 of 8
  // is 12.5% and reads 12%, 3 of 8 is 37.5% and reads 38%. Exactly 25%, 50% and 75% still take the
  // lower colour. A negative count or a total of 0 gives an empty bar, and 7 of 3 fills the bar at
  // 100% but keeps its count of 7. The last case checks that the largest totals do not overflow.
  const std::vector<Case> cases = {
      {1, 3, 201.0 / 3, "1(33%)", 1},   {2, 3, 134, "2(67%)", 2},      {1, 8, 25.125, "1(12%)", 0},
      {3, 8, 75.375, "3(38%)", 1},      {0, 3, 0, "0(0%)", 0},         {0, 0, 0, "0(0%)", 0},
      {5, 5, 201, "5(100%)", 3},        {1, 4, 50.25, "1(25%)", 0},    {2, 4, 100.5, "2(50%)", 1},
      {3, 4, 150.75, "3(75%)", 2},      {-4, 10, 0, "0(0%)", 0},       {7, 3, 201, "7(100%)", 3},
      {LLONG_MAX / 2, LLONG_MAX, 100.5, "4611686018427387903(50%)", 1},
  };
  // The order must match the colour numbers in the cases, which are used as indexes into this
  // array.
  const Color colours[] = {Color(1, 98 / 255.0, 90 / 255.0, 1), Color(1, 146 / 255.0, 73 / 255.0, 1),
                           Color(60 / 255.0, 219 / 255.0, 184 / 255.0, 1), Color(76 / 255.0, 159 / 255.0, 1, 1)};
  for (const auto& c : cases) {
    const float ratio = QZVoteProcessView::ratioOfCountTotal(c.count, c.total);
    const double width = QZVoteProcessView::barWidthOfRatio(ratio);
    EXPECT_NEAR(width, c.width, 0.01) << c.count << "/" << c.total;
    EXPECT_GE(width, 0);
    EXPECT_LE(width, 201);
    EXPECT_EQ(QZVoteProcessView::barColorOfRatio(ratio), colours[c.colour]) << c.count << "/" << c.total;
    auto bar = QZVoteProcessView::initWithFrame({0, 0, 255, 30});
    bar->setVoteCount(c.count);
    bar->setTotalVoteCount(c.total);
    // Setting the counts is followed by this call before the text and the bar's frame are read,
    // because it brings both up to date.
    bar->refreshVoteCounPersentView();
    EXPECT_EQ(bar->voteCountPesent()->text(), c.text);
    // The text starts 10 points to the right of the bar's end, so it moves along with the bar's
    // width.
    EXPECT_NEAR(bar->voteCountPesent()->frame().minX(), bar->voteBar()->frame().maxX() + 10, 0.01);
  }
}

TEST(VoteRows, CheckMarksAndHeights) {
  EXPECT_EQ(QZVoteCell::imageNameOfStatue(0), "vote_check_box_can_select_v3.png");
  EXPECT_EQ(QZVoteCell::imageNameOfStatue(1), "vote_check_box_selected_v3.png");
  EXPECT_EQ(QZVoteCell::imageNameOfStatue(2), "vote_check_box_selected_can_not_change_v3.png");
  EXPECT_EQ(QZVoteCell::imageNameOfStatue(3), "vote_check_box_can_not_select_v3.png");
  // Numbers outside 0 to 3 have no picture, and the function returns an empty optional instead of
  // a default name.
  EXPECT_FALSE(QZVoteCell::imageNameOfStatue(4));
  EXPECT_FALSE(QZVoteCell::imageNameOfStatue(-1));
  // A short text without a bar gets exactly 50, while 600 letters without a bar stay within 230:
  // the height follows the text only up to a limit.
  EXPECT_EQ(QZGetCellHeight::getVoteCellHeightWithTextIsIncludProcessView("短", false), 50);
  const double withBar = QZGetCellHeight::getVoteCellHeightWithTextIsIncludProcessView("短", true);
  EXPECT_GT(withBar, 30);
  const std::string longText(600, 'x');
  EXPECT_LE(QZGetCellHeight::getVoteCellHeightWithTextIsIncludProcessView(longText, false), 230);
}

// Builds just the three facts the drawing state depends on: whether the vote has ended, who
// created it, and which options the signed-in user has chosen.
std::shared_ptr<QZVote> voteWith(bool ended, const char* creator, std::vector<std::string> mine) {
  auto v = QZVote::init();
  v->isEnded = ended;
  v->author = QZUser::init();
  v->author->userId = std::string(creator);
  v->selectedOptionIDs = std::move(mine);
  return v;
}

TEST_F(SearchVotesTest, DrawingStatesFollowEndCreatorAndChoice) {
  struct Case {
    const char* what;
    std::shared_ptr<QZVote> vote;
    bool editing, percent;
    std::optional<std::string> head;
  };
  // A vote can be edited while it is open and the user has chosen nothing. Percentages are shown
  // once it has ended or the user has voted, and to its creator at any time. So p01, the signed-in
  // user, sees results and can still choose, while a participant who has not voted sees only the
  // hint.
  const std::vector<Case> cases = {
      {"ended", voteWith(true, "p01", {}), false, true, std::string("投票已结束")},
      {"creator, not voted", voteWith(false, "p01", {}), true, true, std::nullopt},
      {"voted", voteWith(false, "p09", {"a"}), false, true, std::nullopt},
      {"participant", voteWith(false, "p09", {}), true, false, std::string("投票后才能查看结果")},
  };
  for (const auto& c : cases) {
    auto info = QZVoteView::layoutInfoForVote(*c.vote);
    EXPECT_EQ(info->isEditing, c.editing) << c.what;
    EXPECT_EQ(info->isShowVotePercent, c.percent) << c.what;
    EXPECT_EQ(info->tableViewHeadTitle, c.head) << c.what;
  }
  auto sums = QZVote::init();
  sums->voteOptions = std::make_shared<QZVote::Options>();
  // Two counts of 4000000000 already exceed 32 bits, so the sum of 8000000007 comes out right only
  // if it is added up in a wider type. The null option added after the loop must be skipped.
  for (unsigned n : {4000000000u, 4000000000u, 7u}) {
    auto o = QZVoteOption::init();
    o->count = n;
    sums->voteOptions->push_back(o);
  }
  sums->voteOptions->push_back(nullptr);
  EXPECT_EQ(QZVoteView::totalNumberOfVotesOf(*sums), 8000000007LL);
}

class VoteScreenTest : public SearchVotesTest {
 protected:
  void SetUp() override {
    SearchVotesTest::SetUp();
    }
  // The id is set before the push, because appearing is what makes the screen load its vote.
  std::shared_ptr<QZVoteViewController> openVote(const std::string& id) {
    auto vote = QZVoteViewController::initWithNibNameBundle(std::string(QZVoteViewController::kNibName));
    vote->setVoteId(id);
    DIVadovOduZedorida::setExtendedLayout(vote);  // as the feed router pushes it
    push(vote);
    return vote;
  }
  // The screen is ready only when its result has been handled, no vote is under way and the vote
  // button is enabled again. The tests wait for this before choosing or voting.
  bool settled(const std::shared_ptr<QZVoteViewController>& screen) {
    return runUntil([&] {
      return screen->isVoteDetailClientLoaded() && !screen->isVoting() && screen->voteView()->voteBtn()->isEnabled();
    });
  }
  // Reads the vote back from the database, or returns null without one. The second block writes to
  // a local variable by reference, so this helper relies on the block having run before
  // inDatabaseCompletionBlock returns.
  std::shared_ptr<QZVote> stored(const std::string& id) {
    std::shared_ptr<QZVote> out;
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [id](platform::db::Database& db) -> std::any {
          return QZDudizDAOManager::globalDudizDAOManager().voteDAO()->queryVoteWithIdDatabase(id, db);
        },
        [&](const std::any& r) {
          // The pointer form of any_cast gives null for a result of another type instead of
          // throwing, so "out" simply stays empty.
          if (auto* v = std::any_cast<std::shared_ptr<QZVote>>(&r)) out = *v;
        });
    return out;
  }
  // The bar lies whole inside the window, and a touch at each shown
  // button's centre reaches that button.
  void expectBarWholeAndTappable(QZVoteView& view) {
    platform::ui::View::runLayoutPass();
    const auto bar = view.voteBtn()->superview();
    ASSERT_TRUE(bar);
    // Converting to a null view gives window coordinates, which can be compared with the window's
    // height and used for the hit test.
    const Rect inWindow = bar->convertRectToView(bar->bounds(), nullptr);
    EXPECT_GE(inWindow.minY(), 0);
    EXPECT_LE(inWindow.maxY(), window->bounds().height()) << "the bar runs off the window";
    for (const auto& button : {view.voteBtn(), view.refresh()}) {
      // The refresh button is hidden until the user has voted, and a hidden view takes no touches,
      // so it is left out of the hit test.
      if (button->isHidden()) continue;
      const Rect b = button->convertRectToView(button->bounds(), nullptr);
      EXPECT_LE(b.maxY(), window->bounds().height());
      auto hit = window->hitTestWithEvent({b.midX(), b.midY()}, nullptr);
      EXPECT_EQ(hit.get(), button.get()) << button->titleForState(platform::ui::kControlStateNormal).value_or("");
    }
  }
  // Calls the row's selection handler directly. On an open vote this changes only the screen's
  // temporary choice; nothing is sent before voteAction.
  void choose(const std::shared_ptr<QZVoteViewController>& screen, int row) {
    auto& view = *screen->voteView();
    view.tableViewDidSelectRowAtIndexPath(*view.tableView(), IndexPath::indexPathForRowInSection(row, 0));
  }
};

TEST_F(VoteScreenTest, AParticipantChoosesVotesAndSharesTheResult) {
  // A vote view laid out first at other bounds (a screen before its bars
  // are known) leaves no measure behind for this one.
  auto earlier = QZVoteView::initWithFrame({0, 0, 320, 700});
  earlier->layoutSubviews();
  // Snapshots are written on the main thread: each watch ends before one.
  auto watch = std::make_unique<module_entry::MainLoopWatch>();
  auto screen = openVote("vote-1");
  ASSERT_TRUE(settled(screen));
  ASSERT_TRUE(screen->vote());
  auto& view = *screen->voteView();
  EXPECT_EQ(view.voteViewLayoutInfo()->tableViewHeadTitle, "投票后才能查看结果");
  EXPECT_FALSE(view.voteViewLayoutInfo()->isShowVotePercent);
  platform::ui::View::runLayoutPass();
  EXPECT_TRUE(view.refresh()->isHidden());
  // While refresh is hidden the vote button stands alone, in the middle of the bar.
  EXPECT_NEAR(view.voteBtn()->center().x, view.bounds().width() / 2, 0.5);
  EXPECT_EQ(view.voteBtn()->titleForState(platform::ui::kControlStateNormal), "投票");
  expectBarWholeAndTappable(view);
  EXPECT_TRUE(watch->longestTurnWithin(20, "opening the vote"));
  watch.reset();
  platform::testing::saveSnapshot(window, "vote-participant");
  watch = std::make_unique<module_entry::MainLoopWatch>();

  // Nothing chosen: the hint, still choosing.
  view.voteAction();
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "选择投票项进行投票");
  dismissAlerts();
  EXPECT_TRUE(view.voteViewLayoutInfo()->isEditing);
  // Single choice: a second option replaces the first.
  choose(screen, 0);
  choose(screen, 1);
  // The list holds the ids of the options chosen but not yet sent. Here it holds only the second
  // row's, which is also what the request must carry as optionIds.
  EXPECT_EQ(view.tempOwnItemIdList(), std::vector<std::string>{"vote-1-b"});
  view.voteAction();
  ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->title() == "投票成功"; }));
  EXPECT_EQ(topAlert()->message(), "是否分享投票结果？");
  auto posted = demoRequestsTo("vote/vote.json");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(queryOf(posted[0], "optionIds"), "vote-1-b");
  EXPECT_EQ(queryOf(posted[0], "id"), "vote-1");
  // The voting state has ended by the time the success alert is up, but the fresh result may still
  // be loading, which is why the test waits for settled before reading the vote and its total.
  EXPECT_FALSE(screen->isVoting());
  ASSERT_TRUE(settled(screen));
  EXPECT_TRUE(screen->vote()->votedVote());
  EXPECT_EQ(view.totalNumberOfVotes(), 3);
  // Button 1 of the alert agrees to share, which sends one share request and reports its success
  // in the status bar overlay rather than in another alert.
  topAlert()->tapButtonAtIndex(1);
  ASSERT_TRUE(runUntil([&] { return demoRequestsTo("vote/share.json").size() == 1; }));
  auto overlay = DIVadovOduZedorida::getAppDelegate()->getOverlay();
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(runUntil([&] { return overlay->currentMessage() == "分享成功"; }));
  // The fresh vote is stored.
  ASSERT_TRUE(runUntil([&] { return stored("vote-1") && stored("vote-1")->votedVote(); }));
  platform::ui::View::runLayoutPass();
  // After voting, the bar changes to two buttons: refresh appears and the vote button offers to
  // vote again. The layout is therefore checked a second time.
  EXPECT_FALSE(view.refresh()->isHidden());
  EXPECT_EQ(view.voteBtn()->titleForState(platform::ui::kControlStateNormal), "重新投票");
  expectBarWholeAndTappable(view);
  EXPECT_TRUE(watch->longestTurnWithin(20, "voting and sharing"));
  watch.reset();
  platform::testing::saveSnapshot(window, "vote-voted");
}

TEST_F(VoteScreenTest, AMultipleChoiceTogglesAndAnEndedVoteHidesTheBar) {
  auto screen = openVote("vote-3");
  ASSERT_TRUE(settled(screen));
  choose(screen, 0);
  choose(screen, 3);
  choose(screen, 0);
  // On a multiple choice, each selection toggles its own row: row 0 goes in, row 3 joins it, and
  // choosing row 0 again takes it out, leaving only "vote-3-d".
  EXPECT_EQ(screen->voteView()->tempOwnItemIdList(), std::vector<std::string>{"vote-3-d"});

  auto ended = openVote("vote-2");
  ASSERT_TRUE(settled(ended));
  auto& view = *ended->voteView();
  platform::ui::View::runLayoutPass();
  EXPECT_EQ(view.voteViewLayoutInfo()->tableViewHeadTitle, "投票已结束");
  EXPECT_TRUE(view.voteAndRefreshActionBg()->isHidden());
  // An ended vote has no use for the bar, so the table takes over its room: the usual height,
  // which is the view's less kTableHeightLoss, grows by kBarHeight.
  EXPECT_NEAR(view.tableView()->frame().height(),
              view.bounds().height() - QZVoteView::kTableHeightLoss + QZVoteView::kBarHeight, 0.5);
  auto cell = std::dynamic_pointer_cast<QZVoteCell>(view.tableViewCellForRowAtIndexPath(*view.tableView(), IndexPath::indexPathForRowInSection(1, 0)));
  ASSERT_TRUE(cell);
  // The cell comes straight from the data source and has not been through a layout pass, so it is
  // laid out by hand before its bar is read.
  cell->layoutSubviews();
  EXPECT_EQ(cell->voteProcessView()->voteCountPesent()->text(), "1(12%)");
  EXPECT_FALSE(cell->voteProcessView()->isHidden());
  platform::testing::saveSnapshot(window, "vote-ended");
}

TEST_F(VoteScreenTest, ADeletedVoteIsStoredAsDeletedAndSaysSo) {
  for (const char* id : {"vote-5", "vote-gone"}) {  // code 500, HTTP 404
    auto screen = openVote(id);
    ASSERT_TRUE(settled(screen)) << id;
    ASSERT_TRUE(screen->vote()) << id;
    // A deleted vote still yields a vote object on the screen. It is this object, marked as
    // deleted, that the store must hold afterwards, even for an id the server does not know.
    EXPECT_TRUE(screen->isVoteHasBeenDelect()) << id;
    ASSERT_TRUE(runUntil([&] { return stored(id) && stored(id)->isDeleted(); })) << id;
    // The tip saying so sits on its own window, the key one.
    std::shared_ptr<QZAccountTipView> tip;
    ASSERT_TRUE(runUntil([&] {
      auto key = platform::ui::Application::sharedApplication().keyWindow();
      // There may be no key window for a moment while the tip's window is coming up, so the
      // condition simply tries again on the next turn.
      if (!key) return false;
      for (const auto& v : key->subviews())
        if (auto t = std::dynamic_pointer_cast<QZAccountTipView>(v)) tip = t;
      return tip != nullptr;
    })) << id;
    EXPECT_EQ(tip->message(), QZVoteViewController::kDeletedText) << id;
    EXPECT_EQ(std::string(QZVoteViewController::kDeletedText), "投票已删除");
    // Closing the tip and letting it go gives the next id a fresh start; otherwise the search
    // above could find the first vote's tip again.
    tip->buttonAction();
    runFor(0.4);
  }
}

TEST_F(VoteScreenTest, AFailedVoteSaysSoAndLeavesRefreshWorking) {
  auto screen = openVote("vote-1");
  ASSERT_TRUE(settled(screen));
  choose(screen, 0);
  // Only the next vote request fails. Later ones get the fake server's usual answer unless another
  // is queued.
  answerNext("vote/vote.json", FakeServer::json({{"code", 500}}, 500));
  screen->voteView()->voteAction();
  ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "噢，出了点问题，投票不成功，稍后再试一下吧");
  dismissAlerts();
  EXPECT_FALSE(screen->isVoting());
  // While a vote is on its way, refresh asks nothing.
  FakeServer::Response slow = FakeServer::json({{"code", 500}}, 500);
  // The delay keeps the vote under way long enough for the refresh below to fall inside it.
  slow.delay = 0.5;
  answerNext("vote/vote.json", slow);
  screen->voteView()->reloadData();
  choose(screen, 0);
  const size_t before = demoRequestsTo("vote/result/vote-1.json").size();
  screen->voteView()->voteAction();
  ASSERT_TRUE(screen->isVoting());
  screen->QZVoteViewRefreshActionWith(*screen->voteView());
  ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
  // The delayed failure has arrived by now, so a result request sent by the blocked refresh would
  // already have been counted.
  EXPECT_EQ(demoRequestsTo("vote/result/vote-1.json").size(), before);
  dismissAlerts();
  ASSERT_FALSE(screen->isVoting());
  // Counts afresh after the failure: the same refresh call that was ignored during the vote must
  // now send exactly one request.
  const size_t fetches = demoRequestsTo("vote/result/vote-1.json").size();
  screen->QZVoteViewRefreshActionWith(*screen->voteView());
  ASSERT_TRUE(runUntil([&] { return demoRequestsTo("vote/result/vote-1.json").size() == fetches + 1; }));
  // A vote on a vote that ended meanwhile ends in the ended alert.
  ASSERT_TRUE(settled(screen));
  screen->voteView()->reloadData();
  choose(screen, 0);
  // The news that the vote has ended comes through the result request, not through the answer to
  // the vote itself. The queued result has "end" set and already contains a choice of the user,
  // and the screen must show the ended alert instead of the success alert.
  answerNext("vote/result/vote-1.json",
             FakeServer::json({{"id", "vote-1"}, {"name", "年会地点投票"}, {"end", true}, {"code", 0},
                               {"items", Value::array({{{"id", "vote-1-a"}, {"name", "湖边酒店"}, {"count", 2}}})},
                               {"myVote", Value::array({{{"id", "vote-1-a"}}})}}));
  screen->voteView()->voteAction();
  ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->message() == "该投票已结束，参与不了了"; }));
  // The ended vote is stored before the test's database closes.
  ASSERT_TRUE(runUntil([&] { return stored("vote-1") && stored("vote-1")->isEnded; }));
  dismissAlerts();
}

// Result answers of the wrong shape, without "vote" or "code", with huge or
// negative counts, or cut short: never a crash; a stored vote stays stored.
TEST_F(VoteScreenTest, WrongResultAnswersKeepTheStoredVote) {
  auto screen = openVote("vote-1");
  ASSERT_TRUE(settled(screen));
  // The vote has to be in the store before the first wrong answer arrives, or the checks below
  // could not tell a kept vote from one that was never saved.
  ASSERT_TRUE(runUntil([&] { return stored("vote-1") != nullptr; }));
  struct Case {
    const char* what;
    FakeServer::Response answer;
  };
  // The fields are missing, of another type, or out of range: 99999999999 does not fit into 32
  // bits and -5 is below zero. A refusal with 403 must not be taken for a deletion, which is what
  // code 500 and HTTP 404 stand for in this screen.
  const std::vector<Case> cases = {
      {"an array", FakeServer::json(Value::array({1, 2}))},
      {"a text", FakeServer::json(Value("vote"))},
      {"no vote, no code", FakeServer::json(Value::object())},
      {"code as text", FakeServer::json({{"code", "500"}})},
      {"items of wrong types", FakeServer::json({{"id", "vote-1"}, {"items", "x"}, {"myVote", 3}, {"creater", 5}})},
      {"huge and negative counts",
       FakeServer::json({{"id", "vote-1"}, {"name", "n"},
                         {"items", Value::array({{{"id", "a"}, {"name", "大"}, {"count", 99999999999LL}},
                                                 {{"id", "b"}, {"name", "负"}, {"count", -5}}})}})},
      {"cut short", FakeServer::text("{\"id\":\"vote-1\",\"items\":[{\"id\":", 200, "application/json")},
      {"a refusal", FakeServer::json({{"code", 403}}, 403)},
  };
  for (const auto& c : cases) {
    answerNext("vote/result/vote-1.json", c.answer);
    screen->QZVoteViewRefreshActionWith(*screen->voteView());
    ASSERT_TRUE(settled(screen)) << c.what;
    runFor(0.05);
    ASSERT_TRUE(stored("vote-1")) << c.what;
    auto& view = *screen->voteView();
    // Some answers leave the screen without a vote or without options, and then there are no bars
    // to measure.
    if (!view.vote() || !view.vote()->voteOptions) continue;
    for (int row = 0; row < view.tableViewNumberOfRowsInSection(*view.tableView(), 0); ++row) {
      auto cell = std::dynamic_pointer_cast<QZVoteCell>(view.tableViewCellForRowAtIndexPath(*view.tableView(), IndexPath::indexPathForRowInSection(row, 0)));
      cell->layoutSubviews();
      // Whatever the counts were, the bar has to stay between empty and its full width of 201.
      const double w = cell->voteProcessView()->voteBar()->frame().width();
      EXPECT_GE(w, 0) << c.what;
      EXPECT_LE(w, 201) << c.what;
    }
  }
  EXPECT_FALSE(stored("vote-1")->isDeleted());
  // A tip still up holds its window and its window holds it: closed with
  // its button, as the user would.
  for (const auto& w : platform::ui::Application::sharedApplication().windows())
    for (const auto& v : w->subviews())
      if (auto tip = std::dynamic_pointer_cast<QZAccountTipView>(v)) tip->buttonAction();
  runFor(1);
}

// An answer is judged in two steps: voteResultOfJSON turns the JSON into a result, and
// resultKindOf sorts that result and hands out the vote through its second argument.
TEST(VoteResults, TheKindOfAnAnswer) {
  using Kind = QZVoteViewController::ResultKind;
  struct Case {
    const char* what;
    std::optional<Value> json;
    Kind kind;
  };
  // Missing JSON and JSON without a vote are kept apart: the first gives kNothing, an array gives
  // kNoVote. A code of 0 is no error and still reads as a vote, while 500 means that the vote was
  // deleted.
  const std::vector<Case> cases = {
      {"no JSON", std::nullopt, Kind::kNothing},
      {"code 500", Value{{"code", 500}}, Kind::kDeleted},
      {"a vote", Value{{"id", "v"}, {"name", "n"}, {"code", 0}}, Kind::kVote},
      {"an array", Value::array({1}), Kind::kNoVote},
  };
  for (const auto& c : cases) {
    std::shared_ptr<QZVote> vote;
    EXPECT_EQ(QZVoteViewController::resultKindOf(QZServiceVoteActionHander::voteResultOfJSON(c.json), &vote), c.kind)
        << c.what;
  }
  // A result of an unexpected type counts as nothing, and the pointer for the vote may be null
  // when the caller wants only the kind.
  EXPECT_EQ(QZVoteViewController::resultKindOf(std::any(3), nullptr), Kind::kNothing);
  // A count below 0 reads as no votes, not as four thousand million.
  std::shared_ptr<QZVote> negative;
  ASSERT_EQ(QZVoteViewController::resultKindOf(
                QZServiceVoteActionHander::voteResultOfJSON(
                    Value{{"id", "v"}, {"items", Value::array({{{"id", "a"}, {"count", -5}}})}}),
                &negative),
            Kind::kVote);
  // The vote is accepted in spite of the bad count; only the count itself is raised to 0, so one
  // wrong option does not cost the whole result.
  ASSERT_TRUE(negative->voteOptions);
  EXPECT_EQ(negative->voteOptions->at(0)->count, 0u);
}

}  // namespace
}  // namespace search_votes
