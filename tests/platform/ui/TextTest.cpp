/*
 * Checks how text is measured, attributed and laid out, from the one-call measurer through ranges
 * and line layout up to the label built on them. Expected sizes come from two rules: a Chinese
 * character is as wide as the point size, and a line is 1.2 times as high. Measured heights are
 * rounded up after the lines are added together.
 */
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
class TextTest : public PlatformTest {};
}  // namespace

TEST_F(TextTest, OneLineIsOnePointTwoTimesTheSize) {
  Font f = Font::systemFontOfSize(15);
  Size s = TextMeasurer::sizeWithFont("消息", f);
  EXPECT_EQ(s.height, std::ceil(f.lineHeight()));
  // CJK characters are one em wide.
  EXPECT_EQ(s.width, 30);
  Size wider = TextMeasurer::sizeWithFont("消息消息", f);
  EXPECT_EQ(wider.width, 60);
  // Empty text has no height either, not that of a blank line.
  EXPECT_EQ(TextMeasurer::sizeWithFont("", f), (Size{0, 0}));
  // The small allowance lets bold be exactly as wide as regular, but not narrower.
  EXPECT_GT(TextMeasurer::sizeWithFont("abc", Font::boldSystemFontOfSize(15)).width,
            TextMeasurer::sizeWithFont("abc", f).width - 0.01);
}

TEST_F(TextTest, ConstrainedSizeKeepsWholeLinesWithinTheHeight) {
  Font f = Font::systemFontOfSize(10);
  std::string text = "一二三四五六七八九十一二三四五六七八九十";  // 200 points on one line
  Size wrapped = TextMeasurer::sizeWithFontConstrainedToSize(text, f, {100, 1000});
  EXPECT_EQ(wrapped.width, 100);
  EXPECT_EQ(wrapped.height, std::ceil(f.lineHeight() * 2));
  // Forty characters need four lines of 12 points. A height of 30 holds two of them, 24 points,
  // and the third would need 36, so it is left out whole.
  Size limited = TextMeasurer::sizeWithFontConstrainedToSize(text + text, f, {100, 30});
  EXPECT_EQ(limited.height, std::ceil(f.lineHeight() * 2));
  Size narrow = TextMeasurer::sizeWithFontForWidthLineBreakMode(text, f, 55, LineBreakMode::TruncateTail);
  EXPECT_LE(narrow.width, 55);
  // Truncating keeps one line whatever the text's length, instead of wrapping at 55.
  EXPECT_EQ(narrow.height, std::ceil(f.lineHeight()));
}

TEST_F(TextTest, AttributedRangesSplitMergeAndClip) {
  AttributedString s("ab😀cd");  // the emoji is two UTF-16 units
  EXPECT_EQ(s.length(), 6u);
  TextAttributes red;
  red.foregroundColor = Color::redColor();
  s.addAttributes(red, {2, 2});
  Range16 eff;
  // Index 3 is the emoji's second half, yet the range reported is the whole run from 2.
  EXPECT_EQ(s.attributesAtIndex(3, &eff).foregroundColor, Color::redColor());
  EXPECT_EQ(eff, (Range16{2, 2}));
  EXPECT_FALSE(s.attributesAtIndex(0).foregroundColor);
  // Past the end: clipped and logged.
  TextAttributes big;
  big.font = Font::systemFontOfSize(30);
  // Only units 4 and 5 exist past the emoji, so {4, 10} becomes {4, 2}.
  s.addAttributes(big, {4, 10});
  EXPECT_TRUE(logs().contains("clipped"));
  EXPECT_EQ(s.attributesAtIndex(5).font, Font::systemFontOfSize(30));
  EXPECT_EQ(s.attributedSubstringFromRange({2, 2}).string(), "😀");

  // A larger run makes its line taller.
  TextLayout layout(s, {0, 0});
  // A size of {0, 0} doesn't squeeze the text: it stays on one line, 36 points high for its
  // tallest run.
  EXPECT_DOUBLE_EQ(layout.suggestedFrameSize().height, 30 * 1.2);
}

TEST_F(TextTest, LayoutHitTestingAndRangeRectangles) {
  TextAttributes a;
  a.font = Font::systemFontOfSize(10);
  AttributedString s("一二三四五六七八九十", a);
  TextLayout layout(s, {50, 1000});
  EXPECT_EQ(layout.lineCount(), 2);
  // Five characters fit a line. x 25 is in the third, index 2; y 17 is in the second line, from 12
  // to 24, which starts at index 5.
  EXPECT_EQ(layout.characterIndexAtPoint({25, 5}), 2u);
  EXPECT_EQ(layout.characterIndexAtPoint({5, 17}), 5u);
  EXPECT_EQ(layout.characterIndexAtPoint({5, 500}), platform::text::kNotFound);
  // Characters 4 and 5 sit on different lines, so the range needs a rectangle for each.
  auto rects = layout.rectsForRange({4, 2});  // across the line break
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_DOUBLE_EQ(rects[0].x(), 40);
  EXPECT_DOUBLE_EQ(rects[1].y(), 12);

  TextLayout cut(s, {50, 1000}, 1);
  EXPECT_EQ(cut.lineCount(), 1);
  EXPECT_TRUE(cut.isTruncated());
}

TEST_F(TextTest, LabelSizesAndCentresItsText) {
  auto label = Label::initWithFrame({0, 0, 100, 40});
  EXPECT_FALSE(label->isUserInteractionEnabled());
  label->setFont(Font::systemFontOfSize(12));
  label->setText("工作圈");
  // A single line isn't narrowed to the 10 points offered: 3 * 12 = 36 wide, and 14.4 rounds up to
  // 15.
  EXPECT_EQ(label->sizeThatFits({10, 10}), (Size{36, std::ceil(12 * 1.2)}));
  label->setNumberOfLines(0);
  label->setText("一二三四五六七八九十");
  // Five characters to a line make two lines, 28.8 rounded up to 29. The zero height sets no
  // limit.
  EXPECT_EQ(label->sizeThatFits({60, 0}), (Size{60, std::ceil(12 * 1.2 * 2)}));
  Rect r = label->textRectForBoundsLimitedToNumberOfLines({0, 0, 60, 100}, 1);
  EXPECT_EQ(r.height(), std::ceil(12 * 1.2));
  label->setText("");
  EXPECT_EQ(label->sizeThatFits({60, 0}), (Size{0, 0}));
}

// A word too long for its line is cut between letters as typed: no hyphen
// is added at the cut (it would show as "ABC -" in a bubble).
TEST_F(TextTest, WrappedWordGetsNoHyphen) {
  TextAttributes a;
  a.font = Font::systemFontOfSize(17);
  const std::string word = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const double oneLine = TextMeasurer::sizeWithFont(word, *a.font).width;
  for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
    ParagraphStyle ps;
    ps.lineBreakMode = mode;
    a.paragraphStyle = ps;
    TextLayout layout(AttributedString(word, a), {100, 1000});
    // At least two cuts are needed, or an added hyphen would have nowhere to show.
    ASSERT_GT(layout.lineCount(), 2);
    double total = 0;
    for (const Rect& r : layout.lineRects()) total += r.width();
    // A hyphen is several points wide; the letters alone add up to one line's width.
    EXPECT_NEAR(total, oneLine, 1.0) << static_cast<int>(mode);
  }
}
