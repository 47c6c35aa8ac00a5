// The colleague address book's small views: the tab and action bar, the
// colleague row and the lists' loading header.
#include "ColleagueFixture.h"
#include "contacts/QZABActionTabBar.h"
#include "contacts/QZABPersonCell.h"
#include "contacts/QZABRefreshTableHeaderView.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the colleague fixture but a suite name of its own.
class ColleagueViewsTest : public ColleagueTest {};

// Writes down the index of each tap the bar reports, in order, so a test can compare the whole
// sequence at once.
struct ColleagueViewsTaps : QZABActionTabBarDelegate {
  std::vector<int> taps;
  void actionTabBarDidSelectAtIndex(QZABActionTabBar&, int index) override { taps.push_back(index); }
};

TEST_F(ColleagueViewsTest, TheTabBarTellsChangesAndTheActionBarEveryTap) {
  auto heard = std::make_shared<ColleagueViewsTaps>();
  auto tabs = QZABActionTabBar::initWithFrameTypeSelectedIndex({0, 0, 320, 57}, QZABActionTabBar::kTabBarType, 0);
  tabs->setDelegate(heard);
  tabs->layoutIfNeeded();
  ASSERT_EQ(tabs->actionButtons().size(), 3u);
  EXPECT_EQ(tabs->actionButtons()[1]->titleForState(platform::ui::kControlStateNormal), "全部同事");
  // The bar starts on tab 0 and reports a tap only if it changes the selection. Of 0, 1, 1, 2, 2,
  // 0 the first 0 and the repeated 1 and 2 are silent, which leaves 1, 2, 0.
  for (int index : {0, 1, 1, 2, 2, 0}) tabs->actionBarButtonAtIndex(index)->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(heard->taps, (std::vector<int>{1, 2, 0}));

  auto actions = QZABActionTabBar::initWithFrameTypeSelectedIndex({0, 0, 320, 45}, QZABActionTabBar::kActionBarType, 0);
  actions->setDelegate(heard);
  // The same listener serves both bars, so the taps of the first are cleared.
  heard->taps.clear();
  // An action bar has no selection to compare with: tapping 0 twice is reported twice.
  for (int index : {0, 0, 2}) actions->actionBarButtonAtIndex(index)->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(heard->taps, (std::vector<int>{0, 0, 2}));
  EXPECT_EQ(actions->actionBarButtonAtIndex(1)->titleForState(platform::ui::kControlStateNormal), "保存");
  // The three buttons have the indices 0 to 2; an index on either side of that gives null.
  EXPECT_EQ(actions->actionBarButtonAtIndex(3), nullptr);
  EXPECT_EQ(actions->actionBarButtonAtIndex(-1), nullptr);
  EXPECT_FALSE(actions->arrowCursorView());
}

TEST_F(ColleagueViewsTest, ATabBar320WideHasItsGlowAndDividersOnThePitch) {
  auto tabs = QZABActionTabBar::initWithFrameTypeSelectedIndex({0, 0, 320, 57}, QZABActionTabBar::kTabBarType, 1);
  tabs->layoutIfNeeded();
  for (size_t i = 0; i < 3; ++i) {
    // Three buttons of 106 start at 0, 106 and 212. They take up 318 of the 320 points, so 2 are
    // left at the right.
    EXPECT_EQ(tabs->actionButtons()[i]->frame(), platform::ui::Rect(106.0 * i, 8.5, 106, 40)) << i;
  }
  // With tab 1 selected the glow starts where button 1 does, and at 109 it is 3 points wider than
  // the button.
  EXPECT_EQ(tabs->glowImageView()->frame().x(), 106);
  EXPECT_EQ(tabs->glowImageView()->frame().width(), 109);
  EXPECT_EQ(tabs->glowImageView()->frame().height(), 57);
  ASSERT_EQ(tabs->dividers().size(), 2u);
  // The dividers lie just past the button edges: 107 is 1 point after 106, and 214 is 2 points
  // after 212.
  EXPECT_EQ(tabs->dividers()[0]->frame().x(), 107);
  EXPECT_EQ(tabs->dividers()[1]->frame().x(), 214);
  // A negative y puts the arrow and the shadow partly above the bar's own top edge.
  EXPECT_EQ(tabs->arrowCursorView()->frame().minY(), -1);
  EXPECT_EQ(tabs->shadowImageView()->frame().minY(), -3);
}

TEST_F(ColleagueViewsTest, ARowShowsItsStarOnlyWhenAskedOnAFavourite) {
  auto cell = QZABPersonCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "Cell");
  cell->setFrame({0, 0, 320, 56});
  auto favourite = colleague("p06", "张伟");
  favourite->favorited = true;
  favourite->department = "移动开发部";
  const struct {
    bool favorited, asked, shown;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  // One cell goes through all four cases, as a reused row would, so the star shown by the first
  // has to be taken away again by the second.
  for (const auto& c : cases) {
    favourite->favorited = c.favorited;
    cell->setPerson(favourite);
    cell->update(c.asked);
    EXPECT_EQ(!cell->starView()->isHidden(), c.shown) << c.favorited << c.asked;
  }
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->nameLabel()->text(), "张伟");
  // The name starts at 68: 10 of margin, 48 of picture and 10 of gap. The picture's y of 4 centres
  // its 48 points in the row's 56.
  EXPECT_EQ(cell->nameLabel()->frame(), platform::ui::Rect(68, 8, 195, 16));
  EXPECT_EQ(cell->avatarView()->frame(), platform::ui::Rect(10, 4, 48, 48));
  // Without a department the second line is empty and the name keeps its place.
  cell->setPerson(colleague("p07", "李娜"));
  cell->update(true);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->departmentLabel()->text(), "");
  EXPECT_EQ(cell->nameLabel()->frame().minY(), 8);
  cell->setSelectedAnimated(true, false);
  EXPECT_TRUE(cell->nameLabel()->isHighlighted());
}

TEST_F(ColleagueViewsTest, TheHeaderShowsLoadingOnlyInItsLoadingState) {
  auto header = QZABRefreshTableHeaderView::initWithFrame({0, 0, 320, 400});
  header->setStatus(3);
  EXPECT_TRUE(header->activityIndicatorView()->isAnimating());
  EXPECT_EQ(header->infoLabel()->text(), "加载中...");
  EXPECT_TRUE(header->isLoading());
  // Setting the loading state a second time must not stop the spinner.
  header->setStatus(3);
  EXPECT_TRUE(header->activityIndicatorView()->isAnimating());
  header->setStatus(0);
  EXPECT_FALSE(header->activityIndicatorView()->isAnimating());
  EXPECT_EQ(header->infoLabel()->text(), "");
  // A status other than 0 and 3 is kept as it was given.
  header->setStatus(7);
  EXPECT_EQ(header->status(), 7);
  EXPECT_EQ(header->respondHeight(), 48);
  header->layoutIfNeeded();
  // The text sits in the lowest 48 points of the 400, 9 below their top: 400 - 48 + 9 = 361.
  EXPECT_EQ(header->infoLabel()->frame(), platform::ui::Rect(0, 400 - 48 + 9, 320, 30));
}

}  // namespace
