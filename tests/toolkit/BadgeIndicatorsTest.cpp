/*
 * Checks the number badge, the menu badge and the attachment bar against pictures of known size
 * that the fixture writes before each test. Values go in through the setters, and the tests read
 * back the label, the picture and the size or frames that result. Text sizes are measured at run
 * time with the toolkit's own measurer, so the expected widths do not depend on a particular font.
 * Frames are read after a layout pass, because the setters alone do not promise them.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZAttachmentIndicatorView.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "dazarur_common/Classes/Views/QZLeftNavBadgeIndicatorView.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class BadgeIndicatorsTest : public ToolkitTest {
 protected:
  // The views find these pictures by name, so they must exist before a view is made. Their sizes
  // return in the tests: 18 by 18 is the least size of the number badge, and 36 by 36 the
  // attachment icon.
  void SetUp() override {
    ToolkitTest::SetUp();
    writePicture("common_img_new", 18, 18);
    writePicture("left_nav_dialogue_badge_bg", 30, 20);
    writePicture("green_point_v2", 8, 8, Color::greenColor());
    writePicture("dm_thread_cell_unsend_audio_cell_v2", 10, 10);
    writePicture("document_btn_bg", 36, 36, Color::grayColor());
    writePicture("repost_frame", 20, 20, Color::whiteColor());
    writeResource("zh-Hans.lproj/Localizable.strings", "\"%d_ATTACHMENTS\" = \"%d个附件\";\n");
  }
  // Measures as the badge is expected to, in 12-point type; a badge given another font cannot be
  // compared with this.
  static Size measured(const std::string& text) {
    return TextMeasurer::sizeWithFontConstrainedToSize(text, Font::systemFontOfSize(12), {600, 300});
  }
};

// Counts the taps that reach it; the argument handed over by the bar is not looked at.
struct Target {
  int taps = 0;
  void tapped(std::shared_ptr<void>) { ++taps; }
};

}  // namespace

TEST_F(BadgeIndicatorsTest, TheBadgeShowsItsNumberTheDotOrNothing) {
  struct Case {
    int value;
    bool visible;
    std::string text;    // the label once shown
    std::string measure; // what the width comes from ("" = the picture alone)
    double extra;
  };
  // Zero and values below -1 hide the badge, while -1 shows the picture without a number. From two
  // digits on, 8 points are added to the text's width, and above 99 the label stays at "99+". The
  // pairs 9 and 10, and 99 and 100, stand on either side of those limits.
  const Case cases[] = {
      {0, false, "", "", 0},       {-2, false, "", "", 0},      {-1, true, "", "", 0},
      {5, true, "5", "5", 0},      {9, true, "9", "9", 0},      {10, true, "10", "10", 8},
      {99, true, "99", "99", 8},   {100, true, "99+", "99+", 8}, {12345, true, "99+", "99+", 8},
  };
  for (const auto& c : cases) {
    // A new badge for each row, because a hidden badge keeps the size of its last number; only one
    // that has never shown anything measures 0 by 0.
    auto badge = QZBadgeIndicatorView::initWithFrame({0, 0, 40, 20});
    badge->setBadgeValue(c.value);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(badge->badgeIndicatorVisible(), c.visible);
    EXPECT_EQ(badge->backgroundImageView()->isHidden(), !c.visible);
    EXPECT_EQ(badge->textLabel()->isHidden(), !c.visible);
    EXPECT_FALSE(badge->isUserInteractionEnabled());
    if (!c.visible) {
      EXPECT_EQ(badge->getBadgeContentSize(), (Size{0, 0}));
      continue;
    }
    EXPECT_EQ(badge->textLabel()->text(), c.text);
    Size expected{18, 18};
    if (!c.measure.empty()) {
      Size m = measured(c.measure);
      // The picture's 18 is the lower limit in both directions: a text 14 wide with 8 extra gives
      // 22, while one 7 wide without extra stays at 18.
      expected = {std::max(18.0, m.width + c.extra), std::max(18.0, m.height)};
    }
    EXPECT_EQ(badge->getBadgeContentSize(), expected);
    badge->layoutIfNeeded();
    EXPECT_EQ(badge->backgroundImageView()->frame(), (Rect{0, 0, expected.width, expected.height}));
    EXPECT_EQ(badge->textLabel()->center(), badge->backgroundImageView()->center());
  }
}

TEST_F(BadgeIndicatorsTest, ALongNumberWidensTheBadgeAndZeroKeepsTheLastSize) {
  auto badge = QZBadgeIndicatorView::initWithFrame({});
  // Type of 30 points makes "99+" wider than the picture for certain, so the size that must
  // survive the change to zero differs from the default one.
  badge->setbadgeTextFont(Font::systemFontOfSize(30));
  badge->setBadgeValue(100);
  Size wide = badge->getBadgeContentSize();
  EXPECT_GT(wide.width, 18);
  badge->setBadgeValue(0);
  EXPECT_TRUE(badge->backgroundImageView()->isHidden());
  EXPECT_EQ(badge->getBadgeContentSize(), wide);
}

TEST_F(BadgeIndicatorsTest, TheSameValueAgainDoesNotReload) {
  auto badge = QZBadgeIndicatorView::initWithFrame({});
  badge->setBadgeValue(5);
  Size before = badge->getBadgeContentSize();
  // The new picture is the probe: had the second setBadgeValue(5) measured again, the size would
  // already be 40 by 30. It takes reload to bring that in.
  badge->setBadgeBackgroundImage(Image::imageWithColorSize(Color::redColor(), {40, 30}, 2));
  badge->setBadgeValue(5);
  EXPECT_EQ(badge->getBadgeContentSize(), before);
  badge->reload();
  EXPECT_EQ(badge->getBadgeContentSize(), (Size{40, 30}));
}

TEST_F(BadgeIndicatorsTest, TheMenuBadgeShowsCountsUpTo99) {
  struct Case {
    int count;
    std::string text;
    bool image;
  };
  // Zero clears both text and picture; the "99+" limit works upwards only, so -3 is shown as it
  // is.
  const Case cases[] = {{0, "", false}, {1, "1", true}, {99, "99", true}, {100, "99+", true}, {-3, "-3", true}};
  for (const auto& c : cases) {
    auto badge = QZLeftNavBadgeIndicatorView::initWithFrame({0, 0, 32, 28});
    // Starts from 7, so that a count of 0 has a text and a picture to clear.
    badge->setCount(7);
    badge->setCount(c.count);
    SCOPED_TRACE(c.count);
    EXPECT_EQ(badge->count(), c.count);
    EXPECT_EQ(badge->textLabel()->text(), c.text);
    EXPECT_EQ(badge->bgImageView()->image() != nullptr, c.image);
    badge->layoutIfNeeded();
    Rect l = badge->textLabel()->frame();
    // The label is centred across the 32 points and fixed 2 from the top, so one 12 wide would
    // start at 10. The picture fills the whole badge.
    EXPECT_DOUBLE_EQ(l.x(), (32 - l.width()) * 0.5);
    EXPECT_DOUBLE_EQ(l.y(), 2);
    EXPECT_EQ(badge->bgImageView()->frame(), (Rect{0, 0, 32, 28}));
  }
}

TEST_F(BadgeIndicatorsTest, TheTypedMenuBadgeShowsPointsInsteadOfCounts) {
  auto green = Image::imageNamed("green_point_v2");
  auto unsent = Image::imageNamed("dm_thread_cell_unsend_audio_cell_v2");
  auto badge = QZLeftNavBadgeIndicatorView::initWithFrame({0, 0, 32, 28});
  // Type 0 behaves like a plain count and is the one form here that stores it.
  badge->setCountType(4, 0);
  EXPECT_EQ(badge->textLabel()->text(), "4");
  EXPECT_EQ(badge->count(), 4);

  badge->setCountType(3, 1);
  EXPECT_EQ(badge->textLabel()->text(), "");
  // Pictures are compared as objects, so this relies on imageNamed returning the same one for the
  // same name.
  EXPECT_EQ(badge->bgImageView()->image(), green);
  EXPECT_EQ(badge->count(), 4);  // typed forms keep the stored count
  // Type 1 shows its point for a count above zero only, whereas type -1 below shows its own even
  // at zero.
  badge->setCountType(0, 1);
  EXPECT_EQ(badge->bgImageView()->image(), nullptr);

  badge->setCountType(0, -1);
  EXPECT_EQ(badge->bgImageView()->image(), unsent);
  EXPECT_EQ(badge->textLabel()->text(), "");

  badge->setCountType(12, 2);  // an unknown type changes nothing
  EXPECT_EQ(badge->bgImageView()->image(), unsent);
  EXPECT_EQ(badge->textLabel()->text(), "");
  EXPECT_EQ(badge->count(), 4);
}

TEST_F(BadgeIndicatorsTest, TheAttachmentBarCountsAndLaysOutBesideItsIcon) {
  auto bar = QZAttachmentIndicatorView::initWithFrame({0, 0, 280, 56});
  EXPECT_EQ(bar->iconName(), "document_btn_bg.png");
  // With no attachments the bar has neither icon nor text, and it returns to that state when the
  // count drops back to 0 at the end.
  bar->setAttachmentsCount(0);
  EXPECT_EQ(bar->indicatorButton()->imageForState(kControlStateNormal), nullptr);
  EXPECT_EQ(bar->infoLabel()->text(), "");

  bar->setAttachmentsCount(3);
  EXPECT_NE(bar->indicatorButton()->imageForState(kControlStateNormal), nullptr);
  EXPECT_EQ(bar->infoLabel()->text(), "3个附件");
  bar->setContentEdgeInsets({4, 10, 4, 10});
  bar->layoutIfNeeded();
  Rect b = bar->indicatorButton()->frame();
  EXPECT_EQ(b.size, (Size{36, 36}));
  // The vertical place is taken in the area's height without its top inset.
  EXPECT_DOUBLE_EQ(b.y(), (48 - 36) * 0.5);
  EXPECT_DOUBLE_EQ(b.x(), 10);
  // Worked from the insets: the label starts at 10 + 36 + 12 = 58, its top is 42 - 28 = 14, and
  // its width is the area's 280 - 20 = 260 less the icon and the gap, 212.
  EXPECT_EQ(bar->infoLabel()->frame(), (Rect{10 + 36 + 12, b.maxY() - 28, 260 - 48, 30}));
  EXPECT_DOUBLE_EQ(QZAttachmentIndicatorView::defaultAttachmentIndicatorViewHeight(), 56);

  bar->setAttachmentsCount(0);
  EXPECT_EQ(bar->indicatorButton()->imageForState(kControlStateNormal), nullptr);
  EXPECT_EQ(bar->infoLabel()->text(), "");
}

TEST_F(BadgeIndicatorsTest, EqualInsetsDoNotMarkTheBarForLayout) {
  auto bar = QZAttachmentIndicatorView::initWithFrame({0, 0, 280, 56});
  bar->setContentEdgeInsets({1, 2, 3, 4});
  // The layout pass clears the mark left by the first setter; without it the check below could not
  // tell the two setters apart.
  bar->layoutIfNeeded();
  bar->setContentEdgeInsets({1, 2, 3, 4});
  EXPECT_FALSE(bar->layer()->needsLayout());
  bar->setContentEdgeInsets({1, 2, 3, 5});
  EXPECT_TRUE(bar->layer()->needsLayout());
}

TEST_F(BadgeIndicatorsTest, TheBackgroundSitsBehindAndTheDividerNeverShows) {
  auto bar = QZAttachmentIndicatorView::initWithFrame({0, 0, 280, 56});
  bar->setDefaultBackgroundImageStyle();
  ASSERT_NE(bar->backroundImageView(), nullptr);
  // The first subview is drawn first, so the picture lies behind the icon and the text.
  EXPECT_EQ(bar->subviews().front(), bar->backroundImageView());
  EXPECT_TRUE(bar->backroundImageView()->image()->isStretchable());
  bar->setDividerImage(Image::imageWithColorSize(Color::grayColor(), {280, 1}, 2));
  ASSERT_NE(bar->dividerImageView(), nullptr);
  EXPECT_EQ(bar->dividerImageView()->alpha(), 0);
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->backroundImageView()->frame(), (Rect{0, 0, 280, 56}));
  // The divider gets its place in the layout although its alpha of 0 keeps it unseen.
  EXPECT_EQ(bar->dividerImageView()->frame(), (Rect{0, 0, 280, 1}));
  // A null image removes the view itself, not just its picture, and the bar is back at two
  // subviews.
  bar->setBackgroundImage(nullptr);
  bar->setDividerImage(nullptr);
  EXPECT_EQ(bar->backroundImageView(), nullptr);
  EXPECT_EQ(bar->dividerImageView(), nullptr);
  EXPECT_EQ(bar->subviews().size(), 2u);
}

TEST_F(BadgeIndicatorsTest, ATapReachesALiveTargetOnly) {
  auto bar = QZAttachmentIndicatorView::initWithFrame({0, 0, 280, 56});
  bar->touchesEndedWithEvent({}, nullptr);  // no target: nothing
  auto target = std::make_shared<Target>();
  bar->addTagetSelector(target, &Target::tapped);
  bar->touchesEndedWithEvent({}, nullptr);
  EXPECT_EQ(target->taps, 1);
  // A target that does not answer.
  bar->addTagetSelector(std::weak_ptr<void>(target), nullptr);
  bar->touchesEndedWithEvent({}, nullptr);
  EXPECT_EQ(target->taps, 1);
  bar->addTagetSelector(target, &Target::tapped);
  // Drops the test's own reference after a working pair has been set again. The counter cannot be
  // read from here on, so what is checked is that the call returns.
  target.reset();
  bar->touchesEndedWithEvent({}, nullptr);  // gone: nothing, no crash
}
