#include "platform/ui/Label.h"
#include "platform/ui/Snapshot.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Dark pixels of a snapshot: the text's ink on a white label.
int inkPixels(const std::shared_ptr<Label>& label) {
  auto image = snapshotView(label, 1, true);
  int ink = 0;
  for (int y = 0; y < image->pixelHeight(); ++y)
    for (int x = 0; x < image->pixelWidth(); ++x) {
      uint8_t rgba[4];
      image->rgbaAt(x, y, rgba);
      if (rgba[0] < 128) ++ink;
    }
  return ink;
}

class LabelShortFrameTest : public PlatformTest {};

TEST_F(LabelShortFrameTest, ALabelShorterThanItsLineStillDrawsTheLine) {
  // A 16-point bold line needs about 19 points; every height shows it.
  for (double height : {30.0, 16.0, 8.0}) {
    auto label = Label::initWithFrame({0, 0, 200, height});
    label->setBackgroundColor(Color::whiteColor());
    label->setFont(Font::fontWithNameSize("Helvetica-Bold", 16));
    label->setText("Name 张三");
    EXPECT_GT(inkPixels(label), 20) << height;
  }
  // An empty label draws nothing, whatever its size.
  auto empty = Label::initWithFrame({0, 0, 200, 16});
  empty->setBackgroundColor(Color::whiteColor());
  EXPECT_EQ(inkPixels(empty), 0);
}

}  // namespace
