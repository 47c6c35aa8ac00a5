/*
 * Checks what a conversation row writes and where: the preview with its sender prefix, the mention
 * and draft marks, the unread badge, the name, the time and the frames. Tables of cases run
 * through one reused cell, so anything left from the case before shows up as a wrong text or
 * frame. The event test also fills the message database, because the preview then comes from there
 * and not from the record's last message.
 */
#include "TimelineCellTest.h"

#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "module/JXTimelineCell.h"

#include <optional>

using namespace platform::ui;

namespace {

// Takes channels from 0 to 255, while Color wants them from 0 to 1.
Color rgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

class TimelineCellTextTest : public TimelineCellTest {
 protected:
  void SetUp() override {
    TimelineCellTest::SetUp();
    cell = JXTimelineCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "CellIdentifier");
    // The frames expected below are worked out from this width of 320.
    cell->setFrame({0, 0, 320, JXTimelineCell::kCellHeight});
  }
  // Shows the conversation and runs the layout pass.
  void show(const std::shared_ptr<GroupDataModel>& g) {
    cell->setGroup(g);
    // Forced here because the tests read frames right away, with no turn of the run loop in
    // between.
    cell->layoutIfNeeded();
  }
  std::shared_ptr<JXTimelineCell> cell;
  std::shared_ptr<PersonSimpleDataModel> zhang = person("p1", "张三");
  // 0x08 marks a public account, which keeps the sender prefix away even though the account is a
  // participant.
  std::shared_ptr<PersonSimpleDataModel> account = person("JX-200", "公司新闻", {}, 0x08 | 0x01);
};

TEST_F(TimelineCellTextTest, PreviewTakesTheSenderPrefixOfTheFirstRuleThatApplies) {
  // The message's nickname names the sender if there is one, else 我 stands for the user's own id,
  // else the matching participant's name is used. So 你好 from "me" with the nickname 老李 gives
  // 老李:你好, not 我:你好.
  struct Case {
    int type;
    std::string content, from, nickname, expected;
  } cases[] = {
      {3, "", "me", "", "我:[语音]"},
      {4, "", "p1", "", "张三:[图片]"},
      {2, "", "p1", "", ""},            // nothing to show, so no prefix either
      {5, "", "me", "", ""},
      {2, "你好", "p1", "小王", "小王:你好"},  // the message's nickname wins
      {2, "你好", "me", "老李", "老李:你好"},
      {2, "在吗", "me", "", "我:在吗"},
      {2, "hi", "stranger", "", "hi"},  // neither the user nor a participant
      {2, "今日要闻", "JX-200", "", "今日要闻"},  // a public account gets no prefix
      {2, "x", "", "", "x"},
      // A voice or a picture shows its kind, whatever the server's copy carries.
      {3, "amr", "p1", "", "张三:[语音]"},
      {4, "jpg", "me", "", "我:[图片]"},
      {4, "[图片]", "me", "我", "我:[图片]"},
  };
  for (const auto& c : cases) {
    auto g = group("g1", "项目组", 2, {zhang, account});
    g->setLastMsg(message(c.type, c.content, c.from, c.nickname));
    show(g);
    EXPECT_EQ(cell->messageLabel()->text(), c.expected) << c.type << " " << c.content << " " << c.from;
    // The same text without a cell, so the label and the static function cannot drift apart.
    EXPECT_EQ(JXTimelineCell::previewTextForGroup(*g), c.expected);
  }
}

TEST_F(TimelineCellTextTest, AnEventShowsTheNewestOtherContentWithTheEventSendersPrefix) {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // The ids are set before the tables are made, and the tables before anything is inserted.
  dao->setOpenIdEId("u1", "e1");
  ASSERT_TRUE(dao->createTablesAndIndexs());
  // m2 is the expected text: m3 is newer but an event of type 9, and m1 is older.
  struct Stored {
    const char* id;
    const char* time;
    int type;
    const char* content;
  } stored[] = {{"m1", "2026-12-01 09:00:00", 2, "早上好"},
                {"m2", "2026-12-01 10:00:00", 2, "会议改到三点"},
                {"m3", "2026-12-01 11:00:00", 9, "张三加入了会话"}};
  for (const auto& s : stored) {
    auto m = message(s.type, s.content, "p1");
    m->setMsgId(s.id);
    m->setSendTime(s.time);
    m->setGroupId("g1");
    ASSERT_TRUE(dao->insertRecordToUserIdNeedUpdateGroupPublicId(m, std::nullopt, false, std::nullopt));
  }
  auto g = group("g1", "项目组", 2, {zhang});
  // This message carries no id, time or group id of its own, so the stored ones have to be found
  // through the conversation's id, g1.
  g->setLastMsg(message(9, "张三加入了会话", "p1"));
  show(g);
  EXPECT_EQ(cell->messageLabel()->text(), "张三:会议改到三点");
  // A conversation with nothing but events shows nothing.
  auto empty = group("g2", "空", 2, {zhang});
  empty->setLastMsg(message(9, "事件", "p1"));
  show(empty);
  EXPECT_EQ(cell->messageLabel()->text(), "");
}

TEST_F(TimelineCellTextTest, MarksShiftTheMessageAndADraftReplacesThePreview) {
  // 68 + 237 = 305, which leaves 15 points free at the right edge.
  const Rect base{68, 36, 320 - 83, 18};
  // A mention beats a draft: the first row has both and shows the mention mark with the last
  // message, not the draft. An empty draft counts as none.
  struct Case {
    int notify;
    std::optional<std::string> draft;
    std::optional<std::string> mark;
    Color colour;
    double shift;
    std::string message;
  } cases[] = {
      {1, std::string("没写完的话"), std::string("[有人@你]"), rgb(75, 133, 202), 65, "张三:@我 看一下"},
      {0, std::string("没写完的话"), std::string("[草稿]"), rgb(188, 60, 65), 38, "没写完的话"},
      {1, std::nullopt, std::string("[有人@你]"), rgb(75, 133, 202), 65, "张三:@我 看一下"},
      {0, std::string(""), std::nullopt, rgb(0, 0, 0), 0, "张三:@我 看一下"},
      {0, std::nullopt, std::nullopt, rgb(0, 0, 0), 0, "张三:@我 看一下"},
  };
  // One cell through all of them, so no frame is left over from the row before.
  for (const auto& c : cases) {
    auto g = group("g1", "项目组", 2, {zhang});
    g->setLastMsg(message(2, "@我 看一下", "p1"));
    g->setINotifyType(c.notify);
    g->setDraft(c.draft);
    show(g);
    auto mark = cell->headerMessageLabel();
    EXPECT_EQ(!mark->isHidden(), c.mark.has_value()) << c.notify;
    if (c.mark) {
      EXPECT_EQ(mark->text(), *c.mark);
      EXPECT_EQ(mark->textColor(), c.colour);
      EXPECT_EQ(mark->frame(), Rect(68, 36, c.shift, 18));
    }
    // The mark's width is taken from the message's left side, so the right edge stays put: with 65
    // it starts at 133, is 172 wide and still ends at 305.
    EXPECT_EQ(cell->messageLabel()->frame(), Rect(base.x() + c.shift, 36, base.width() - c.shift, 18));
    EXPECT_EQ(cell->messageLabel()->text(), c.message);
  }
  // Still unshifted after all cases; shifts measured from the last frame would have added up.
  EXPECT_EQ(cell->messageLabelBaseFrame(), base);
}

TEST_F(TimelineCellTextTest, TheBadgeShowsTheUnreadCountUnlessHiddenForTheChooser) {
  // Zero and negative counts hide the badge, 120 is written out without a cap, and the chooser
  // flag hides even a count of 5.
  struct Case {
    int unread;
    bool hideForChooser;
    std::optional<std::string> shown;
  } cases[] = {{0, false, std::nullopt}, {-2, false, std::nullopt}, {3, false, std::string("3")},
               {120, false, std::string("120")}, {5, true, std::nullopt}, {0, true, std::nullopt}};
  for (const auto& c : cases) {
    auto g = group("g1", "张三", 1, {zhang});
    g->setUnreadCount(c.unread);
    // Set before show(), so that the flag is in force when the record arrives.
    cell->setShouldHideUnreadImage(c.hideForChooser);
    show(g);
    auto badge = cell->unreadImageView();
    EXPECT_EQ(!badge->isHidden(), c.shown.has_value()) << c.unread << " " << c.hideForChooser;
    if (c.shown) {
      EXPECT_EQ(badge->unreadLabel()->text(), *c.shown);
    }
  }
  // The badge rides on the avatar's container, not on the clipped avatar.
  EXPECT_EQ(cell->unreadImageView()->superview(), cell->headerImageView()->superview());
}

TEST_F(TimelineCellTextTest, NameTimeAndTheBuiltLayout) {
  // The form of the time depends on its distance from now; a fixed clock keeps the cases true on
  // any day.
  useManualClock(platform::Date(1765872000.0));  // 2025-12-16 16:00 in Shanghai
  // Goes by calendar day, not by 24 hours: 23:10 on the 15th is under 17 hours back, yet reads 昨天.
  // Older times in the same year show month and day with the time, other years the date alone.
  struct Case {
    std::string sendTime, shown;
  } cases[] = {{"2025-12-16 09:05:00", "09:05"},
               {"2025-12-15 23:10:00", "昨天 23:10"},
               {"2025-12-14 08:00:00", "前天 08:00"},
               {"2025-03-02 07:30:00", "03-02 07:30"},
               {"2019-06-01 12:00:00", "2019-06-01"},
               {"", ""}};
  for (const auto& c : cases) {
    auto g = group("g1", "张三", 1, {zhang});
    auto m = message(2, "hello", "p1");
    m->setSendTime(c.sendTime);
    g->setLastMsg(m);
    show(g);
    EXPECT_EQ(cell->timeLabel()->text(), c.shown) << c.sendTime;
    EXPECT_EQ(cell->nameLabel()->text(), "张三");
  }
  // A record without a last message or name draws empty texts.
  auto bare = group("g3", "", 2);
  bare->setLastMsg(nullptr);
  // The cell still holds 张三 and a preview from the last case, so empty labels mean that they were
  // cleared.
  show(bare);
  EXPECT_EQ(cell->nameLabel()->text(), "");
  EXPECT_EQ(cell->timeLabel()->text(), "");
  EXPECT_EQ(cell->messageLabel()->text(), "");

  EXPECT_EQ(cell->timeLabel()->frame(), Rect(320 - 89, 10, 80, 14));
  // The name ends at 68 + 162 = 230, one point before the time label starts at 231.
  EXPECT_EQ(cell->nameLabel()->frame(), Rect(68, 12, 320 - 158, 16));
  EXPECT_EQ(cell->headerImageView()->superview()->frame(), Rect(10, 8.5, 48, 48));
  EXPECT_EQ(cell->separateLineImageView()->frame(), Rect(0, 65, 320, 0.5));
  EXPECT_EQ(cell->backgroundColor(), rgb(250, 250, 250));
}

}  // namespace
