// The search over a chat's stored messages: the strip's three buttons, the
// picture, document and text lists paged fifty at a time, deleting a row,
// and the way back to the chat.
#include "ChatFixture.h"
#include "lorvist/Controller/Chat/JXChatSearchViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHud.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace chat {
namespace {

using Search = JXChatSearchViewController;

// `pictures` picture messages of p02, then `files` (a PDF, a spreadsheet,
// a zip each), then two texts, one a minute in that order.
Value searchMessages(const std::string& groupId, int pictures, int files = 0) {
  Value list = Value::array();
  // The clock runs on through both loops, so times rise across the kinds too. With 120 pictures
  // the last one is at 7140 seconds and the two texts follow at 7200 and 7260.
  int second = 0;
  for (int i = 0; i < pictures; ++i, second += 60)
    list.push_back(chatMessage(groupId + "-p" + std::to_string(1000 + i), "p02", second, 4, "[图片]"));
  static const char* const kKinds[] = {"pdf", "xlsx", "zip"};
  for (int i = 0; i < files; ++i, second += 60) {
    // The kinds repeat in threes: files 0 and 3 are PDFs, 1 and 4 spreadsheets, 2 and 5 zips.
    const std::string ext = kKinds[i % 3];
    list.push_back(chatMessage(groupId + "-f" + std::to_string(1000 + i), "p02", second, 8, "文件" + std::to_string(i),
                               {{"ext", ext}, {"name", "报告" + std::to_string(i) + "." + ext}, {"size", "1024"},
                                {"file_id", "file-" + std::to_string(i)}}));
  }
  // Both texts contain 会, which the text search looks for, and neither contains 下午, which must
  // find nothing.
  list.push_back(chatMessage(groupId + "-t1", "p02", second, 2, "明天上午十点开会"));
  list.push_back(chatMessage(groupId + "-t2", "p01", second + 60, 2, "收到，会议室见"));
  return list;
}

// Opens one group and drives its search through the strip buttons, the text field and the
// older-page loading. The helpers wait for queries and animations, so a test can read lists and
// frames directly after calling them.
class ChatSearchTest : public ChatTest {
 protected:
  // 移动开发部 holding `messages`, stored, and its chat shown.
  void openWith(const Value& messages) {
    serveGroup("g1", "移动开发部", 2, {"p02", "p03"}, Value::array());
    auto g = group("g1", "移动开发部", 2, {"p02", "p03"});
    storeGroup(g);
    Value stored = messages;
    for (Value& m : stored) m["groupId"] = "g1";
    storeMessages(stored);
    open(g);
    // The search controller belongs to the chat, so it is taken only once the chat is open.
    search = chat->searchViewController();
    ASSERT_TRUE(search);
  }
  // A tap on a strip button, the opening animation ended and the first
  // query back.
  void tap(int tag) {
    // As a user sees it: the strip has slid in over the list.
    if (chat->topView()->frame().origin.y < 0) chat->scrollFullScreenScrollViewDidScrollDown();
    // Taps are ignored while the strip is moving, so a tap sent too early would open nothing and
    // the wait below would run out.
    ASSERT_TRUE(runUntil([&] { return !chat->isTopViewAnimation(); }));
    // The tag is also the button's position in the list.
    search->buttons()[static_cast<size_t>(tag)]->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
    // The navigation bar going away is the sign that the search has really opened.
    ASSERT_TRUE(runUntil([&] { return nav->isNavigationBarHidden(); }));
    settleSearch();
  }
  // The queries back, the animations and the progress box over.
  void settleSearch() {
    // The order matters: the rows come with the query, then the animation time passes with a tenth
    // of a second to spare, then the progress box closes. The layout comes last, so sizes and
    // offsets are final when a test reads them.
    ASSERT_TRUE(runUntil([&] { return search->pendingQueries() == 0; }));
    platform::testing::runFor(Search::kAnimationDuration + 0.1);
    ASSERT_TRUE(runUntil([&] { return platform::ui::ProgressHud::allHudsForView(window).empty(); }));
    window->layoutIfNeeded();
  }
  // Starts the loading that a pull at the top of the list would start. At the end of the list no
  // query is pending, so it returns at once with nothing changed.
  void olderPage() {
    search->startLoading();
    ASSERT_TRUE(runUntil([&] { return search->pendingQueries() == 0; }));
    window->layoutIfNeeded();
  }
  void typeAndSearch(const std::string& text) {
    auto field = search->searchTextField();
    field->setText(text);
    // Setting the text from code does not announce a change, so the event is sent by hand. Return
    // then goes through the field's delegate, and that is what runs the query.
    field->sendActionsForControlEvents(platform::ui::kControlEventEditingChanged);
    field->delegate()->textFieldShouldReturn(*field);
    settleSearch();
  }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& r : search->recordsList()) out.push_back(r->msgId());
    return out;
  }
  std::shared_ptr<Search> search;
};

TEST_F(ChatSearchTest, PicturesPageBackFiftyAtATimeWithoutMovingTheRowsInView) {
  openWith(searchMessages("g1", 120));
  tap(Search::kTagPictures);
  EXPECT_EQ(search->mode(), Search::kModeList);
  EXPECT_EQ(search->describeLabel()->text(), "     移动开发部会话的图片");
  ASSERT_EQ(search->recordsList().size(), 50u);
  // Ids run from 1000 to 1119, and the first page takes the newest fifty: 1070 to 1119, listed
  // oldest first.
  EXPECT_EQ(ids().front(), "g1-p1070");
  EXPECT_EQ(ids().back(), "g1-p1119");
  auto table = search->tableView();
  EXPECT_EQ(table->numberOfRowsInSection(0), 50);
  // The newest picture is the last row, at the bottom of the list.
  EXPECT_NEAR(table->contentOffset().y + table->frame().size.height, table->contentSize().height, 1.0);
  // As long as older pages may exist, the spinner sits in the table header.
  EXPECT_TRUE(search->loadingView() && table->tableHeaderView() == search->loadingView());

  // At the very top, an older page comes above and the row that was first
  // stays where it was on the screen.
  table->setContentOffset({0, 0});
  const std::string firstShown = ids().front();
  olderPage();
  ASSERT_EQ(search->recordsList().size(), 100u);
  EXPECT_EQ(ids().front(), "g1-p1020");
  // The second page, 1020 to 1069, goes in front, so the row that was at 0 is now at 50.
  EXPECT_EQ(ids()[50], firstShown);
  // The offset has to grow by exactly the height of the rows put above it. Each picture row is 110
  // + 15 + 35 = 160 high, so fifty of them make 8000.
  double above = 0;
  for (size_t i = 0; i < 50; ++i) above += search->bubbleArray()[i]->cellHeight1;
  EXPECT_NEAR(table->contentOffset().y, above, 0.5);
  EXPECT_FALSE(search->isAtEnd());

  olderPage();
  // The third page brings the remaining 20. Being shorter than fifty, it marks the end of the
  // list.
  EXPECT_EQ(search->recordsList().size(), 120u);
  EXPECT_TRUE(search->isAtEnd());
  EXPECT_EQ(table->tableHeaderView(), nullptr) << "the spinner goes with the last page";
  olderPage();
  EXPECT_EQ(search->recordsList().size(), 120u) << "nothing more once at the end";
  // Pages count from 0, so three pages end at 2, and the extra call at the end did not raise the
  // number.
  EXPECT_EQ(search->pageIndex(), 2);

  // Every row has the search's own height with its own time header.
  for (const auto& row : search->bubbleArray()) {
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->header.has_value());
    EXPECT_DOUBLE_EQ(row->cellHeight1, 110 + 15 + 35);
  }
  // Only checks that a snapshot was written; the picture is not compared with another one.
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "chat_search_pictures").empty());
}

TEST_F(ChatSearchTest, EmptyListsSayWhatIsMissing) {
  struct Case {
    int tag;
    const char* message;
  } cases[] = {{Search::kTagPictures, Search::kNoPictures}, {Search::kTagFiles, Search::kNoDocuments}};
  // With no pictures and no files the two texts are still there, so the lists are empty because of
  // their kind and not because the chat is.
  openWith(searchMessages("g1", 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    tap(c.tag);
    EXPECT_EQ(search->subDescribeLabel()->text(), c.message);
    EXPECT_EQ(search->describeLabel()->text(), "");
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);
    // Both cases use the same controller, so closing has to leave it ready to be opened again by
    // another button.
    search->dismissChatSearchView();
    // A view that is not loaded counts as closed too, and testing that first avoids asking for the
    // view.
    ASSERT_TRUE(runUntil([&] { return !search->isViewLoaded() || !search->view()->superview(); }));
    EXPECT_EQ(search->mode(), Search::kModeClosed);
  }
}

TEST_F(ChatSearchTest, FilesAreTheDocumentKindsOnly) {
  openWith(searchMessages("g1", 2, 6));
  tap(Search::kTagFiles);
  EXPECT_EQ(search->describeLabel()->text(), "     移动开发部会话的文档");
  // The zips are no documents.
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1-f1000", "g1-f1001", "g1-f1003", "g1-f1004"}));
  // Four matches do not fill a page of fifty, so the first query already reaches the end.
  EXPECT_TRUE(search->isAtEnd());
}

TEST_F(ChatSearchTest, TheTextSearchDimsTheChatWhileTypingAndListsTheMatches) {
  openWith(searchMessages("g1", 3));
  tap(Search::kTagSearch);
  EXPECT_EQ(search->mode(), Search::kModeTyping);
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(search->closeBtn()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("取消"));
  EXPECT_FALSE(search->searchBar()->isHidden());

  auto field = search->searchTextField();
  field->setText("会");
  field->sendActionsForControlEvents(platform::ui::kControlEventEditingChanged);
  // Typing alone switches to the list and shows the hint with the text so far. The hint is cleared
  // again once Return has run the search.
  EXPECT_EQ(search->mode(), Search::kModeList);
  EXPECT_FALSE(search->contentView()->isHidden());
  EXPECT_EQ(search->searchLabel()->text(), "搜索：会");
  // Clearing the text goes back to the dimmed chat, the field still active.
  field->setText("");
  field->sendActionsForControlEvents(platform::ui::kControlEventEditingChanged);
  EXPECT_EQ(search->mode(), Search::kModeTyping);
  EXPECT_TRUE(search->contentView()->isHidden());

  typeAndSearch("会");
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1-t1", "g1-t2"}));
  EXPECT_EQ(search->searchLabel()->text(), "");
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "chat_search_text").empty());

  typeAndSearch("下午");
  EXPECT_TRUE(search->recordsList().empty());
  EXPECT_EQ(search->subDescribeLabel()->text(), Search::kNothingFound);
  EXPECT_EQ(search->subDescribeLabel()->frame().size.height, 50);
  // The percent sign is looked for, not a wildcard.
  typeAndSearch("%");
  // Taken as a wildcard, the sign would match both texts, so an empty list shows it is searched
  // for literally.
  EXPECT_TRUE(search->recordsList().empty());
}

TEST_F(ChatSearchTest, ASecondTextSearchStartsAgainAtTheNewestMatches) {
  Value messages = Value::array();
  // Ids run from c100 to c169 and every text contains 周报, so the matches need two pages, of 50 and
  // 20.
  for (int i = 0; i < 70; ++i) messages.push_back(chatMessage("g1-c" + std::to_string(100 + i), "p02", i * 60, 2, "周报" + std::to_string(i)));
  openWith(messages);
  tap(Search::kTagSearch);
  typeAndSearch("周报");
  ASSERT_EQ(search->recordsList().size(), 50u);
  olderPage();
  EXPECT_EQ(search->recordsList().size(), 70u);
  EXPECT_EQ(search->pageIndex(), 1);
  // The same words again have to reset the page to 0 and replace the rows. If they were appended,
  // the list would be longer than 50.
  typeAndSearch("周报");
  EXPECT_EQ(search->pageIndex(), 0);
  ASSERT_EQ(search->recordsList().size(), 50u);
  EXPECT_EQ(ids().back(), "g1-c169");
}

TEST_F(ChatSearchTest, DeletingTheThirdOfFiveLeavesMatchingRowsHereAndInTheChat) {
  openWith(searchMessages("g1", 5));
  tap(Search::kTagPictures);
  ASSERT_EQ(search->recordsList().size(), 5u);
  // Taken before the deletion, since the chat's own list has to lose exactly one row as well.
  const size_t chatRows = chat->bubbleArray().size();
  auto table = search->tableView();
  // Section 0, row 2 is the third picture, g1-p1002.
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(table->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(cell && cell->bubbleImage());
  ASSERT_TRUE(cell->bubbleImage()->deleteBubbleCell());
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1-p1000", "g1-p1001", "g1-p1003", "g1-p1004"}));
  ASSERT_EQ(search->bubbleArray().size(), 4u);
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  // Records and bubble rows are two lists matched by position, so removing from only one would
  // pair the later rows with the wrong message. A row that is null is skipped.
  for (size_t i = 0; i < 4; ++i)
    if (search->bubbleArray()[i]) EXPECT_EQ(search->bubbleArray()[i]->record->msgId(), ids()[i]);
  // Gone from the store, the chat's list and the server.
  EXPECT_EQ(storedCount("g1"), 6u);
  EXPECT_EQ(chat->bubbleArray().size(), chatRows - 1);
  // The row goes at once, but the server hears of it later, so the test waits until a delete
  // request is among those received.
  ASSERT_TRUE(runUntil([&] {
    for (const auto& r : im->server().requests())
      if (r.path.find("delMessage") != std::string::npos) return true;
    return false;
  }));
}

TEST_F(ChatSearchTest, ClosingBringsBackTheBarTheMainViewAndTheStrip) {
  openWith(searchMessages("g1", 2));
  // Both frames are kept before the search opens, because closing has to restore them exactly.
  const auto mainFrame = chat->mainView()->frame();
  const auto barFrame = nav->navigationBar()->frame();
  tap(Search::kTagPictures);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  // The strip is 64 high while the search is open and goes back to 44 on closing.
  EXPECT_DOUBLE_EQ(search->topView()->frame().size.height, 64);
  // The strip's frame is in the chat view's coordinates and is converted to the window's, where 0
  // is the very top.
  EXPECT_DOUBLE_EQ(window->convertRectFromView(search->topView()->frame(), chat->view().get()).origin.y, 0)
      << "the strip takes the bars' place";
  EXPECT_FALSE(search->closeBtn()->isHidden());
  EXPECT_EQ(search->closeBtn()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("关闭"));

  search->closeBtn()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // Closing is animated, and the view leaves its parent at the end, so the restored state is read
  // only after that.
  ASSERT_TRUE(runUntil([&] { return !search->view()->superview(); }));
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_EQ(nav->navigationBar()->frame(), barFrame);
  EXPECT_EQ(chat->mainView()->frame(), mainFrame);
  EXPECT_DOUBLE_EQ(search->topView()->frame().size.height, 44);
  EXPECT_TRUE(search->closeBtn()->isHidden());
  EXPECT_TRUE(search->contentView()->isHidden());
  EXPECT_EQ(search->selectedBtn(), nullptr);
  for (const auto& b : search->buttons()) EXPECT_FALSE(b->isHidden());
  // The lists stay until the next query.
  EXPECT_EQ(search->recordsList().size(), 2u);
}

TEST_F(ChatSearchTest, TheStripSlidesWithTheListAndIgnoresTapsWhileMoving) {
  openWith(searchMessages("g1", 2));
  auto strip = chat->topView();
  ASSERT_TRUE(strip);
  EXPECT_LT(strip->frame().origin.y, 0) << "waiting above the list";
  chat->scrollFullScreenScrollViewDidScrollDown();
  EXPECT_TRUE(chat->isTopViewAnimation());
  // A tap while it moves does nothing.
  search->buttons()[0]->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // The tap was sent during the slide, so the search is still closed. This is the rule that makes
  // tap() wait.
  EXPECT_EQ(search->mode(), Search::kModeClosed);
  ASSERT_TRUE(runUntil([&] { return !chat->isTopViewAnimation(); }));
  EXPECT_DOUBLE_EQ(strip->frame().origin.y, 0);
  // It goes again by itself three seconds later.
  ASSERT_TRUE(runUntil([&] { return strip->frame().origin.y < 0 && !chat->isTopViewAnimation(); }, 6));

  // While the search is open the strip does not move.
  chat->scrollFullScreenScrollViewDidScrollDown();
  ASSERT_TRUE(runUntil([&] { return !chat->isTopViewAnimation(); }));
  tap(Search::kTagPictures);
  // The frame while the search is open; scrolling up, which would otherwise send the strip away,
  // must neither start an animation nor change it.
  const auto open = strip->frame();
  chat->scrollFullScreenScrollViewDidScrollUp();
  EXPECT_FALSE(chat->isTopViewAnimation());
  EXPECT_EQ(strip->frame(), open);
}

TEST_F(ChatSearchTest, RowsKeepTheChatsGeometryWithTheSearchsDifferences) {
  openWith(searchMessages("g1", 1));
  // Builds the record straight from a message, so the row is measured without storing the message
  // or opening the search.
  auto record = [](Value m) { return RecordDataModel::initWithDictionary(m); };
  struct Case {
    const char* what;
    Value message;
    double height;  // 0: an empty row without header
  } cases[] = {
      {"a picture", chatMessage("x1", "p02", 0, 4, "[图片]"), 110 + 15 + 35},
      {"a link without its own title keeps the titled bubble",
       chatMessage("x2", "p02", 0, 7, "链接", {{"title", "链接"}, {"content", "链接"}, {"url", "http://a.example/"}}),
       102 + 30 + 35},
      {"a to-do card", chatMessage("x3", "p02", 0, 6, "待办",
                                   {{"model", 1}, {"todoNotify", true}, {"list", Value::array({{{"title", "审批"}, {"text", "请审批"}}})}}),
       0},
      {"a text whose time ran out",
       chatMessage("x4", "p02", 0, 2, "阅后即焚",
                   {{"effectiveDuration", 5}, {"clientTime", "2000-01-01 00:00:00"}}),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Heights are 110 + 15 + 35 = 160 for the picture and 102 + 30 + 35 = 167 for the link. The
    // to-do card and the text whose five seconds ended long ago stay in the list as rows of height
    // 0.
    auto row = search->getDataInternaFromRecordModel(record(c.message));
    EXPECT_DOUBLE_EQ(row->cellHeight1, c.height);
    // The expected height also tells whether a header is due: rows with a height have one, empty
    // rows do not.
    EXPECT_EQ(row->header.has_value(), c.height > 0);
  }
  // A send time that does not read gets no header.
  Value odd = chatMessage("x5", "p02", 0, 4, "[图片]");
  // 昨天 is not a date in the expected form, so this picture has no header although the picture in
  // the table above has one.
  odd["sendTime"] = "昨天";
  EXPECT_FALSE(search->getDataInternaFromRecordModel(record(odd))->header);
}

}  // namespace
}  // namespace chat
