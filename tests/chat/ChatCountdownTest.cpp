// The countdown ring of a time-limited text: its time, share and colour,
// and the end of the message.
#include "ChatFixture.h"

#include "lorvist/Controller/Chat/JXRoundProgressView.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/NotificationCenter.h"

namespace chat {
namespace {

// Counts how often a ring reports its end. Two rings can share one counter, as the test of the
// start time does.
class ChatCountdownEnd : public JXRoundProgressViewDelegate {
 public:
  void progressFinished(JXRoundProgressView&) override { ++ends; }
  int ends = 0;
};

// Minutes and seconds are both padded to two digits: 75 is 1 × 60 + 15 and shows as "01:15", and
// 600 shows as "10:00".
TEST(ChatCountdown, TheTimeShowsAsMinutesAndSeconds) {
  struct Case {
    int seconds;
    const char* shown;
  } cases[] = {{75, "01:15"}, {5, "00:05"}, {0, "00:00"}, {600, "10:00"}, {59, "00:59"}};
  for (const auto& c : cases) {
    auto ring = JXRoundProgressView::init();
    ring->setDelegate(std::make_shared<ChatCountdownEnd>());
    ring->setRemainingTime(c.seconds);
    EXPECT_EQ(ring->remainTimeLabel(), c.shown) << c.seconds;
  }
}

// Follows one ring from its start time to its end, then a second one whose time was over before it
// started. Both report to the same counter, so the expected number of ends runs on from 1 to 2.
TEST(ChatCountdown, AStartTimeGivesTheShareAndTheTimeLeft) {
  auto ring = JXRoundProgressView::init();
  auto end = std::make_shared<ChatCountdownEnd>();
  ring->setDelegate(end);
  ring->setEffectiveDuration(30);
  // Of 30 seconds 10.4 are gone. The 19.6 left show as 19, and the share is 10.4 / 30, about
  // 0.347. The extra 0.4 keeps the label away from the change of a second, so a short delay does
  // not alter it.
  ring->setProgressStartTime(platform::Date(platform::Date::now().timeIntervalSince1970() - 10.4));
  EXPECT_EQ(ring->remainTimeLabel(), "00:19");
  EXPECT_NEAR(ring->progress(), 0.347, 0.01);
  EXPECT_EQ(ring->progressTintColor(), platform::ui::Color::colorWithRedGreenBlueAlpha(71 / 255.0, 239 / 255.0, 38 / 255.0, 1));
  // Past 0.833 it turns orange; the time shown only goes down.
  ring->setProgress(0.85);
  EXPECT_EQ(ring->progressTintColor(), platform::ui::Color::colorWithRedGreenBlueAlpha(240 / 255.0, 131 / 255.0, 0, 1));
  // At 0.85 of 30 seconds 25.5 are gone and 4.5 are left, which shows as 5.
  EXPECT_EQ(ring->remainingTime(), 5);
  ring->setProgress(0.5);
  // Half of 30 would be 15 seconds, but the ring keeps the lower value it has already shown.
  EXPECT_EQ(ring->remainingTime(), 5);
  EXPECT_EQ(end->ends, 0);
  ring->setProgress(1.0);
  EXPECT_EQ(ring->remainingTime(), 0);
  // The end is reported inside setProgress(1.0). The check just before it shows that no smaller
  // share reported one.
  EXPECT_EQ(end->ends, 1);
  // A time already over ends at once.
  auto late = JXRoundProgressView::init();
  late->setDelegate(end);
  late->setEffectiveDuration(30);
  // 45 seconds after the start of a 30 second text, the setter itself ends the ring, without a
  // timer having run.
  late->setProgressStartTime(platform::Date(platform::Date::now().timeIntervalSince1970() - 45));
  EXPECT_EQ(late->remainTimeLabel(), "00:00");
  EXPECT_EQ(end->ends, 2);
  late->setRemainingTime(0);
  EXPECT_EQ(end->ends, 2);  // one end per message
  late->startTimer();
  // Once a ring has ended, starting its timer has no effect.
  EXPECT_FALSE(late->isTicking());
}

class ChatCountdownTest : public ChatTest {};

// With no delegate to tell, the ring removes the stored message by its group and message id and
// posts kReloadTimeline once.
TEST_F(ChatCountdownTest, WithoutADelegateTheRingDeletesTheMessageItself) {
  storeGroup(group("g1", "移动开发部", 2, {"p02"}));
  Value limited = chatMessage("g1-limited", "p02", 0);
  // The message goes straight into the store and not through a served group, so its group id is
  // written in by hand for storedCount to find it.
  limited["groupId"] = "g1";
  storeMessages(Value::array({limited}));
  ASSERT_EQ(storedCount("g1"), 1u);
  int reloads = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, JXRoundProgressView::kReloadTimeline, {},
                                                            [&](const platform::Notification&) { ++reloads; });
  auto ring = JXRoundProgressView::init();
  ring->setGroupId("g1");
  ring->setMsgId("g1-limited");
  ring->setEffectiveDuration(10);
  // The group, the message id and the duration have to be set before this line: 20 seconds have
  // passed of 10, so the deletion happens inside this call.
  ring->setProgressStartTime(platform::Date(platform::Date::now().timeIntervalSince1970() - 20));
  EXPECT_EQ(storedCount("g1"), 0u);
  EXPECT_EQ(reloads, 1);
  // Gone already: nothing more happens.
  ring->setRemainingTime(0);
  EXPECT_EQ(reloads, 1);
  // The observer's block refers to the local reloads, so it must be removed before the test
  // returns. Otherwise a later notification would write to a variable that is gone.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Opens a group whose single text burns after ten minutes and checks that its ring is visible,
// running and moving.
TEST_F(ChatCountdownTest, ALiveTimeLimitedTextTicksBesideItsBubble) {
  const std::string created = platform::DateFormatter("yyyy-MM-dd HH:mm:ss")
                                  .stringFromDate(platform::Date(platform::Date::now().timeIntervalSince1970() - 5));
  Value messages = Value::array({chatMessage("g1-live", "p02", 0, 2, "阅后即焚",
                                             {{"effectiveDuration", 600}, {"clientTime", created}})});
  messages[0]["sendTime"] = created;
  serveGroup("g1", "移动开发部", 2, {"p02"}, messages);
  auto g = group("g1", "移动开发部", 2, {"p02"});
  storeGroup(g);
  open(g);
  const int row = chat->rowOfTableView("g1-live");
  ASSERT_GE(row, 0);
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(
      chat->bubbleTable()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  ASSERT_TRUE(cell);
  auto ring = cell->roundProgressView();
  EXPECT_FALSE(ring->isHidden());
  EXPECT_TRUE(ring->isTicking());
  // Sent 5 seconds ago with 600 to live, the text has at most 595 left. The lower bound allows
  // five seconds for opening the chat.
  EXPECT_GE(ring->remainingTime(), 590);
  EXPECT_LE(ring->remainingTime(), 595);
  const double before = ring->progress();
  // A second adds just 1/600 to the share, so the test looks for any growth instead of a certain
  // value.
  EXPECT_TRUE(runUntil([&] { return ring->progress() > before; }, 3));
}

// The server's "yyyy-MM-dd HH:mm:ss" texts are the device's wall clock,
// whatever its zone: a text that burns ten minutes after it was sent five
// seconds ago shows about ten minutes, and a colleague's text of now reads
// as now (so a failed echo of now sorts beside it).
TEST_F(ChatCountdownTest, TheServersTimesAreTheDevicesWallClockInAnyZone) {
  int n = 0;
  for (const char* name : {"America/Sao_Paulo", "Asia/Shanghai", "UTC"}) {
    SCOPED_TRACE(name);
    auto zone = platform::TimeZone::timeZoneWithName(name);
    ASSERT_TRUE(zone);
    // The zone changes before anything is served or opened, so that the times of this round are
    // written and read under it.
    platform::TimeZone::setCurrent(*zone);
    // A new group for every zone, g1 to g3, keeps the messages stored in one round out of the
    // next.
    const std::string groupId = "g" + std::to_string(++n);
    Value live = chatMessage(groupId + "-live", "p02", 0, 2, "十分钟后删除", {{"effectiveDuration", 600}});
    // The age is given in seconds instead of a formatted time, so the test does not format the
    // sending time itself.
    live["sentSecondsAgo"] = 5;
    serveGroup(groupId, "移动开发部", 2, {"p02"}, Value::array({live}));
    auto g = group(groupId, "移动开发部", 2, {"p02"});
    storeGroup(g);
    open(g);
    ASSERT_TRUE(runUntil([&] { return chat->rowOfTableView(groupId + "-live") >= 0; }, 5));
    auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(chat->bubbleTable()->cellForRowAtIndexPath(
        platform::ui::IndexPath::indexPathForRowInSection(chat->rowOfTableView(groupId + "-live"), 0)));
    ASSERT_TRUE(cell);
    // 600 less 5 gives 595 at most, and ten seconds are allowed for the work in between. A
    // mistaken zone would shift the value by hours, far outside these bounds, and the label would
    // not begin with "09:".
    EXPECT_GE(cell->roundProgressView()->remainingTime(), 585);
    EXPECT_LE(cell->roundProgressView()->remainingTime(), 595);
    EXPECT_EQ(cell->roundProgressView()->remainTimeLabel().substr(0, 3), "09:");

    auto said = im->say(groupId, "p02", "现在");
    ASSERT_TRUE(said);
    auto sent = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString((*said)["sendTime"].get<std::string>());
    ASSERT_TRUE(sent);
    // The sending time, read back as local time, may lie from 2 seconds ago to 4 seconds ahead.
    EXPECT_NEAR(sent->timeIntervalSinceNow(), 1, 3);
  }
}

}  // namespace
}  // namespace chat
