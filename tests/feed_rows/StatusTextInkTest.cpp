// Where a row's texts are drawn: every text's ink stays inside its own
// frame and leaves clear rows above the piece below it (the vote entry, the
// forwarded box, the pictures, the footer's divider), whatever the row.
#include "FeedRowsFixture.h"

#include "feed/layout/QZLayouter.h"
#include "feed/layout/QZStatusLayouter.h"
#include "feed/layout/QZStatusView.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Layer.h"

#include <cmath>

namespace feed_rows {
namespace {

class StatusTextInkTest : public PlatformTest {};

// The rows of `picture` (in root coordinates, [top, bottom)) within the
// columns [left, right) that hold text ink: grey 62 or 109 letters over the
// card's grey 250.
int statusTextLastInkRow(const platform::ui::Image& picture, int left, int right, int top, int bottom) {
  for (int y = bottom - 1; y >= top; --y)
    for (int x = left; x < right; ++x) {
      uint8_t c[4];
      picture.rgbaAt(x, y, c);
      if (c[0] < 200) return y;
    }
  return -1;
}

TEST_F(StatusTextInkTest, EveryTextEndsClearOfWhatFollowsIt) {
  constexpr double kStatusTextInkWidth = 304;
  std::string eightLines;
  for (int i = 0; i < 8; ++i) eightLines += "第一行文字\n";
  auto make = [](const char* id, const std::string& text, void (*extra)(Value&)) {
    Value json = statusJson(id, text);
    if (extra) extra(json);
    return json;
  };
  struct Case {
    const char* kind;
    Value json;
  };
  const std::vector<Case> cases = {
      {"plain", make("a", "移动开发部的周会议程", nullptr)},
      {"descenders", make("b", "分享一个好用的工具 https://www.example.cn/tools（10）", nullptr)},
      {"expressions", make("c", "同意 @林晓明 的看法[呵呵] #年终总结# 详见 https://www.example.cn/report gyp", nullptr)},
      {"group", make("d", "移动开发部的周会议程 typography",
                     [](Value& j) {
                       j["group_id"] = "g07";
                       j["group_Name"] = "移动开发部";
                     })},
      {"vote", make("e", "年会地点定了吗？ joy, gyp",
                    [](Value& j) { j["msgExtra"] = {{"id", "x-e"}, {"type", "vote"}, {"refId", "vote-1"}}; })},
      {"forward", make("f", "转发一下 gyp",
                       [](Value& j) {
                         j["retweeted_status"] = statusJson("f0", "写得很好 https://www.example.cn/report typography");
                       })},
      {"pictures", make("g", "团建的九张照片 gyp", [](Value& j) { j["pictures"] = picturesJson(3); })},
      {"past six lines", make("h", eightLines, nullptr)},
  };
  for (const auto& c : cases) {
    auto status = parseStatus(c.json);
    auto root = QZStatusLayouter::statusLayouterConstrainedWidth(status, kStatusTextInkWidth);
    ASSERT_TRUE(root) << c.kind;
    auto card = root->view();
    card->setLayouter(root);
    const Rect cardFrame = card->frame();
    card->setFrame({0, 0, cardFrame.width(), cardFrame.height()});
    platform::ui::View::runLayoutPass();
    const int height = static_cast<int>(std::ceil(cardFrame.height()));
    platform::ui::ImageRenderer renderer({kStatusTextInkWidth, double(height)}, true, 1);
    card->layer()->renderInContext(renderer.context());
    auto picture = renderer.image();

    // Each text node and the piece after it, in the card's coordinates.
    int texts = 0;
    auto check = [&](const std::shared_ptr<QZLayouter>& parent, Rect offset) {
      const auto& children = parent->subLayouters();
      for (size_t i = 0; i < children.size(); ++i) {
        if (!std::dynamic_pointer_cast<QZCoreTextLayouter>(children[i])) continue;
        ++texts;
        const Rect text = children[i]->frame().offsetBy(offset.x(), offset.y());
        // A last child's next piece starts below its parent's bottom inset.
        const double nextTop = offset.y() + (i + 1 < children.size()
                                                 ? children[i + 1]->frame().y()
                                                 : parent->bounds().height() + parent->edgeInsets().bottom);
        const int last = statusTextLastInkRow(*picture, static_cast<int>(text.x()), static_cast<int>(text.maxX()),
                                              static_cast<int>(text.y()), static_cast<int>(std::ceil(nextTop)));
        EXPECT_GE(last, static_cast<int>(text.y())) << c.kind << ": the text shows";
        // Two clear rows between the letters' lowest ink and what follows.
        EXPECT_LE(last, static_cast<int>(std::floor(nextTop)) - 3)
            << c.kind << ": ink on row " << last << ", the next piece at " << nextTop;
      }
    };
    check(root, {});
    for (const auto& child : root->subLayouters())
      if (std::dynamic_pointer_cast<QZSubStatusLayouter>(child)) check(child, child->frame());
    EXPECT_GE(texts, 1) << c.kind;
  }
}

}  // namespace
}  // namespace feed_rows
