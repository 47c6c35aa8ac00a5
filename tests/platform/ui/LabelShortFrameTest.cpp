#include "platform/ui/Label.h"
#include "platform/ui/Snapshot.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>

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

// A label fed a megabyte of outside text (a page's title, a server's name)
// measures and draws it in a short turn of the main thread: what it hands to
// the text layout is a few lines' worth, whatever the text's length (the
// time itself is the benchmarks' to tell).
TEST_F(LabelShortFrameTest, AMegabyteInAFewLinesIsMeasuredAndDrawnInOneShortTurn) {
  std::string huge;
  for (int i = 0; huge.size() < (1u << 20); ++i) huge += i % 7 ? "标题W" : " ";
  struct Case {
    const char* what;
    int lines;
    bool attributed;
    bool adjusts;
  } const cases[] = {
      {"one line", 1, false, false},
      {"one line, shrinking", 1, false, true},
      {"attributed", 1, true, false},
      {"three lines", 3, false, false},
  };
  for (const auto& c : cases) {
    auto label = Label::initWithFrame({0, 0, 300, 60});
    label->setBackgroundColor(Color::whiteColor());
    label->setNumberOfLines(c.lines);
    label->setAdjustsFontSizeToFitWidth(c.adjusts);
    label->setMinimumScaleFactor(0.5);
    if (c.attributed) {
      TextAttributes bold;
      bold.font = Font::boldSystemFontOfSize(15);
      label->setAttributedText(AttributedString(huge, bold));
    } else {
      label->setText(huge);
    }
    const uint64_t before = TextLayout::bytesLaidOut();
    const Size fits = label->sizeThatFits({300, 0});
    const int ink = inkPixels(label);
    // Every layout it made, shrinking tries included, stays far below the
    // megabyte: 256 units a line at most, a few layouts.
    EXPECT_LT(TextLayout::bytesLaidOut() - before, 64u << 10) << c.what;
    EXPECT_GT(fits.width, 0) << c.what;
    // The label keeps the whole text; only what it lays out is cut.
    EXPECT_EQ(label->text().size(), huge.size()) << c.what;
    EXPECT_GT(ink, 50) << c.what;
  }
}

}  // namespace
