// A smaller inset brings content that sat above or left of it back to its
// edge; a larger one, or a moving finger, leaves the offset alone.
#include "platform/ui/ScrollView.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

class ScrollViewInsetTest : public PlatformTest {};

TEST_F(ScrollViewInsetTest, ASmallerInsetBringsTheContentBack) {
  struct Case {
    Point offset;
    EdgeInsets inset;
    Point expected;
  };
  const std::vector<Case> cases = {
      {{0, -65}, {0, 0, 0, 0}, {0, 0}},       // a refresh's room taken back
      {{0, -65}, {20, 0, 0, 0}, {0, -20}},    // down to the smaller inset
      {{0, -10}, {65, 0, 0, 0}, {0, -10}},    // a larger inset moves nothing
      {{0, 300}, {0, 0, 0, 0}, {0, 300}},     // scrolled into the content
      {{-30, 0}, {0, 10, 0, 0}, {-10, 0}},    // the left side alike
  };
  for (const auto& c : cases) {
    auto scroll = ScrollView::initWithFrame({0, 0, 320, 400});
    scroll->setContentSize({320, 2000});
    scroll->setContentInset({65, 30, 0, 0});
    scroll->setContentOffset(c.offset);
    scroll->setContentInset(c.inset);
    EXPECT_EQ(scroll->contentOffset().x, c.expected.x) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(scroll->contentOffset().y, c.expected.y) << c.offset.x << "," << c.offset.y;
  }
}

}  // namespace
