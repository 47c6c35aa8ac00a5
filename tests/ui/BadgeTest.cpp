/*
 * Checks three badge widgets: a plain one that shows a dot or a number, an unread counter pinned
 * to a parent view, and an avatar view that carries a badge. The tests set a value, run layout
 * where positions depend on it, and compare text, visibility and frames. Most expected frames
 * follow from the picture sizes a test writes first or from the parent's size, so changing one of
 * those numbers means recalculating the others.
 */
#include "UiTestSupport.h"

#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "dazarur_common/Classes/Views/QZBadgeImageView.h"
#include "dazarur_common/Classes/Views/QZBadgeView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::ui;

namespace {
class BadgeTest : public UiTest {};
}  // namespace

TEST_F(BadgeTest, BadgeValueShowsADotANumberOrNothing) {
  auto badge = QZBadgeView::initWithFrame({0, 0, 20, 20});
  EXPECT_FALSE(badge->isUserInteractionEnabled());
  struct Case {
    int value;
    bool visible;
    std::string text;
  };
  // -1 stands for a dot without text, 0 and other negatives hide the badge, and 99 is the last
  // number shown as it is. One badge goes through all the rows, and since a repeated value is
  // ignored, neighbouring rows must differ for each set to take effect.
  const Case cases[] = {{-1, true, ""}, {0, false, "0"}, {-2, false, ""}, {5, true, "5"}, {99, true, "99"}, {100, true, "99+"}, {4321, true, "99+"}};
  for (const auto& c : cases) {
    badge->setBadgeValue(c.value);
    badge->layoutIfNeeded();
    EXPECT_EQ(!badge->isHidden(), c.visible) << c.value;
    EXPECT_EQ(badge->badgeIndicatorVisible(), c.visible) << c.value;
    EXPECT_EQ(badge->textLabel()->text(), c.text) << c.value;
  }
  // The same value again does nothing, not even un-hide a view hidden by hand.
  badge->setBadgeValue(7);
  badge->setHidden(true);
  badge->setBadgeValue(7);
  EXPECT_TRUE(badge->isHidden());
}

TEST_F(BadgeTest, BadgeSizeFollowsItsText) {
  writePicture("green_point_v2", 8, 8);
  auto badge = QZBadgeView::initWithFrame({0, 0, 20, 20});
  EXPECT_EQ(badge->sizeThatFits({100, 100}), (Size{0, 0}));  // no picture
  badge->setBadgeBackgroundImage(QZBadgeView::redBadgeBackgroundImage());
  badge->setBadgeBackgroundImage(Image::imageNamed("green_point_v2"));
  // Without a number the badge takes the size of its picture, here the second one set, which
  // replaced the first.
  EXPECT_EQ(badge->sizeThatFits({}), (Size{8, 8}));

  badge->setBadgeValue(7);
  Size label = badge->textLabel()->sizeThatFits({});
  // A single digit gives a square: the label's longer side plus 5. A label of 6 × 12 points would
  // give 17 × 17.
  double side = std::max(label.width, label.height) + 5;
  EXPECT_EQ(badge->sizeThatFits({}), (Size{side, side}));
  badge->setBadgeValue(120);
  // The label has to be measured again because its text is now \"99+\". Longer texts get separate
  // margins, 10 across and 7 down, instead of a square.
  label = badge->textLabel()->sizeThatFits({});
  EXPECT_EQ(badge->sizeThatFits({}), (Size{label.width + 10, label.height + 7}));

  // Centred on the background after layout.
  badge->setFrame({0, 0, 40, 24});
  badge->layoutIfNeeded();
  EXPECT_EQ(badge->textLabel()->center(), (Point{20, 12}));
  EXPECT_EQ(badge->backgroundImageView()->frame(), (Rect{0, 0, 40, 24}));
}

TEST_F(BadgeTest, BadgeBackgroundsStretchFromTheirMiddle) {
  writePicture("red_badge_bg", 25, 19);
  writePicture("green_point_v2", 9, 9);
  auto red = QZBadgeView::redBadgeBackgroundImage();
  ASSERT_TRUE(red);
  // The caps are half the size rounded down: 25 / 2 = 12 and 19 / 2 = 9. That leaves one point in
  // the middle to stretch, 12 + 1 + 12 across and 9 + 1 + 9 down.
  EXPECT_EQ(red->leftCapWidth(), 12);
  EXPECT_EQ(red->topCapHeight(), 9);
  EXPECT_FALSE(QZBadgeView::greenPointBackgroundImage()->isStretchable());
  EXPECT_EQ(QZBadgeView::tipBadgeBackgroundImage(), nullptr);
}

TEST_F(BadgeTest, UnreadBadgeWidthStepsWithTheDigits) {
  auto parent = View::initWithFrame({0, 0, 50, 50});
  auto badge = JXUnreadImageView::initWithParentView(parent);
  EXPECT_EQ(badge->superview(), parent);
  EXPECT_EQ(badge->unreadLabel()->font().fontName(), "Helvetica");
  struct Case {
    int count;
    double badgeWidth, labelWidth;
  };
  // Each further digit widens the badge and its label by 3 points, and the label stays 3 narrower
  // than the badge.
  for (const Case& c : {Case{8, 18, 15}, Case{42, 21, 18}, Case{123, 24, 21}}) {
    badge->setUnreadCount(c.count);
    EXPECT_EQ(badge->frame().width(), c.badgeWidth) << c.count;
    EXPECT_EQ(badge->unreadLabel()->frame().width(), c.labelWidth) << c.count;
    EXPECT_EQ(badge->unreadLabel()->text(), std::to_string(c.count));
    // The centre is fixed 4 points in from the parent's right edge, 50 - 4 = 46, so the badge
    // grows equally to both sides.
    EXPECT_EQ(badge->center(), (Point{46, 3.5}));
  }
  EXPECT_EQ(badge->frame().height(), 18);
}

TEST_F(BadgeTest, UnreadBadgeKeepsItsPlaceOnceTheParentIsGone) {
  auto badge = JXUnreadImageView::init();
  {
    // The block ends the parent's life while the badge lives on. The null parentView afterwards
    // shows that the badge does not keep its parent alive.
    auto parent = View::initWithFrame({0, 0, 80, 80});
    badge->setParentView(parent);
    badge->setUnreadCount(3);
    EXPECT_EQ(badge->center(), (Point{76, 3.5}));
  }
  badge->setUnreadCount(12);
  EXPECT_EQ(badge->parentView(), nullptr);
  // At count 3 the badge is 18 wide around 76, so it starts at 67. With no parent to centre on,
  // the growth to 21 goes to the right only.
  EXPECT_EQ(badge->frame().x(), 76 - 9);  // origin kept, width grown
}

TEST_F(BadgeTest, BadgeImageViewPlacesItsBadgeByAlignment) {
  writePicture("messag_badge", 20, 20);
  auto v = QZBadgeImageView::initWithFrame({100, 100, 10, 10});
  auto subs = v->subviews();
  // Subview order is drawing order: the avatar lies at the back and the number on top of the badge
  // picture.
  ASSERT_EQ(subs.size(), 4u);
  EXPECT_EQ(subs[0], v->imageView());
  EXPECT_EQ(subs[3], v->badgeLabel());
  EXPECT_FALSE(v->imageView()->isEnabled());
  EXPECT_TRUE(v->badgeImageView()->isHidden());  // value 0
  v->layoutIfNeeded();
  // The view grows from 10 × 10 to 58 × 58 around its old centre, so (105, 105) holds while the
  // origin moves. The 50-point icon then has a margin of 4 on each side.
  EXPECT_EQ(v->bounds().size, (Size{58, 58}));
  EXPECT_EQ(v->center(), (Point{105, 105}));
  EXPECT_EQ(v->iconImageView()->frame(), (Rect{4, 4, 50, 50}));
  // The badge picture is 20 points wide, so a centre of 48 puts its edge at 58, flush with the
  // lower right corner. Alignment 2 puts it at the top middle: 58 / 2 = 29 across and half its
  // height down.
  EXPECT_EQ(v->badgeImageView()->center(), (Point{48, 48}));  // alignment 6
  EXPECT_EQ(v->badgeLabel()->frame(), v->badgeImageView()->frame().offsetBy(1, 0));
  v->setBadgeAlignment(2);
  v->layoutIfNeeded();
  EXPECT_EQ(v->badgeImageView()->center(), (Point{29, 10}));
  v->setBadgeAlignment(42);  // off the table: the avatar's lower right corner
  v->layoutIfNeeded();
  EXPECT_EQ(v->badgeImageView()->center(), (Point{58, 58}));
}

TEST_F(BadgeTest, BadgeImageViewTakesTheThreadsCountOnce) {
  auto v = QZBadgeImageView::initWithFrame({0, 0, 58, 58});
  auto thread = QZDMThread::init();
  thread->setUnreadCount(4);
  v->setDmThread(thread);
  EXPECT_EQ(v->badgeValue(), 4);
  EXPECT_FALSE(v->badgeLabel()->isHidden());
  // Clearing the value by hand makes the next step telling: had the same thread been read again,
  // the badge would return to 4.
  v->setBadgeValue(0);
  EXPECT_TRUE(v->badgeLabel()->isHidden());
  v->setDmThread(thread);  // the same thread: the count is not reset
  EXPECT_EQ(v->badgeValue(), 0);
  EXPECT_EQ(v->dmThread(), thread);
  v->setLoadingAvatars(true);
  EXPECT_TRUE(v->imageView()->loadingAvatars());
}
