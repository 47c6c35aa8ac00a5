// The conversation screen: which thread opens, the store first and then
// the server, the 30-second update while visible, older pages, the order of
// unsent messages, and the failures of its answers.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/core/NotificationCenter.h"
#include "dazarur_common/Classes/Views/QZAttachmentIndicatorView.h"
#include "feed/dm/ChatBubbleCell.h"
#include "feed/dm/ChatBubbleView.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "media/QZAttachmentViewController.h"
#include "media/QZPhotoGalleryViewController.h"
#include "media/QZThumbnailView.h"
#include "support/RunLoopDriving.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace dmconv {
namespace {

// These tests cover how a screen settles on its thread id. For a given set of persons it uses a
// stored thread when one fits, and otherwise a temporary id built from the user ids. A screen on a
// temporary thread lives from the store alone and sends nothing to the server's message paths.
class ConversationTest : public DMConversationTest {};

// A temporary id is the prefix and the sorted user ids, joined by "+". Sorting gives the same
// persons the same id whatever order they come in, and the id can be split back into its users.
TEST_F(ConversationTest, TemporaryThreadIds) {
  struct Case {
    // The ids as given, and the thread id they should make; nullopt stands for a set that can't
    // make one.
    std::vector<std::string> ids;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {{"p06", "p01"}, "tempThreadId+p01+p06"},
      {{"p10", "p9", "p01"}, "tempThreadId+p01+p10+p9"},
      {{"p01", "a+b"}, std::nullopt},  // a "+" could not be split again
      {{"p01", ""}, std::nullopt},
      {{}, std::nullopt},
  };
  // The sort compares text and not numbers, so "p10" comes before "p9". Splitting returns the
  // sorted list, not the order given, hence the sorted copy to compare with.
  for (const auto& c : cases) {
    EXPECT_EQ(Screen::temporaryThreadIdForUserIds(c.ids), c.id);
    if (!c.id) continue;
    auto back = Screen::userIdsOfTemporaryThreadId(*c.id);
    ASSERT_TRUE(back);
    auto sorted = c.ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(*back, sorted);
  }
  // In turn: a server's id without the prefix, an empty user id in front, a prefix with no
  // separator after it, and an empty user id at the end. None of them may be split.
  for (const char* bad : {"t101", "tempThreadId++p01", "tempThreadIdp01", "tempThreadId+p01+"})
    EXPECT_FALSE(Screen::userIdsOfTemporaryThreadId(bad)) << bad;
  EXPECT_TRUE(Screen::isTemporaryThreadId(std::string("tempThreadId+p01")));
  EXPECT_FALSE(Screen::isTemporaryThreadId(std::nullopt));
}

TEST_F(ConversationTest, TheStoredThreadOfTheTwoIsFoundByTheirIdsNotByAName) {
  // A namesake's thread carries the same subject; a pinned one of the pair is not looked at.
  storeThread("t-namesake", "张伟", "p01,p31", false, 2, 300);
  storeThread("t-pinned", "张伟", "p01,p06", true, 2, 400);
  storeThread("t-group", "张伟", "p01,p06,p07", false, 3, 500);
  // None of the three stored threads will do: one is with p31, one is pinned and one has a third
  // person. The screen falls back to the temporary id, although all three carry the right name.
  auto fresh = Screen::initWithParticipants({me(), user("p06", "张伟")});
  EXPECT_EQ(fresh->dmThreadID(), "tempThreadId+p01+p06");
  storeThread("t-old", "张伟", "p06,p01", false, 2, 100);
  // This one has the right pair under another subject and a later time, 200 against 100, so it is
  // the one chosen.
  storeThread("t-new", "另一个名字", "p01,p06", false, 2, 200);
  EXPECT_EQ(Screen::initWithParticipants({me(), user("p06", "张伟")})->dmThreadID(), "t-new");
  // The order of the two given does not matter.
  EXPECT_EQ(Screen::initWithParticipants({user("p06", "张伟"), me()})->dmThreadID(), "t-new");
  EXPECT_TRUE(Screen::initWithParticipants({me(), user("p06", "张伟")})->couldNotAddParticipant());
  // A server id holding "+" makes no thread id at all.
  EXPECT_FALSE(Screen::initWithParticipants({me(), user("p0+6", "张伟")})->dmThreadID());
}

TEST_F(ConversationTest, ATemporaryThreadAsksNothingAndIsTitledByTheOther) {
  // The message is stored under the temporary id and with time 50. It should come back from the
  // store when the screen for the same pair opens.
  auto unsent = message("local-1", 50, "p01", "还没发出去");
  unsent->threadId = "tempThreadId+p01+p06";
  unsent->messageState = QZDMMessage::kStateUndelivered;
  storeUnsent(unsent);
  auto screen = openWith("p06", "张伟");
  ASSERT_TRUE(runUntilCount(screen, 1));
  EXPECT_EQ(screen->title(), "张伟");
  EXPECT_TRUE(screen->messages()[0]->isSendFailure());
  // The stored message is shown with its sender filled in, here the user's own id p01.
  ASSERT_TRUE(screen->messages()[0]->sender);
  EXPECT_EQ(screen->messages()[0]->sender->userId, "p01");
  // One second more than the update interval, so a timer wrongly running on a temporary thread
  // would have asked for a page by now.
  advance(31);
  runFor(0.3);
  for (const auto& r : microblog_->server().requests()) EXPECT_EQ(r.path.find("direct_messages"), std::string::npos) << r.path;
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 0u);
  // More than two: the several-persons title.
  auto group = push(Screen::initWithDMThreadID(std::string("tempThreadId+p01+p06+p07")));
  runFor(0.2);
  // The three persons are counted from the ids inside the temporary thread id; no stored thread is
  // needed for the title.
  EXPECT_EQ(group->title(), "多人私信(3人)");
}

}  // namespace
}  // namespace dmconv

namespace dmconv {
namespace {

std::string queryValue(const mbnet::FakeServer::Request& r, const std::string& key) {
  auto it = r.query.find(key);
  return it == r.query.end() ? std::string("<none>") : it->second;
}

// The store holds the two oldest messages of t101 and the fake server the whole thread, dm1001 to
// dm1030. That gives each test a known gap to fill. The tests follow the loading through the
// screen's rows and through the page requests the server saw, moving the clock by hand to set off
// updates.
class ConversationLoadingTest : public DMConversationTest {
 protected:
  // t101 as the store keeps it: its two oldest messages.
  void storeTwoOldest() {
    // The thread is stored along with its messages, so the screen finds both before any answer
    // arrives. dm1002 is the newest stored message and therefore the since_id of the first page
    // request.
    storeThread("t101", "张伟", "p01,p06", false);
    storeMessages("t101", {message("dm1001", 1797300000, "p06"), message("dm1002", 1797300060, "p01")});
  }
};

TEST_F(ConversationLoadingTest, TheStoreFirstThenNewerPagesEveryThirtySecondsWhileVisible) {
  storeTwoOldest();
  // Its time lies before both stored messages. Sorted by time alone it would come first and then
  // fall out of the newest 20, so its place at the end shows that unsent messages are ordered
  // apart.
  auto unsent = message("local-9", 1797000000, "p01", "没发出去");
  unsent->threadId = "t101";
  unsent->messageState = QZDMMessage::kStateUndelivered;
  storeUnsent(unsent);
  auto screen = openThread("t101");
  // The store's rows and the thread first, then the newer page.
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == 1 && screen->messages().size() == 20; }, 10));
  // since_id is the newest message the store had, so the server sends only what is missing: dm1003
  // to dm1030.
  auto first = demoRequestsTo("direct_messages/thread/t101/messages.json")[0];
  EXPECT_EQ(queryValue(first, "count"), "20");
  EXPECT_EQ(queryValue(first, "since_id"), "dm1002");
  // 2 stored + 28 newer + 1 unsent: the newest 20, the unsent one last whatever its time.
  const auto held = ids(screen);
  EXPECT_EQ(held.back(), "local-9");
  // Twenty rows in all: the unsent one and the nineteen newest from the server, dm1012 to dm1030.
  EXPECT_EQ(held[held.size() - 2], "dm1030");
  EXPECT_EQ(std::set<std::string>(held.begin(), held.end()).size(), held.size()) << "no message twice";
  // The next update starts from the newest message of the server. The unsent one stands last in
  // the list, but its local id would mean nothing to the server.
  EXPECT_EQ(screen->nextSinceDMId(), "dm1030");
  EXPECT_EQ(screen->title(), "张伟");

  advance(30);
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == 2; }));
  EXPECT_EQ(queryValue(demoRequestsTo("direct_messages/thread/t101/messages.json")[1], "since_id"), "dm1030");
  runFor(0.2);
  // The update had nothing newer to bring, so the rows are neither doubled nor cut.
  EXPECT_EQ(screen->messages().size(), 20u);

  // Hidden: no timer, no pages; back: the timer again.
  navigation->pushViewControllerAnimated(platform::ui::ViewController::init(), false);
  runFor(0.1);
  EXPECT_FALSE(screen->hasUpdateTimer());
  // Three intervals go by while the screen is covered, and the count of pages must stay at 2.
  advance(90);
  runFor(0.3);
  EXPECT_EQ(pageRequests("t101"), 2u);
  // Asked for while the screen is hidden, the refresh is only remembered. The third page request
  // comes after the pop without the clock being moved, so it can't be the timer's.
  screen->shouldLoadMessages();
  navigation->popViewControllerAnimated(false);
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == 3; })) << "a requested refresh runs at once on return";
  EXPECT_TRUE(screen->hasUpdateTimer());
}

TEST_F(ConversationLoadingTest, TheStoredRowsShowWhileTheThreadIsStillAskedFor) {
  storeTwoOldest();
  // The server sits on the thread until let go.
  std::atomic<bool> release{false};
  // The handler holds back the thread's answer until the flag is set, then returns nullopt so that
  // the server's usual answer follows. The wait ends after ten seconds at the latest, so a failing
  // test can't hang the server.
  microblog_->prependActionHandler([&](const platform::testing::FakeMicroblogServer::Action& a)
                                   -> std::optional<mbnet::FakeServer::Response> {
    if (a.path.find("direct_messages/thread/t101.json") != std::string::npos)
      platform::testing::pollUntil([&] { return release.load(); }, std::chrono::seconds(10));
    return std::nullopt;
  });
  auto screen = openThread("t101");
  // The outcome is kept in variables and asserted only after the release. An ASSERT before it
  // would leave the test with the handler still waiting on a local flag that no longer exists.
  const bool shown = runUntil([&] { return screen->messages().size() == 2; }, 5);
  const size_t pagesMeanwhile = pageRequests("t101");
  release = true;
  ASSERT_TRUE(shown) << "the stored rows waited for the server";
  EXPECT_EQ(ids(screen), (std::vector<std::string>{"dm1001", "dm1002"}));
  // The table must have been told as well; a filled message list alone would show nothing.
  EXPECT_EQ(screen->messagesTableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(pagesMeanwhile, 0u) << "no page is asked for before the thread is known";
  // Once the thread is there, the newer page follows the shown rows.
  ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == 1 && screen->messages().size() == 20; }, 10));
  // The stored rows count as known once they are shown, so the page asks for what follows dm1002.
  EXPECT_EQ(queryValue(demoRequestsTo("direct_messages/thread/t101/messages.json")[0], "since_id"), "dm1002");
  EXPECT_EQ(screen->title(), "张伟");
}

TEST_F(ConversationLoadingTest, APullDownBringsTheOlderPageAboveAndAnEmptyOneChangesNothing) {
  storeTwoOldest();
  auto screen = openThread("t101");
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20 && pageRequests("t101") == 1; }, 10));
  runFor(0.2);
  // Thirty messages are known, dm1001 to dm1030, and the newest 20 are kept, so the first row is
  // dm1011.
  EXPECT_EQ(ids(screen).front(), "dm1011");
  screen->loadOlderMessages();
  ASSERT_TRUE(runUntilCount(screen, 30));
  auto older = demoRequestsTo("direct_messages/thread/t101/messages.json").back();
  // The oldest row held is the upper bound for the older page.
  EXPECT_EQ(queryValue(older, "max_id"), "dm1011");
  EXPECT_EQ(ids(screen).front(), "dm1001");
  // The ten older rows went in above, so the former first row now has index 10. A repeated dm1011
  // would have made 31 rows.
  EXPECT_EQ(ids(screen)[10], "dm1011");
  // Nothing older: the list stays.
  screen->loadOlderMessages();
  // Nothing is expected to change, so there is no condition to wait for; a fixed time gives the
  // empty page the chance to do harm.
  runFor(0.5);
  EXPECT_EQ(screen->messages().size(), 30u);
  EXPECT_EQ(ids(screen).front(), "dm1001");
}

TEST_F(ConversationLoadingTest, AThreadTheServerDoesNotKnowIsToldAndLeft) {
  auto screen = openThread("t999");
  // The screen leaves the navigation stack by itself once the server says that the thread doesn't
  // exist.
  ASSERT_TRUE(runUntil([&] { return navigation->topViewController() != screen; }, 10));
  EXPECT_EQ(errorBoxText(), "短邮不存在");
  EXPECT_TRUE(screen->messages().empty());
}

TEST_F(ConversationLoadingTest, AnswersOfTheWrongShapeChangeNothing) {
  storeTwoOldest();
  auto unsent = message("local-3", 1797300100, "p01", "留着");
  unsent->threadId = "t101";
  unsent->messageState = QZDMMessage::kStateUndelivered;
  storeUnsent(unsent);
  // In turn: an object where a list belongs, a bare text, a list of things that are no messages,
  // messages whose id is missing or a number, JSON cut off in the middle, and an error with status
  // 500.
  const std::vector<std::optional<mbnet::FakeServer::Response>> answers = {
      mbnet::FakeServer::json(Value::object()),
      mbnet::FakeServer::json(Value("dm")),
      mbnet::FakeServer::json(Value::array({1, "x", nullptr, Value::array()})),
      mbnet::FakeServer::json(Value::array({{{"text", "没有编号"}}, {{"id", 5}, {"text", "编号是数"}}})),
      mbnet::FakeServer::text("[{\"id\":\"dm2", 200, "application/json"),
      mbnet::FakeServer::json({{"code", 500}, {"message", "内部错误"}}, 500),
  };
  // All are queued before the screen opens, since its first page request already uses one.
  for (const auto& a : answers) answerNext("direct_messages/thread/t101/messages.json", a);
  auto screen = openThread("t101");
  // Three rows: the two stored messages and the unsent one. They must be there although the first
  // page brought nothing usable.
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 3 && pageRequests("t101") == 1; }, 10));
  // The opening's page takes the first answer, each update the next.
  for (size_t i = 0; i < answers.size(); ++i) {
    if (i > 0) {
      advance(30);
      ASSERT_TRUE(runUntil([&] { return pageRequests("t101") == i + 1; })) << i;
    }
    // The request is counted when it reaches the server, so the screen gets a moment to take in
    // the answer before the rows are compared.
    runFor(0.1);
    EXPECT_EQ(ids(screen), (std::vector<std::string>{"dm1001", "dm1002", "local-3"})) << i;
  }
  // The unsent message must survive in the store too, not just in the rows on screen.
  EXPECT_EQ(unsentIn("t101").size(), 1u);
  // A thread answer without an id is a thread that is not there.
  answerNext("direct_messages/thread/t102.json", mbnet::FakeServer::json({{"subject", 3}}));
  // The answer has a subject but no id, and the screen closes as it does for a thread that the
  // server denies.
  auto other = openThread("t102");
  ASSERT_TRUE(runUntil([&] { return navigation->topViewController() != other; }, 10));
}

}  // namespace
}  // namespace dmconv

namespace dmconv {
namespace {

// The demo thread's newest document message carries every kind of
// attachment; its indicator opens their list.
class ConversationAttachmentsTest : public DMConversationTest {};

TEST_F(ConversationAttachmentsTest, TheDocumentMessagesIndicatorOpensItsAttachmentList) {
  auto screen = openThread("t101");
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20; }, 10));
  const auto shown = ids(screen);
  const auto at = std::find(shown.begin(), shown.end(), "dm1029");
  ASSERT_NE(at, shown.end());
  // The row is looked up by message id, because its index depends on which 20 messages are held.
  const platform::ui::IndexPath path{0, static_cast<int>(at - shown.begin())};
  // The table gives a cell only for a row that is laid out. The scroll is not animated and a
  // layout pass follows, so the cell exists when it is asked for.
  screen->messagesTableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(
      path, platform::ui::TableViewScrollPosition::Middle, false);
  platform::ui::View::runLayoutPass();
  auto cell = std::dynamic_pointer_cast<ChatBubbleCell>(screen->messagesTableView()->cellForRowAtIndexPath(path));
  ASSERT_TRUE(cell && cell->detailsView() && cell->detailsView()->attachmentIndicatorView());
  cell->detailsView()->attachmentIndicatorView()->indicatorButton()->sendActionsForControlEvents(
      platform::ui::kControlEventTouchUpInside);
  auto list = std::dynamic_pointer_cast<QZAttachmentViewController>(navigation->topViewController());
  ASSERT_TRUE(list) << "the attachment list did not open";
  // The list is filled after the screen has opened, hence the wait; the demo message carries seven
  // attachments.
  ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 7; }));
  EXPECT_EQ(list->dataSource()[0]->name, "季度报告.pdf");
}

// The pictures of a bubble are made for a message that has some; made then,
// their tap still reaches the screen and opens the gallery on their set.
TEST_F(ConversationAttachmentsTest, APictureRowsTapOpensTheGalleryAndAPlainRowShowsNone) {
  auto screen = openThread("t101");
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20; }, 10));
  auto table = screen->messagesTableView();
  // Brings a row on screen and returns its cell, or null if it is not a chat bubble. Each call
  // scrolls the table, so a cell should be examined before the next one is fetched.
  auto cellAt = [&](size_t row) {
    const platform::ui::IndexPath path{0, static_cast<int>(row)};
    table->scrollToRowAtIndexPathAtScrollPositionAnimated(path, platform::ui::TableViewScrollPosition::Middle, false);
    platform::ui::View::runLayoutPass();
    return std::dynamic_pointer_cast<ChatBubbleCell>(table->cellForRowAtIndexPath(path));
  };
  // The first row of each kind is searched for in the data, so the test doesn't depend on fixed
  // positions.
  std::optional<size_t> picture, plain;
  for (size_t i = 0; i < screen->messages().size(); ++i) {
    const auto& m = screen->messages()[i];
    // Audio, location and system messages are passed over, so neither row found is one of these
    // special kinds.
    if (m->hasAudio() || m->hasLocationInfo() || m->isSystemMessage) continue;
    const bool pictures = m->compositeImageSource && m->compositeImageSource->hasImageSource();
    const bool attachments = m->attachments && !m->attachments->empty();
    if (pictures && !picture) picture = i;
    // A plain row has neither pictures nor attachments. A message with documents only is therefore
    // taken for neither kind.
    if (!pictures && !attachments && !plain) plain = i;
  }
  ASSERT_TRUE(picture && plain) << "the demo thread has a picture row and a plain one";
  auto plainCell = cellAt(*plain);
  ASSERT_TRUE(plainCell && plainCell->detailsView());
  EXPECT_FALSE(plainCell->detailsView()->showsThumbnail());
  auto cell = cellAt(*picture);
  ASSERT_TRUE(cell && cell->detailsView() && cell->detailsView()->showsThumbnail());
  cell->detailsView()->thumbnailView()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // The gallery is presented over the conversation and not pushed, so it is found on the screen
  // and not on the navigation stack.
  auto gallery = std::dynamic_pointer_cast<QZPhotoGalleryViewController>(screen->presentedViewController());
  ASSERT_TRUE(gallery) << "the gallery did not open";
  // The gallery works on the message's own set of pictures, so the tap was matched to the right
  // row.
  EXPECT_EQ(gallery->imageDataSource(), screen->messages()[*picture]->compositeImageSource);
}

}  // namespace
}  // namespace dmconv
