// The chat screen as a person sees and uses it: its bars and boards by
// kind of conversation, the keyboard, leaving, the detail button and the
// taps on bubbles.
#include "chat/ChatFixture.h"

#include "contacts/JXPersonDetailViewController.h"
#include "contacts/JXSelectPersonsView.h"
#include "lorvist/Controller/Chat/JXChatDetailViewController.h"
#include "media/JXFileDetailViewController.h"
#include "platform/core/Intents.h"
#include "platform/device/MailComposeViewController.h"
#include "platform/media/PhotoBrowser.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "support/FakeCloudServer.h"
#include "web/QZWebViewController.h"
#include "lorvist_common/net/TesselClient.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

namespace chat {
namespace {

using platform::ui::AlertView;

// Opens a group from the local store and finds its rows by message id, on top of what ChatTest
// sets up. The lookups return null or -1 instead of failing, so a test can assert on them at its
// own line.
class ChatScreenTest : public ChatTest {
 protected:
  void TearDown() override {
    // Alerts are reached through a static list, not through the chat, so one left open, as the
    // forward test does, could be counted by a later test that expects exactly one. They go before
    // the base class takes the screen down.
    for (auto& alert : AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
    ChatTest::TearDown();
  }
  // A group of p01, p02 and p03 holding `messages`, opened.
  void openGroup(const Value& messages, const std::string& id = "g1", int type = 2) {
    // The server gets the group with an empty message list, while the messages themselves go into
    // the store below, so the rows come from what is stored.
    serveGroup(id, "项目组", type, {"p02", "p03"}, Value::array());
    auto g = group(id, "项目组", type, {"p02", "p03"});
    storeGroup(g);
    Value stored = messages;
    // Tests can pass messages without naming the group. The id is written into a copy, which files
    // them under the conversation that is about to open.
    for (Value& m : stored) m["groupId"] = id;
    storeMessages(stored);
    open(g);
  }
  // Asks the controller for the cell, as the table would, so the row need not be scrolled into
  // view. A row outside the bubble list gives null, including the -1 of rowOf(), and so does a
  // cell of another type.
  std::shared_ptr<BubbleTableViewCell> cellAt(int row) {
    if (row < 0 || row >= static_cast<int>(chat->bubbleArray().size())) return nullptr;
    auto cell = chat->tableViewCellForRowAtIndexPath(*chat->bubbleTable(),
                                                     platform::ui::IndexPath::indexPathForRowInSection(row, 0));
    return std::dynamic_pointer_cast<BubbleTableViewCell>(cell);
  }
  // The position comes from the ids of the rows in shown order. An unknown id gives -1, which
  // cellAt() turns into null, so the failure shows at the test's own ASSERT_TRUE.
  int rowOf(const std::string& msgId) {
    auto ids = rowIds();
    auto at = std::find(ids.begin(), ids.end(), msgId);
    return at == ids.end() ? -1 : static_cast<int>(at - ids.begin());
  }
  // Null when the screen on top is of another type, so one assertion checks both that a screen
  // opened and that it is the right one.
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(nav->topViewController());
  }
};

TEST_F(ChatScreenTest, AConversationHasItsInputBarAndPlusBoard) {
  // The shared setting decides which input the screen starts with, so it is set before opening: 0
  // shows the record button, 1 the text view.
  JXSetting::sharedSetting()->defaultChatKeyboardType = 0;
  openGroup(chatMessages("g1", 2));
  // The title counts the two listed members and the user, 2 + 1 = 3.
  EXPECT_EQ(chat->titleText(), "项目组(3人)");
  EXPECT_EQ(chat->toolbarImageView()->frame().size.height, 46);
  EXPECT_FALSE(chat->toolbarImageView()->isHidden());
  EXPECT_EQ(chat->recordButton()->titleForState(platform::ui::kControlStateNormal).value_or(""), "按住 说话");
  EXPECT_FALSE(chat->recordButton()->isHidden());
  EXPECT_TRUE(chat->contentView()->isHidden());
  // This height is also the distance by which the bar and the table move up when the board opens.
  EXPECT_EQ(chat->inputBoardBGView()->frame().size.height, 118);
  std::vector<std::string> labels;
  for (const auto& l : chat->boardLabels()) labels.push_back(l->text());
  EXPECT_EQ(labels, (std::vector<std::string>{"图片", "拍照", "文件"}));
  // The filter bar is the to-do conversation's only.
  EXPECT_EQ(chat->listview()->superview(), nullptr);
  // The filter is an optional that stays empty here; a conversation of type 8 starts with "undo".
  EXPECT_FALSE(chat->todotype());
}

TEST_F(ChatScreenTest, TheTextViewComesFirstWhenThatWasTheLastKeyboard) {
  JXSetting::sharedSetting()->defaultChatKeyboardType = 1;
  openGroup(chatMessages("g1", 1));
  EXPECT_TRUE(chat->recordButton()->isHidden());
  EXPECT_FALSE(chat->contentView()->isHidden());
  // Switching back to voice is remembered.
  chat->changeBtnClick();
  EXPECT_FALSE(chat->recordButton()->isHidden());
  EXPECT_EQ(JXSetting::sharedSetting()->defaultChatKeyboardType, 0);
}

TEST_F(ChatScreenTest, TheToDoConversationHasAFilterBarAndNoInput) {
  // Type 8 makes this the to-do conversation. Nothing is served or stored for it, which is what
  // brings up the tip about having no to-do messages.
  serveGroup("g8", "待办通知", 8, {"JX-10001"}, Value::array());
  open(group("g8", "待办通知", 8, {"JX-10001"}));
  EXPECT_TRUE(chat->toolbarImageView()->isHidden());
  EXPECT_EQ(chat->toolbarImageView()->frame().size.height, 0);
  ASSERT_NE(chat->listview()->superview(), nullptr);
  EXPECT_EQ(chat->listview()->frame().size.height, 40);
  // The table starts where the 40 points of the filter bar end; otherwise the bar would cover the
  // first row.
  EXPECT_EQ(chat->bubbleTable()->frame().origin.y, 40);
  EXPECT_EQ(chat->todotype(), std::optional<std::string>("undo"));
  EXPECT_EQ(chat->labTodoTips()->text(), "您当前没有待办消息");
  // A new group puts its naming button in this place, so it has to be empty for other
  // conversations.
  EXPECT_EQ(chat->bubbleTable()->tableHeaderView(), nullptr);
}

TEST_F(ChatScreenTest, ANewGroupAsksForAName) {
  serveGroup("g5", "", 2, {"p02", "p03"}, Value::array());
  auto g = group("g5", "", 2, {"p02", "p03"});
  // The flag has to be set before the group opens, because the table header is checked right after
  // opening.
  g->setIsNewGroup(true);
  open(g);
  auto header = std::dynamic_pointer_cast<platform::ui::Button>(chat->bubbleTable()->tableHeaderView());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->titleForState(platform::ui::kControlStateNormal).value_or(""), "给会话起个名吧，方便大家查找");
  // The header is a real button, so the tap goes through its control event and must push the
  // naming screen.
  header->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(top<JXModifyGroupNameViewController>());
  // Calls the chat's callback directly, as if the naming screen had finished. The new title then
  // comes without reopening the chat and keeps the count of three.
  chat->modifyGroupNameDidFinishGroupName(*top<JXModifyGroupNameViewController>(), "周会");
  EXPECT_EQ(chat->titleText(), "周会(3人)");
}

TEST_F(ChatScreenTest, BoardsAndTheKeyboardMoveTheTableAndTheBarTogether) {
  JXSetting::sharedSetting()->defaultChatKeyboardType = 0;
  openGroup(chatMessages("g1", 3));
  // The resting positions are read before anything moves, and the later checks are offsets from
  // them, so the test does not depend on the size of the screen.
  const double table = chat->bubbleTableStartHeight(), bar = chat->toolbarImageViewStartY(),
               board = chat->inputBoardStartY();
  // The plus board.
  chat->addBtnClick();
  EXPECT_TRUE(chat->inputBoardShow());
  EXPECT_EQ(chat->bubbleTable()->frame().size.height, table - 118);
  EXPECT_EQ(chat->toolbarImageView()->frame().origin.y, bar - 118);
  EXPECT_EQ(chat->inputBoardBGView()->frame().origin.y, board - 118);
  // The chat started with the voice button, where the text view is hidden, so opening the plus
  // board also switches to the text view.
  EXPECT_FALSE(chat->contentView()->isHidden());
  // Down again.
  chat->hideInputBoard();
  EXPECT_EQ(chat->bubbleTable()->frame().size.height, table);
  EXPECT_EQ(chat->toolbarImageView()->frame().origin.y, bar);
  // The keyboard raised by the text view, then lowered.
  chat->contentView()->becomeFirstResponder();
  // Work queued by the change of focus has to run before the frames are read.
  platform::testing::drainMainQueue();
  const double k = platform::ui::Keyboard::shared().frame().size.height;
  // With a height of 0 the two checks on the shifted frames would pass although nothing had moved.
  ASSERT_GT(k, 0);
  EXPECT_TRUE(chat->keyboardShow());
  EXPECT_EQ(chat->bubbleTable()->frame().size.height, table - k);
  EXPECT_EQ(chat->toolbarImageView()->frame().origin.y, bar - k);
  chat->contentView()->resignFirstResponder();
  platform::testing::drainMainQueue();
  EXPECT_FALSE(chat->keyboardShow());
  // The board the keyboard raised stays up until it is closed.
  EXPECT_EQ(chat->toolbarImageView()->frame().origin.y, chat->inputBoardShow() ? bar - 118 : bar);
}

TEST_F(ChatScreenTest, AForwardAsksFirstNamingTheReceivers) {
  auto g = group("g1", "项目组", 2, {"p02", "p03", "p07", "p08"});
  // At most three members are named and the number is the total: four ids give three names and
  // 等4人. The user is not counted here, unlike in the chat title, where two ids give 3.
  EXPECT_EQ(JXChatViewController::forwardMessageForGroup(*g), "是否确定发送给成员p02、成员p03、成员p07等4人？");
  // A single receiver keeps the same wording with 等1人, and the name used is the member's, not the
  // group's 李四.
  EXPECT_EQ(JXChatViewController::forwardMessageForGroup(*group("g2", "李四", 1, {"p02"})), "是否确定发送给成员p02等1人？");
  serveGroup("g1", "项目组", 2, {"p02", "p03", "p07", "p08"}, Value::array());
  // The controller is built by hand rather than through open(), because the forward flag has to be
  // set before the screen is shown; showing it is what brings up the question.
  chat = JXChatViewController::initWithGroupPubAccountMode(g, nullptr, 1);
  chat->setIsForward(true);
  show(chat);
  auto alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提醒");
  EXPECT_EQ(alerts[0]->message(), JXChatViewController::forwardMessageForGroup(*g));
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "取消");
}

TEST_F(ChatScreenTest, LeavingMarksTheConversationRead) {
  openGroup(chatMessages("g1", 2));
  // The count is still 4 after opening, so opening alone does not clear the stored number, and the
  // 0 below can only come from leaving.
  ASSERT_EQ(dao()->queryPrivateGroupWithGroupId("g1")->unreadCount(), 4);
  nav->popViewControllerAnimated(false);
  // Lets work queued by the pop run before the store is read again.
  platform::testing::drainMainQueue();
  EXPECT_EQ(dao()->queryPrivateGroupWithGroupId("g1")->unreadCount(), 0);
}

TEST_F(ChatScreenTest, LeavingTakesThePersonStripOffTheNavigationView) {
  // Counts the strips among the navigation view's own subviews, not the chat's. Each successful
  // cast adds 1, so a second strip left by an earlier visit would show as 2.
  auto strips = [&] {
    size_t n = 0;
    for (const auto& v : nav->view()->subviews()) n += std::dynamic_pointer_cast<JXSelectPersonsView>(v) != nullptr;
    return n;
  };
  openGroup(chatMessages("g1", 2));
  // The same controller is shown three times: first by openGroup(), then pushed again. That
  // catches strips that pile up as well as a strip that does not come back on the second visit.
  for (int visit = 0; visit < 3; ++visit) {
    if (visit > 0) {
      nav->pushViewControllerAnimated(chat, false);
      settle();
    }
    EXPECT_EQ(strips(), 1u) << "one hidden strip while the chat is shown";
    // A screen pushed over the chat keeps it.
    nav->pushViewControllerAnimated(platform::ui::ViewController::init(), false);
    platform::testing::drainMainQueue();
    EXPECT_EQ(strips(), 1u);
    // The chat leaves from under the plain screen here, without being on top itself, and its strip
    // has to go all the same.
    nav->popToRootViewControllerAnimated(false);
    platform::testing::drainMainQueue();
    EXPECT_EQ(strips(), 0u) << "visit " << visit;
  }
}

TEST_F(ChatScreenTest, TheDetailButtonOpensTheSettingsOrTheAccountsPage) {
  openGroup(chatMessages("g1", 1));
  chat->detailButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  auto settings = top<JXChatDetailViewController>();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->title(), "聊天信息(3人)") << "two members and the user";

  serveGroup("JX-news-g", "公司新闻", 3, {"JX-news"}, Value::array());
  // Type 3 is a public account. The same detail action leads to the account's page instead of the
  // chat settings.
  open(group("JX-news-g", "公司新闻", 3, {"JX-news"}));
  chat->detail();
  EXPECT_TRUE(top<JXPersonDetailViewController>());

  // Looking through the history from a person's page has no button.
  chat = JXChatViewController::initWithGroupPubAccountMode(group("g1", "项目组", 2, {"p02", "p03"}), nullptr, 1);
  // The history flag is set before the view is shown, because it decides whether the detail button
  // is made at all.
  chat->setIsHistory(true);
  show(chat);
  EXPECT_FALSE(chat->detailButton());
}

TEST_F(ChatScreenTest, APictureOpensTheBrowserAtItsPlace) {
  Value messages = Value::array();
  // Type 4 is a picture. The three are a minute apart, at 0, 60 and 120 seconds, so pic1 is the
  // middle one by time.
  for (int i = 0; i < 3; ++i) messages.push_back(chatMessage("pic" + std::to_string(i), "p02", i * 60, 4, "[图片]"));
  messages.push_back(chatMessage("text", "p03", 200));
  openGroup(messages);
  // The row is looked up by id, since a position in the chat and a position in the browser are
  // different counts: the browser leaves the text out.
  const int row = rowOf("pic1");
  ASSERT_GE(row, 0);
  auto cell = cellAt(row);
  ASSERT_TRUE(cell);
  cell->bubbleBtnTapPressed();
  auto browser = chat->browser();
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->numberOfPhotos(), 3u);
  // Positions in the browser start at 0 and count pictures alone, so the second of pic0, pic1 and
  // pic2 is 1.
  EXPECT_EQ(browser->currentIndex(), 1u);
  EXPECT_EQ(nav->topViewController(), browser);
}

TEST_F(ChatScreenTest, LinksOpenByTheirKind) {
  openGroup(chatMessages("g1", 1));
  auto cell = cellAt(0);
  ASSERT_TRUE(cell);
  // The system is told that an application takes ftp addresses. Intents recorded earlier are then
  // dropped, so the list checked further down holds only what this test opened.
  platform::ui::Application::sharedApplication().setInstalledApplicationSchemes({"ftp"});
  platform::testing::clearIntents();

  cell->openWithUrlAppIdTitleShare("http://intra.example.com/a", "", "公告", nullptr);
  auto page = top<QZWebViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->urlString(), "http://intra.example.com/a");
  EXPECT_EQ(page->title(), "公告");
  // Without going back, the next top() would find this page again and pass even if the next link
  // opened nothing.
  nav->popViewControllerAnimated(false);

  cell->openWithUrlAppIdTitleShare("https://intra.example.com/b", "app-7", "", nullptr);
  ASSERT_TRUE(top<QZWebViewController>());
  EXPECT_EQ(top<QZWebViewController>()->appId(), "app-7");
  nav->popViewControllerAnimated(false);

  // No address: the light application alone.
  cell->openWithUrlAppIdTitleShare("", "app-8", "", nullptr);
  ASSERT_TRUE(top<QZWebViewController>());
  EXPECT_EQ(top<QZWebViewController>()->appId(), "app-8");
  nav->popViewControllerAnimated(false);
  // With neither an address nor an application id there is nothing to open, so the chat stays on
  // top.
  cell->openWithUrlAppIdTitleShare("", "", "", nullptr);
  EXPECT_EQ(nav->topViewController(), chat);

  // Another application's address goes to the system.
  cell->openWithUrlAppIdTitleShare("ftp://files.example.com/x", "", "", nullptr);
  EXPECT_EQ(nav->topViewController(), chat);
  // Mail addresses in texts.
  std::vector<std::string> opened;
  // Only openURL intents are collected. The exact comparison also shows that the http and https
  // links stayed inside the app and were not handed to the system.
  for (const auto& intent : platform::testing::intents())
    if (intent.kind == "openURL") opened.push_back(intent.url);
  EXPECT_EQ(opened, (std::vector<std::string>{"ftp://files.example.com/x"}));
  // Mail addresses in texts open the mail composer from the chat.
  cell->linkLabelShouldFollowLink(*cell->contentLabel(), "mailto:lisi@example.com");
  // The composer is presented over the chat rather than pushed, so it is found through
  // presentedViewController(). The wait includes the end of the transition, so the cancel below
  // does not come in the middle of it.
  ASSERT_TRUE(runUntil([&] { return chat->presentedViewController() != nullptr && !chat->isTransitioning(); }));
  auto composer = std::dynamic_pointer_cast<platform::device::MailComposeViewController>(chat->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"lisi@example.com"});
  composer->simulateCancel();
  // The dismissal is animated too; the test waits for it so that teardown does not meet a
  // half-closed composer.
  ASSERT_TRUE(runUntil([&] { return chat->presentedViewController() == nullptr && !chat->isTransitioning(); }));
}

TEST_F(ChatScreenTest, AnAccountsLinkOpensItsPage) {
  serveGroup("JX-news-g", "公司新闻", 3, {"JX-news"}, Value::array());
  auto g = group("JX-news-g", "公司新闻", 3, {"JX-news"});
  storeGroup(g);
  Value news = chatMessage("n1", "JX-news", 0);
  // The message is stored without openGroup(), so it needs its group id set by hand.
  news["groupId"] = "JX-news-g";
  storeMessages(Value::array({news}));
  open(g);
  // The rest depends on the chat treating type 3 as a public account; in an ordinary group the
  // page would not be tied to an account.
  ASSERT_TRUE(chat->ispublic());
  auto cell = cellAt(0);
  ASSERT_TRUE(cell);
  cell->openWithUrlAppIdTitleShare("http://news.example.com/1", "", "", nullptr);
  auto page = top<QZWebViewController>();
  ASSERT_TRUE(page);
  // The page gets the id of the account, JX-news, and not that of the conversation, JX-news-g.
  EXPECT_EQ(page->pubAccId(), "JX-news");
  EXPECT_EQ(page->menuId(), "pubmessagelink");
}

TEST_F(ChatScreenTest, JoinGroupLinksAskOrTellItIsDone) {
  Value done = chatMessage("j-done", "p02", 0);
  // The two cards differ only in id and in this status, so the different alerts below come from
  // it.
  done["todoStatus"] = "done";
  openGroup(Value::array({chatMessage("j-open", "p02", 0), done}));
  // Split at the commas the link has seven parts, the last being the text the alert shows. The
  // short link further down has only three.
  const std::string link = "vaporden://addgroup,g07,p21,张三,p01,1,张三申请加入移动开发部";

  auto open = cellAt(rowOf("j-open"));
  ASSERT_TRUE(open);
  open->openWithUrlAppIdTitleShare(link, "", "", nullptr);
  auto alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "入群申请");
  EXPECT_EQ(alerts[0]->message(), "张三申请加入移动开发部");
  EXPECT_EQ(alerts[0]->tag(), 1111);
  // Index 0 agrees and index 1 refuses. The tests that answer a request tap by these numbers, so
  // the order matters.
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "同意");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "驳回");
  // The alert has to be gone before the next tap, or the check that the short link brings up none
  // would fail.
  alerts[0]->dismissWithClickedButtonIndexAnimated(1, false);

  // Too few parts: nothing to ask, a line in the log.
  open->openWithUrlAppIdTitleShare("vaporden://addgroup,g07,p21", "", "", nullptr);
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_TRUE(logs().contains("join-group link"));

  auto handled = cellAt(rowOf("j-done"));
  ASSERT_TRUE(handled);
  handled->openWithUrlAppIdTitleShare(link, "", "", nullptr);
  alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "温馨提示");
  EXPECT_EQ(alerts[0]->message(), "您已经审批过了");
}

// The creator's answer goes to the cloud server, and its verdict shows.
TEST_F(ChatScreenTest, AnsweringAJoinRequestShowsTheVerdict) {
  platform::testing::FakeCloudServer cloud(im->dataSet());
  ASSERT_TRUE(cloud.start());
  // The client takes the server's address from this preference, so it has to be stored before an
  // answer is sent.
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value(cloud.host()), TesselClient::kPreferenceIPKey);
  openGroup(Value::array({chatMessage("j-open", "p02", 0)}));
  // Counting from 0, part 3 is the group g07 and part 4 the applicant p21. These are the values
  // the request body is checked for.
  const std::string link = "vaporden://addgroup,移动开发部,p01,g07,p21,10109,张三申请加入移动开发部";
  struct Case {
    const char* name;
    std::string token;
    int button;
    const char* flag;
    const char* verdict;
  } cases[] = {
      // Refused first: an answer the server took is not offered again.
      {"refused by a signed-out server", "nobody", 1, "N", "审批入群失败"},
      {"agreed", im->tokenOf("p01"), 0, "Y", "审批入群成功"},
  };
  // Requests counted so far. Each round waits for a count above it, so in the second round one
  // request is not enough and two are needed.
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The token is changed on the shared user between rounds. The server does not accept "nobody",
    // which gives the failure verdict without stopping the server.
    PUXConfig::sharedConfig()->user()->setToken(c.token);
    auto cell = cellAt(rowOf("j-open"));
    ASSERT_TRUE(cell);
    cell->openWithUrlAppIdTitleShare(link, "", "", nullptr);
    auto alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    alerts[0]->tapButtonAtIndex(c.button);
    // Waits for both the request and the text in the progress box, because the box shows the
    // verdict only after the reply. On a timeout the message prints what the box said instead.
    ASSERT_TRUE(chat::runUntil([&] {
      platform::dispatch::drainMainQueue();
      return cloud.server().requestCount("/3vav/aPPPushMessage.action") > asked && cell->hud() &&
             cell->hud()->labelText() == c.verdict;
    })) << (cell->hud() ? cell->hud()->labelText() : "no box");
    ++asked;
    // A refused request is recorded by the server as well, so the body can be checked in both
    // rounds: button 1 sends N, button 0 sends Y.
    auto body = cloud.server().lastRequest("/3vav/aPPPushMessage.action")->json();
    EXPECT_EQ((*body)["groupid"], "g07");
    EXPECT_EQ((*body)["userid"], "p21");
    EXPECT_EQ((*body)["updateFlag"], c.flag);
  }
  cloud.stop();
}

// An answer to a join request is kept at once: the card's next tap, before
// the server's verdict, after it and in the chat opened again, tells it was
// given and sends nothing. An answer the server refused was not given: the
// card asks again.
TEST_F(ChatScreenTest, AJoinRequestAnsweredIsKeptAtOnceAndNeverSentTwice) {
  platform::testing::FakeCloudServer cloud(im->dataSet());
  // Answers that the cloud server accepts are passed on to the chat server. Its count therefore
  // tells answers taken, while requestCount() also includes the refused request.
  cloud.setJoinRequestAnswer([this](const std::string& groupId, const std::string& personId, bool accepted) {
    return im->answerJoinRequest(groupId, personId, accepted);
  });
  ASSERT_TRUE(cloud.start());
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value(cloud.host()), TesselClient::kPreferenceIPKey);
  const std::string link = "vaporden://addgroup,移动开发部,p01,g07,p21,10109,张三申请加入移动开发部";
  Value card = chatMessage("j-card", "p02", 0, 7, "入群申请",
                           {{"title", "入群申请"}, {"content", "张三申请加入移动开发部"}, {"webpageUrl", link}});
  // Here the card is on the server as well as in the store, so the server's copy is there too when
  // the chat is opened again.
  serveGroup("g07", "移动开发部", 2, {"p02", "p03"}, Value::array({card}));
  auto g = group("g07", "移动开发部", 2, {"p02", "p03"});
  storeGroup(g);
  card["groupId"] = "g07";
  storeMessages(Value::array({card}));
  open(g);
  const std::string approval = "/3vav/aPPPushMessage.action";
  // The card tapped: the alert it brings up. The row's cell stays, as the
  // table keeps it: it answers the alert and hears the verdict.
  auto tapCard = [&](std::shared_ptr<BubbleTableViewCell>& cell) -> std::shared_ptr<AlertView> {
    cell = cellAt(rowOf("j-card"));
    if (!cell) return nullptr;
    cell->openWithUrlAppIdTitleShare(link, "", "", nullptr);
    auto alerts = AlertView::visibleAlerts();
    // Null stands for no alert as well as for more than one, so a single assertion covers both.
    return alerts.size() == 1 ? alerts[0] : nullptr;
  };
  // Told, with nothing to answer: the alert's one button sends nothing.
  auto expectHandled = [&](const char* when) {
    SCOPED_TRACE(when);
    // A separate pointer, so that this tap does not replace the outer cell, whose progress box
    // verdict() is still going to read.
    std::shared_ptr<BubbleTableViewCell> tapped;
    auto alert = tapCard(tapped);
    // An assertion that fails inside a lambda leaves only the lambda; the test itself goes on with
    // its next step.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "您已经审批过了");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    alert->tapButtonAtIndex(0);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
  };
  std::shared_ptr<BubbleTableViewCell> cell;
  auto verdict = [&](size_t asked, const char* text) {
    return chat::runUntil([&] {
      platform::dispatch::drainMainQueue();
      // The count has to be equal, not just high enough: a request sent by one of the taps in
      // expectHandled() would push it past the expected number and the wait would run out.
      return cloud.server().requestCount(approval) == asked && cell && cell->hud() && cell->hud()->labelText() == text;
    });
  };
  struct Case {
    const char* name;
    std::string token;
    const char* verdict;
    size_t answers;  // the server's answers taken after it
  } cases[] = {
      {"refused by a signed-out server", "nobody", "审批入群失败", 0},
      {"agreed", im->tokenOf("p01"), "审批入群成功", 1},
  };
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PUXConfig::sharedConfig()->user()->setToken(c.token);
    auto alert = tapCard(cell);
    ASSERT_TRUE(alert);
    // In the second round this title also shows that the refused answer was withdrawn, since the
    // same card asks again instead of saying it was handled.
    ASSERT_EQ(alert->title(), "入群申请");
    alert->tapButtonAtIndex(0);
    // At once, before the server's verdict.
    expectHandled("right after 同意");
    // The expected number of requests goes up first, to 1 for the refused round and 2 for the
    // agreed one. The chat server's own count is 0 and then 1.
    ASSERT_TRUE(verdict(++asked, c.verdict));
    EXPECT_EQ(im->joinRequestAnswers(), c.answers);
  }
  expectHandled("after the verdict");
  open(g);
  expectHandled("in the chat opened again");
  // Gives a late request time to arrive before the final counts are read.
  settle();
  EXPECT_EQ(im->joinRequestAnswers(), 1u);
  // Two requests for two real answers; the four taps on the handled card added none.
  EXPECT_EQ(cloud.server().requestCount(approval), 2u);
  cloud.stop();
}

TEST_F(ChatScreenTest, AFileOpensItsDetail) {
  // Type 8 is a file. Its id and name travel in the message's extra fields, from which the detail
  // screen's file is filled.
  Value file = chatMessage("f1", "p02", 0, 8, "季度报告.doc",
                           {{"file_id", "file-1"}, {"name", "季度报告.doc"}, {"ext", "doc"}, {"size", "20480"},
                            {"uploadDate", "2026-12-01 08:00:00"}});
  openGroup(Value::array({file}));
  auto cell = cellAt(0);
  ASSERT_TRUE(cell);
  cell->fileButtonClick();
  auto detail = top<JXFileDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->file()->name().value_or(""), "季度报告.doc");
  EXPECT_EQ(detail->file()->fileId().value_or(""), "file-1");
  EXPECT_FALSE(detail->isSpeciaFile());
}

}  // namespace
}  // namespace chat
