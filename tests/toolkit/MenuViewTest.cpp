/*
 * Checks a menu bar that shares its width among its visible items and moves those that don't fit
 * into an action sheet behind a "more" button. Most tests build a menu through the fixture, which
 * attaches the recording delegate, adds the menu to a shown window and lays it out. Changes to
 * items or visibility reach the bar only through a new split with updateVisible, and frames are
 * read after a layout pass. Taps travel from a button or a sheet row back to the recorder as an
 * index into the full item list, while badges and dividers are placed by slot.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZMenuView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {

// Keeps the indexes of styled buttons and of picked items in separate lists, so a test can count
// the one and compare the order of the other. Styling also gives the buttons a visible colour for
// the snapshots.
struct MenuViewTestRecorder : QZMenuViewDelegate {
  std::vector<unsigned> configured;
  std::vector<int> clicked;
  void menuViewConfigMenuButtonAtIndex(QZMenuView&, Button& button, unsigned index) override {
    configured.push_back(index);
    button.setBackgroundColor(Color(1, 0.5, 0, 1));
    button.setClipsToBounds(true);
  }
  void menuViewClickedMenuItemAtIndex(QZMenuView&, int index) override { clicked.push_back(index); }
};

// Holds the window and the recorder that the menus of one test share. Clicks from several menus
// would end up in the same list.
class MenuViewTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    writePicture("tool_bar_more", 20, 20, Color::darkGrayColor());
    writePicture("tool_bar_more_hl", 20, 20, Color::grayColor());
    writePicture("left_nav_dialogue_badge_bg", 30, 20);
    window = showWindow();
  }
  // The delegate is passed at construction, together with the titles, so that it can style the
  // buttons as they are made. The menu is in the window and laid out on return, so callers can tap
  // it or read frames at once.
  std::shared_ptr<QZMenuView> menuOf(std::vector<std::string> titles, bool more = true) {
    auto menu = QZMenuView::initWithFrameDelegateTitles({0, 0, 320, 44}, recorder, titles);
    menu->setEnableMoreButton(more);
    window->addSubview(menu);
    menu->layoutIfNeeded();
    return menu;
  }
  static std::vector<std::string> titles(int n) {
    std::vector<std::string> t;
    for (int i = 0; i < n; ++i) t.push_back("项" + std::to_string(i));
    return t;
  }
  // Only direct subviews of each window are looked at, and sheets that are no longer visible are
  // skipped, so after a second sheet opens the first isn't returned by mistake. The result is null
  // when no sheet is up.
  std::shared_ptr<ActionSheet> shownSheet() const {
    // Sheets show in a window of their own, over the screens'.
    for (auto& w : platform::ui::Application::sharedApplication().windows())
      for (auto& v : w->subviews())
        if (auto s = std::dynamic_pointer_cast<ActionSheet>(v); s && s->isVisible()) return s;
    return nullptr;
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<MenuViewTestRecorder> recorder = std::make_shared<MenuViewTestRecorder>();
};

}  // namespace

TEST_F(MenuViewTest, SixVisibleItemsGiveFourAndMoreFiveGiveFive) {
  struct Case {
    int items;
    bool more;
    size_t bar, sheet;
  };
  // The bar count includes the "more" button: 6 items give 4 + 1 in the bar and 2 in the sheet.
  // Five still fit without it, and with the button disabled all 7 stay in the bar.
  const Case cases[] = {{5, true, 5, 0}, {6, true, 5, 2}, {7, true, 5, 3}, {7, false, 7, 0}, {1, true, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    auto menu = menuOf(titles(c.items), c.more);
    ASSERT_EQ(menu->itemsInToolBar().size(), c.bar);
    EXPECT_EQ(menu->itemsInActionSheet().size(), c.sheet);
    bool overflow = c.sheet > 0;
    EXPECT_EQ(menu->itemsInToolBar().back() == menu->moreMenuItem(), overflow);
    // Slots are equal and the "more" button takes one too. With 7 items and overflow each is 64
    // wide, starting at 0, 64, 128, 192 and 256; without overflow 320 / 7 is not exact, hence the
    // tolerance.
    double w = 320.0 / static_cast<double>(c.bar);
    for (size_t i = 0; i < c.bar; ++i) {
      Rect f = menu->itemsInToolBar()[i]->customView()->frame();
      EXPECT_NEAR(f.x(), w * i, 1e-9);
      EXPECT_NEAR(f.width(), w, 1e-9);
      EXPECT_EQ(f.y(), 0);
      EXPECT_EQ(f.height(), 44);
    }
    for (int i = 0; i < c.items; ++i) {
      EXPECT_EQ(menu->isMenuItemInToolBar(i), !overflow || i < 4) << i;
      EXPECT_EQ(menu->isMenuItemInMore(i), overflow && i >= 4) << i;
    }
    // An index before the first item or just past the last belongs to neither place.
    EXPECT_FALSE(menu->isMenuItemInToolBar(-1));
    EXPECT_FALSE(menu->isMenuItemInMore(c.items));
    menu->removeFromSuperview();
  }
  // Every button was styled by the delegate with its element's index.
  EXPECT_EQ(recorder->configured.size(), 26u);
}

TEST_F(MenuViewTest, TheSheetListsTheRestAndAPickReportsTheFullListIndex) {
  auto menu = menuOf({"发布", "评论", "转发", "收藏", "分享", "删除", "举报"});
  menu->moreMenuItem()->customView()->layoutIfNeeded();
  platform::testing::tap(menu->moreMenuItem()->customView());
  auto sheet = shownSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "请选择");
  // Three of the seven items are left over after the four in the bar, and the cancel button comes
  // last as the fourth.
  ASSERT_EQ(sheet->numberOfButtons(), 4);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "分享");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "删除");
  EXPECT_EQ(sheet->destructiveButtonIndex(), 1);
  EXPECT_EQ(sheet->buttonTitleAtIndex(3), "取消");
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "the sheet of more").empty());
  sheet->tapButtonAtIndex(1);
  // Row 1 of the sheet is item 4 + 1 = 5 of the full list. Reporting the row itself would make the
  // delegate act on the wrong item.
  EXPECT_EQ(recorder->clicked, (std::vector<int>{5}));

  menu->setUpActionSheet();
  shownSheet()->tapButtonAtIndex(3);  // cancel
  // The cancel row, a negative index and one past the end must all be dropped before an item is
  // looked up, so the list of clicks stays as it was.
  menu->actionSheetClickedButtonAtIndex(*sheet, -1);
  menu->actionSheetClickedButtonAtIndex(*sheet, 99);
  EXPECT_EQ(recorder->clicked, (std::vector<int>{5}));
}

TEST_F(MenuViewTest, TapsInTheBarReportTheirIndexAndStrangersNothing) {
  auto menu = menuOf(titles(3));
  platform::testing::tap(menu->menuItemAtIndex(2)->customView());
  auto stranger = Button::buttonWithType(ButtonType::Custom);
  // The index is found by matching the sender with the items' buttons, so a button from elsewhere
  // and a null sender have none to report.
  menu->menuButtonFire(stranger.get());
  menu->menuButtonFire(nullptr);
  EXPECT_EQ(recorder->clicked, (std::vector<int>{2}));
}

TEST_F(MenuViewTest, HiddenItemsLeaveTheSplitAndAllHiddenKeepTheLastOne) {
  auto menu = menuOf(titles(7));
  menu->setMenuVisibilityAtIndex(false, 1);
  menu->setMenuVisibilityAtIndex(false, 2);
  // The bar is split again only by the next split.
  EXPECT_EQ(menu->itemsInToolBar().size(), 5u);
  menu->updateVisible();
  // The size is 5 both times for different reasons: before, four items and "more"; now the visible
  // items 0, 3, 4, 5 and 6, which fit without it. The checks on item 1 show that the split has
  // really changed.
  EXPECT_EQ(menu->itemsInToolBar().size(), 5u);
  EXPECT_FALSE(menu->isMenuItemInToolBar(1));
  EXPECT_FALSE(menu->isMenuItemInMore(1));
  menu->setMenuVisibilityAtIndex(false, 0);
  menu->updateVisible();
  EXPECT_EQ(menu->itemsInToolBar().size(), 4u);  // four visible: no overflow
  EXPECT_TRUE(menu->itemsInActionSheet().empty());
  for (unsigned i = 0; i < 7; ++i) menu->setMenuVisibilityAtIndex(false, i);
  menu->updateVisible();
  // With nothing visible there is nothing to split, and the bar keeps the four items of the
  // previous split instead of becoming empty.
  EXPECT_EQ(menu->itemsInToolBar().size(), 4u);
}

TEST_F(MenuViewTest, ElementsMakeTitledPictureOrBareButtons) {
  auto picture = Image::imageWithColorSize(Color::blueColor(), {20, 20}, 2);
  auto menu = QZMenuView::initWithFrame({0, 0, 320, 44});
  // The four elements cover title only, picture only, a second title and neither. Each must still
  // yield an item with a button, so that indexes match the list passed in.
  menu->setMenuItems(std::vector<QZMenuView::Element>{{"动态", nullptr}, {std::nullopt, picture}, {"相册", nullptr}, {}});
  ASSERT_EQ(menu->menuItems().size(), 4u);
  auto button = [&](unsigned i) { return std::static_pointer_cast<Button>(menu->menuItemAtIndex(i)->customView()); };
  EXPECT_EQ(button(0)->titleForState(kControlStateNormal), "动态");
  EXPECT_EQ(button(0)->imageForState(kControlStateNormal), nullptr);
  EXPECT_EQ(button(1)->titleForState(kControlStateNormal), std::nullopt);
  EXPECT_EQ(button(1)->imageForState(kControlStateNormal), picture);
  // A missing title is kept as a null property, not as a text.
  EXPECT_TRUE(menu->menuItemAtIndex(1)->propertyForKey("title").is_null());
  EXPECT_EQ(button(3)->titleForState(kControlStateNormal), std::nullopt);
  EXPECT_EQ(menu->menuItembyTitle("相册"), menu->menuItemAtIndex(2));
  EXPECT_EQ(menu->menuItembyTitle("没有"), nullptr);
  EXPECT_EQ(button(0)->superview(), menu);

  // New items take the place of the old ones in the view.
  auto old = button(0);
  // The old button is held by the test, so its missing superview shows that the menu removed it
  // and did not merely forget it.
  menu->setMenuItems(std::vector<QZMenuView::Element>{{"一", nullptr}});
  EXPECT_EQ(old->superview(), nullptr);
  EXPECT_EQ(menu->menuItems().size(), 1u);
}

TEST_F(MenuViewTest, InvalidIndexesAreIgnoredAndPlainViewsKeepTheirState) {
  auto plain = QZMenuItem::init();
  plain->setCustomView(View::initWithFrame({}));
  auto control = QZMenuItem::init();
  control->setCustomView(Button::buttonWithType(ButtonType::Custom));
  // Items made by hand may wrap a plain view or a control. The menu sets itself as their menuView
  // and takes their views as subviews.
  auto menu = QZMenuView::initWithFrameMenuItems({0, 0, 320, 44}, {plain, control});
  EXPECT_EQ(plain->menuView(), menu);
  EXPECT_EQ(plain->customView()->superview(), menu);
  EXPECT_EQ(menu->menuItemAtIndex(2), nullptr);
  // There are items 0 and 1, so 2 is the first index out of range. The badge call must return
  // before it creates even an empty badge list.
  menu->setMenuVisibilityAtIndex(false, 2);
  menu->setMenuEnabledAtIndex(false, 2);
  menu->showBadgeValueAtIndex(3, 2);
  EXPECT_TRUE(menu->badgeViews().empty());
  menu->setMenuEnabledAtIndex(false, 0);  // not a control: nothing
  menu->setMenuEnabledAtIndex(false, 1);
  EXPECT_FALSE(std::static_pointer_cast<Button>(control->customView())->isEnabled());
}

TEST_F(MenuViewTest, BadgesSitAtTheirSlotsTopRightWhateverTheItemOffset) {
  auto menu = menuOf(titles(6));
  menu->setOffSetY(6);
  menu->showBadgeValueAtIndex(3, 1);
  menu->showBadgeValueAtIndex(120, 3);
  menu->showBadgeValueAtIndex(0, 5);  // in the sheet: a badge, but no place in the bar
  // The list has one entry per item, including those in the sheet, and null where no badge was
  // ever asked for.
  ASSERT_EQ(menu->badgeViews().size(), 6u);
  EXPECT_EQ(menu->badgeViews()[0], nullptr);
  menu->layoutIfNeeded();
  double w = 320.0 / 5;
  // The slot of item 1 runs from 64 to 128, so a badge 32 wide starts at 96. The offset of 6 moves
  // the button down and cuts its height to 38, but leaves the badge at the top.
  EXPECT_EQ(menu->badgeViews()[1]->frame(), (Rect{2 * w - 32, 0, 32, 28}));
  EXPECT_EQ(menu->badgeViews()[3]->textLabel()->text(), "99+");
  EXPECT_EQ(menu->menuItemAtIndex(1)->customView()->frame(), (Rect{w, 6, w, 38}));
  menu->setEachBadgeViewTROffset({4, 2});
  menu->setNeedsLayout();
  menu->layoutIfNeeded();
  // The offset counts inwards from the top right corner: x goes down by 4 to 92 and y goes up to
  // 2.
  EXPECT_EQ(menu->badgeViews()[1]->frame(), (Rect{2 * w - 32 - 4, 2, 32, 28}));
  // The same badge is reused for the same index.
  auto badge = menu->badgeViews()[1];
  menu->showBadgeValueAtIndex(8, 1);
  EXPECT_EQ(menu->badgeViews()[1], badge);
  // Touches on a badge have to reach the button under it, so the badge takes none.
  EXPECT_FALSE(badge->isUserInteractionEnabled());
}

TEST_F(MenuViewTest, ABadgeForAnItemAddedAfterTheFirstBadgeIsServed) {
  auto menu = menuOf(titles(2));
  menu->showBadgeValueAtIndex(1, 0);
  ASSERT_EQ(menu->badgeViews().size(), 2u);
  menu->setMenuItems(std::vector<QZMenuView::Element>{{"a", nullptr}, {"b", nullptr}, {"c", nullptr}, {"d", nullptr}});
  menu->updateVisible();
  menu->showBadgeValueAtIndex(5, 3);
  // The badge list was sized for two items and has to grow before index 3 can be used. Four slots
  // of 80 put that badge at 320 - 32 = 288.
  ASSERT_EQ(menu->badgeViews().size(), 4u);
  menu->layoutIfNeeded();
  EXPECT_EQ(menu->badgeViews()[3]->frame(), (Rect{320 - 32, 0, 32, 28}));
  // A list shrunk below the badge list lays out without reading past it.
  menu->setMenuItems(std::vector<QZMenuView::Element>{{"a", nullptr}});
  menu->updateVisible();
  menu->setNeedsLayout();
  menu->layoutIfNeeded();
  // Badge entries are not dropped when items are, so the list may be longer than the item list and
  // the layout must check each index against the items.
  EXPECT_EQ(menu->badgeViews().size(), 4u);
}

TEST_F(MenuViewTest, DividersFollowEverySlotAndTheBackgroundTheBottom) {
  auto menu = menuOf(titles(4));
  menu->setDividerImage(Image::imageWithColorSize(Color::grayColor(), {1, 30}, 2));
  menu->setBackgroundImage(Image::imageWithColorSize(Color::lightGrayColor(), {320, 4}, 2));
  menu->setNeedsLayout();
  menu->layoutIfNeeded();
  ASSERT_EQ(menu->dividers().size(), 4u);
  // A divider stands at the end of each slot, at 80, 160, 240 and 320, so the last begins right at
  // the bar's edge. It is stretched to the bar's height of 44, whatever the picture's own.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(menu->dividers()[i]->frame(), (Rect{80.0 * (i + 1), 0, 1, 44}));
  // The background keeps its picture's height of 4 and sits at 44 - 4 = 40; as the first subview
  // it is drawn behind the buttons.
  EXPECT_EQ(menu->backgroundImageView()->frame(), (Rect{0, 40, 320, 4}));
  EXPECT_EQ(menu->subviews().front(), menu->backgroundImageView());
  auto first = menu->dividers()[0];
  menu->setDividerImage(Image::imageWithColorSize(Color::redColor(), {2, 30}, 2));
  // A new picture discards the old divider views at once, without waiting for a layout pass.
  EXPECT_TRUE(menu->dividers().empty());
  EXPECT_EQ(first->superview(), nullptr);
  menu->setBackgroundImage(nullptr);
  EXPECT_EQ(menu->backgroundImageView(), nullptr);
}

TEST_F(MenuViewTest, SnapshotTheToolbarWithItsMore) {
  auto backdrop = View::initWithFrame({0, 0, 320, 568});
  backdrop->setBackgroundColor(Color::whiteColor());
  window->addSubview(backdrop);
  auto menu = QZMenuView::initWithFrameDelegateTitles({0, 524, 320, 44}, recorder,
                                                      {"发布", "评论", "转发", "收藏", "分享", "删除"});
  menu->setEnableMoreButton(true);
  menu->setDividerImage(Image::imageWithColorSize(Color::whiteColor(), {1, 44}, 2));
  window->addSubview(menu);
  menu->showBadgeValueAtIndex(12, 1);
  menu->showBadgeValueAtIndex(150, 3);
  // This menu isn't made by menuOf, so nothing has laid it out yet; the pass has to come before
  // the snapshot.
  View::runLayoutPass();
  auto path = platform::testing::saveSnapshot(window, "toolbar with more");
  // Only the existence of the saved picture is checked, so a change in its looks won't fail this
  // test.
  EXPECT_TRUE(std::filesystem::exists(path));
}
