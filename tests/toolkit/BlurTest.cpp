/*
 * Checks the blur at three levels: the pixel routine against a slow reference, the picture call
 * that answers later on the main thread, and the views that get a blurred backing and border
 * lines. Work started by the last two finishes only while the main queue runs, so the tests first
 * check that nothing has happened yet and then wait with runUntil. The fixture drains the queue at
 * the end, since a late answer could otherwise reach a test that is over. Borders are recognised
 * by their tags, in the order of the subviews.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/View/QZGaussianBlur.h"
#include "dazarur_common/Classes/View/UIImage+QZExtension.h"
#include "dazarur_common/Classes/View/UIView+Blur.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

using namespace platform::ui;
namespace blur = UIView_Blur;

namespace {

// Blocks of colour on white, with a sharp diagonal.
std::shared_ptr<Image> blocks(int w, int h, double scale = 1) {
  // w and h are pixels, and dividing by the scale gives the renderer its points: blocks(64, 40, 2)
  // is 32 by 20 points but still 64 by 40 pixels. The same picture can thus be had at another
  // scale.
  ImageRenderer r({w / scale, h / scale}, true, scale);
  auto& g = r.context();
  g.setFillColor(Color::whiteColor());
  g.fillRect({0, 0, w / scale, h / scale});
  g.setFillColor(Color(0.9, 0.2, 0.1, 1));
  g.fillRect({w * 0.1 / scale, h * 0.1 / scale, w * 0.4 / scale, h * 0.3 / scale});
  g.setFillColor(Color(0.1, 0.3, 0.9, 1));
  g.fillRect({w * 0.5 / scale, h * 0.5 / scale, w * 0.45 / scale, h * 0.4 / scale});
  return r.image();
}

// Takes byte c, from 0 to 3, counted from the lowest bits: for 0xAABBCCDD and c = 1 that is 0xCC.
// Which colour it is does not matter here, as the comparisons go through all four.
int channel(uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

// A direct two-dimensional Gaussian with clamped edges, to check against.
std::vector<double> reference(const std::vector<uint32_t>& px, int w, int h, double sigma, int c) {
  // Three sigmas to either side hold nearly the whole curve: sigma 1.5 gives ceil(4.5) = 5 and so
  // 11 weights. The division by the total makes them add up to 1, without which an even area would
  // come out darker.
  int r = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> k(2 * r + 1);
  double total = 0;
  for (int i = -r; i <= r; ++i) total += k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
  for (auto& v : k) v /= total;
  std::vector<double> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Clamping the position repeats the edge pixel outwards, so nothing transparent is mixed in.
      // The full square is summed for each pixel, 73 by 73 samples at sigma 12, which is why the
      // pictures compared are small.
      double s = 0;
      for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
          s += k[i + r] * k[j + r] *
               channel(px[std::clamp(y + j, 0, h - 1) * w + std::clamp(x + i, 0, w - 1)], c);
      out[y * w + x] = s;
    }
  return out;
}

int maxDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& source, int w, int h,
                  double sigma) {
  // The largest difference over all pixels and channels, in steps of 0 to 255 and rounded: 0.4
  // counts as 0 and 1.4 as 1. Both pictures must have the same size, since got sets the length of
  // the loop.
  int worst = 0;
  for (int c = 0; c < 4; ++c) {
    auto want = reference(source, w, h, sigma, c);
    for (size_t i = 0; i < got.size(); ++i)
      worst = std::max(worst, static_cast<int>(std::lround(std::fabs(channel(got[i], c) - want[i]))));
  }
  return worst;
}

class BlurTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // Line pictures for the borders that are drawn from an image.
    writePicture("horizental_line_v3", 4, 1, Color::lightGrayColor());
    writePicture("vertical_line_v3", 1, 4, Color::lightGrayColor());
  }
  void TearDown() override {
    // Blur answers arrive through the main queue and may refer to a test's own objects, so the
    // queue is emptied before the toolkit is taken down.
    platform::testing::drainMainQueue();
    ToolkitTest::TearDown();
  }
  // Collects the border tags of the direct subviews in their order. A border's tag is 10100 plus
  // the bit of its side, so the limits leave other subviews out.
  static std::vector<int> borderTags(const std::shared_ptr<View>& v) {
    std::vector<int> tags;
    for (auto& s : v->subviews())
      if (s->tag() > 10100 && s->tag() <= 10116) tags.push_back(s->tag());
    return tags;
  }
};

}  // namespace

TEST_F(BlurTest, OurBlurIsTheGaussianWithClampedEdges) {
  auto source = blocks(48, 36);
  const auto& px = source->pixels();
  // A radius of zero or less hands the pixels back unchanged.
  EXPECT_EQ(QZGaussianBlur::blurPixels(px, 48, 36, 0), px);
  EXPECT_EQ(QZGaussianBlur::blurPixels(px, 48, 36, -3), px);
  // Exact kernels for small radii, three boxes for large ones.
  EXPECT_LE(maxDifference(QZGaussianBlur::blurPixels(px, 48, 36, 1.5), px, 48, 36, 1.5), 1);
  EXPECT_LE(maxDifference(QZGaussianBlur::blurPixels(px, 48, 36, 6), px, 48, 36, 6), 1);
  // Also where the blur reaches far past the edges.
  EXPECT_LE(maxDifference(QZGaussianBlur::blurPixels(px, 48, 36, 12), px, 48, 36, 12), 4);
  // At sigma 12 the reach of 36 pixels touches an edge from anywhere in the small picture. Here
  // the reach is 27 in 120 by 90, so the three boxes are also tried on pixels that no edge
  // affects.
  auto large = blocks(120, 90);
  EXPECT_LE(maxDifference(QZGaussianBlur::blurPixels(large->pixels(), 120, 90, 9), large->pixels(), 120, 90, 9), 4);
}

TEST_F(BlurTest, AnEvenPictureStaysEvenToItsEdges) {
  auto grey = Image::imageWithColorSize(Color(0.4, 0.6, 0.8, 1), {30, 20}, 1);
  // A radius of 80 reaches far beyond a picture of 30 by 20, so nearly all the weight falls on
  // repeated edge pixels. Any blend with transparent surroundings would show up as a changed
  // channel.
  for (double radius : {2.0, 10.0, 80.0}) {
    auto out = QZGaussianBlur::blurPixels(grey->pixels(), 30, 20, radius);
    ASSERT_EQ(out.size(), grey->pixels().size());
    for (size_t i = 0; i < out.size(); ++i) {
      // ASSERT ends the test at the first bad channel instead of printing up to 2400 failures.
      for (int c = 0; c < 4; ++c) ASSERT_NEAR(channel(out[i], c), channel(grey->pixels()[i], c), 1) << radius;
    }
  }
}

TEST_F(BlurTest, ABlurKeepsTheExtentAndAnswersOnMainAtScaleOne) {
  auto source = blocks(64, 40, 2);
  std::shared_ptr<Image> result;
  bool called = false, onMain = false;
  std::optional<platform::Error> error;
  // Radius 0 leaves the pixels alone, so whatever else changes comes from the call itself: the
  // pixel size stays 64 by 40 while the scale goes from 2 to 1.
  UIImage_QZExtension::setImageToBlurBlurRadiusCompletionBlock(
      source, 0, [&](std::shared_ptr<Image> image, std::optional<platform::Error> e) {
        called = true;
        onMain = platform::isMainThread();
        result = std::move(image);
        error = std::move(e);
      });
  // This cannot race with the background work: the answer needs the main thread, which is busy
  // here until runUntil lets the queue run.
  EXPECT_FALSE(called);  // rendered in the background
  ASSERT_TRUE(platform::testing::runUntil([&] { return called; }));
  EXPECT_TRUE(onMain);
  EXPECT_FALSE(error);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->pixelWidth(), 64);
  EXPECT_EQ(result->pixelHeight(), 40);
  EXPECT_DOUBLE_EQ(result->scale(), 1);
  EXPECT_EQ(result->pixels(), source->pixels());
}

TEST_F(BlurTest, ABlurAskedOffMainStillAnswersOnMain) {
  auto source = blocks(40, 40);
  std::atomic<bool> called = false, onMain = false;
  std::shared_ptr<Image> result;
  std::thread asker([&] {
    UIImage_QZExtension::setImageToBlurBlurRadiusCompletionBlock(
        source, 8, [&](std::shared_ptr<Image> image, std::optional<platform::Error>) {
          onMain = platform::isMainThread();
          // called is set last, so once the waiting side sees it, the picture is in place.
          result = std::move(image);
          called = true;
        });
  });
  // Joined before the main queue is run. A call that waited for its own answer would hang here,
  // and the answer must also arrive after the asking thread has ended.
  asker.join();
  ASSERT_TRUE(platform::testing::runUntil([&] { return called.load(); }));
  EXPECT_TRUE(onMain);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->pixels(), QZGaussianBlur::blurPixels(source->pixels(), 40, 40, 8));
  // Makes sure that the blur did something; the line above would also hold if both sides returned
  // the source.
  EXPECT_NE(result->pixels(), source->pixels());
}

TEST_F(BlurTest, AMissingFilterIsReportedAtOnce) {
  // Each of the two filters is withdrawn in turn, so the message must name the one concerned. No
  // runUntil follows: the answer has to come before the call returns.
  for (const char* name : {"CIAffineClamp", "CIGaussianBlur"}) {
    UIImage_QZExtension_testing::setFilterAvailable(name, false);
    bool called = false;
    UIImage_QZExtension::setImageToBlurBlurRadiusCompletionBlock(
        blocks(10, 10), 4, [&](std::shared_ptr<Image> image, std::optional<platform::Error> e) {
          called = true;
          EXPECT_EQ(image, nullptr);
          ASSERT_TRUE(e);
          EXPECT_EQ(e->code, 0);
          EXPECT_EQ(e->domain, UIImage_QZExtension::kErrorDomain);
          EXPECT_EQ(e->localizedDescription(), std::string("The CIFilter named ") + name + " doesn't exist");
        });
    EXPECT_TRUE(called) << name;
    // Availability is not part of the fixture, so it is put back by hand; otherwise the second
    // round would have two filters withdrawn, and later tests would be refused as well.
    UIImage_QZExtension_testing::setFilterAvailable(name, true);
  }
}

TEST_F(BlurTest, ACaptureIsOfTheWholeWindow) {
  auto window = showWindow();
  window->setBackgroundColor(Color::redColor());
  auto inner = View::initWithFrame({10, 10, 20, 20});
  inner->setBackgroundColor(Color::blueColor());
  window->addSubview(inner);
  auto shot = UIImage_QZExtension::capture(inner);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->size(), (Size{320, 568}));
  EXPECT_DOUBLE_EQ(shot->scale(), 2);
  uint8_t rgba[4];
  // rgbaAt counts pixels and the picture has scale 2: (300, 600) is the point (150, 300) on the
  // red window, and (30, 30) is (15, 15) inside the blue view.
  shot->rgbaAt(300, 600, rgba);
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[2], 0);
  shot->rgbaAt(30, 30, rgba);
  EXPECT_EQ(rgba[2], 255);

  auto loose = View::initWithFrame({0, 0, 50, 50});
  loose->setBackgroundColor(Color::greenColor());
  // Out of a window nothing is drawn: an opaque view gives a black picture.
  auto empty = UIImage_QZExtension::capture(loose);
  EXPECT_EQ(empty->size(), (Size{320, 568}));
  empty->rgbaAt(10, 10, rgba);
  EXPECT_EQ(rgba[1], 0);
  loose->setOpaque(false);
  UIImage_QZExtension::capture(loose)->rgbaAt(10, 10, rgba);
  EXPECT_EQ(rgba[3], 0);
}

TEST_F(BlurTest, MasksChooseTheSidesInTheirOrder) {
  struct Case {
    int mask;
    std::vector<int> tags;
  };
  // The sides are 2 top, 4 bottom, 8 right and 16 left, added together. The odd masks listed, 0
  // and 32 give no border at all. The order depends on the combination: 18 puts left before top,
  // while 30 puts top before left.
  const Case cases[] = {
      {1, {}},  {3, {}},   {0, {}},   {32, {}},  {31, {}},
      {2, {10102}},        {4, {10104}},         {8, {10108}},  {16, {10116}},
      {6, {10102, 10104}}, {18, {10116, 10102}}, {20, {10116, 10104}},
      {24, {10116, 10108}}, {30, {10102, 10104, 10116, 10108}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    auto v = View::initWithFrame({0, 0, 200, 50});
    // The picture borders and the coloured ones are separate calls and must agree on sides and
    // order.
    blur::addBorderAtPosition(v, c.mask);
    EXPECT_EQ(borderTags(v), c.tags);
    auto w = View::initWithFrame({0, 0, 200, 50});
    blur::addBorderAtPositionColor(w, c.mask, Color::redColor());
    EXPECT_EQ(borderTags(w), c.tags);
  }
}

TEST_F(BlurTest, BordersAreHairlinesAlongTheirSides) {
  auto v = View::initWithFrame({5, 5, 200, 50});
  blur::addBorderAtPosition(v, 30);
  struct Side {
    int tag;
    Rect frame;
    unsigned mask;
  };
  // Frames are in the view's own coordinates, so its origin of 5, 5 plays no part. A picture
  // border is 1 thick but starts half a point before the far edge, 50 - 0.5 = 49.5.
  for (const Side& s : {Side{10102, {0, 0, 200, 1}, 32}, Side{10104, {0, 49.5, 200, 1}, 8},
                        Side{10116, {0, 0, 1, 50}, 20}, Side{10108, {199.5, 0, 1, 50}, 17}}) {
    auto b = v->viewWithTag(s.tag);
    ASSERT_NE(b, nullptr) << s.tag;
    EXPECT_EQ(b->frame(), s.frame) << s.tag;
    EXPECT_EQ(b->autoresizingMask(), s.mask) << s.tag;
    EXPECT_NE(std::dynamic_pointer_cast<ImageView>(b), nullptr);
  }
  auto c = View::initWithFrame({0, 0, 200, 50});
  blur::addBorderAtPositionColor(c, 30, Color::greenColor());
  // The coloured borders are half a point thick and end exactly at the far edge, 49.5 + 0.5 = 50.
  // The bottom one also has another autoresizing mask, 24 instead of 8, which is why there are two
  // tables.
  for (const Side& s : {Side{10102, {0, 0, 200, 0.5}, 32}, Side{10104, {0, 49.5, 200, 0.5}, 24},
                        Side{10116, {0, 0, 0.5, 50}, 20}, Side{10108, {199.5, 0, 0.5, 50}, 17}}) {
    auto b = c->viewWithTag(s.tag);
    ASSERT_NE(b, nullptr) << s.tag;
    EXPECT_EQ(b->frame(), s.frame) << s.tag;
    EXPECT_EQ(b->autoresizingMask(), s.mask) << s.tag;
    EXPECT_EQ(b->backgroundColor(), Color::greenColor());
  }
  EXPECT_EQ(blur::borderView()->backgroundColor(), Color(203 / 255.0, 203 / 255.0, 203 / 255.0, 1));
  EXPECT_DOUBLE_EQ(blur::_borderWidth(), 1);
}

TEST_F(BlurTest, ACellGetsItsBordersInItsContentViewAndRemovalTakesOnePerSide) {
  auto cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "row");
  cell->setFrame({0, 0, 320, 44});
  blur::setBottomBorder(cell);
  blur::setBottomBorderWithColor(cell, Color::grayColor());
  blur::setTopBorder(cell);
  EXPECT_EQ(blur::selfView(cell), cell->contentView());
  EXPECT_EQ(blur::selfLayer(cell), cell->contentView()->layer());
  // Adding a side again does not replace the line already there, so the bottom appears twice. The
  // lines go into the content view, and the cell itself has none.
  EXPECT_EQ(borderTags(cell->contentView()), (std::vector<int>{10104, 10104, 10102}));
  EXPECT_TRUE(borderTags(cell).empty());
  blur::removeAllBorderInView(cell);
  // One call takes at most one line for each side: the top and one bottom go, and the other bottom
  // needs a second call.
  EXPECT_EQ(borderTags(cell->contentView()), (std::vector<int>{10104}));
  blur::removeAllBorderInView(cell);
  EXPECT_TRUE(borderTags(cell->contentView()).empty());
}

TEST_F(BlurTest, TheBackingLiesBeneathEverythingWithTheBordersAfterIt) {
  auto window = showWindow();
  auto thread = View::initWithFrame({0, 0, 320, 568});
  thread->setBackgroundColor(Color::whiteColor());
  // Rows 30 high stand every 60 points, so row 8, a blue one, covers 480 to 510. The bar starts at
  // 480 as well, which puts the row's lower edge at 30 inside the bar.
  for (int i = 0; i < 10; ++i) {
    auto row = View::initWithFrame({0, i * 60.0, 320, 30});
    row->setBackgroundColor(i % 2 ? Color::blackColor() : Color(0.1, 0.5, 0.9, 1));
    thread->addSubview(row);
  }
  window->addSubview(thread);
  auto bar = View::initWithFrame({0, 480, 320, 88});
  auto button = View::initWithFrame({10, 10, 60, 30});
  bar->addSubview(button);
  window->addSubview(bar);
  View::runLayoutPass();

  blur::renderLayerWithViewWithBorder(bar, thread, 6);
  // The one layer is the button's; the backing and the borders are added later, from the main
  // queue.
  EXPECT_EQ(bar->layer()->sublayers().size(), 1u);  // not yet
  EXPECT_TRUE(borderTags(bar).empty());
  ASSERT_TRUE(platform::testing::runUntil([&] { return borderTags(bar).size() == 2; }));
  const auto& layers = bar->layer()->sublayers();
  // The backing, the button and the two borders. The backing is told apart by having no view
  // behind its layer, and index 0 puts it beneath the rest.
  ASSERT_EQ(layers.size(), 4u);
  auto backing = layers[0];
  EXPECT_EQ(backing->view(), nullptr);
  EXPECT_EQ(backing->frame(), thread->layer()->bounds());
  EXPECT_DOUBLE_EQ(bar->layer()->opacity(), 0.98);
  ASSERT_NE(backing->contents(), nullptr);
  // The backing is the blurred part of the thread under the bar.
  EXPECT_EQ(backing->contents()->pixelWidth(), 320);
  EXPECT_EQ(backing->contents()->pixelHeight(), 88);
  // Under the bar: a blue row from 0 to 30, white below; the blur mixes them
  // where a sharp picture would jump.
  uint8_t above[4], below[4];
  // Samples two pixels to either side of the edge at 30. In a sharp picture the red channel would
  // leap from about 26 (0.1 * 255) to 255; after the blur the two must lie less than 60 apart.
  backing->contents()->rgbaAt(160, 28, above);
  backing->contents()->rgbaAt(160, 32, below);
  EXPECT_GT(above[0], 60);
  EXPECT_LT(below[0], 240);
  EXPECT_LT(std::abs(above[0] - below[0]), 60);
  EXPECT_EQ(borderTags(bar), (std::vector<int>{10102, 10104}));

  // Twice: two backings and the borders twice.
  blur::renderLayerWithViewWithBorder(bar, thread, 6);
  ASSERT_TRUE(platform::testing::runUntil([&] { return borderTags(bar).size() == 4; }));
  // The newer backing goes in at the very bottom and moves the older one from index 0 to 1.
  EXPECT_EQ(bar->layer()->sublayers()[1], backing);
  EXPECT_EQ(bar->layer()->sublayers()[0]->view(), nullptr);
}

TEST_F(BlurTest, WithoutAContentViewOnlyTheBordersComeAndOldSystemsGetNoFilter) {
  auto bar = View::initWithFrame({0, 0, 320, 44});
  blur::renderLayerWithViewWithBorder(bar, nullptr, 2);
  EXPECT_TRUE(borderTags(bar).empty());
  ASSERT_TRUE(platform::testing::runUntil([&] { return borderTags(bar).size() == 1; }));
  // The single layer is that of the top border. The opacity stays at 1, so the 0.98 comes with the
  // backing and not with the borders.
  EXPECT_EQ(bar->layer()->sublayers().size(), 1u);
  EXPECT_DOUBLE_EQ(bar->layer()->opacity(), 1);

  setSystemVersion("5.1");
  auto content = View::initWithFrame({0, 0, 320, 200});
  content->setBackgroundColor(Color::blueColor());
  auto panel = View::initWithFrame({0, 100, 320, 60});
  blur::renderLayerWithView(panel, content);
  ASSERT_TRUE(platform::testing::runUntil([&] { return !panel->layer()->sublayers().empty(); }));
  // On this system version the backing layer is still inserted and the opacity lowered, but it
  // carries no picture.
  EXPECT_EQ(panel->layer()->sublayers()[0]->contents(), nullptr);
  EXPECT_DOUBLE_EQ(panel->layer()->opacity(), 0.98);
  // Runs the queue a little longer, so that a border added after the backing would be noticed.
  platform::testing::runFor(0.05);
  EXPECT_TRUE(borderTags(panel).empty());
}

TEST_F(BlurTest, SnapshotABlurredBackdrop) {
  auto window = showWindow();
  auto list = View::initWithFrame({0, 0, 320, 568});
  list->setBackgroundColor(Color::whiteColor());
  const Color colours[] = {Color(0.18, 0.53, 0.99, 1), Color(0.13, 0.75, 0.0, 1), Color(1, 0.4, 0, 1),
                           Color(0.71, 0.42, 0.85, 1)};
  for (int i = 0; i < 9; ++i) {
    auto avatar = View::initWithFrame({12, 12 + i * 62.0, 40, 40});
    avatar->setBackgroundColor(colours[i % 4]);
    avatar->layer()->setCornerRadius(20);
    list->addSubview(avatar);
    auto name = Label::initWithFrame({64, 12 + i * 62.0, 240, 22});
    name->setText("会话 " + std::to_string(i + 1));
    list->addSubview(name);
    auto detail = Label::initWithFrame({64, 36 + i * 62.0, 240, 16});
    detail->setFont(Font::systemFontOfSize(13));
    detail->setTextColor(Color::grayColor());
    detail->setText("最新的一条消息");
    list->addSubview(detail);
  }
  window->addSubview(list);
  View::runLayoutPass();
  std::shared_ptr<Image> blurred;
  UIImage_QZExtension::setImageToBlurBlurRadiusCompletionBlock(
      UIImage_QZExtension::capture(list), 80,
      [&](std::shared_ptr<Image> image, std::optional<platform::Error>) { blurred = std::move(image); });
  // Given a longer limit, as this is a full screen of 640 by 1136 pixels with a radius of 80.
  ASSERT_TRUE(platform::testing::runUntil([&] { return blurred != nullptr; }, 20));
  EXPECT_EQ(blurred->pixelWidth(), 640);
  auto backdrop = ImageView::initWithFrame({0, 0, 320, 568});
  // The blur answers at scale 1, which would make the picture 640 points wide; taken at scale 2 it
  // fits the 320-point window again.
  backdrop->setImage(blurred->imageWithScale(2));
  window->addSubview(backdrop);
  auto card = View::initWithFrame({40, 200, 240, 140});
  card->setBackgroundColor(Color::colorWithWhiteAlpha(1, 0.85));
  card->layer()->setCornerRadius(8);
  window->addSubview(card);
  auto path = platform::testing::saveSnapshot(window, "blurred backdrop");
  // Only the writing of the file is checked; how the blur looks is left to whoever opens the
  // picture.
  EXPECT_TRUE(std::filesystem::exists(path));

  // And a bar over the list with a blurred backing and its borders.
  backdrop->removeFromSuperview();
  // The backdrop and the card are taken away first, as they would cover the list in the second
  // picture.
  card->removeFromSuperview();
  auto bar = View::initWithFrame({0, 480, 320, 88});
  window->addSubview(bar);
  blur::renderLayerWithViewWithBorder(bar, list, 6);
  ASSERT_TRUE(platform::testing::runUntil([&] { return borderTags(bar).size() == 2; }));
  EXPECT_TRUE(std::filesystem::exists(platform::testing::saveSnapshot(window, "bar with blurred backing")));
}
