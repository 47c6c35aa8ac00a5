/*
 * Builds five conversation rows of different kinds in one list, opens the swipe buttons of the
 * last and saves the whole as a picture. The records come first, then each gets a time and a cell;
 * the list is drawn only after the photos have replaced their placeholders. A few texts, the swipe
 * offset and the existence of the file are checked, but not how the picture looks.
 */
#include "TimelineCellTest.h"

#include "contacts/JXPersonHeaderImageView.h"
#include "module/JXTimelineCell.h"
#include "platform/core/DateFormatter.h"
#include "support/Snapshot.h"

#include <filesystem>

using namespace platform::ui;

namespace {

// A few rows of the conversation list, to look at.
TEST_F(TimelineCellTest, SnapshotOfConversationRows) {
  // Five rows high, in step with the groups below; a sixth row would lie outside the list.
  auto list = View::initWithFrame({0, 0, 320, 5 * JXTimelineCell::kCellHeight});
  list->setBackgroundColor(Color(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  std::vector<std::shared_ptr<GroupDataModel>> groups;

  auto oneToOne = group("g1", "张三", 1, {person("p1", "张三", photo("zhang"))});
  oneToOne->setLastMsg(message(2, "明天的会议改到下午三点", "p1"));
  oneToOne->setUnreadCount(3);
  groups.push_back(oneToOne);

  auto mosaic = group("g2", "产品讨论组", 2,
                      {person("p2", "李四", photo("li")), person("p3", "王五", photo("wang")),
                       person("p4", "赵六", photo("zhao")), person("p5", "孙七")});
  // Type 4 without content still gives a preview, 王五:[图片], with the name taken from participant
  // p3.
  mosaic->setLastMsg(message(4, "", "p3"));
  mosaic->setUnreadCount(12);
  groups.push_back(mosaic);

  auto mention = group("g3", "研发中心", 2, {person("p2", "李四", photo("li")), person("p6", "周八", photo("zhou"))});
  mention->setLastMsg(message(2, "@我 请看一下这个问题", "p6"));
  mention->setINotifyType(1);
  groups.push_back(mention);

  auto draft = group("g4", "王五", 1, {person("p3", "王五", photo("wang"))});
  draft->setLastMsg(message(3, "", "me"));
  // Takes the place of the voice message's preview, as the check near the end shows.
  draft->setDraft(std::string("周末一起去吗"));
  groups.push_back(draft);

  auto swiped = group("g5", "市场部", 2, {person("p7", "吴九", photo("wu")), person("p8", "郑十", photo("zheng"))});
  swiped->setLastMsg(message(2, "好的，收到", "me"));
  swiped->setUnreadCount(1);
  groups.push_back(swiped);

  // Times from a few minutes back to a few days back.
  platform::DateFormatter format("yyyy-MM-dd HH:mm:ss");
  // Seconds back from now, one per group by index: 5 minutes, 1 hour, 25 hours, 50 hours and about
  // 4.6 days. A further group needs a further entry.
  const double ago[] = {300, 3600, 90000, 180000, 400000};
  std::vector<std::shared_ptr<JXTimelineCell>> cells;
  for (size_t i = 0; i < groups.size(); ++i) {
    // The time goes into the record before the cell receives it below.
    groups[i]->lastMsg()->setSendTime(format.stringFromDate(platform::Date::now().dateByAddingTimeInterval(-ago[i])));
    auto cell = JXTimelineCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "CellIdentifier");
    cell->setFrame({0, JXTimelineCell::kCellHeight * static_cast<double>(i), 320, JXTimelineCell::kCellHeight});
    cell->setCellHeight(JXTimelineCell::kCellHeight);
    cell->setGroup(groups[i]);
    list->addSubview(cell);
    cells.push_back(cell);
  }
  SwipeButtonCell::ButtonList buttons;
  SwipeButtonCell::addUtilityButtonWithColorTitle(buttons, Color(0.78, 0.78, 0.80, 1), "置顶");
  SwipeButtonCell::addUtilityButtonWithColorTitle(buttons, Color(1.0, 0.59, 0.0, 1), "标为已读");
  SwipeButtonCell::addUtilityButtonWithColorTitle(buttons, Color(1.0, 0.231, 0.188, 1), "删除");
  cells.back()->setRightUtilityButtons(buttons);
  ASSERT_TRUE(platform::ui::testing::simulateSwipeOpen(*cells.back()));

  // Every avatar of a person with a photo has its picture.
  std::vector<std::shared_ptr<JXPersonHeaderImageView>> avatars;
  for (auto& cell : cells)
    for (auto& v : cell->headerImageView()->subviews())
      if (auto a = std::dynamic_pointer_cast<JXPersonHeaderImageView>(v); a && a->person()->hasHeaderPicture())
        avatars.push_back(a);
  // One from the first row, three from the mosaic (p5 has no photo), two, one and two from the
  // others.
  ASSERT_EQ(avatars.size(), 9u);
  ASSERT_TRUE(platform::testing::runUntil([&] {
    for (auto& a : avatars)
      if (!a->image() || a->image()->pixelWidth() == kPlaceholderPixels) return false;
    return true;
  }));
  platform::testing::drainMainQueue();
  list->layoutIfNeeded();
  EXPECT_EQ(cells[1]->messageLabel()->text(), "王五:[图片]");
  EXPECT_EQ(cells[3]->messageLabel()->text(), "周末一起去吗");
  // The open row's content has moved left by 270 points to uncover the three buttons.
  EXPECT_EQ(cells.back()->contentView()->frame().x(), -270);
  auto path = platform::testing::saveSnapshot(list, "conversation_rows");
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
