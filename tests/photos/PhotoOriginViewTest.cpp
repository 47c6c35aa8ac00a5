// The full-size picture view: its zoom limits and first scale for pictures
// smaller and larger than the view, none and one without area, double taps
// swapping fit and largest zoom, the tap counts told, the progress text.
#include "media/QZPhotoOriginView.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

namespace {

// Keeps the counts in the order they arrive, so a test can compare the whole sequence and notice a
// tap told twice or out of turn.
class OriginTaps : public QZPhotoOriginViewDelegate {
 public:
  std::vector<unsigned> counts;
  void photoOriginViewDidTapWithCount(QZPhotoOriginView&, unsigned count) override { counts.push_back(count); }
};

// Widening w before the multiplication makes the pixel count a size_t product, not an int one. The
// single opaque colour is enough because the tests look at sizes and not at content.
std::shared_ptr<platform::ui::Image> plainPicture(int w, int h) {
  return platform::ui::Image::imageWithPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFF336699u));
}

class PhotoOriginViewTest : public platform::testing::PlatformTest {
 protected:
  void TearDown() override {
    // The window is null in tests that never call shown(), hence the check. Hiding comes before
    // the base class tears down what the window runs on.
    if (window) window->setHidden(true);
    PlatformTest::TearDown();
  }
  // Window and view share the same origin and size, so a tap point such as {100, 200} means the
  // same place in both.
  std::shared_ptr<QZPhotoOriginView> shown() {
    window = platform::ui::Window::initWithFrame({0, 0, 320, 480});
    auto v = QZPhotoOriginView::initWithFrame({0, 0, 320, 480});
    window->addSubview(v);
    window->makeKeyAndVisible();
    return v;
  }
  std::shared_ptr<platform::ui::Window> window;
};

TEST_F(PhotoOriginViewTest, LimitsAndFirstScaleFollowThePictureSize) {
  struct Case {
    int w, h;
    bool fit, doubleTap;
    double minimum, maximum, zoom;
  } cases[] = {
      {200, 150, true, false, 1.6, 1.0, 1.0},      // smaller both ways: centred, no double taps
      {2000, 1500, false, true, 0.16, 6.25, 6.25},  // larger: first at the largest zoom
      {320, 960, false, true, 0.5, 2.0, 2.0},
      {0, 0, true, true, 0.25, 1.0, 1.0},  // none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // A new view for each case keeps the limits of one picture from leaking into the next.
    auto v = QZPhotoOriginView::initWithFrame({0, 0, 320, 480});
    v->updateIamgeView(c.w ? plainPicture(c.w, c.h) : nullptr);
    EXPECT_EQ(v->isFit(), c.fit);
    EXPECT_EQ(v->doubleTapEnabled(), c.doubleTap);
    EXPECT_NEAR(v->scrollView()->minimumZoomScale(), c.minimum, 1e-9);
    EXPECT_NEAR(v->scrollView()->maximumZoomScale(), c.maximum, 1e-9);
    EXPECT_NEAR(v->scrollView()->zoomScale(), c.zoom, 1e-9);
    // The 0x0 row stands for a null picture; its height would make this a division by zero.
    if (c.w) {
      EXPECT_NEAR(v->fitScale(), 480.0 / c.h, 1e-9);
    }
    // The row without a picture also reports fit, so the width is tested too before a centre is
    // expected. The centre is half of 320x480.
    if (c.fit && c.w) {
      EXPECT_DOUBLE_EQ(v->imageView()->center().x, 160);
      EXPECT_DOUBLE_EQ(v->imageView()->center().y, 240);
    }
  }
}

TEST_F(PhotoOriginViewTest, APictureWithoutAreaCountsAsNone) {
  auto v = QZPhotoOriginView::initWithFrame({0, 0, 320, 480});
  v->loadImageWithURL("http://127.0.0.1:9/none.jpg");
  // Stops here if the load put up no progress box, since the later check that it stays would mean
  // nothing.
  ASSERT_TRUE(v->progressIndicator());
  // A default-made image is a real object without pixels, so a mere null check in the view would
  // let it through.
  v->updateIamgeView(std::make_shared<platform::ui::Image>());
  EXPECT_FALSE(v->imageView()->image());
  EXPECT_TRUE(v->progressIndicator()) << "still waiting for a real picture";
  // The same three values as the row without a picture in the table above.
  EXPECT_DOUBLE_EQ(v->scrollView()->minimumZoomScale(), 0.25);
  EXPECT_DOUBLE_EQ(v->scrollView()->maximumZoomScale(), 1.0);
  EXPECT_DOUBLE_EQ(v->scrollView()->zoomScale(), 1.0);
  // A real picture afterwards replaces the box.
  v->updateIamgeView(plainPicture(2000, 1500));
  EXPECT_FALSE(v->progressIndicator());
}

TEST_F(PhotoOriginViewTest, DoubleTapsSwapFitAndLargestZoomAndEveryTapIsTold) {
  auto v = shown();
  auto taps = std::make_shared<OriginTaps>();
  v->setDelegate(taps);
  v->updateIamgeView(plainPicture(2000, 1500));
  // The swap starts from the largest zoom, so the first double tap has to go down to fit and the
  // second back up.
  ASSERT_NEAR(v->scrollView()->zoomScale(), 6.25, 1e-9);
  platform::testing::tap({100, 200}, 2);
  platform::testing::runFor(0.5);
  // Fit here is the height ratio 480/1500 = 0.32, not the minimum zoom of 0.16.
  EXPECT_NEAR(v->scrollView()->zoomScale(), 0.32, 1e-9);
  platform::testing::tap({100, 200}, 2);
  platform::testing::runFor(0.5);
  EXPECT_NEAR(v->scrollView()->zoomScale(), 6.25, 1e-9);
  // One entry for each double tap: its first touch must not be told as a single tap as well.
  EXPECT_EQ(taps->counts, (std::vector<unsigned>{2, 2}));
  // A single tap arrives once the double-tap recogniser has given up.
  platform::testing::tap({100, 200});
  EXPECT_EQ(taps->counts.size(), 2u);
  platform::testing::runFor(0.6);
  EXPECT_EQ(taps->counts, (std::vector<unsigned>{2, 2, 1}));

  // A small picture: double taps leave the zoom alone but are still told.
  v->updateIamgeView(plainPicture(200, 150));
  platform::testing::tap({160, 240}, 2);
  platform::testing::runFor(0.5);
  EXPECT_NEAR(v->scrollView()->zoomScale(), 1.0, 1e-9);
  EXPECT_EQ(taps->counts.back(), 2u);
}

TEST_F(PhotoOriginViewTest, ProgressTextTurnsToFinishingJustBeforeTheEnd) {
  // Expected text goes through the same string lookup, so the test does not depend on the language
  // in use.
  auto text = [](const char* key) { return platform::Bundle::mainBundle()->localizedString(key); };
  // The fraction makes the switch: 0.9995 gives the finishing text although the percentage string
  // still says 99%.
  EXPECT_EQ(QZPhotoOriginView::progressText(0.9995f, "99%", "1.0MB"), text("OPTIMIZING..."));
  std::string half = QZPhotoOriginView::progressText(0.5f, "50%", "512KB");
  EXPECT_NE(half, text("OPTIMIZING..."));
  // Looks for the two pieces and leaves the wording around them free to change with the
  // translation.
  EXPECT_NE(half.find("50%"), std::string::npos);
  EXPECT_NE(half.find("512KB"), std::string::npos);
}

}  // namespace
