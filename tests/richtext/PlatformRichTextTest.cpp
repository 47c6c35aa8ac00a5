/*
 * Checks the path from HTML to attributed text, to laid out lines, to pixels and touchable links.
 * The HTML tests compare the resulting string and the attributes at chosen character positions.
 * The layout and view tests build attributed strings by hand, measure them, and where drawing
 * matters read single pixels back from a snapshot. Link tests cover both a rich text view that
 * asks its delegate for link views and a label that detects links itself and opens them when its
 * delegate agrees. Many expected heights rest on one shared font, so changing its size means
 * working those numbers out again.
 */
#include "platform/core/Intents.h"
#include "platform/ui/HtmlText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/Snapshot.h"
#include "RichTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::ui;

namespace {

// The fixed heights below, 36 for two lines and 90 for five, hold for a line height of 18 with
// this font.
const Font kPlatformRichTextTestFont = Font::systemFontOfSize(15);

TEST(HtmlText, ReadsTheLabelsSubset) {
  auto s = HtmlText::attributedStringFromHtml(
      "<html><head><style>p{color:red}</style></head><body>\n  <p style=\"font-size:20.000000px; "
      "font-family:Helvetica; line-height:1.1; text-align:center; color:#050a0f;\">a  &amp;\n b<br/>"
      "<a style=\"text-decoration:none; color:#1a85ff;\" href=\"url:x&quot;y\">link</a>"
      "<span style=\"color:#2B0\">hi</span>&#60;&#10084;</p>  </body></html>",
      kPlatformRichTextTestFont);
  // The style sheet's text is dropped, white space runs shrink to one space and entities are
  // decoded. The positions used below count in this result: the line break is 5, "link" is 6 to 9,
  // "hi" is 10 and 11.
  EXPECT_EQ(s.string(), "a & b\nlinkhi<\xE2\x9D\xA4");
  TextAttributes a = s.attributesAtIndex(0);
  EXPECT_EQ(a.font->pointSize(), 20);
  EXPECT_EQ(a.foregroundColor, Color(5 / 255.0, 10 / 255.0, 15 / 255.0, 1));
  ASSERT_TRUE(a.paragraphStyle);
  EXPECT_EQ(a.paragraphStyle->alignment, TextAlignment::Center);
  EXPECT_DOUBLE_EQ(a.paragraphStyle->lineHeightMultiple, 1.1);
  EXPECT_DOUBLE_EQ(a.paragraphStyle->minimumLineHeight, 0);
  TextAttributes link = s.attributesAtIndex(6);
  // The entity inside the attribute is decoded too, so the quote becomes part of the address
  // instead of ending it.
  EXPECT_EQ(link.link, "url:x\"y");
  EXPECT_EQ(link.foregroundColor, Color(0x1a / 255.0, 0x85 / 255.0, 1, 1));
  EXPECT_EQ(link.underlineStyle, kUnderlineStyleNone);
  // Three digits are doubled one by one: #2B0 means 22, bb, 00.
  EXPECT_EQ(s.attributesAtIndex(11).foregroundColor, Color(0x22 / 255.0, 0xbb / 255.0, 0, 1));
  EXPECT_FALSE(s.attributesAtIndex(11).link);
}

// A bare number is relative to the line's own height, a length sets the
// least height; the lines then take that room, the added room shared above
// and below the letters.
TEST(HtmlText, LineHeightsAsWritten) {
  struct Case {
    const char* value;
    double multiple, minimum;
  };
  // At 20px, 1.5em becomes a least height of 30. The bare number 900 is held to a multiple of 10,
  // while "abc" and -2 leave both values at 0.
  const Case cases[] = {{"1.1", 1.1, 0}, {"18px", 0, 18}, {"1.5em", 0, 30}, {"900", 10, 0}, {"abc", 0, 0}, {"-2", 0, 0}};
  for (const auto& c : cases) {
    auto s = HtmlText::attributedStringFromHtml(
        std::string("<p style=\"font-size:20px; line-height:") + c.value + "\">a<br/>b</p>", kPlatformRichTextTestFont);
    // Falls back to a default style, so a rejected line height may leave the text with no
    // paragraph style at all.
    const ParagraphStyle ps = s.attributesAtIndex(0).paragraphStyle.value_or(ParagraphStyle{});
    EXPECT_DOUBLE_EQ(ps.lineHeightMultiple, c.multiple) << c.value;
    EXPECT_DOUBLE_EQ(ps.minimumLineHeight, c.minimum) << c.value;
  }
  auto relative = HtmlText::attributedStringFromHtml("<p style=\"font-size:20px; line-height:1.1\">a<br/>b</p>",
                                                     kPlatformRichTextTestFont);
  // An unbounded height keeps the layout from dropping lines. The plain line is 24 high, so a
  // multiple of 1.1 gives 26.4 for each of the two lines, the second starting at 26.4 and both
  // together taking 52.8.
  TextLayout layout(relative, {200, std::numeric_limits<double>::infinity()});
  const auto lines = layout.lineRects();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].height(), 24 * 1.1, 1e-9);
  EXPECT_NEAR(lines[1].y(), 24 * 1.1, 1e-9);
  EXPECT_NEAR(layout.suggestedFrameSize().height, 2 * 24 * 1.1, 1e-9);
}

TEST(HtmlText, ImagesTakeTheirSize) {
  int asked = 0;
  auto picture = Image::imageWithColorSize(Color::redColor(), {4, 4}, 1);
  auto s = HtmlText::attributedStringFromHtml(
      "<p>x<img src=\"a.png\" width=18.000000 height=18.000000><img src=\"missing.png\" width=10 height=12>"
      "<img src=\"a.png\"><img width=0 height=5></p>",
      kPlatformRichTextTestFont, [&](const std::string& src) {
        ++asked;
        return src == "a.png" ? picture : nullptr;
      });
  EXPECT_EQ(s.string(), "x\xEF\xBF\xBC\xEF\xBF\xBC\xEF\xBF\xBC");
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(s.attributesAtIndex(1).attachment, picture);
  EXPECT_EQ(s.attributesAtIndex(1).attachmentSize, (Size{18, 18}));
  EXPECT_EQ(s.attributesAtIndex(2).attachmentSize, (Size{10, 12}));  // a blank place of its size
  // Without width and height, the picture's own size of 4 × 4 is taken.
  EXPECT_EQ(s.attributesAtIndex(3).attachmentSize, (Size{4, 4}));
}

// Covers empty and cut off markup, broken UTF-8, and negative, huge or non-numeric sizes. Each
// must return a short string without failing; the exact text is left open, and just its length is
// bounded.
TEST(HtmlText, BadInputGivesText) {
  const char* inputs[] = {"", "<", "<p style=\"font-size:-5px; color:#zz; line-height:abc\">t", "<a href>x</a>",
                          "\xff\xfe<p>\xc3(</p>", "<img src=x width=1e308 height=nan>", "<p style=\";;:;color\">y"};
  for (const char* in : inputs) {
    auto s = HtmlText::attributedStringFromHtml(in, kPlatformRichTextTestFont);
    EXPECT_LE(s.length(), 8u) << in;
  }
  EXPECT_EQ(HtmlText::colorFromCss("#abc"), Color(0xaa / 255.0, 0xbb / 255.0, 0xcc / 255.0, 1));
  // Four hex digits are refused, not read as three digits and an extra one.
  EXPECT_EQ(HtmlText::colorFromCss("#abcd"), std::nullopt);
}

TEST(HtmlText, WhitespaceKeptOnlyWhereTheMarkupSaysSo) {
  struct Case {
    const char* html;
    const char* text;
  };
  // By default, runs of spaces and tabs shrink to one space and those at the edges vanish. The pre
  // modes keep them, a span inside takes the mode over from its paragraph, and a CR LF pair counts
  // as a single line break.
  const Case cases[] = {
      {"<p> a  b\tc </p>", "a b c"},
      {"<p style=\"white-space:pre-wrap\"> a  b\tc\nd </p>", " a  b\tc\nd "},
      {"<p style=\"white-space: pre\">x  <span>y  z</span></p>", "x  y  z"},
      {"<p style=\"white-space:normal\">x  y</p>", "x y"},
      {"<pre>  code\n  more</pre>", "  code\n  more"},
      {"<p style=\"white-space:pre-wrap\">a\r\nb</p>", "a\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlText::attributedStringFromHtml(c.html, kPlatformRichTextTestFont).string(), c.text) << c.html;
}

// Runs of many pictures and lines: every picture keeps its place, the same
// picture twice in a row included, and is drawn there.
TEST(TextLayout, EveryPictureOfALongTextIsPlacedAndDrawn) {
  auto red = Image::imageWithColorSize(Color::redColor(), {12, 12}, 1);
  TextAttributes base;
  base.font = kPlatformRichTextTestFont;
  TextAttributes picture = base;
  picture.attachment = red;
  picture.attachmentSize = Size{12, 12};
  AttributedString s("", base);
  for (int i = 0; i < 300; ++i) {
    s.appendString("text ", base);
    // Equal attributes let two neighbouring pictures merge into one run, so a layout that places
    // one picture per run would lose the second.
    s.appendString("\xEF\xBF\xBC\xEF\xBF\xBC", picture);  // one run of two equal pictures
  }
  auto v = RichTextView::initWithFrame({0, 0, 200, 0});
  v->setAttributedString(s);
  // The height of 0 passed here sets no limit. The measured height then becomes the frame, so the
  // last line lies inside the drawn area.
  Size size = v->sizeThatFits({200, 0});
  v->setFrame({0, 0, 200, size.height});
  ASSERT_GT(size.height, 20 * kPlatformRichTextTestFont.lineHeight());
  TextLayout layout(s, {200, std::numeric_limits<double>::infinity()});
  double lastY = -1;
  // Each round adds 7 characters, five of text and two pictures, so the pairs start at 5, 12, 19
  // and so on, with the second picture one further.
  for (size_t at = 5; at < s.length(); at += 7) {
    auto first = layout.rectsForRange({at, 1}), second = layout.rectsForRange({at + 1, 1});
    ASSERT_EQ(first.size(), 1u) << at;
    ASSERT_EQ(second.size(), 1u) << at;
    EXPECT_GE(first[0].y(), lastY);
    // Later pictures may share a line or move down, but never go back up.
    lastY = first[0].y();
  }
  // Both pictures of the last pair are drawn red.
  auto image = snapshotView(v, 1);
  ASSERT_TRUE(image);
  auto last = layout.rectsForRange({s.length() - 2, 2});
  ASSERT_FALSE(last.empty());
  // When the pair shares a line its rect is 24 wide, so 6 in from either end is the middle of each
  // 12 wide picture. Scale 1 lets points serve directly as pixel positions.
  for (double x : {last.back().x() + 6, last.back().maxX() - 6}) {
    uint8_t rgba[4];
    image->rgbaAt(static_cast<int>(x), static_cast<int>(last.back().midY()), rgba);
    EXPECT_GT(rgba[0], 200) << x;
    EXPECT_LT(rgba[1], 60) << x;
  }
}

// Answers with a button at the frame it was offered, and logs address, identifier and frame for
// each request so that the number and order of requests can be checked.
class LinkViews : public RichTextViewDelegate {
 public:
  std::vector<std::string> asked;
  std::vector<Rect> frames;
  std::shared_ptr<View> richTextViewViewForLinkIdentifierFrame(RichTextView&, const std::string& url,
                                                               const std::string& id, const Rect& frame) override {
    asked.push_back(url + " " + id);
    frames.push_back(frame);
    auto b = LinkButton::initWithFrame(frame);
    b->setUrl(url);
    return b;
  }
};

class RichTextViewTest : public RichTextTest {};

TEST_F(RichTextViewTest, OneViewPerLineOfALink) {
  auto v = RichTextView::initWithFrame({0, 0, 100, 200});
  v->setEdgeInsets({-2, 0, 0, 0});
  auto links = std::make_shared<LinkViews>();
  v->setDelegate(links);
  TextAttributes base;
  base.font = kPlatformRichTextTestFont;
  AttributedString s("ab linklinklinklinklink cd", base);
  TextAttributes l;
  l.link = "url:x";
  // Characters 3 to 22 are the long word, which cannot fit into a width of 100 and must break. The
  // second link covers "cd" at 24 and 25.
  s.addAttributes(l, {3, 20});
  TextAttributes l2;
  l2.link = "user:y";
  s.addAttributes(l2, {24, 2});
  v->setAttributedString(s);
  v->layoutIfNeeded();
  ASSERT_GE(links->asked.size(), 3u);
  EXPECT_EQ(links->asked.front(), "url:x link-0");
  // The identifier numbers the link, not its piece: both lines of the broken word carry link-0,
  // and the next link gets link-1.
  EXPECT_EQ(links->asked[1], "url:x link-0");
  EXPECT_EQ(links->asked.back(), "user:y link-1");
  // The top inset moves the text up.
  EXPECT_NEAR(std::fmod(links->frames[0].y() + 2, kPlatformRichTextTestFont.lineHeight()), 0, 1e-6);
  EXPECT_EQ(v->linkViews().size(), links->asked.size());
  // A small link still answers a touch 25 points wide.
  auto small = std::dynamic_pointer_cast<LinkButton>(v->linkViews().back());
  // Half of 25 is 12.5, so 12 from the middle is still inside and 13 is out.
  EXPECT_TRUE(small->pointInsideWithEvent({small->bounds().midX() + 12, small->bounds().midY()}, nullptr));
  EXPECT_FALSE(small->pointInsideWithEvent({small->bounds().midX() + 13, small->bounds().midY()}, nullptr));

  v->setShouldDrawLinks(false);
  // The link views go away at the next layout pass, so layout has to run before the check.
  v->layoutIfNeeded();
  EXPECT_TRUE(v->linkViews().empty());
}

TEST_F(RichTextViewTest, PicturesKeepTheLineAndLimitCutsLines) {
  auto picture = Image::imageWithColorSize(Color::redColor(), {18, 18}, 1);
  TextAttributes base;
  base.font = kPlatformRichTextTestFont;
  AttributedString withPicture("a", base);
  TextAttributes p = base;
  p.attachment = picture;
  // A picture exactly as high as the line must not make it grow. The 40 point one below sets the
  // line to 40, with nothing added beneath it.
  p.attachmentSize = Size{kPlatformRichTextTestFont.lineHeight(), kPlatformRichTextTestFont.lineHeight()};
  withPicture.appendString("\xEF\xBF\xBC", p);
  EXPECT_DOUBLE_EQ(RichTextView::suggestedTextSize(withPicture, 200).height, kPlatformRichTextTestFont.lineHeight());
  p.attachmentSize = Size{40, 40};
  AttributedString big("a", base);
  big.appendString("\xEF\xBF\xBC", p);
  EXPECT_DOUBLE_EQ(RichTextView::suggestedTextSize(big, 200).height, 40);

  AttributedString lines("1\n2\n3\n4\n5", base);
  EXPECT_DOUBLE_EQ(RichTextView::suggestedTextSize(lines, 200, 3, LineBreakMode::TruncateTail).height,
                   3 * kPlatformRichTextTestFont.lineHeight());
  auto v = RichTextView::initWithFrame({0, 0, 200, 200});
  v->setAttributedString(lines);
  v->setNumberOfLines(2);
  v->layoutIfNeeded();
  EXPECT_TRUE(v->isTruncated());
  EXPECT_EQ(v->sizeThatFits({200, 0}).height, 36);

  // Keeping to its height, a view lays out only the lines it holds.
  auto held = RichTextView::initWithFrame({0, 0, 200, 2 * kPlatformRichTextTestFont.lineHeight()});
  held->setAttributedString(lines);
  held->setLineBreakMode(LineBreakMode::TruncateTail);
  held->layoutIfNeeded();
  // Five lines need 90 and the frame holds 36, yet this does not count as truncated until the view
  // is told to keep to its height.
  EXPECT_FALSE(held->isTruncated());
  held->setKeepsToHeight(true);
  held->layoutIfNeeded();
  EXPECT_TRUE(held->isTruncated());
  EXPECT_EQ(held->sizeThatFits({200, 0}).height, 90);  // the whole text still measures whole
}

// Views of one text at other fonts, colours, widths or line limits each get
// the layout of their own settings, first time and again.
TEST_F(RichTextViewTest, ViewsOfOneTextEachGetTheLayoutOfTheirSettings) {
  const std::string text = "wrap wrap wrap wrap wrap wrap wrap wrap";
  struct Case {
    const char* name;
    Font font;
    Color color;
    double width;
    int lines;
  };
  const Font big = kPlatformRichTextTestFont.fontWithSize(kPlatformRichTextTestFont.pointSize() * 2);
  const Case cases[] = {
      {"plain", kPlatformRichTextTestFont, Color::blackColor(), 120, 0},
      {"bigger", big, Color::blackColor(), 120, 0},
      {"red", kPlatformRichTextTestFont, Color::redColor(), 120, 0},
      {"narrower", kPlatformRichTextTestFont, Color::blackColor(), 60, 0},
      {"two lines", kPlatformRichTextTestFont, Color::blackColor(), 60, 2},
  };
  std::vector<double> heights;
  // The second pass asks for the same settings again after all the others have been laid out, so a
  // result remembered under too few of its settings would show up as a wrong height or colour.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      TextAttributes a;
      a.font = c.font;
      a.foregroundColor = c.color;
      AttributedString s(text, a);
      auto v = RichTextView::initWithFrame({0, 0, c.width, 200});
      v->setAttributedString(s);
      v->setNumberOfLines(c.lines);
      v->layoutIfNeeded();
      const Size fits = v->sizeThatFits({c.width, 0});
      // sizeThatFits rounds up to whole points. Taking 1e-9 off first keeps a height such as
      // 36.0000000001 from becoming 37.
      EXPECT_EQ(fits.height, std::ceil(RichTextView::suggestedTextSize(s, c.width, c.lines).height - 1e-9))
          << c.name << " pass " << pass;
      if (pass == 0) heights.push_back(fits.height);
      else EXPECT_EQ(fits.height, heights[static_cast<size_t>(&c - cases)]) << c.name;
      EXPECT_EQ(v->isTruncated(), c.lines == 2) << c.name;
      // Only the red text draws red.
      auto image = snapshotView(v, 1);
      ASSERT_TRUE(image);
      bool red = false;
      for (int y = 0; y < static_cast<int>(fits.height) && !red; ++y)
        for (int x = 0; x < static_cast<int>(c.width) && !red; ++x) {
          uint8_t rgba[4];
          image->rgbaAt(x, y, rgba);
          // Demands a fairly opaque pixel with strong red and little green, which black letters
          // and their soft grey edges do not meet.
          red = rgba[3] > 100 && rgba[0] > 150 && rgba[1] < 80;
        }
      EXPECT_EQ(red, std::string(c.name) == "red") << c.name << " pass " << pass;
    }
  }
  EXPECT_GT(heights[1], heights[0]);
  EXPECT_GT(heights[3], heights[0]);
  // The same text at the same width gets lower once it is cut to two lines.
  EXPECT_LT(heights[4], heights[3]);
}

// Selection is logged whether or not the link may be followed, so the two effects can be checked
// apart.
class Follow : public LinkLabelDelegate {
 public:
  bool follow = false;
  std::vector<std::string> selected;
  bool linkLabelShouldFollowLink(LinkLabel&, const std::string&) override { return follow; }
  void linkLabelDidSelectLinkWithURL(LinkLabel&, const std::string& url) override { selected.push_back(url); }
};

TEST_F(RichTextViewTest, LinkLabelFindsAndFollowsLinks) {
  auto label = LinkLabel::initWithFrame({0, 100, 320, 60});
  label->setNumberOfLines(2);
  label->setText("官网 http://www.example.com 电话 010-12345678");
  EXPECT_TRUE(label->links().empty());
  // Detection runs on the text already set, so turning it on later is enough. The phone number
  // loses its hyphen in the tel: address.
  label->setDataDetectorTypes(kLinkDetectorLink | kLinkDetectorPhoneNumber);
  ASSERT_EQ(label->links().size(), 2u);
  EXPECT_EQ(label->links()[0].url, "http://www.example.com");
  EXPECT_EQ(label->links()[1].url, "tel:01012345678");
  // The text has 41 characters, so a range from 40 to 50 runs past the end and is refused. The
  // accepted one comes first in the list although it was added last.
  EXPECT_FALSE(label->addLinkToURLWithRange("http://x.cn/", {40, 10}));
  EXPECT_TRUE(label->addLinkToURLWithRange("http://x.cn/", {0, 2}));
  EXPECT_EQ(label->links().front().url, "http://x.cn/");

  // Intents are recorded outside the label, so entries left by earlier tests must be cleared for
  // the counts below to hold.
  platform::testing::clearIntents();
  auto follow = std::make_shared<Follow>();
  label->setDelegate(follow);
  show(label);
  auto at = label->convertPointToView({0, 0}, nullptr);
  Size size = label->sizeThatFits({320, 0});
  platform::testing::tap({at.x + 5, at.y + 15});  // on "官网": two lines centred in 60
  ASSERT_EQ(follow->selected, std::vector<std::string>{"http://x.cn/"});
  // The delegate hears of the tap even when it declines to follow the link; an intent goes out
  // only after it agrees.
  EXPECT_TRUE(platform::testing::intents().empty());
  follow->follow = true;
  platform::testing::tap({at.x + 5, at.y + 15});
  EXPECT_EQ(platform::testing::intents().size(), 1u);
  EXPECT_LE(size.height, 2 * 17 * 1.2 + 1);
}

}  // namespace
