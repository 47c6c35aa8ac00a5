// The left menu's header with its arrow cascade, the grid rows and buttons,
// and the footer.
#include "LeftMenuFixture.h"

#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/QZLeftMenuBottomView.h"
#include "module/QZLeftMenuCell.h"
#include "module/QZLeftMenuTitleView.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "module/QZLeftWorkGroupInfoView.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

#include <cmath>

using namespace leftmenu;
using platform::ui::Rect;

namespace {

// Serves as the delegate of both the header and the grid cells, and keeps what each callback
// reports in the order of the calls.
class Recorder : public QZLeftMenuTitleViewDelegate, public QZLeftMenuCellDelegate {
 public:
  void leftMenuTitleViewActionButtonClicked(QZLeftMenuTitleView& header, platform::ui::Button&) override {
    typesSeen.push_back(header.type());
  }
  void leftMenuCellSenderAtIndex(QZLeftMenuCell&, platform::ui::Button&, unsigned index) override {
    indexes.push_back(index);
  }
  std::vector<unsigned> typesSeen;
  std::vector<unsigned> indexes;
};

class HeaderTest : public LeftMenuTest {
 protected:
  void SetUp() override {
    LeftMenuTest::SetUp();
    // The manual clock is installed before the header exists, so time in these tests moves through
    // advance.
    useManualClock();
    header = QZLeftMenuTitleView::initWithFrame({0, 0, 288, 133});
    header->setDelegate(recorder);
  }
  // Counts the layers that hold the flash animation. A whole cascade gives 3, a stopped one 0.
  int flashing(const QZLeftMenuTitleView::Layers& layers) const {
    int n = 0;
    for (const auto& l : layers) n += l->animationForKey(QZLeftMenuTitleView::kFlashAnimationKey) ? 1 : 0;
    return n;
  }
  // Runs the clock past the turn, so each tap starts from a resting arrow and not in the middle of
  // an animation.
  void tapArrow() {
    header->actionButtonClicked(*header->actionButton());
    advance(0.5);  // the turn of the arrow ends
  }

  std::shared_ptr<QZLeftMenuTitleView> header;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(HeaderTest, TheArrowFlipsTheStateAndTheCascadeFollowsTheDirection) {
  tapArrow();  // tips off: the arrow turns, nothing flashes
  EXPECT_EQ(header->type(), QZLeftMenuTitleView::kTypeUnfolded);
  EXPECT_EQ(flashing(header->animationLayers()) + flashing(header->upAnimationLayers()), 0);
  // The angle is recovered from the transform as atan2(b, a). A half turn may come out as plus or
  // minus pi, hence the absolute value.
  EXPECT_NEAR(std::fabs(std::atan2(header->actionButton()->imageView()->transform().b,
                                   header->actionButton()->imageView()->transform().a)),
              M_PI, 1e-6);

  header->setShouldShowTipAnimation(true);
  tapArrow();  // down again: the downward cascade
  EXPECT_EQ(header->type(), QZLeftMenuTitleView::kTypeFolded);
  EXPECT_EQ(flashing(header->animationLayers()), 3);
  EXPECT_EQ(flashing(header->upAnimationLayers()), 0);
  tapArrow();  // up: the downward one stops, the upward one starts
  EXPECT_EQ(flashing(header->animationLayers()), 0);
  EXPECT_EQ(flashing(header->upAnimationLayers()), 3);
  // One report per tap, with the tips off as well as on, and the type alternates between them.
  EXPECT_EQ(recorder->typesSeen, (std::vector<unsigned>{0, 1, 0}));

  // A second start adds nothing to a layer that flashes.
  auto before = header->upAnimationLayers()[0]->animationForKey(QZLeftMenuTitleView::kFlashAnimationKey);
  // The same animation object must still be on the layer afterwards. Replacing it would restart
  // that layer's flash and break its timing against the other two.
  header->startTipAnimation();
  EXPECT_EQ(header->upAnimationLayers()[0]->animationForKey(QZLeftMenuTitleView::kFlashAnimationKey), before);

  auto flash = std::dynamic_pointer_cast<platform::ui::KeyframeAnimation>(before);
  ASSERT_TRUE(flash);
  // Animating "hidden" makes a layer blink on and off instead of fading. With an endless repeat
  // count the animation does not end by itself, so a change of direction has to remove it.
  EXPECT_EQ(flash->keyPath, "hidden");
  EXPECT_DOUBLE_EQ(flash->duration, 0.9);
  EXPECT_TRUE(std::isinf(flash->repeatCount));
}

// Covers the two calls that force a state instead of flipping it. Repeating either one keeps the
// type, and neither reports to the delegate, unlike a tap.
TEST_F(HeaderTest, ForcedArrowStates) {
  header->showListActionButtonRotate();
  EXPECT_EQ(header->type(), QZLeftMenuTitleView::kTypeUnfolded);
  advance(0.5);
  header->setType(QZLeftMenuTitleView::kTypeUnfolded);
  header->setShouldShowTipAnimation(true);
  header->showListActionButtonRotate();  // already up: nothing, not even a turn
  advance(0.5);
  // Tips are on by now, so a call that did anything would have started the upward cascade.
  EXPECT_EQ(flashing(header->upAnimationLayers()), 0);
  // The second round finds the arrow already folded and must not flip it back.
  for (int i = 0; i < 2; ++i) {
    header->resetActionButtonRotate();
    EXPECT_EQ(header->type(), QZLeftMenuTitleView::kTypeFolded);
  }
  advance(0.5);
  EXPECT_EQ(flashing(header->animationLayers()), 3);
  EXPECT_TRUE(recorder->typesSeen.empty());
}

// The header has to note that it was flashing when the background notification arrives, because
// the layers may have lost their animations by the time the application returns.
TEST_F(HeaderTest, TheCascadeComesBackAfterTheBackground) {
  header->setShouldShowTipAnimation(true);
  header->startTipAnimation();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.postNotification(platform::ui::kApplicationDidEnterBackgroundNotification);
  EXPECT_TRUE(header->isAnimatingWhenEnterBackground());
  // Removed by hand, so that the three flashes counted below must have been started again and are
  // not the old ones still running.
  for (const auto& l : header->animationLayers()) l->removeAllAnimations();
  center.postNotification(platform::ui::kApplicationWillEnterForegroundNotification);
  EXPECT_EQ(flashing(header->animationLayers()), 3);
}

TEST_F(HeaderTest, TheBadgeTakesTheTopLeftButtonsCount) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Starting from 7 makes the fallback visible: the first unusable notification has to bring the
  // badge down to 0.
  center.postNotification(QZLeftTopNavBarButtonView::kNoticeNumChangeNotification, {}, Value{{"count", 7}});
  EXPECT_EQ(header->badgeImageView()->badgeValue(), 7);
  // No user info, info without a count, and a count that is text are all read as 0, so a stale
  // number does not stay on the badge.
  for (const Value& info : {Value(nullptr), Value::object(), Value{{"count", "many"}}}) {
    center.postNotification(QZLeftTopNavBarButtonView::kNoticeNumChangeNotification, {}, info);
    EXPECT_EQ(header->badgeImageView()->badgeValue(), 0) << info.dump();
  }
  // The draft badge never shows.
  header->updateDraft(3);
  // A count of 3 does not bring the badge into the view tree.
  EXPECT_FALSE(header->draftBadgeImageView()->superview());
}

TEST_F(HeaderTest, NamesAndCompanyFollowTheAccountAndLongNamesStopAt120) {
  auto user = PUXConfig::sharedConfig()->user();
  user->setName("一个非常非常非常非常非常非常长的名字");
  // The name was changed on the shared user object, and this notification tells the header to read
  // it again.
  platform::NotificationCenter::defaultCenter().postNotification(QZLeftWorkGroupInfoView::kUserNameModifiedNotification);
  header->layoutIfNeeded();
  EXPECT_EQ(header->nameLabel()->text(), "一个非常非常非常非常非常非常长的名字");
  // The label stops at 120 while its text stays complete, so the limit lies in the layout and not
  // in the string.
  EXPECT_EQ(header->nameLabel()->frame().width(), 120);
  EXPECT_EQ(header->nameLabel()->frame().minX(), 15 + 58 + 15);
  EXPECT_EQ(header->currentCommunityLabel()->text(), "蓝河科技有限公司");
  EXPECT_EQ(header->currentCommunityLabel()->frame().minY(), header->nameLabel()->frame().maxY());
  EXPECT_NEAR(header->actionButton()->frame().width(), 78, 1e-9);
  EXPECT_NEAR(header->actionButton()->frame().height(), 82, 1e-9);
}

class GridTest : public LeftMenuTest {
 protected:
  // Each model gets its own title and a type equal to its position, so the buttons can be told
  // apart.
  static QZLeftMenuCell::Models models(int n) {
    QZLeftMenuCell::Models m;
    for (int i = 0; i < n; ++i) {
      auto model = QZLeftMenuButtonModel::model();
      model->title = "按钮" + std::to_string(i);
      model->type = static_cast<unsigned>(i);
      m.push_back(model);
    }
    return m;
  }
};

TEST_F(GridTest, ButtonsSitLeftMiddleAndRight) {
  struct Case {
    // The places expected for that many models. A fourth model gets no button, so 4 gives the same
    // three places as 3.
    int count;
    std::vector<std::string> places;
  } cases[] = {{1, {"left"}}, {2, {"left", "middle"}}, {3, {"left", "middle", "right"}}, {4, {"left", "middle", "right"}}};
  for (const auto& c : cases) {
    auto cell = QZLeftMenuCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "Cell");
    cell->setFrame({0, 0, 240, 110});
    cell->setModels(std::make_shared<QZLeftMenuCell::Models>(models(c.count)));
    cell->layoutIfNeeded();
    // Work that was put on the main queue runs now, before the frames are read.
    platform::testing::drainMainQueue();
    ASSERT_EQ(cell->buttons().size(), c.places.size());
    for (size_t i = 0; i < c.places.size(); ++i) {
      const auto& b = cell->buttons()[i];
      // The outer buttons touch the edges of the 240 wide cell: the left one is centered at half
      // its width, the right one at 240 minus half its width. The middle one sits at 120 whatever
      // its width, and all are centered at half the height, 55.
      const double x = c.places[i] == "left" ? b->frame().width() / 2
                       : c.places[i] == "right" ? 240 - b->frame().width() / 2 : 120;
      EXPECT_DOUBLE_EQ(b->center().x, x) << c.count << " " << i;
      EXPECT_DOUBLE_EQ(b->center().y, 55) << c.count << " " << i;
    }
  }
}

// The cell goes by the identity of the list, not by its contents. Setting the same shared list
// again keeps the buttons, while a copy holding the very same models gets new ones.
TEST_F(GridTest, TheSameModelsKeepTheButtonsAndATapNamesItsPlace) {
  auto cell = QZLeftMenuCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "Cell");
  auto recorder = std::make_shared<Recorder>();
  cell->setDelegate(recorder);
  auto given = std::make_shared<QZLeftMenuCell::Models>(models(2));
  cell->setModels(given);
  auto first = cell->buttons()[1];
  cell->setModels(given);
  EXPECT_EQ(cell->buttons()[1], first);
  cell->setModels(std::make_shared<QZLeftMenuCell::Models>(*given));
  EXPECT_NE(cell->buttons()[1], first);
  // The tap goes to a rebuilt button, so this also shows that new buttons are connected to the
  // delegate.
  cell->buttons()[1]->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(recorder->indexes, (std::vector<unsigned>{1}));
}

TEST_F(GridTest, AStackedButtonIsAsWideAsItsWiderPartAndTallerBy24) {
  auto image = platform::ui::Image::imageWithColorSize(platform::ui::Color::redColor(), {40, 30}, 2);
  auto b = QZLeftMenuButton::buttonWithTitleImage("设置", image);
  // An origin other than zero shows that resetButtonHeight changes the size and leaves the
  // position alone.
  b->setFrame({7, 9, b->frame().width(), b->frame().height()});
  b->resetButtonHeight();
  const auto title = b->titleSizeInFont();
  EXPECT_EQ(b->frame().origin, (platform::ui::Point{7, 9}));
  // The wider part decides: the image is 40 wide, so a shorter title leaves the width at 40.
  EXPECT_DOUBLE_EQ(b->frame().width(), std::max(40.0, title.width));
  EXPECT_DOUBLE_EQ(b->frame().height(), 30 + title.height + 24);
  // The negative insets move the title below the image and the image above the title, each by the
  // other part's height plus 8.
  EXPECT_EQ(b->titleEdgeInsets().bottom, -(30 + 8));
  EXPECT_EQ(b->imageEdgeInsets().top, -(title.height + 8));
  EXPECT_FALSE(b->model());
}

TEST_F(GridTest, TheFooterShowsTheVersionAndNeverTheRecommendation) {
  auto footer = QZLeftMenuBottomView::bottomView();
  // The footer sits at the bottom of a 320 by 568 screen: it starts at 518, is 50 high, and is 270
  // wide.
  EXPECT_EQ(footer->frame(), (Rect{0, 568 - 50, 320 - 50, 50}));
  // A reverse search limited to position 0 returns 0 exactly when the text starts with "v".
  EXPECT_EQ(footer->versionLabel()->text().rfind("v", 0), 0u);
  EXPECT_DOUBLE_EQ(footer->versionLabel()->frame().maxX(), footer->bounds().width());
  // The button exists and has its title, but it is not in any view and so does not appear.
  EXPECT_FALSE(footer->actionButton()->superview());
  EXPECT_EQ(footer->actionButton()->titleForState(platform::ui::kControlStateNormal), " 推荐");
}

}  // namespace
