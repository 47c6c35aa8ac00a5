// The views that draw a status without a tree: the one-line header, the
// small badge and the action row.
#include "FeedRowsFixture.h"

#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "feed/layout/QZLayouterFooterView.h"
#include "feed/layout/QZStatusHeaderView.h"

#include <fstream>
#include <sstream>

namespace feed_rows {
namespace {

// The expected texts are Chinese, so SetUp stores the application's own string table among the
// test's resources before a view is built. TearDown undoes the one piece of state the tests leave
// outside themselves, the signed-in user.
class PlainStatusViewsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/zh-Hans.lproj/Localizable.strings");
    std::stringstream text;
    text << in.rdbuf();
    writeResource("zh-Hans.lproj/Localizable.strings", text.str());
  }
  void TearDown() override {
    // The user sits in a global object that outlives the test, and would otherwise turn an author
    // into "我" in a later one.
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
    PlatformTest::TearDown();
  }
};

TEST_F(PlainStatusViewsTest, TheHeaderNamesTheAuthorOrMeAndTheSource) {
  struct Case {
    const char* signedIn;
    bool withSource;
    std::string name, source;
  };
  // The status is the same each time and p02 is its author: signed in as p09 the row shows the
  // name, signed in as p02 it shows "我".
  const std::vector<Case> cases = {{"p09", true, "张伟", "来自dazarur"}, {"p02", true, "我", "来自dazarur"},
                                   {"p09", false, "张伟", ""}};
  for (const auto& c : cases) {
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string(c.signedIn));
    Value json = statusJson("s1", "文字");
    // Without a source the label must stay empty, with no prefix standing alone.
    if (!c.withSource) json.erase("source");
    auto header = QZStatusHeaderView::initWithFrame({0, 0, 300, QZStatusHeaderView::optimalStatusHeaderHeight()});
    header->updateWithStatus(parseStatus(json));
    header->layoutIfNeeded();
    EXPECT_EQ(header->screenNameLabel()->text(), c.name) << c.signedIn;
    EXPECT_EQ(header->sourceLabel()->text(), c.source) << c.signedIn;
    EXPECT_FALSE(header->timeLabel()->text().empty());
    const Rect time = header->timeLabel()->frame(), source = header->sourceLabel()->frame();
    // The row is fixed from the right: the time ends at the edge, 300, and the source lies between
    // name and time with at least 3 free on both sides. The 1e-9 only allows for rounding.
    EXPECT_DOUBLE_EQ(time.maxX(), 300);
    EXPECT_LE(source.maxX(), time.x() - 3 + 1e-9);
    EXPECT_GE(source.x(), header->screenNameLabel()->frame().maxX() + 3 - 1e-9);
  }
  // Nothing to show: all empty, nothing breaks.
  auto header = QZStatusHeaderView::initWithFrame({0, 0, 300, 20});
  header->updateWithStatus(nullptr);
  header->layoutIfNeeded();
  EXPECT_TRUE(header->screenNameLabel()->text().empty());
}

TEST_F(PlainStatusViewsTest, TheBadgeFitsItsTextAndImage) {
  // No picture has this name, so the size comes from the text and the fixed margins alone.
  auto badge = QZHeaderViewIndicatorView::indicatorWithTextImageName("置顶", "no_such_picture");
  const platform::ui::Size label = badge->textLabel()->frame().size;
  EXPECT_DOUBLE_EQ(badge->frame().width(), label.width + 15);
  EXPECT_DOUBLE_EQ(badge->frame().height(), label.height + 6);
  badge->layoutIfNeeded();
  // Of the 15 added to the width, 10 lie in front of the text, which leaves 5 behind it.
  EXPECT_DOUBLE_EQ(badge->textLabel()->frame().x(), 10);
}

TEST_F(PlainStatusViewsTest, TheActionRowCentresItsItemsInEqualSlots) {
  auto bar = QZStatusActionToolbar::initWithFrame({0, 0, 300, 44});
  std::vector<std::shared_ptr<platform::ui::Button>> items;
  // The names are empty because only the frames and states of the items matter here.
  for (int i = 0; i < 3; ++i) items.push_back(QZStatusActionToolbar::toolbarItemWithImageNameHighlightedImageName("", ""));
  bar->setBarItems(items);
  bar->layoutIfNeeded();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(sameRect(items[i]->frame(), {100.0 * i + 20, 2, 60, 40})) << i;
  // Index 3 is the first one past the end. It and 99 must be ignored quietly, and the flag keeps
  // the test from reading its own vector there.
  const std::vector<std::pair<std::size_t, bool>> indexes = {{0, true}, {2, true}, {3, false}, {99, false}};
  for (const auto& [index, inside] : indexes) {
    bar->toolbarItemEnabledAtIndex(false, index);
    bar->toolbarItemHiddenAtIndex(true, index);
    if (inside) {
      EXPECT_TRUE(items[index]->isHidden() && !items[index]->isEnabled()) << index;
    }
  }
  // Item 1 was never named, so it shows that a call changes its own item and leaves the neighbours
  // alone.
  EXPECT_FALSE(items[1]->isHidden());
  // New items take the old ones' place.
  auto one = QZStatusActionToolbar::toolbarItemWithImageNameHighlightedImageName("a", "b");
  bar->setBarItems({one});
  // The old items must leave the bar, not just be covered, or they would still take up places
  // among its subviews.
  EXPECT_EQ(items[0]->superview(), nullptr);
  EXPECT_EQ(bar->subviews().size(), 1u);
}

TEST_F(PlainStatusViewsTest, AFooterItemIsItsTextBesideItsIcon) {
  auto item = QZFooterItemView::buttonWithImageName("no_such_picture");
  item->label()->setText("转发");
  const platform::ui::Size fits = item->sizeThatFits({});
  const double text = item->label()->sizeThatFits({}).width;
  // With no icon the width is the text plus 10. The label starts at 7, so 3 of those remain behind
  // it.
  EXPECT_DOUBLE_EQ(fits.width, 10 + text);
  item->setFrame({0, 0, 80, 30});
  item->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(item->label()->frame().x(), 7);
  // Centred in the height: half of 30 is 15.
  EXPECT_DOUBLE_EQ(item->label()->frame().midY(), 15);
}

}  // namespace
}  // namespace feed_rows
