// The settings and personal-page cells, and the settings list the left
// menu's "设置" opens: its rows open the profile editor, the mail binding,
// the gesture lock set-up and "关于".
#include "ProfileFixture.h"

#include "auth/JXMyHeaderViewCell.h"
#include "auth/JXMyInfoCell.h"
#include "auth/QZAboutViewController.h"
#include "auth/QZBindEmailViewController.h"
#include "auth/QZGestureSettingViewController.h"
#include "auth/QZMeIconTableViewCell.h"
#include "auth/QZSettingListViewController.h"
#include "auth/QZUserProfileEditViewController.h"
#include "auth/SettingTableViewCell.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runFor;
using platform::ui::IndexPath;
using platform::ui::TableViewCellStyle;

class SettingsListTest : public ProfileTest {};

// Covers three separate behaviours of one cell object: the inset applied in setFrame, the border
// lines chosen by row type, and the badge placed during layout. The cell is reused throughout, so
// each part sets the state it depends on before checking it.
TEST_F(SettingsListTest, ASettingsRowIsAnInsetCardWhoseLinesFollowItsAppliedType) {
  auto cell = SettingTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "c");
  // The frame read back is not the one given: the cell takes 7 points off each side, so a width of
  // 320 becomes 320 - 14 = 306 and x becomes 7. Code that reads the frame and sets it again would
  // therefore shrink the row a second time.
  cell->setFrame({0, 0, 320, 48});
  EXPECT_EQ(cell->frame().minX(), 7);
  EXPECT_EQ(cell->frame().width(), 306);
  cell->layoutSubviews();
  // The lines are half a point thick and lie inside the inset card, so the bottom one starts at 48
  // - 0.5 = 47.5 and the right one at 306 - 0.5 = 305.5.
  EXPECT_EQ(cell->bottomLine()->frame(), (platform::ui::Rect{0, 47.5, 306, 0.5}));
  EXPECT_EQ(cell->rightLine()->frame(), (platform::ui::Rect{305.5, 0, 0.5, 48}));
  EXPECT_EQ(cell->narrowImageView()->frame().minX(), cell->contentView()->bounds().width() - 15);

  struct Case {
    int type;
    bool top, bottom;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}, {3, true, true}};
  for (const auto& c : cases) {
    // Starting from the wrong state means a line that is already correct by chance cannot pass. It
    // also lets the next two checks show that setRowType alone moves nothing.
    cell->topLine()->setHidden(!c.top);  // the opposite first
    cell->bottomLine()->setHidden(c.bottom);
    cell->setRowType(c.type);
    EXPECT_EQ(cell->topLine()->isHidden(), !c.top) << "stored only: " << c.type;
    EXPECT_EQ(cell->bottomLine()->isHidden(), c.bottom) << "stored only: " << c.type;
    // Only this call turns the stored type into visible lines. For type 0 it shows the top line
    // and hides the bottom one; for type 2 it does the reverse. The side lines stay visible for
    // each of the four types.
    cell->applyRowType();
    EXPECT_EQ(!cell->topLine()->isHidden(), c.top) << c.type;
    EXPECT_EQ(!cell->bottomLine()->isHidden(), c.bottom) << c.type;
    EXPECT_FALSE(cell->leftLine()->isHidden());
    EXPECT_FALSE(cell->rightLine()->isHidden());
  }
  // Any other type leaves the lines as they were.
  for (int type : {4, 5, -1, 9}) {
    // A hidden top with a visible bottom differs from what types 0, 1 and 3 produce, so an unknown
    // number treated as one of those would show up here.
    cell->topLine()->setHidden(true);
    cell->bottomLine()->setHidden(false);
    cell->setRowType(type);
    cell->applyRowType();
    EXPECT_TRUE(cell->topLine()->isHidden()) << type;
    EXPECT_FALSE(cell->bottomLine()->isHidden()) << type;
  }
  // The badge follows the title only when it has a picture.
  cell->textLabel()->setText("手势密码");
  // The title has text but the badge has no image yet, so layout has to keep the badge hidden.
  cell->layoutSubviews();
  EXPECT_TRUE(cell->customImageView()->isHidden());
  // The badge takes its place from the title's laid-out frame, which is why the layout runs again
  // after the image is set. It starts 3 points after the title's right edge and has the picture's
  // 37 by 20 size.
  cell->customImageView()->setImage(platform::ui::Image::imageWithColorSize(platform::ui::Color(1, 0, 0), {37, 20}, 1));
  cell->layoutSubviews();
  EXPECT_FALSE(cell->customImageView()->isHidden());
  EXPECT_EQ(cell->customImageView()->frame(),
            (platform::ui::Rect{cell->textLabel()->frame().maxX() + 3, 9, 37, 20}));
}

TEST_F(SettingsListTest, TheHeaderCellInItsTwoLayoutsAndAnyOtherType) {
  // A freshly made header cell has not been given a frame, so the expected positions are measured
  // from the screen width instead of the cell's own.
  const double width = platform::ui::Screen::mainScreen().bounds().width();
  auto left = JXMyHeaderViewCell::initWithStyleReuseIdentifier(JXMyHeaderViewCell::kLeftType, "l");
  ASSERT_TRUE(left->nameLabel() && left->jxAccountLabel());
  EXPECT_EQ(left->nameLabel()->frame(), (platform::ui::Rect{115, 198, 100, 20}));
  // The left layout creates the account label but hides it, while the right layout below creates
  // none. Callers have to allow for a null label there.
  EXPECT_TRUE(left->jxAccountLabel()->isHidden());
  EXPECT_EQ(left->headImageView()->frame(), (platform::ui::Rect{17, 151.5, 86, 86}));
  // The radius is half of the 86-point side, which makes the picture a circle.
  EXPECT_EQ(left->headImageView()->layer()->cornerRadius(), 43);
  EXPECT_EQ(left->bgImageView()->frame(), (platform::ui::Rect{0, 0, width, 194.5}));

  auto right = JXMyHeaderViewCell::initWithStyleReuseIdentifier(JXMyHeaderViewCell::kRightType, "r");
  ASSERT_TRUE(right->nameLabel());
  EXPECT_FALSE(right->jxAccountLabel());
  EXPECT_EQ(right->nameLabel()->text(), "头像");
  EXPECT_EQ(right->headImageView()->frame(), (platform::ui::Rect{width - 85, 10, 51, 51}));
  right->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  right->setFrame({0, 0, 320, 71});
  // The accessory and the separator are placed at layout time from the cell's frame. With 320 by
  // 71 the accessory ends at 320 - 15 = 305, and the line is 320 - 2 * 15 = 290 wide at y = 71 - 1
  // = 70.
  right->layoutSubviews();
  ASSERT_TRUE(right->accessoryView());
  EXPECT_EQ(right->accessoryView()->frame().maxX(), 320 - 15);
  EXPECT_EQ(right->separateLineImageView()->frame(), (platform::ui::Rect{15, 70, 290, 1}));
  right->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  EXPECT_FALSE(right->selectedBackgroundView());

  // An unrecognised type still gets the shared views, with the head picture where the left layout
  // puts it, but neither label. Code using nameLabel() must check it for such a cell.
  auto other = JXMyHeaderViewCell::initWithStyleReuseIdentifier("middleHeadViewType", "o");
  EXPECT_FALSE(other->nameLabel());
  EXPECT_FALSE(other->jxAccountLabel());
  EXPECT_TRUE(other->bgImageView() && other->headImageView() && other->separateLineImageView());
  EXPECT_EQ(other->headImageView()->frame(), (platform::ui::Rect{17, 151.5, 86, 86}));
}

TEST_F(SettingsListTest, TheAdministratorBadgeFollowsTheTitle) {
  auto cell = QZMeIconTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "m");
  EXPECT_EQ(cell->imageViewIcon()->frame(), (platform::ui::Rect{16, 14, 62, 62}));
  EXPECT_TRUE(cell->imageViewAdmin()->isHidden());
  EXPECT_TRUE(cell->labelAdmin()->isHidden());
  cell->labelTitle()->setText("林晓明");
  // The badge is measured from the end of the title, so the name is set before the flag. The text
  // starts 4 points inside the badge picture, at 12 against 8 points after the title.
  cell->setBAdmin(true);
  EXPECT_TRUE(cell->bAdmin());
  const double end = cell->labelTitle()->frame().maxX();
  EXPECT_FALSE(cell->imageViewAdmin()->isHidden());
  EXPECT_EQ(cell->imageViewAdmin()->frame().minX(), end + 8);
  EXPECT_EQ(cell->labelAdmin()->frame().minX(), end + 12);
  EXPECT_EQ(cell->labelAdmin()->text(), "管理员");
  cell->setBAdmin(false);
  EXPECT_TRUE(cell->imageViewAdmin()->isHidden());
  EXPECT_TRUE(cell->labelAdmin()->isHidden());
}

TEST_F(SettingsListTest, AnInfoRowsDetailFollowsItsTitleOnlyWhenThereIsOne) {
  auto base = JXMyInfoCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, "i");
  base->setFrame({0, 0, 320, 44});
  base->textLabel()->setText("邮箱");
  base->layoutSubviews();
  const auto title = base->textLabel()->frame();
  const auto plain = base->detailTextLabel()->frame();  // empty detail: the base layout
  // The qualified call skips JXMyInfoCell's own layout and runs only the base class one. Equal
  // frames show that the override changes nothing while the detail is empty.
  base->JXCell::layoutSubviews();
  EXPECT_EQ(base->detailTextLabel()->frame(), plain);

  base->detailTextLabel()->setText("lin@example.com");
  // The base layout runs first to record where it puts the detail. The override then keeps that
  // size, moves the text up 2 points and starts it 15 points after the title.
  base->JXCell::layoutSubviews();
  const auto d = base->detailTextLabel()->frame();
  base->layoutSubviews();
  EXPECT_EQ(base->detailTextLabel()->frame(),
            (platform::ui::Rect{title.minX() + title.width() + 15, d.minY() - 2, d.width(), d.height()}));
}

TEST_F(SettingsListTest, TheRowsOpenTheEditorTheMailBindingTheGestureLockAndAbout) {
  // The editor opened further down must receive this same object, which the comparison with me
  // checks.
  auto me = QZUser::init();
  me->userId = kMe;
  me->screenName = "林晓明";
  QZManagerContext::globalManagerContext().userManager().setCurrentUser(me);
  auto list = show(QZSettingListViewController::init());
  auto& table = *list->tableView();
  ASSERT_EQ(table.numberOfRowsInSection(0), 4);
  std::vector<std::string> titles;
  // The cells are asked for through the data source method directly, so the check does not depend
  // on which rows the table has on screen.
  for (int row = 0; row < 4; ++row) {
    auto cell = std::dynamic_pointer_cast<SettingTableViewCell>(
        list->tableViewCellForRowAtIndexPath(table, IndexPath::indexPathForRowInSection(row, 0)));
    ASSERT_TRUE(cell);
    titles.push_back(cell->textLabel()->text());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{text(QZUserProfileEditViewController::kTitleKey), "绑定邮箱", "手势密码", "关于"}));
  platform::testing::saveSnapshot(window_, "settings_list");

  // Calls the delegate method as a touch would, then runs the loop so the transition can finish
  // before the next check looks at the screens.
  auto tap = [&](int row) {
    list->tableViewDidSelectRowAtIndexPath(table, IndexPath::indexPathForRowInSection(row, 0));
    runFor(0.7);
  };
  // Modal screens arrive wrapped in a navigation controller, so the screen of interest is its
  // first one. The result is null when nothing is presented or when the presented controller is of
  // another kind.
  auto presentedRoot = [&]() -> std::shared_ptr<platform::ui::ViewController> {
    auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(list->presentedViewController());
    return nav ? nav->viewControllers().front() : nullptr;
  };
  tap(QZSettingListViewController::kEditorRow);
  auto editor = std::dynamic_pointer_cast<QZUserProfileEditViewController>(presentedRoot());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->user(), me);
  // The modal screen is closed before the next row is tapped, so a later presentedRoot() cannot
  // find the old one.
  list->dismissViewControllerAnimatedCompletion(false, nullptr);
  runFor(0.3);

  tap(QZSettingListViewController::kMailRow);
  auto mail = top<QZBindEmailViewController>();
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->fromType(), QZBindEmailViewController::kFromPrompt);
  // The mail screen is looked up as the top screen, not as a presented one. The list itself takes
  // it away again when the binding is finished.
  list->finishBindEmail();
  runFor(0.6);
  EXPECT_EQ(top<QZSettingListViewController>(), list);

  tap(QZSettingListViewController::kGestureRow);
  EXPECT_TRUE(std::dynamic_pointer_cast<QZGestureSettingViewController>(presentedRoot()));
  list->dismissViewControllerAnimatedCompletion(false, nullptr);
  runFor(0.3);

  tap(QZSettingListViewController::kAboutRow);
  EXPECT_TRUE(top<QZAboutViewController>());
}

}  // namespace
