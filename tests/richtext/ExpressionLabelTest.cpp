/*
 * Follows a typed text through the label: conversion to an HTML document, reading that into an
 * attributed string, link buttons and their taps, measuring, and the caches in between. The type
 * argument is a bit mask of the kinds to look for, and a link's address is a prefix for its kind
 * followed by the linked text. Golden cases compare the document character by character, while
 * others read it back and look at the shown text and links. Several tests make one result in two
 * ways and demand equality, so a change to the conversion has to reach both ways.
 */
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "dazarur_common/Classes/Views/QZStatusExpressionLabel.h"
#include "platform/core/Cache.h"
#include "platform/ui/HtmlText.h"
#include "platform/ui/Interaction.h"
#include "RichTextTestSupport.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;

namespace {

// The golden strings spell out this font's size, 15, and line height, 18, so they have to change
// along with it.
const Font kFont = Font::systemFontOfSize(15);

// The page the conversion puts around a paragraph. Whole strings are compared, so the long runs of
// blanks are part of the expected result and have to stay exactly as they are.
std::string doc(const std::string& paragraph) {
  return "<html>                   <head>                   <style type=\"text/css\">                  body{      "
         "            margin:0;                  padding:0;                  }                  img {              "
         "    vertical-align:middle;                  }                  </style>                  </head>        "
         "          <body>                  " +
         paragraph + "                  </body>                  </html>";
}

// Line height depends on whether the text was read for expressions: the factor 1.1 if it was,
// otherwise the font's own height in pixels.
std::string paragraph(const std::string& body, bool expressions) {
  return std::string("<p style=\"font-size:15.000000px; font-family:System; line-height:") +
         (expressions ? "1.1" : "18.000000px") + "; text-align:left; color:#000000; white-space:pre-wrap;\">" + body +
         "</p>";
}

// Fixes the alignment at 0, the colour at black and the font at kFont, the values paragraph()
// spells out, so cases differ in text, type and highlight alone.
std::string convert(const std::string& text, uint8_t type, const std::string& highlight = "") {
  return QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFontHighlightText(
      text, type, 0, Color::blackColor(), kFont, highlight);
}

// Stops inside the open href quote. A case goes on with the address, the closing quote, the link's
// text and the closing tag.
const char kAnchor[] = "<a style=\"text-decoration:none; color:#1a85ff;\" href=\"";

TEST(ExpressionLabelConversion, GoldenDocuments) {
  struct Case {
    const char* text;
    uint8_t type;
    const char* highlight;
    std::string body;
    // Passed to paragraph() for the line height. It follows the type and not the outcome:
    // "[abc][呵呵" contains no expression, yet gets 1.1 because it was searched for them.
    bool expressions;
  };
  // The bits used are 0x02 for expressions, 0x04 for URLs, 0x08 for mentions and 0x10 for topics.
  // Without its bit a text stays as typed, so "[呵呵]" is a picture under 0x02 and four characters
  // under 0. Angle brackets become numeric references, 60 and 62, and a line feed a break tag. The
  // heart, code point 10084, gets the emoji font. The highlight "ok" matches without regard to
  // case, so both words are wrapped while the letters keep their case.
  const Case cases[] = {
      {"a<b>\nc", 0, "", "a&#60;b&#62;<br/>c", false},
      {"see http://a.cn/x", 0x04, "", std::string("see ") + kAnchor + "url:http://a.cn/x\">http://a.cn/x</a>", false},
      {"hi @张三 there", 0x08, "", std::string("hi ") + kAnchor + "user:张三\">@张三</a> there", false},
      {"a #话题# b", 0x10, "", std::string("a ") + kAnchor + "topic:话题\">#话题#</a> b", false},
      {"你好[呵呵]", 0x02, "", "你好<img src=\"hehe_v3.png\" width=18.000000 height=18.000000>", true},
      {"[abc][呵呵", 0x02, "", "[abc][呵呵", true},
      {"你好[呵呵]", 0x00, "", "你好[呵呵]", false},
      {"I❤U", 0x00, "", "I<span style=\"font-family:apple color emoji\">&#10084;</span>U", false},
      {"OK ok", 0x00, "ok",
       "<span style=\"color:#2B0\">OK</span> <span style=\"color:#2B0\">ok</span>", false},
      // A mask asking for another kind leaves the text alone.
      {"mail a@b.cn", 0x80, "", "mail a@b.cn", false},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.text, c.type, c.highlight), doc(paragraph(c.body, c.expressions))) << c.text;
}

TEST(ExpressionLabelConversion, ColourAndAlignment) {
  // Each component is scaled by 255 and written as two lower-case hex digits with a leading zero:
  // 5, 10 and 15 give 05, 0a and 0f.
  EXPECT_EQ(QZExpressionLabel::convertColorToHEX(Color(5 / 255.0, 10 / 255.0, 15 / 255.0, 1)), "#050a0f");
  EXPECT_EQ(QZExpressionLabel::convertColorToHEX(Color::blackColor()), "#000000");
  EXPECT_EQ(QZExpressionLabel::convertColorToHEX(Color::whiteColor()), "#ffffff");
  EXPECT_EQ(QZExpressionLabel::descriptionForTextAlignment(2), "right");
  EXPECT_EQ(QZExpressionLabel::descriptionForTextAlignment(1), "center");
  // A number that stands for no known alignment falls back to left.
  EXPECT_EQ(QZExpressionLabel::descriptionForTextAlignment(7), "left");
}

// What the reader makes of the document: the shown text and the links.
struct Read {
  std::string text;
  std::vector<std::string> links;
};

// Parses a document and keeps what a reader would see of it, so tests that use it do not depend on
// how the markup is written.
Read read(const std::string& html) {
  Read r;
  auto s = HtmlText::attributedStringFromHtml(html, kFont);
  r.text = s.string();
  s.enumerateAttributes([&](const TextAttributes& a, Range16) {
    // A highlight or a change of font can split one link into several runs. A run with the same
    // address as the last one noted is therefore taken as its continuation.
    if (a.link && (r.links.empty() || r.links.back() != *a.link)) r.links.push_back(*a.link);
  });
  return r;
}

// Text with markup characters never breaks out of the document: it shows as
// written and every link carries exactly its own text.
TEST(ExpressionLabelConversion, MarkupCharactersStayText) {
  struct Case {
    const char* text;
    uint8_t type;
    const char* shown;
    std::vector<std::string> links;
  };
  // A topic's address drops both '#' signs and a mention's the '@'. A mention also ends at the
  // quote: "@a" is linked to user:a, while the rest of the text is shown as typed. The bytes EF BF
  // BC are U+FFFC, the character that stands in the attributed text for a picture; next to it a
  // typed break tag stays text, whereas the real line feed is a line break.
  const Case cases[] = {
      {"Tom & \"Jerry\" 'x' <b>bold</b> &amp;", 0, "Tom & \"Jerry\" 'x' <b>bold</b> &amp;", {}},
      {"#a\"b<i>&c#", 0x10, "#a\"b<i>&c#", {"topic:a\"b<i>&c"}},
      {"go http://x.cn/?a=1&b=2+3", 0x04, "go http://x.cn/?a=1&b=2+3", {"url:http://x.cn/?a=1&b=2+3"}},
      {"@a\"b> c", 0x08, "@a\"b> c", {"user:a"}},
      {"x\n<br/>[呵呵]", 0x02, "x\n<br/>\xEF\xBF\xBC", {}},
  };
  for (const auto& c : cases) {
    Read r = read(convert(c.text, c.type));
    EXPECT_EQ(r.text, c.shown) << c.text;
    EXPECT_EQ(r.links, c.links) << c.text;
  }
}

TEST(ExpressionLabelConversion, HighlightsOnlyText) {
  // "style" and "a" occur in every tag the conversion writes.
  std::string html = convert("style http://a.cn a", 0x04, "a");
  // Unchanged text and link show that the highlight spans were added around shown letters and not
  // inside a tag or an address, though "a" also occurs in the link's address.
  Read r = read(html);
  EXPECT_EQ(r.text, "style http://a.cn a");
  EXPECT_EQ(r.links, std::vector<std::string>{"url:http://a.cn"});
  // Counting starts at the paragraph, past the head and its style sheet.
  std::string body = html.substr(html.find("<p "));
  size_t spans = 0;
  // at moves one past each find; without that step the search would return the same span for ever.
  for (size_t at = 0; (at = body.find("<span style=\"color:#2B0\">", at)) != std::string::npos; ++at) ++spans;
  EXPECT_EQ(spans, 2u);  // the "a" in the link's text and the last word
  EXPECT_EQ(convert("style", 0, "style").find("<span style=\"color:#2B0\">style</span>") != std::string::npos, true);
}

TEST(ExpressionLabelConversion, OverlappingEntitiesLinkOnce) {
  // The keywords lie inside the topic.
  Read r = read(convert("#明天开会# 明天", 0x90));
  EXPECT_EQ(r.text, "#明天开会# 明天");
  // 0x90 joins topics, 0x10, with keywords, 0x80. The 明天 inside the topic already belongs to a
  // link, so the keyword link comes from the second one.
  EXPECT_EQ(r.links, (std::vector<std::string>{"topic:明天开会", "keyword:明天"}));
  // A lone at sign is a mention of no one.
  EXPECT_EQ(read(convert("@ hi", 0x08)).links, std::vector<std::string>{"user:"});
  // A full-width at sign is not trimmed.
  EXPECT_EQ(read(convert("＠张三 hi", 0x08)).links, std::vector<std::string>{"user:＠张三"});
  // The chat bubble type includes e-mail addresses, so the text that stayed plain under 0x80 is
  // linked here.
  EXPECT_EQ(read(convert("mail a@b.cn", QZExpressionLabelTypeChatBubble)).links, std::vector<std::string>{"email:a@b.cn"});
}

// Writes each call as its kind and its argument in one string, so a single list comparison checks
// which methods ran, in what order and with what text.
class Recorder : public QZExpressionLabelDelegate {
 public:
  std::vector<std::string> calls;
  void expressionLabelDidClickUserWithName(QZExpressionLabel&, const std::string& s) override { calls.push_back("user " + s); }
  void expressionLabelDidClickTopicWithName(QZExpressionLabel&, const std::string& s) override { calls.push_back("topic " + s); }
  void expressionLabelDidClickUrl(QZExpressionLabel&, const std::string& s) override { calls.push_back("url " + s); }
  void expressionLabelDidClickPhoneNumber(QZExpressionLabel&, const std::string& s) override { calls.push_back("phone " + s); }
  void expressionLabelDidClickEmail(QZExpressionLabel&, const std::string& s) override { calls.push_back("email " + s); }
  void expressionLabelDidClickKeyword(QZExpressionLabel&, const std::string& s) override { calls.push_back("keyword " + s); }
};

class ExpressionLabelTest : public RichTextTest {};

TEST_F(ExpressionLabelTest, LinkTapsDispatchByPrefix) {
  std::vector<std::string> opened;
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed(
      {0, 0, 300, 100}, QZExpressionLabelTypeAll, [&](const std::string& u) { opened.push_back(u); });
  auto rec = std::make_shared<Recorder>();
  label->setDelegate(rec);
  const std::pair<const char*, const char*> cases[] = {
      {"user:张三", "user 张三"},         {"topic:a b", "topic a b"},
      {"url:http://x.cn/?q=a+b%20", "url http://x.cn/?q=a+b%20"},
      {"phone:13800000000", "phone 13800000000"}, {"email:a@b.cn", "email a@b.cn"},
      {"keyword:明天", "keyword 明天"},  {"user:", "user "},
  };
  for (const auto& [address, call] : cases) {
    auto b = LinkButton::initWithFrame({});
    b->setUrl(address);
    // Emptied for each address, so that a list of exactly one entry proves that one method was
    // called, and once.
    rec->calls.clear();
    label->linkButtonClicked(*b);
    EXPECT_EQ(rec->calls, std::vector<std::string>{call}) << address;
  }
  // One entry after seven clicks: the function hears of url links alone, and in addition to the
  // delegate, not in its place.
  EXPECT_EQ(opened, std::vector<std::string>{"http://x.cn/?q=a+b%20"});

  // Without a delegate the URL function still runs; other links do nothing.
  label->setDelegate({});
  auto b = LinkButton::initWithFrame({});
  b->setUrl("url:http://y.cn");
  label->linkButtonClicked(*b);
  // A prefix that is none of the label's own is ignored, which the count of two below confirms.
  b->setUrl("mailto:x");
  label->linkButtonClicked(*b);
  EXPECT_EQ(opened.back(), "http://y.cn");
  EXPECT_EQ(opened.size(), 2u);
}

// The whole way this time: the label finds the links in its text, makes buttons for them and
// reports real taps.
TEST_F(ExpressionLabelTest, TappingALinkReportsItsText) {
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({10, 100, 300, 100}, QZExpressionLabelTypeAll);
  label->setFont(kFont);
  auto rec = std::make_shared<Recorder>();
  label->setDelegate(rec);
  label->setText("http://a.cn/?x=1&y=2 @张三 #周报#");
  show(label);
  const auto& links = label->contentView()->linkViews();
  ASSERT_EQ(links.size(), 3u);
  for (const auto& v : links) {
    auto b = std::dynamic_pointer_cast<LinkButton>(v);
    ASSERT_TRUE(b);
    // A line at this font is under 20 points high and 周报 is a short word, so a hit area of 25 by
    // 25 has to reach beyond the text it belongs to.
    EXPECT_GE(b->hitRect().width(), 25);
    EXPECT_GE(b->hitRect().height(), 25);
  }
  // The buttons come in the order of the text. The delegate gets the URL whole, with its '&'
  // intact, and the other two without '@' and '#'.
  for (const auto& v : links) platform::testing::tap(v);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"url http://a.cn/?x=1&y=2", "user 张三", "topic 周报"}));
}

// Chat and status texts show as typed: blanks, tabs and line breaks.
TEST_F(ExpressionLabelTest, TextKeepsItsWhitespaceAsTyped) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // A carriage return with a line feed, a lone carriage return and a lone line feed each become
  // one line feed, so the four parts of the fourth case stay on four lines with no empty one
  // between them. Blanks are neither joined nor trimmed at the ends.
  const Case cases[] = {
      {"a  b", "a  b"},
      {"  lead and trail  ", "  lead and trail  "},
      {"tab\there", "tab\there"},
      {"one\r\ntwo\rthree\nfour", "one\ntwo\nthree\nfour"},
      {"\n\nafter two breaks", "\n\nafter two breaks"},
  };
  for (const auto& c : cases) {
    // Once with nothing to look for and once with every kind, since finding links must not cost
    // any whitespace either.
    for (uint8_t type : {uint8_t{0}, uint8_t{QZExpressionLabelTypeAll}}) {
      auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, 300, 100}, type);
      label->setText(c.typed);
      EXPECT_EQ(label->contentView()->attributedString().string(), c.shown) << c.typed;
    }
  }
  // Two blanks take more room than one.
  auto wide = QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      std::string("a    b"), {300, 100}, 0, 0, Color::blackColor(), kFont);
  auto narrow = QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      std::string("a b"), {300, 100}, 0, 0, Color::blackColor(), kFont);
  EXPECT_GT(wide.width, narrow.width);
}

// Setting the text a label already has does no new work unless a highlight is set, so a colour set
// in between does not show until the text is converted again.
TEST_F(ExpressionLabelTest, SameTextRedrawsOnlyWithAHighlight) {
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, 300, 100}, 0);
  label->setText("one");
  label->setTextColor(Color::whiteColor());
  label->setText("one");
  auto colour = label->contentView()->attributedString().attributesAtIndex(0).foregroundColor;
  // Still black: setTextColor does not redraw by itself, and the second setText finds the same
  // text.
  EXPECT_EQ(colour, Color::blackColor());
  label->setHighlightText("x");
  label->setText("one");
  // "x" does not occur in "one", so the white comes from the new conversion and not from a
  // highlight span.
  EXPECT_EQ(label->contentView()->attributedString().attributesAtIndex(0).foregroundColor, Color::whiteColor());
  EXPECT_EQ(label->contentView()->tag(), 110);
}

TEST_F(ExpressionLabelTest, Measuring) {
  // No string at all measures as zero in both directions, without even the height of an empty
  // line.
  Size none = QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      std::nullopt, {200, 1000}, 2, 0, Color::blackColor(), kFont);
  EXPECT_EQ(none, (Size{0, 0}));
  // Texts read for expressions are laid out in lines a tenth higher than
  // the font's.
  const double line = kFont.lineHeight() * QZExpressionLabel::kExpressionLineHeightMultiple;
  // With a limit of 3, the five lines are cut to exactly three line heights and more is set; the
  // two lines are measured whole.
  std::string five = "1\n2\n3\n4\n5", two = "1\n2";
  bool more = false;
  Size cut = QZStatusExpressionLabel::
      sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
          five, {200, 1000}, 2, 0, Color::blackColor(), kFont, 3, &more);
  EXPECT_TRUE(more);
  EXPECT_DOUBLE_EQ(cut.height, 3 * line);
  Size whole = QZStatusExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      two, {200, 1000}, 2, 0, Color::blackColor(), kFont);
  Size limited = QZStatusExpressionLabel::
      sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
          two, {200, 1000}, 2, 0, Color::blackColor(), kFont, 3, &more);
  // more still holds true from the cut text, so false here shows that the call writes it in both
  // cases and that callers need not reset it.
  EXPECT_FALSE(more);
  EXPECT_EQ(limited, whole);
  // A whole text comes out about two points lower than its number of lines times the line height,
  // unlike a cut one, which is exact. Do not derive one from the other.
  EXPECT_NEAR(whole.height, 2 * line - 2, 1);
  // A text of exactly as many lines as the limit is shown whole.
  const std::string six = "1\n2\n3\n4\n5\n6";
  Size sixLimited = QZStatusExpressionLabel::
      sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
          six, {200, 1000}, 2, 0, Color::blackColor(), kFont, 6, &more);
  EXPECT_FALSE(more);
  EXPECT_EQ(sixLimited, QZStatusExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
                            six, {200, 1000}, 2, 0, Color::blackColor(), kFont));
  // A picture line is no taller than a text line at the font's line height.
  Size pictures = QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      "[呵呵][呵呵]\n[呵呵]", {200, 1000}, 2, 0, Color::blackColor(), kFont);
  Size plain = QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      "ab\ncd", {200, 1000}, 2, 0, Color::blackColor(), kFont);
  EXPECT_EQ(pictures.height, plain.height);
  // The wider line decides: two square pictures side by side, each as wide as a line of the font
  // is high, so about 2 * 18 = 36.
  EXPECT_NEAR(pictures.width, 2 * kFont.lineHeight(), 1);

  // A status label measures as a status and cuts its text with the limit.
  auto status = QZStatusExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, 200, 300}, 2);
  status->setFont(kFont);
  status->setText(five);
  // sizeThatFits has to use the status class's own measuring, so the expected height comes from
  // that class's function with the same type, colour and font.
  EXPECT_EQ(status->sizeThatFits({200, 1000}).height,
            QZStatusExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
                five, {200, 1000}, 2, 0, Color::blackColor(), kFont)
                .height);
  // The limit is set after the text, so layout is run by hand, first for the label and then for
  // its content view, before asking whether anything was cut.
  status->setNumberOfLines(3);
  status->layoutIfNeeded();
  status->contentView()->layoutIfNeeded();
  EXPECT_TRUE(status->contentView()->isTruncated());
}

// The parsed forms kept for texts shown again are told apart by everything
// the conversion reads: each, made or kept, reads as its own document does.
// The colour a text is measured in leaves its size alone.
TEST_F(ExpressionLabelTest, KeptFormsFollowEveryInput) {
  // Contains something for each input to act on: a picture, a URL, and a word that occurs twice
  // for the highlight.
  const std::string text = "one [呵呵] two http://a.cn two";
  // Flattens an attributed string into its text followed by the place, colour, font size, link and
  // picture of each run. Two forms can then be compared as strings, and a failure prints where
  // they part.
  auto runsOf = [](const AttributedString& s) {
    std::string out = s.string();
    s.enumerateAttributes([&](const TextAttributes& a, Range16 r) {
      out += "|" + std::to_string(r.location) + "+" + std::to_string(r.length);
      if (a.foregroundColor) out += " " + QZExpressionLabel::convertColorToHEX(*a.foregroundColor);
      if (a.font) out += " " + std::to_string(a.font->pointSize());
      if (a.link) out += " " + *a.link;
      if (a.attachment) out += " picture";
    });
    return out;
  };
  const Color grey(62 / 255.0, 62 / 255.0, 62 / 255.0, 1);
  struct Case {
    uint8_t type;
    int alignment;
    Color colour;
    Font font;
    std::string highlight;
  };
  // The first row is the base and every other row changes one input of it, so two rows that give
  // the same form point to the input that was left out. The checks after the loop pick rows by
  // position; keep the order or change them as well.
  const Case cases[] = {
      {2, 0, Color::blackColor(), kFont, ""},   {2 | 4, 0, Color::blackColor(), kFont, ""},
      {2, 1, Color::blackColor(), kFont, ""},   {2, 0, grey, kFont, ""},
      {2, 0, Color(), kFont, ""},               {2, 0, Color::blackColor(), Font::systemFontOfSize(20), ""},
      {2, 0, Color::blackColor(), kFont, "two"}, {2, 0, Color::blackColor(), Font::boldSystemFontOfSize(15), ""},
  };
  std::vector<std::string> seen;
  for (int round = 0; round < 2; ++round)  // made, then kept
    for (const auto& c : cases) {
      const auto made = HtmlText::attributedStringFromHtml(
          QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFontHighlightText(
              text, c.type, c.alignment, c.colour, c.font, c.highlight),
          c.font);
      const auto kept =
          QZExpressionLabel::attributedStringForText(text, c.type, c.alignment, c.colour, c.font, c.highlight);
      // By the second round all the cases have been asked for once. If the cache's key missed an
      // input, a case would now get the form of another, while the one made afresh from the
      // document would still be right.
      EXPECT_EQ(runsOf(kept), runsOf(made)) << round;
      // Taken in the first round alone, so seen[i] belongs to cases[i].
      if (round == 0) seen.push_back(runsOf(kept));
    }
  // The cases differ where the parsed form shows it (alignment only in the
  // paragraph): no two colours, fonts, kinds or highlights share a form.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[0], seen[3]);
  EXPECT_NE(seen[0], seen[5]);
  EXPECT_NE(seen[0], seen[6]);

  // A width of 120 forces the text to wrap, so the size depends on where lines break, and a colour
  // that disturbed measuring would show in the height.
  const Size black = QZStatusExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      text, {120, 1000}, 2, 0, Color::blackColor(), kFont);
  EXPECT_GT(black.height, kFont.lineHeight());  // wraps
  for (const Color& colour : {Color(), grey, Color::whiteColor()})
    EXPECT_EQ(QZStatusExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
                  text, {120, 1000}, 2, 0, colour, kFont),
              black);
}

// A text's attributed form is made from its paragraph's elements without
// writing them out (or read from the paragraph alone where a parser would
// change the text): it is the one the whole document gives, run for run,
// whatever the text starts, ends or is made with.
TEST_F(ExpressionLabelTest, AParagraphReadsAsTheWholeDocument) {
  // The samples put pictures, links, line breaks and blanks at the start, at the end and next to
  // each other, since the boundaries of runs are where the two ways could differ. Others hold
  // typed references and control characters, which a parser might drop or replace.
  const char* const texts[] = {
      "",
      " ",
      "  leading and trailing blanks  ",
      "[呵呵]first a picture",
      "http://a.cn/x first a link, then @张三 and #话题#",
      "line one\nline two\r\nline three\rline four\n",
      "\n\nopening line feeds",
      "markup <b>&amp;</b> \"quoted\" 'single' < > &",
      "hearts \xE2\x9D\xA4 and [心] and [unknown] and [[赞]]",
      "tabs\tand\t\tmore  blanks",
      "all 13800138000 a@b.cn http://docs.example.com/w?tpl=2 [太阳][咖啡]",
      "#and\xE2\x9D\xA4[赞]# http://and.cn/\xE2\x9D\xA4 @and\r\n[and]",
      "controls \x01\x7f\f\v \xC2\x85 \xEF\xB7\x90 \xEF\xBF\xBE and &#60; &lt;",
  };
  // What the parser changes: a NUL, ill-formed UTF-8.
  const std::string unread[] = {std::string("a NUL \0 and", 11), "bad \xFF\xC0\x80 and \xED\xA0\x80 and"};
  // The length 11 is given because the string would otherwise end at its NUL. In the other text FF
  // can start no UTF-8 sequence, C0 80 is an overlong form of NUL, and ED A0 80 encodes a
  // surrogate, so none of the three is well-formed.
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  all.insert(all.end(), std::begin(unread), std::end(unread));
  // "and" occurs in the samples as a word of its own, inside a topic, a URL and a mention, and in
  // brackets, so highlighting it cuts their runs in many more places.
  for (const std::string& text : all)
    for (const std::string highlight : {"", "and"}) {
      SCOPED_TRACE("\"" + text + "\" highlighted \"" + highlight + "\"");
      const auto whole = HtmlText::attributedStringFromHtml(
          QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFontHighlightText(
              text, QZExpressionLabelTypeAll, 0, Color::blackColor(), kFont, highlight),
          kFont);
      const auto read = QZExpressionLabel::attributedStringForText(text, QZExpressionLabelTypeAll, 0,
                                                                   Color::blackColor(), kFont, highlight);
      // Asserted, since with different texts the ranges of the runs below could not be compared.
      ASSERT_EQ(read.string(), whole.string());
      // Runs are kept with their ranges, so a different split fails even where every character has
      // the same attributes.
      std::vector<std::pair<Range16, TextAttributes>> a, b;
      read.enumerateAttributes([&](const TextAttributes& t, Range16 r) { a.emplace_back(r, t); });
      whole.enumerateAttributes([&](const TextAttributes& t, Range16 r) { b.emplace_back(r, t); });
      // Equal counts are a precondition of the loop, which uses a's size to index b.
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].first, b[i].first) << i;
        EXPECT_TRUE(a[i].second == b[i].second) << i;
      }
    }
}

// For a person to look at: a chat message with pictures, a link, a mention
// and a topic.
TEST_F(ExpressionLabelTest, ChatTextSnapshot) {
  auto bubble = View::initWithFrame({0, 0, 320, 160});
  bubble->setBackgroundColor(Color::whiteColor());
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({10, 10, 300, 140}, QZExpressionLabelTypeAll);
  label->setFont(kFont);
  label->setText("@张三 明天的 #周报# 发你了[呵呵]，看这里 http://www.example.com/r?id=42 [赞][玫瑰] ❤ 有问题打 13800000000");
  // The height of 140 given at the start is replaced by the one measured for a width of 300, so
  // the picture shows whether measuring and drawing agree.
  label->setFrame({10, 10, 300, label->sizeThatFits({300, 1000}).height});
  bubble->addSubview(label);
  // The test itself checks no more than that the snapshot has a non-empty result; how it looks is
  // left to the viewer.
  EXPECT_FALSE(platform::testing::saveSnapshot(bubble, "chat_text").empty());
}

// A chat of long messages: each text of 100 KB holds megabytes parsed (a run
// per picture) and laid out, so the label's caches and the views' shared
// layouts keep to a byte bound, whatever their count bound would allow.
class ExpressionLabelCaches : public RichTextTest {};

// Shows enough long texts to overrun the byte limit, then looks at what the label's four caches
// and the shared layouts still hold.
TEST_F(ExpressionLabelCaches, LongTextsKeepEachCacheUnderItsBytes) {
  std::string base;
  while (base.size() < 100000) base += "好的[呵呵]\xF0\x9F\x98\x80 ok[赞] ";
  // One text of the same length is parsed and laid out first to learn what an entry costs. It ends
  // in "-" where the texts below end in a number, so none of them equals it. The height of 1e9
  // keeps the layout from being cut short.
  const AttributedString parsedForm =
      QZExpressionLabel::attributedStringForText(base + "-", QZExpressionLabelTypeAll, 0, Color::blackColor(), kFont);
  const size_t parsedBytes = parsedForm.approximateBytes();
  const size_t layoutBytes = TextLayout(parsedForm, {300, 1e9}).approximateBytes();
  const size_t limit = platform::processCacheByteLimit();
  // Enough texts that their parsed forms alone pass the bound.
  const size_t texts = limit / parsedBytes + 3;
  // Keeps the test's work bounded. With a limit of 16 MB and forms of 3 MB, for example, texts
  // would be 5 + 3 = 8; much smaller forms would call for far more rounds.
  ASSERT_LT(texts, 20u) << parsedBytes;
  auto label = QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed({0, 0, 300, 400}, QZExpressionLabelTypeAll);
  label->setFont(kFont);
  for (size_t i = 0; i < texts; ++i) {
    // The number makes every text a new one; a label given the text it already has would skip the
    // conversion and add nothing to the caches.
    label->setText(base + std::to_string(i));
    // Laid out at once, before the next text replaces this one, so that the layouts take part as
    // well.
    label->contentView()->layoutIfNeeded();
  }
  const auto held = QZExpressionLabelTesting::recentTextsHeld();
  const auto layouts = platform::ui::testing::richTextRecentLayoutsHeld();
  struct Bound {
    const char* cache;
    platform::testing::CacheHeld held;
    size_t entryBytes;  // what one of the texts takes in it, at least
  };
  // held comes in the order markup, converted, parsed, sizes. Sizes has no least entry size to
  // claim, so its 0 leaves just the check of its byte count.
  for (const Bound& b : {Bound{"markup", held[0], base.size()}, Bound{"converted", held[1], parsedBytes},
                         Bound{"parsed", held[2], parsedBytes}, Bound{"sizes", held[3], 0},
                         Bound{"layouts", layouts, parsedBytes + layoutBytes}}) {
    EXPECT_LE(b.held.bytes, limit) << b.cache;
    // The check above relies on the cache's own count of its bytes. This one works from the number
    // of entries and what one must take at least, so a cache that counts its entries too low fails
    // here.
    EXPECT_LE(b.held.count * b.entryBytes, limit) << b.cache << ": " << b.held.count << " entries";
  }
  // The latest text is still kept.
  EXPECT_GE(held[1].count, 1u);
  // A cache that kept nothing would meet every limit above, so at least one layout has to remain.
  EXPECT_GE(layouts.count, 1u);
}

}  // namespace
