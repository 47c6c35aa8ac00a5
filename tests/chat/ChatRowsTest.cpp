// The rows the chat builds from its messages: which are shown, their time
// headers and their geometry, and rows from parameters of the wrong shape.
#include "chat/ChatFixture.h"

#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace chat {
namespace {

// JSON messages become records, a chat screen that is created but never opened turns them into
// rows through buildRows, and the tests compare the rows' sizes and headers with worked numbers.
// The group type given to the screen decides whether names show and whether the to-do rules apply.
// Cell heights add up from parts: 35 for a time header, 15 for a shown name, and the content. A
// lone message is the first row and so has a header, which is why several tests subtract 35.
std::shared_ptr<RecordDataModel> rowsRecord(const Value& m) { return RecordDataModel::initWithDictionary(m); }

class ChatRowsTest : public ChatTest {
 protected:
  // No account and the normal mode: only the group's type and members vary between tests.
  std::shared_ptr<JXChatViewController> screenFor(int type, const std::vector<std::string>& members = {"p02", "p03"}) {
    auto g = group("g1", "研发部", type, members);
    return JXChatViewController::initWithGroupPubAccountMode(g, nullptr, JXChatViewController::kChatModeNormal);
  }
  // The records go in as one list in the order given, because headers depend on the neighbouring
  // messages.
  JXChatViewController::RowsBuild rows(const std::shared_ptr<JXChatViewController>& screen, const Value& messages) {
    std::vector<std::shared_ptr<RecordDataModel>> records;
    for (const Value& m : messages) records.push_back(rowsRecord(m));
    return screen->buildRows(records);
  }
};

TEST_F(ChatRowsTest, VoiceAndTextGeometryFollowTheTable) {
  auto screen = screenFor(GroupDataModel::kMultiPerson);
  Value voice59 = chatMessage("v1", "p02", 0, 3, "[语音]");
  // Both expected widths fit 59 + length * 5 / 3: a length of 59 gives 157.33, and 0 leaves the
  // base width of 59.
  voice59["msgLen"] = 59;
  Value voice0 = chatMessage("v2", "p02", 60, 3, "[语音]");
  voice0["msgLen"] = 0;
  // The messages are 60 seconds apart, too close for a second header, so only the first row is 35
  // higher.
  auto built = rows(screen, Value::array({voice59, voice0, chatMessage("t1", "p02", 120, 2, "好")}));
  ASSERT_EQ(built.rows.size(), 3u);
  EXPECT_NEAR(built.rows[0]->bubbleLabelSize.width, 157.33, 0.01);
  EXPECT_DOUBLE_EQ(built.rows[0]->bubbleLabelSize.height, 31);
  EXPECT_DOUBLE_EQ(built.rows[1]->bubbleLabelSize.width, 59);
  // A received voice: text frame at x 12, the name shown in a group (+15).
  EXPECT_EQ(built.rows[1]->contentLabelFrame, (platform::ui::Rect{12, 8, 41, 15}));
  EXPECT_DOUBLE_EQ(built.rows[1]->cellHeight, 15 + 66);
  // One character from a member: 60 wide, 15 + 66 high, +35 for the first header only.
  EXPECT_DOUBLE_EQ(built.rows[2]->bubbleLabelSize.width, 60);
  // 15 for the name and 66 for one line give 81; the first row below adds its header and reaches
  // 116.
  EXPECT_DOUBLE_EQ(built.rows[2]->cellHeight, 81);
  EXPECT_TRUE(built.rows[0]->header.has_value());
  EXPECT_DOUBLE_EQ(built.rows[0]->cellHeight, 15 + 66 + 35);
  EXPECT_FALSE(built.rows[2]->header.has_value());
  // The user's own messages never show the name; a one-to-one chat never does.
  EXPECT_FALSE(built.rows[2]->personNameLabelHidden);
  // p01 is the user here. Without the name the cell loses 15 and comes to 66 + 35 = 101.
  auto mine = rows(screen, Value::array({chatMessage("t2", "p01", 0, 2, "好")}));
  EXPECT_TRUE(mine.rows[0]->personNameLabelHidden);
  EXPECT_DOUBLE_EQ(mine.rows[0]->cellHeight, 66 + 35);
  auto single = rows(screenFor(GroupDataModel::kOneToOne, {"p02"}), Value::array({chatMessage("t3", "p02", 0, 2, "好")}));
  EXPECT_TRUE(single.rows[0]->personNameLabelHidden);
}

TEST_F(ChatRowsTest, HeadersComeAfterMoreThanThreeHundredSeconds) {
  auto screen = screenFor(GroupDataModel::kMultiPerson);
  struct Case {
    int gap;
    bool secondHasHeader;
  } cases[] = {{300, false}, {301, true}, {299, false}, {3600, true}};
  // The limit itself is excluded: a gap of exactly 300 seconds gives no header, 301 does. The
  // first row has one whatever the gap.
  for (const auto& c : cases) {
    auto built = rows(screen, Value::array({chatMessage("a", "p02", 0), chatMessage("b", "p02", c.gap)}));
    ASSERT_EQ(built.rows.size(), 2u);
    EXPECT_TRUE(built.rows[0]->header.has_value()) << c.gap;
    EXPECT_EQ(built.rows[1]->header.has_value(), c.secondHasHeader) << c.gap;
  }
  // A send time that does not parse never gets a header.
  Value odd = chatMessage("c", "p02", 0);
  // As the only message this would be the first row and get a header, were it not for the
  // unreadable time.
  odd["sendTime"] = "yesterday";
  EXPECT_FALSE(rows(screen, Value::array({odd})).rows[0]->header.has_value());
}

TEST_F(ChatRowsTest, TodoRowsHaveDayHeadersNewestFirstAndFollowTheFilter) {
  auto screen = screenFor(GroupDataModel::kNoTodo, {"JX-10001"});
  Value list = Value::array();
  const char* statuses[] = {"undo", "done", "undo", "undo"};
  // The first three fall within twenty minutes, the fourth a minute more than a day after the
  // first, so there are two days in all.
  const int seconds[] = {0, 600, 1200, 24 * 3600 + 60};
  for (int i = 0; i < 4; ++i) {
    Value m = chatMessage("d" + std::to_string(i), "JX-10001", seconds[i], 6, "待办",
                          {{"model", 1}, {"todoNotify", true}, {"list", Value::array({{{"title", "t"}, {"text", "x"}}})}});
    m["todoStatus"] = statuses[i];
    list.push_back(m);
  }
  // No filter before the screen loads: every row, newest first, one header a day.
  auto built = rows(screen, list);
  // All four rows are there, the done one included, and the input order d0 to d3 comes back
  // reversed.
  ASSERT_EQ(built.rows.size(), 4u);
  EXPECT_EQ(built.rows[0]->record->msgId(), "d3");
  EXPECT_EQ(built.rows[3]->record->msgId(), "d0");
  int headers = 0;
  for (const auto& r : built.rows) headers += r->header.has_value();
  // Days alone count here: d0 and d1 are 600 seconds apart, which would earn a header in an
  // ordinary chat, but only d3 and d2 have one.
  EXPECT_EQ(headers, 2);
  // Above the newest row of each day.
  EXPECT_TRUE(built.rows[0]->header.has_value());
  EXPECT_TRUE(built.rows[1]->header.has_value());
}

TEST_F(ChatRowsTest, AnExpiredTimeLimitedTextHasNoRowALiveOneIsWider) {
  auto screen = screenFor(GroupDataModel::kMultiPerson);
  const double now = platform::Date::now().timeIntervalSince1970();
  platform::DateFormatter f("yyyy-MM-dd HH:mm:ss");
  // The send time is the same for both messages; what differs is clientTime, set back from the
  // present. With a duration of 30 seconds, one sent 60 seconds ago has run out and one sent now
  // has not.
  auto limited = [&](const std::string& id, double sentAgo) {
    return chatMessage(id, "p02", 0, 2, "阅后即焚",
                       {{"effectiveDuration", 30}, {"clientTime", f.stringFromDate(platform::Date(now - sentAgo))}});
  };
  auto built = rows(screen, Value::array({limited("gone", 60), limited("live", 0), chatMessage("plain", "p02", 10, 2, "阅后即焚")}));
  ASSERT_EQ(built.rows.size(), 2u);
  EXPECT_EQ(built.rows[0]->record->msgId(), "live");
  EXPECT_GE(built.rows[0]->bubbleLabelSize.height, 51);
  // The plain message has the same text, so the extra width of at least 12 comes from the time
  // limit alone. The small tolerance absorbs floating-point error.
  EXPECT_GT(built.rows[0]->bubbleLabelSize.width, built.rows[1]->bubbleLabelSize.width + 12 - 1e-6);
}

// Parameters of the wrong shape still give a row by the rules, never a crash.
TEST_F(ChatRowsTest, ParametersOfTheWrongShapeGiveRowsByTheRules) {
  auto screen = screenFor(GroupDataModel::kMultiPerson);
  struct Case {
    const char* name;
    int type;
    Value param;
    // A negative value means that no exact height is expected, only a row with a finite one.
    double cellHeight;  // without the header
  } cases[] = {
      {"newslist an object", 6, {{"model", 2}, {"list", {{"title", "x"}}}}, 0},
      {"newslist empty", 6, {{"model", 3}, {"list", Value::array()}}, 0},
      {"model outside 1 to 4", 6, {{"model", 9}, {"list", Value::array({{{"text", "x"}}})}}, 0},
      {"attach a text", 5, {{"attach", "申请人"}}, -1},
      {"buttons null", 6, {{"model", 4}, {"list", Value::array({{{"text", "x"}, {"button", nullptr}}})}}, -1},
      {"link title a number", 7, {{"title", 3}, {"content", "c"}}, -1},
      {"file name an array", 8, {{"name", Value::array()}, {"ext", "pdf"}}, -1},
      {"picture file", 8, {{"ext", "PNG"}, {"name", "a.png"}}, 110 + 15 + 20},
  };
  for (const auto& c : cases) {
    auto built = rows(screen, Value::array({chatMessage("x", "p02", 0, c.type, "内容", c.param)}));
    ASSERT_EQ(built.rows.size(), 1u) << c.name;
    // A card list that is empty, no array, or of an unknown model keeps its row with no height
    // beyond the header: 35 - 35 = 0. The picture file is recognised by an extension in capitals
    // and gives 110 + 15 + 20 = 145.
    if (c.cellHeight >= 0) EXPECT_DOUBLE_EQ(built.rows[0]->cellHeight - 35, c.cellHeight) << c.name;
    EXPECT_TRUE(std::isfinite(built.rows[0]->cellHeight)) << c.name;
  }
  // Two attachments: the bubble is 83 higher than the text.
  auto two = rows(screen, Value::array({chatMessage("y", "p02", 0, 5, "请审批",
                                                    {{"attach", Value::array({{{"name", "a"}}, {{"name", "b"}}})}})}));
  EXPECT_DOUBLE_EQ(two.rows[0]->bubbleLabelSize.height - two.rows[0]->contentLabelFrame.size.height, 83);
}

TEST_F(ChatRowsTest, CardHeightsByModel) {
  auto screen = screenFor(GroupDataModel::kMultiPerson);
  // The name stands for the card's picture, and an empty one means none; the tests below vary it
  // together with the buttons and the date.
  auto article = [](const std::string& name, bool buttons, const std::string& date = "2026-12-01") {
    Value a = {{"title", "标题"}, {"text", "正文"}, {"date", date}, {"name", name}};
    if (buttons) a["button"] = Value::array({{{"title", "参加"}, {"event", "e"}}});
    return a;
  };
  // Returns the cell height without the header, then the bubble height, so a test can check the
  // fixed part around a text whose own height depends on the font.
  auto height = [&](Value param, const char* todoStatus = "") {
    Value m = chatMessage("n", "p02", 0, 6, "卡片", std::move(param));
    m["todoStatus"] = todoStatus;
    auto built = rows(screen, Value::array({m}));
    return std::pair{built.rows[0]->cellHeight - 35, built.rows[0]->bubbleLabelSize.height};
  };
  auto [h1, b1] = height({{"model", 1}, {"list", Value::array({article("", false)})}});
  EXPECT_DOUBLE_EQ(h1, b1 + 78);
  auto [h2, b2] = height({{"model", 2}, {"list", Value::array({article("p.jpg", false)})}});
  // With a picture the fixed part grows from 78 to 217.
  EXPECT_DOUBLE_EQ(h2, b2 + 217);
  auto [h3, b3] = height({{"model", 3}, {"list", Value::array({article("a", false), article("", false), article("", false)})}});
  // Here the height depends on the number of articles alone: 74 * 3 + 84 = 306, whether or not an
  // article has a picture.
  EXPECT_DOUBLE_EQ(h3, 74 * 3 + 84);
  auto [h4, b4] = height({{"model", 4}, {"list", Value::array({article("(null)", true)})}});
  // The name "(null)" counts as no picture, so the base stays 78 as for the first card, and the
  // button adds 23.
  EXPECT_DOUBLE_EQ(h4, b4 + 78 + 23);
  auto [hd, bd] = height({{"model", 1}, {"todoNotify", true}, {"list", Value::array({article("", false)})}}, "done");
  // A done to-do has a fixed height, whatever its text.
  EXPECT_DOUBLE_EQ(hd, 62);
  auto [hu, bu] = height({{"model", 1}, {"todoNotify", true}, {"field3", "¥1"}, {"field4", ""}, {"field5", "付"}, {"field6", "收"},
                          {"list", Value::array({article("", false)})}},
                         "undo");
  // Of the four fields field4 is empty, and three amounts are added to the 52: 25 + 20 + 20,
  // giving 117.
  EXPECT_DOUBLE_EQ(hu, 52 + 25 + 20 + 20);
  auto [hn, bn] = height({{"model", 1}, {"todoNotify", true}, {"list", Value::array({article("", false, "")})}}, "undo");
  // With no fields and no date the undone card follows its text again, plus 60.
  EXPECT_DOUBLE_EQ(hn, bn + 60);
  (void)b3, (void)bd, (void)bu;
}

}  // namespace
}  // namespace chat
