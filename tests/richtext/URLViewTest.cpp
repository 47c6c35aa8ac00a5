/*
 * Checks how link text is split into pieces, laid out as labels and turned into delegate calls.
 * splitStringByAll cuts the text, layoutURLViewWithElements builds subviews from the pieces, and
 * taps on those subviews come back through the delegate. The parts of one link share a single URL
 * string object, and that identity ties them together for colouring. Font size and width are set
 * before the layout, which depends on both.
 */
#include "dazarur_common/Classes/Views/DSURLView.h"
#include "dazarur_common/Classes/Views/QZUsersURLView.h"
#include "platform/ui/Interaction.h"
#include "RichTextTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// "text|style|url" per piece ("-" for no url), plain pieces as "text|P".
std::vector<std::string> describe(const DSURLView::Pieces& pieces) {
  std::vector<std::string> out;
  for (const auto& p : pieces) {
    // The break is tested first, so it prints as BR whatever its text and URL hold.
    if (p->style == DSStyleString::StyleLineBreak) out.push_back("BR");
    else if (!p->isUrl) out.push_back(p->string + "|P");
    else out.push_back(p->string + "|" + std::to_string(p->style) + "|" + (p->url ? *p->url : "-"));
  }
  return out;
}

class URLViewTest : public RichTextTest {
 protected:
  std::shared_ptr<DSURLView> view(float width = 300) {
    auto v = DSURLView::initWithFrame({});
    v->setFontSize(14);
    v->setFrameWidth(width);
    return v;
  }
};

TEST_F(URLViewTest, SplitsIntoPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  // The styles are 0 for a web link, 1 for a topic and 2 for a user. A user's URL loses the "@",
  // while a topic's keeps both "#" signs. A lone "@" is still a user piece, with an empty URL
  // rather than none. Two spaces before a newline become the break and vanish from the text.
  const Case cases[] = {
      {"see http://www2.example.com/x ok", {"see |P", "http://www2.example.com/x|0|http://www2.example.com/x", " ok|P"}},
      {"@张三:你好", {"@张三|2|张三", ":你好|P"}},
      {"@ x", {"@|2|", " x|P"}},
      {"a #b# c", {"a |P", "#b#|1|#b#", " c|P"}},
      {"one  \ntwo", {"one|P", "BR", "two|P"}},
      {"plain", {"plain|P"}},
      {"hi @李四", {"hi |P", "@李四|2|李四"}},
  };
  auto v = view();
  for (const auto& c : cases) EXPECT_EQ(describe(v->splitStringByAll(c.text)), c.pieces) << c.text;
}

TEST_F(URLViewTest, TextWithoutLinksIsOneWrappingLabel) {
  auto v = view(100);
  // 17 full-width characters at 14 points need about 238 points, so at a width of 100 the label
  // must wrap.
  std::string text = "一段没有任何链接的比较长的文字内容";
  v->setSourceText(text);
  v->layoutURLViewWithElements(v->splitStringByAll(text));
  ASSERT_EQ(v->subviews().size(), 1u);
  auto label = std::dynamic_pointer_cast<Label>(v->subviews()[0]);
  ASSERT_TRUE(label);
  // 0 means no limit on the number of lines.
  EXPECT_EQ(label->numberOfLines(), 0);
  EXPECT_GT(label->frame().height(), v->getHeightWithFontSize(14));
  EXPECT_EQ(v->frame().height(), label->frame().height());
  EXPECT_EQ(v->frame().width(), 100);
}

// Logs the kind of call with its text in one list, so a test compares kind, content and order at
// once.
class Taps : public DSURLViewDelegate {
 public:
  std::vector<std::string> calls;
  void urlWasClickedUrlString(DSURLView&, const std::string& u) override { calls.push_back("url " + u); }
  void userWasClickedUrlString(DSURLView&, const std::string& u) override { calls.push_back("user " + u); }
  void topicWasClickedUrlString(DSURLView&, const std::string& u) override { calls.push_back("topic " + u); }
  void viewTouchesEnded(DSURLView&) override { calls.push_back("view"); }
};

TEST_F(URLViewTest, ALinkCutAcrossLinesActsAsOne) {
  auto v = view(200);
  auto taps = std::make_shared<Taps>();
  v->setDelegate(taps);
  std::string text = "前面的文字 http://www.example.com/a/very/long/path 后面";
  v->setSourceText(text);
  v->layoutURLViewWithElements(v->splitStringByAll(text));
  // The subviews also hold plain labels for the text around the link; the cast keeps just the
  // link's parts, in subview order.
  std::vector<std::shared_ptr<DSURLLabel>> parts;
  for (const auto& s : v->subviews())
    if (auto l = std::dynamic_pointer_cast<DSURLLabel>(s)) parts.push_back(l);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->urlString(), parts[1]->urlString());  // the same object
  EXPECT_EQ(parts[0]->urlLabel()->numberOfLines(), 1);
  // The first part runs up to the right edge at 200, and the second goes on at x 0 of a lower
  // line.
  EXPECT_DOUBLE_EQ(parts[0]->frame().maxX(), 200);
  EXPECT_EQ(parts[1]->frame().x(), 0);
  EXPECT_GT(parts[1]->frame().y(), parts[0]->frame().y());
  // Joined, the parts give the whole address: the cut neither drops nor adds a character.
  EXPECT_EQ(parts[0]->urlLabel()->text() + parts[1]->urlLabel()->text(), "http://www.example.com/a/very/long/path");

  // Colouring through one part colours both, and not another link of equal text.
  v->setUrlLabelTextColorWithUrlStringColor(parts[1]->urlString(), Color::redColor());
  EXPECT_EQ(parts[0]->urlLabel()->textColor(), Color::redColor());
  EXPECT_EQ(parts[1]->urlLabel()->textColor(), Color::redColor());
  // A copy with equal characters is another object, so it matches no part and the red stays.
  v->setUrlLabelTextColorWithUrlStringColor(std::make_shared<const std::string>(*parts[0]->urlString()),
                                            Color::greenColor());
  EXPECT_EQ(parts[0]->urlLabel()->textColor(), Color::redColor());

  show(v);
  platform::testing::tap(parts[1]);
  platform::testing::tap(parts[0]);
  // Either part reports the whole address, not just the piece of text it shows.
  EXPECT_EQ(taps->calls, (std::vector<std::string>{"url http://www.example.com/a/very/long/path",
                                                   "url http://www.example.com/a/very/long/path"}));
  // After the taps the part is back in the link colour; the red set above is gone.
  EXPECT_EQ(parts[0]->urlLabel()->textColor(), DSURLLabel::linkColor());
  EXPECT_EQ(v->frame().height(), v->subviews().back()->frame().maxY());
}

TEST_F(URLViewTest, UsersViewPutsTheNameFirst) {
  auto taps = std::make_shared<Taps>();
  auto v = QZUsersURLView::initWithFontSizeWidthDelegate(14, 300, taps);
  v->layoutUsersUrlViewWithUserNameUserId("投票", std::string("张三"), "u1");
  auto views = v->subviews();
  ASSERT_EQ(views.size(), 2u);
  auto name = std::dynamic_pointer_cast<DSURLLabel>(views[0]);
  auto rest = std::dynamic_pointer_cast<Label>(views[1]);
  ASSERT_TRUE(name && rest);
  EXPECT_EQ(name->urlLabel()->text(), "张三");
  // The view itself puts the colon between the name and the text.
  EXPECT_EQ(rest->text(), ":投票");
  EXPECT_DOUBLE_EQ(rest->frame().x(), name->frame().maxX());
  EXPECT_EQ(rest->frame().y(), name->frame().y());
  show(v);
  platform::testing::tap(name);
  platform::testing::tap(rest);
  // The user call carries the shown name, not the id "u1". A tap on the plain text reaches the
  // delegate as a tap on the view.
  EXPECT_EQ(taps->calls, (std::vector<std::string>{"user 张三", "view"}));
}

TEST_F(URLViewTest, LineBreaksStartNewLines) {
  auto v = view(300);
  std::string text = "@甲 说  \n第二行";
  v->setSourceText(text);
  v->layoutURLViewWithElements(v->splitStringByAll(text));
  auto views = v->subviews();
  // The break has a subview of its own, which makes the second line index 3.
  ASSERT_EQ(views.size(), 4u);  // the user, " 说", the break, the second line
  double line = v->getHeightWithFontSize(14);
  EXPECT_EQ(views[3]->frame().x(), 0);
  // One line height below the top, with half a point left for rounding.
  EXPECT_NEAR(views[3]->frame().y(), line, 0.5);
  EXPECT_EQ(std::dynamic_pointer_cast<Label>(views[3])->text(), "第二行");
}

}  // namespace
