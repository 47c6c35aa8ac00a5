/*
 * Drives a drop-down title menu with taps and a hand-moved clock, then checks its state, its
 * geometry and what its delegate hears. The fixture puts the menu in the strip above a content
 * view, and the mask and toolbar open inside that content view. Tests that open the menu move the
 * clock between taps, because a tap is judged by how far the opening has run. Tests about indexes
 * and titles set the items and read the result straight away.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZNavigationMenuView.h"
#include "platform/ui/Interaction.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

struct TitleMenuTestPicks : QZNavigationMenuViewDelegate {
  std::vector<int> picked;
  void didSelectItemAtIndex(int i) override { picked.push_back(i); }
};

class TitleMenuTest : public ToolkitTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it installs the manual clock that settle later advances.
    ToolkitTest::SetUp();
    window = showWindow();
    content = View::initWithFrame({0, 64, 320, 504});
    window->addSubview(content);
    // The frame is centred on a 320-point screen: 60 + 200 / 2 = 160, the value the title position
    // test expects.
    menu = QZNavigationMenuView::initWithFrame({60, 20, 200, 44});
    menu->setDelegate(picks);
    menu->displayMenuInView(content);
    window->addSubview(menu);
  }
  static std::vector<std::shared_ptr<QZNavigationMenuItem>> items(std::vector<std::string> titles) {
    std::vector<std::shared_ptr<QZNavigationMenuItem>> out;
    for (auto& t : titles)
      out.push_back(QZNavigationMenuItem::menuItemWithImageNameSelectedImageNameTitleIconImageName("a", "b", t, ""));
    return out;
  }
  std::string shownTitle() { return menu->menuBtn()->menuTitleLabel()->text(); }
  std::shared_ptr<Window> window;
  std::shared_ptr<View> content;
  std::shared_ptr<QZNavigationMenuView> menu;
  // The fixture owns the recorder, so it lives through the whole test however the menu refers to
  // it. GoogleTest builds a new fixture for each test, so the list starts empty.
  std::shared_ptr<TitleMenuTestPicks> picks = std::make_shared<TitleMenuTestPicks>();
};

}  // namespace

TEST_F(TitleMenuTest, AnIndexOutOfRangePicksTheFirstItem) {
  // With three items, 3 is the first index past the end, 5 lies well beyond it and -1 lies below
  // the range. The toolbar has to fall back together with the menu.
  for (int index : {5, -1, 3}) {
    auto m = QZNavigationMenuView::initWithFrame({0, 0, 200, 44});
    m->setItemsIndex(items({"全部", "关注", "我的"}), index);
    EXPECT_EQ(m->currentIndex(), 0) << index;
    EXPECT_EQ(m->toolbar()->selectedIndex(), 0) << index;
  }
  auto m = QZNavigationMenuView::initWithFrame({0, 0, 200, 44});
  m->setItemsIndex(items({"全部", "关注", "我的"}), 2);
  EXPECT_EQ(m->currentIndex(), 2);
  // With no items there is no first one to fall back to, so the index is kNotFound rather than 0.
  auto empty = QZNavigationMenuView::initWithFrame({0, 0, 200, 44});
  empty->setItems({});
  EXPECT_EQ(empty->currentIndex(), QZNavigationMenuView::kNotFound);
}

TEST_F(TitleMenuTest, TitlesSplitAtTheSeparator) {
  // The part before the separator goes to the title and the part after it to the toolbar button. A
  // title without a separator is shown whole on its button.
  menu->setItems(items({"工作圈!@#$%^&*全部动态", "关注"}));
  EXPECT_EQ(shownTitle(), "工作圈");
  auto& buttons = menu->toolbar()->toolbarItems();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->titleForState(kControlStateNormal), "全部动态");
  EXPECT_EQ(buttons[1]->titleForState(kControlStateNormal), "关注");
  // With two separators only the middle piece is taken, not everything after the first.
  EXPECT_EQ(QZNavigationMenuItem::toolbarPartOfTitle("a!@#$%^&*b!@#$%^&*c"), "b");
  menu->setTitle("固定!@#$%^&*其余");
  EXPECT_EQ(shownTitle(), "固定");
}

TEST_F(TitleMenuTest, ASecondTapDuringTheMaskFadeIsIgnored) {
  menu->setItems(items({"全部", "关注"}));
  platform::testing::tap(menu->menuBtn());
  ASSERT_TRUE(menu->menuBtn()->isActive());
  EXPECT_EQ(menu->maskView()->superview(), content);
  EXPECT_EQ(menu->toolbar()->superview(), content);
  settle(0.3);
  // This tap lands 0.3 s into the opening, before touches are accepted again, so the menu has to
  // stay open.
  platform::testing::tap(menu->menuBtn());
  EXPECT_TRUE(menu->menuBtn()->isActive());
  settle(0.3);
  EXPECT_TRUE(menu->canTouch());
  EXPECT_NEAR(menu->maskView()->alpha(), 0.5, 1e-9);
  EXPECT_EQ(menu->toolbar()->frame().y(), 0);
  // A tap on the mask closes it.
  platform::testing::tap({160, 400});
  // The active flag drops at once, but the mask leaves its superview and the toolbar slides to -92
  // only as the clock runs, hence the settle before those checks.
  EXPECT_FALSE(menu->menuBtn()->isActive());
  settle(0.6);
  EXPECT_EQ(menu->maskView()->superview(), nullptr);
  EXPECT_EQ(menu->toolbar()->frame().y(), -92);
  EXPECT_TRUE(picks->picked.empty());
}

TEST_F(TitleMenuTest, APickClosesTheMenuAndTellsTheDelegateEachTime) {
  menu->setItems(items({"全部", "关注", "我的", "群组"}));
  platform::testing::tap(menu->menuBtn());
  settle(0.6);
  View::runLayoutPass();
  auto& buttons = menu->toolbar()->toolbarItems();
  ASSERT_EQ(buttons.size(), 4u);
  std::vector<double> centres;
  for (auto& b : buttons) centres.push_back(b->center().x);
  // Four buttons share 320 points, 80 each, so the centres start at 40 and step by 80.
  EXPECT_EQ(centres, (std::vector<double>{40, 120, 200, 280}));
  EXPECT_TRUE(buttons[0]->isSelected());

  platform::testing::tap(buttons[2]);
  EXPECT_FALSE(menu->menuBtn()->isActive());
  EXPECT_EQ(menu->currentIndex(), 2);
  EXPECT_EQ(shownTitle(), "我的");
  settle(0.6);
  platform::testing::tap(menu->menuBtn());
  settle(0.6);
  EXPECT_TRUE(buttons[2]->isSelected());
  // Picking the item that is already current is still reported, which is why the recorder ends
  // with 2 twice.
  platform::testing::tap(buttons[2]);
  EXPECT_EQ(picks->picked, (std::vector<int>{2, 2}));
}

TEST_F(TitleMenuTest, TheTitleStaysInTheMiddleOfTheScreen) {
  menu->setItems(items({"全部"}));
  View::runLayoutPass();
  Point centre = menu->menuBtn()->menuTitleLabel()->center();
  // The label's centre is in its superview's coordinates, so this conversion relies on the label
  // sitting directly in the button.
  Point onScreen = menu->menuBtn()->convertPointToView(centre, nullptr);
  EXPECT_NEAR(onScreen.x, 160, 1e-9);
  EXPECT_NEAR(centre.y, 22, 1e-9);
}
