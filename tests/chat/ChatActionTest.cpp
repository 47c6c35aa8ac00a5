// What a user does to one message: the long-press menu by message type,
// delete, the resend from the failed mark, the saved-file notices and the
// join-group answer.
#include "ChatFixture.h"

#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist/Controller/Chat/QZBubbleCellNewButton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MenuController.h"

#include <chrono>
#include <set>
#include <thread>

namespace chat {
namespace {

// Each test starts with "g1" open and holding two texts, a file, a voice and a picture, so a test
// can pick a message by its id. The group is served before it is opened, and g keeps the model for
// the test that builds a record by hand.
class ChatActionTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    Value messages = chatMessages("g1", 2);
    messages.push_back(chatMessage("g1-file", "p02", 200, 8, "报告.pdf",
                                   {{"file_id", "f1"}, {"name", "报告.pdf"}, {"ext", "pdf"}, {"size", "10"}}));
    messages.push_back(chatMessage("g1-voice", "p02", 260, 3, ""));
    messages.push_back(chatMessage("g1-pic", "p02", 300, 4, "[图片]"));
    serveGroup("g1", "移动开发部", 2, {"p02", "p03"}, messages);
    g = group("g1", "移动开发部", 2, {"p02", "p03"});
    storeGroup(g);
    open(g);
  }
  // Returns null when the message has no row, or when the row's cell is not a BubbleTableViewCell,
  // so callers assert the result before using it. The row is scrolled into view and laid out
  // first, because a table hands out cells for rows on screen.
  std::shared_ptr<BubbleTableViewCell> cellOf(const std::string& msgId) {
    const int row = chat->rowOfTableView(msgId);
    if (row < 0) return nullptr;
    auto path = platform::ui::IndexPath::indexPathForRowInSection(row, 0);
    chat->bubbleTable()->scrollToRowAtIndexPathAtScrollPositionAnimated(path, platform::ui::TableViewScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    return std::dynamic_pointer_cast<BubbleTableViewCell>(chat->bubbleTable()->cellForRowAtIndexPath(path));
  }
  // The titles the menu shows: its items the bubble answers for.
  std::vector<std::string> menuShown(const std::shared_ptr<BubbleTableViewCell>& cell) {
    // The menu is one shared object. It is hidden and emptied before the press, so that items or
    // visibility left by an earlier case cannot pass for the result of this one.
    auto& menu = platform::ui::MenuController::sharedMenuController();
    menu.setMenuVisible(false);
    menu.setMenuItems({});
    cell->longPressLogic();
    std::vector<std::string> shown;
    // An empty answer therefore has two causes: the press showed no menu, or the bubble accepted
    // none of its items.
    if (!menu.isMenuVisible()) return shown;
    // The menu may hold more items than the bubble accepts. Filtering by
    // canPerformActionWithSender gives the titles in menu order, which the callers compare as
    // whole lists.
    for (const auto& item : menu.menuItems())
      if (cell->bubbleImage()->canPerformActionWithSender(item.actionName, nullptr)) shown.push_back(item.title);
    return shown;
  }
  std::shared_ptr<GroupDataModel> g;
};

// The same text message is pressed under both values of limitMobileShare: with "0" it offers copy
// and delete, with "1" copy drops out. The file, voice and picture rows run with "0".
TEST_F(ChatActionTest, TheMenuOffersWhatTheMessageTypeAllows) {
  using V = std::vector<std::string>;
  struct Case {
    const char* msgId;
    const char* limit;
    V shown;
  } cases[] = {
      {"g1-m1000", "0", {"复制", "删除"}},
      {"g1-m1000", "1", {"删除"}},
      {"g1-file", "0", {"收藏", "删除"}},
      {"g1-voice", "0", {"删除"}},
      {"g1-pic", "0", {"删除"}},
  };
  for (const auto& c : cases) {
    // The setting has to be in place before the long press. It belongs to a shared object, so each
    // case writes its own value instead of relying on the one before.
    PUXSetting::sharedSetting()->setParams(Value{{"limitMobileShare", c.limit}});
    auto cell = cellOf(c.msgId);
    ASSERT_TRUE(cell) << c.msgId;
    EXPECT_EQ(menuShown(cell), c.shown) << c.msgId << " " << c.limit;
    EXPECT_EQ(cell->totaskSource, "长按消息");
    EXPECT_TRUE(cell->bubbleImage()->isHighlighted());
    // The bubble stays highlighted for as long as its menu is up. Posting the notification by hand
    // plays the part of the menu closing, and the queue is drained before the highlight is checked
    // again.
    platform::NotificationCenter::defaultCenter().postNotification(platform::ui::kMenuControllerWillHideMenuNotification);
    platform::testing::drainMainQueue();
    EXPECT_FALSE(cell->bubbleImage()->isHighlighted());
  }
}

// Asks for the menu of a message whose send has not been answered, and expects neither a menu nor
// a highlight.
TEST_F(ChatActionTest, AMessageBeingSentHasNoMenu) {
  // The server takes its time: the message stays sending while the menu is asked for.
  answerRaw("rxLite/convers/send.action", [] {
    // Two seconds leave room to find the cell and press it. The answer is a 500, so once it
    // arrives the record is no longer in progress.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return FakeServer::text("boom", 500, "text/plain");
  });
  chat->contentView()->setText("发送中");
  chat->sendBtnClick();
  // The send appends its record at once, before any answer, so the newest record is the one just
  // typed.
  auto record = chat->recordsList().back();
  auto cell = cellOf(record->msgId());
  ASSERT_TRUE(cell);
  // A guard for the two checks below: if the record had already left the sending state, an empty
  // menu would say nothing about sending.
  ASSERT_EQ(record->msgRequestState(), RecordDataModel::kRequestInProgress);
  EXPECT_TRUE(menuShown(cell).empty());
  EXPECT_FALSE(cell->bubbleImage()->isHighlighted());
}

// Deletes one text through the bubble's own action and checks the row, the stored message and the
// traffic to the server.
TEST_F(ChatActionTest, DeleteIsLocalAndTakesTheRow) {
  auto cell = cellOf("g1-m1001");
  ASSERT_TRUE(cell);
  const size_t rows = chat->bubbleArray().size();
  // The chat's own polling may come round meanwhile: what must not appear
  // is a request of a kind the chat had not sent before.
  std::set<std::string> before;
  // Paths are collected rather than counted, so a repeated poll is accepted while a path first
  // seen after the delete fails the test.
  for (const auto& r : im->server().requests()) before.insert(r.path);
  // Marks where the old requests end. The loop at the end looks at entries from this index on.
  const size_t requests = im->server().requests().size();
  ASSERT_TRUE(cell->bubbleImage()->performActionWithSender("deleteBubbleCell:", nullptr));
  EXPECT_EQ(chat->bubbleArray().size(), rows - 1);
  EXPECT_EQ(chat->rowOfTableView("g1-m1001"), -1);
  // The stored messages fall in step with the rows, so the delete reaches the store as well as the
  // table.
  EXPECT_EQ(storedCount("g1"), rows - 1);
  const auto after = im->server().requests();
  for (size_t i = requests; i < after.size(); ++i) EXPECT_TRUE(before.count(after[i].path)) << after[i].path;
}

// Fails a send, taps the failed mark and follows one record object through failed, in progress and
// done. Holding on to the same pointer is what shows that the record itself is sent again and not
// a copy of it.
TEST_F(ChatActionTest, TheFailedMarkSendsTheSameRecordAgain) {
  answerRaw("rxLite/convers/send.action", [] { return FakeServer::text("boom", 500, "text/plain"); });
  chat->contentView()->setText("重发我");
  chat->sendBtnClick();
  auto record = chat->recordsList().back();
  ASSERT_TRUE(runUntil([&] { return record->msgRequestState() == RecordDataModel::kRequestFailed; }, 20));
  // Work queued by the failure runs before the cell is fetched, so the cell shows the failed state
  // and its mark.
  platform::testing::drainMainQueue();
  auto cell = cellOf(record->msgId());
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->sendFailueButton()->isHidden());
  // Starts the server again on the data it already holds. The 500 set up above would otherwise
  // answer the second send too, and the record would never reach done.
  startServer(im->dataSet());
  cell->sendFailueButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // The state changes inside the tap itself, with no wait. The voice check below leans on this.
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestInProgress);
  ASSERT_TRUE(runUntil([&] { return record->msgRequestState() == RecordDataModel::kRequestDone; }, 20));
  // An undecodable voice is never sent again.
  auto voice = chat->textRecordWithContent("");
  // A voice record built by hand: failed, with play type 1, which is what keeps it from being
  // sent. It is put into the cell used above, replacing the text that was there.
  voice->setMsgType(RecordDataModel::kVoice);
  voice->setMsgRequestState(RecordDataModel::kRequestFailed);
  voice->setMsgPlayType(1);
  auto data = BubbleDataInternal::init();
  data->record = voice;
  data->group = g;
  cell->setDataInternal(data);
  cell->reSend();
  // A resend that starts moves the record to in progress at once, so a state still failed right
  // after the call means nothing was started.
  EXPECT_EQ(voice->msgRequestState(), RecordDataModel::kRequestFailed);
}

// Posts the outcome of saving a file three times. The first success brings an alert, the second a
// short notice, and a failure brings a notice of its own. The test needs a start where the guide
// has not been shown yet.
TEST_F(ChatActionTest, SavedFilesShowTheGuideOnceThenANotice) {
  // Posts the outcome text as the notification's object, then drains the main queue so that the
  // alert or notice is up when the helper returns.
  auto post = [](const char* outcome) {
    platform::NotificationCenter::defaultCenter().postNotification(BubbleTableViewCell::kCollectNotification,
                                                                   std::make_shared<std::string>(outcome));
    platform::testing::drainMainQueue();
  };
  post("Success");
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  auto alert = alerts[0];
  EXPECT_EQ(alert->title(), "收藏成功！");
  EXPECT_EQ(alert->message(), "请在应用中【我的文件】－【我收藏的】中查看。");
  // The guide is closed before the second success, which must then show its result on the progress
  // HUD.
  alert->dismissWithClickedButtonIndexAnimated(0, false);
  post("Success");
  EXPECT_EQ(chat->progressHud()->labelText(), "收藏成功");
  post("Fail");
  EXPECT_EQ(chat->progressHud()->labelText(), "收藏失败");
}

// A news card of three articles: a long press on any of them offers only
// "删除", which takes the whole news message.
class ChatArticleMenuTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // The title is the part that differs between articles. The body is the title with "正文" added,
    // and the date and link are shared.
    auto article = [](const std::string& title) {
      return Value{{"title", title}, {"text", title + "正文"}, {"date", "2026-12-01"}, {"name", ""}, {"url", "http://n.example/"}};
    };
    Value messages = chatMessages("g1", 2);
    messages.push_back(chatMessage("g1-news", "p02", 400, 6, "新闻",
                                   {{"model", 3}, {"list", Value::array({article("头条"), article("第二条"), article("第三条")})}}));
    serveGroup("g1", "移动开发部", 2, {"p02", "p03"}, messages);
    auto g = group("g1", "移动开发部", 2, {"p02", "p03"});
    storeGroup(g);
    open(g);
  }
  // Unlike cellOf above, this does not scroll. It counts on the news row being on screen after
  // opening, which holds with just three messages, the news being the last.
  std::shared_ptr<BubbleTableViewCell> newsCell() {
    const int row = chat->rowOfTableView("g1-news");
    if (row < 0) return nullptr;
    return std::dynamic_pointer_cast<BubbleTableViewCell>(
        chat->bubbleTable()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  }
};

TEST_F(ChatArticleMenuTest, AnyArticleOffersOnlyDeleteWhichTakesTheWholeMessage) {
  auto cell = newsCell();
  ASSERT_TRUE(cell);
  // The first article is a button of its own, and the others are subviews of the card's back view.
  // Collected in this order, index 2 is the third article, and the count of three shows that none
  // is missing or taken twice.
  std::vector<std::shared_ptr<QZBubbleCellNewButton>> articles{cell->newsbtn()};
  for (const auto& v : cell->newsbackview()->subviews())
    if (auto b = std::dynamic_pointer_cast<QZBubbleCellNewButton>(v)) articles.push_back(b);
  ASSERT_EQ(articles.size(), 3u);
  for (const char* action : {"copy:", "cut:", "paste:", "select:", "selectAll:", "delete:", "collect:"})
    EXPECT_FALSE(articles[2]->canPerformActionWithSender(action, nullptr)) << action;
  EXPECT_TRUE(articles[2]->canPerformActionWithSender("deleteNews:", nullptr));
  // A view has to be able to become first responder for the menu to ask it which actions it takes.
  EXPECT_TRUE(articles[2]->canBecomeFirstResponder());

  auto& menu = platform::ui::MenuController::sharedMenuController();
  // Hidden first, so that a visible menu further down can come only from this press.
  menu.setMenuVisible(false);
  auto press = articles[2]->gestureRecognizers().front();
  // No real touch takes place. The recognizer is put into the began state by hand and passed to
  // the handler directly.
  press->setState(platform::ui::GestureRecognizerState::Began);
  cell->newButtonLongPressed(*press);
  EXPECT_EQ(cell->currentButtonIndex, 2u);
  ASSERT_TRUE(menu.isMenuVisible());
  ASSERT_EQ(menu.menuItems().size(), 1u);
  EXPECT_EQ(menu.menuItems()[0].title, "删除");

  const size_t rows = chat->bubbleArray().size();
  // Runs the item's function as choosing it would. The three articles share one row, so the row
  // count and the stored count each fall by one, not by three.
  menu.menuItems()[0].fn();
  EXPECT_EQ(chat->rowOfTableView("g1-news"), -1);
  EXPECT_EQ(chat->bubbleArray().size(), rows - 1);
  EXPECT_EQ(storedCount("g1"), rows - 1);
}

}  // namespace
}  // namespace chat
