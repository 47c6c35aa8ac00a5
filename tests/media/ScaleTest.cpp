/*
 * Checks how a picture is fitted into the box of its scale option: first the boxes alone, then the
 * option that leaves a picture untouched, then shrinking, then pictures that cannot be shrunk. The
 * box depends on the main screen's scale, which is shared state, so the tests of exact sizes set
 * it before asking. The helper turns the raw task's callback into a plain return value by driving
 * the run loop.
 */
#include "MediaTest.h"
#include "media/PixvaneRawTask.h"
#include "media/PixvaneScale.h"

#include <cfloat>

using platform::ui::Screen;
using platform::ui::Size;

namespace {

class ScaleTest : public MediaTest {
 protected:
  // Runs the raw task and waits for its answer on the main thread.
  std::shared_ptr<platform::ui::Image> shrink(const std::shared_ptr<platform::ui::Image>& image,
                                              ImageScaleOption option, bool* onMain = nullptr) {
    // A separate flag is needed because null is a valid answer, as for a null picture.
    bool done = false;
    std::shared_ptr<platform::ui::Image> result;
    PixvaneRawTask::shareRawTask()->rawImageScaleDone(image, option, [&](std::shared_ptr<platform::ui::Image> r) {
      result = r;
      done = true;
      if (onMain) *onMain = platform::isMainThread();
    });
    EXPECT_TRUE(platform::testing::runUntil([&] { return done; }));
    return result;
  }
};

TEST_F(ScaleTest, BoxesFollowTheScreen) {
  struct Case {
    double scale;
    ImageScaleOption option;
    Size box;
  };
  // Options 1 to 4 double their box on a high resolution screen, for example 34 to 68. Scale 3
  // gives option 3 the same 480 by 360 as scale 2 would, not a tripled box. Option 0 and unknown
  // options have no limit.
  const Case cases[] = {
      {2, 1, {68, 68}},   {1, 1, {34, 34}},     {2, 2, {200, 200}}, {1, 2, {100, 100}},   {3, 3, {480, 360}},
      {1, 3, {240, 180}}, {2, 4, {640, 1136}},  {1, 4, {320, 568}}, {2, 0, {FLT_MAX, FLT_MAX}},
      {2, 5, {FLT_MAX, FLT_MAX}}, {1, 99, {FLT_MAX, FLT_MAX}},
  };
  for (const auto& c : cases) {
    Screen::mainScreen().setScale(c.scale);
    Size box = PixvaneScale::sizeForScaleOption(c.option);
    EXPECT_EQ(box.width, c.box.width) << "scale " << c.scale << " option " << c.option;
    EXPECT_EQ(box.height, c.box.height) << "scale " << c.scale << " option " << c.option;
  }
  // The cut-off lies between 1.99 and 1.995, so a scale a little under 2 still counts as high
  // resolution.
  Screen::mainScreen().setScale(1.995);
  EXPECT_TRUE(PixvaneScale::isHighResolutionDevice());
  Screen::mainScreen().setScale(1.99);
  EXPECT_FALSE(PixvaneScale::isHighResolutionDevice());
}

TEST_F(ScaleTest, FullSizeAnswersTheSamePictureAtOnce) {
  auto image = picture(10, 10);
  bool called = false;
  PixvaneRawTask::shareRawTask()->rawImageScaleDone(image, 0, [&](std::shared_ptr<platform::ui::Image> r) {
    called = true;
    EXPECT_EQ(r, image);
  });
  EXPECT_TRUE(called);  // synchronously, before the call returned
  PixvaneRawTask::shareRawTask()->rawImageScaleDone(image, 0, nullptr);  // nothing at all
}

TEST_F(ScaleTest, PicturesShrinkIntoTheirBox) {
  struct Case {
    double scale;
    int w, h;
    ImageScaleOption option;
    int rw, rh;
    bool same;
  };
  // A picture within both sides of the box comes back as the same object, even at exactly 200 by
  // 200. Otherwise its longer side becomes the longer side of the box, whichever way it lies: 600
  // by 900 with option 3 is scaled by 480 / 900 to 320 by 480. 400 by 390 is over the 360 side, so
  // it is scaled by 480 / 400 to 480 by 468.
  const Case cases[] = {
      {2, 1000, 500, 2, 200, 100, false}, {2, 600, 900, 3, 320, 480, false}, {2, 1000, 1000, 3, 480, 480, false},
      {2, 150, 100, 2, 150, 100, true},   {2, 400, 390, 3, 480, 468, false}, {1, 100, 50, 1, 34, 17, false},
      {2, 100, 50, 1, 68, 34, false},     {2, 3000, 2000, 4, 1136, 757, false}, {2, 200, 200, 2, 200, 200, true},
      {2, 640, 480, 9, 640, 480, true},
  };
  for (const auto& c : cases) {
    Screen::mainScreen().setScale(c.scale);
    auto image = picture(c.w, c.h);
    bool onMain = false;
    auto result = shrink(image, c.option, &onMain);
    ASSERT_TRUE(result) << c.w << "x" << c.h;
    EXPECT_TRUE(onMain);
    EXPECT_EQ(result->pixelWidth(), c.rw) << c.w << "x" << c.h << " option " << c.option;
    EXPECT_EQ(result->pixelHeight(), c.rh) << c.w << "x" << c.h << " option " << c.option;
    // The result has scale 1 on every screen, because the box is already in pixels.
    EXPECT_EQ(result->scale(), 1);
    EXPECT_EQ(result == image, c.same) << c.w << "x" << c.h;
  }
}

TEST_F(ScaleTest, EmptyAndNullPicturesNeverDivideByZero) {
  EXPECT_EQ(shrink(nullptr, 2), nullptr);
  // No pixels, or one side that shrinks to nothing: the picture comes back as it is.
  auto empty = std::make_shared<platform::ui::Image>();
  EXPECT_EQ(shrink(empty, 2), empty);
  // With a box side of 200 the height would be 1 * 200 / 5000 = 0.04, which leaves no whole pixel.
  auto line = picture(5000, 1);
  EXPECT_EQ(shrink(line, 2), line);
  auto column = picture(0 + 1, 4000);
  EXPECT_EQ(shrink(column, 3), column);
}

}  // namespace
