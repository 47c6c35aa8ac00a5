/*
 * Builds a conversation screen by hand from plain views, cells, avatars and two kinds of badge,
 * then checks its geometry and saves a picture. Each row gets a QZBadgeView counter, but only rows
 * with unread messages get a JXUnreadImageView on the avatar, so the two lists are indexed
 * differently. The badge pictures are written first because the badges load them by name, and
 * layout runs before any frame is read.
 */
#include "UiTestSupport.h"

#include "dazarur_common/Classes/View/UIColor+QZV6.h"
#include "dazarur_common/Classes/View/UIView+Addtions.h"
#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "dazarur_common/Classes/Views/QZBadgeView.h"
#include "dazarur_common/Classes/Views/QZTableViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {

class ScreenSnapshotTest : public UiTest {};

std::shared_ptr<Label> screenSnapshotTestLabel(const std::string& text, Rect frame, double size, const Color& color) {
  auto l = Label::initWithFrame(frame);
  l->setText(text);
  l->setFont(Font::systemFontOfSize(size));
  l->setTextColor(color);
  return l;
}

}  // namespace

// A small conversation list: a bar-like header, rows with avatars, names,
// last messages and badges. The PNG is for a person to look at.
TEST_F(ScreenSnapshotTest, ConversationRowsWithBadges) {
  writePicture("common_img_new", 18, 18, 2, UIColor_QZV6::colorWithRGB(0xF35959));
  writePicture("red_badge_bg", 18, 18, 2, UIColor_QZV6::colorWithRGB(0xF35959));
  auto screen = View::initWithFrame(Screen::mainScreen().bounds());
  screen->setBackgroundColor(UIColor_QZV6::qzBackgroundColor1());

  auto bar = View::initWithFrame({0, 0, 320, 64});
  bar->setBackgroundColor(UIColor_QZV6::colorWithRGB(0x308EC2));
  auto title = screenSnapshotTestLabel("消息", {0, 20, 320, 44}, 18, Color::whiteColor());
  title->setTextAlignment(TextAlignment::Center);
  bar->addSubview(title);
  screen->addSubview(bar);

  struct Row {
    std::string name, message;
    int unread;
  };
  const Row rows[] = {{"张三", "明天上午十点开会", 3}, {"研发部群聊", "周报已经发到群里了，请查收", 42},
                      {"李四", "好的，收到", 0}, {"公告", "系统将于今晚升级", 128}};
  std::vector<std::shared_ptr<JXUnreadImageView>> badges;
  std::vector<std::shared_ptr<QZBadgeView>> counters;
  for (int i = 0; i < 4; ++i) {
    auto cell = QZTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "conversation");
    // The insets shrink the frame the cell is given, so the cell ends up smaller than the 320 x 70
    // set next.
    cell->setContentEdgeInsets({5, 10, 5, 10});
    cell->setFrame({0, 64.0 + i * 70, 320, 70});
    cell->layer()->setCornerRadius(4);
    screen->addSubview(cell);
    auto avatar = View::initWithFrame({10, 10, 40, 40});
    avatar->setBackgroundColor(UIColor_QZV6::colorWithRGB(0x3CBAFF));
    avatar->layer()->setCornerRadius(4);
    cell->contentView()->addSubview(avatar);
    cell->contentView()->addSubview(screenSnapshotTestLabel(rows[i].name, {60, 8, 200, 22}, 16, UIColor_QZV6::qzTextColor1()));
    cell->contentView()->addSubview(screenSnapshotTestLabel(rows[i].message, {60, 32, 200, 20}, 13, UIColor_QZV6::qzTextColor2()));
    // Rows without unread messages add nothing to badges, so badges[2] belongs to the fourth row
    // and not the third.
    if (rows[i].unread > 0) {
      auto badge = JXUnreadImageView::initWithParentView(avatar);
      badge->setUnreadCount(rows[i].unread);
      badges.push_back(badge);
    }
    auto counter = QZBadgeView::initWithFrame({0, 0, 20, 20});
    counter->setBadgeBackgroundImage(QZBadgeView::redBadgeBackgroundImage());
    counter->setBadgeValue(rows[i].unread == 0 ? -1 : rows[i].unread);
    Size s = counter->sizeThatFits({});
    // The counter is aligned to the right: the content is 300 wide and 10 is left free, so a dot 8
    // points wide starts at x = 282.
    counter->setFrame({300 - 10 - std::max(s.width, 8.0), 25, std::max(s.width, 8.0), std::max(s.height, 8.0)});
    cell->contentView()->addSubview(counter);
    counters.push_back(counter);
  }
  screen->layoutIfNeeded();

  // Geometry through frames and texts.
  auto cells = screen->subviews();
  // Five subviews: the bar at index 0, then the four cells, which makes cells[1] the first
  // conversation.
  ASSERT_EQ(cells.size(), 5u);
  // The frame {0, 64, 320, 70} less insets of 5 at top and bottom and 10 at each side.
  EXPECT_EQ(cells[1]->frame(), (Rect{10, 69, 300, 60}));
  EXPECT_EQ(badges[0]->center(), (Point{36, 3.5}));
  EXPECT_EQ(badges[1]->frame().width(), 21);
  // The two badge types differ for large counts: this one prints 128 in full, while the counter
  // for the same row stops at 99+.
  EXPECT_EQ(badges[2]->unreadLabel()->text(), "128");
  EXPECT_EQ(counters[3]->textLabel()->text(), "99+");
  EXPECT_TRUE(counters[2]->textLabel()->text().empty());  // the dot
  EXPECT_FALSE(counters[2]->isHidden());
  // Cell at 64 + 5, avatar 10 below that, badge centre at 3.5 in the avatar, less half the badge's
  // height of 18: 73.5 in all.
  EXPECT_EQ(UIView_Addtions::ttScreenY(*badges[0]), 64 + 5 + 10 + 3.5 - 9);

  auto path = platform::testing::saveSnapshot(screen, "conversations");
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
}
