// The animated-picture page: freezing and resuming only from their states,
// single taps told after the double-tap window, the states through loads,
// parking and reuse, and the page script fitting the picture WebKit drew.
#include "dazarur_common/Classes/Views/QZPhotoPreviewTileViewCell.h"
#include "media/QZGifTileViewCell.h"
#include "platform/core/Value.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "support/FakePictureServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using Gif = QZGifTileViewCell;

class GifListener : public QZGifTileViewCellDelegate {
 public:
  // These count what the cell reports, not what the user does: taps can stay at 0 while the cell
  // itself has already counted touches.
  int taps = 0, shown = 0;
  void didTapInGifTileViewCell(QZGifTileViewCell&) override { ++taps; }
  void didDisplayGifImageInGifTileViewCell(QZGifTileViewCell&) override { ++shown; }
};

platform::Data gifPicture(int w, int h, const char* extension = "gif") {
  // The size and type are read from the path, so 120, 90 and gif ask for "/pictures/120x90/p.gif".
  // The picture is made directly, with no server running. The result is dereferenced unchecked, so
  // the extension must be one the generator knows.
  return platform::Data::fromString(*platform::testing::FakePictureServer::generatedPicture(
      "/pictures/" + std::to_string(w) + "x" + std::to_string(h) + "/p." + extension));
}

class GifTileViewCellTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(testsupport::setUpWebViews()) << "web views need a display: run under xvfb-run";
    // The cell sits in a visible key window because the tap test sends touches by window position.
    window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    cell = Gif::initWithIdentifier("GifCell");
    cell->setFrame({0, 0, 320, 568});
    cell->setDelegate(listener);
    window->addSubview(cell);
  }
  void TearDown() override {
    cell.reset();
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  // Shows the data and waits until the page script has fitted it.
  void shown(const platform::Data& data, int type) {
    // The counter runs on over all loads of the cell, so it is read before this one starts.
    // Waiting for a value above 0 would pass at once on a second call.
    const unsigned before = cell->fittedLoads();
    cell->loadImageDataImageType(data, type);
    cell->layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return cell->fittedLoads() > before; }, 10));
  }
  // What the page holds, read by a script of its own.
  platform::Value page() {
    // The script's answer arrives through the run loop, so the call waits for it. A timeout fails
    // the test and gives back an empty value.
    std::optional<platform::Value> answer;
    cell->webView()->evaluateJavaScriptCompletion(
        "(function(){var i=document.images[0];return {n:document.images.length,nw:i.naturalWidth,w:i.style.width,"
        "h:i.style.height,ml:i.style.marginLeft,mt:i.style.marginTop,iw:window.innerWidth,ih:window.innerHeight};})()",
        [&](const platform::Value& v, const std::optional<platform::Error>&) { answer = v; });
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); }, 5));
    return answer.value_or(platform::Value());
  }
  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<Gif> cell;
  std::shared_ptr<GifListener> listener = std::make_shared<GifListener>();
};

TEST_F(GifTileViewCellTest, FreezingAndResumingHappenOnlyFromTheirStates) {
  shown(gifPicture(120, 90), Gif::kImageTypeLoading);
  // While a substitute is shown there is nothing to freeze or resume, so both calls must leave the
  // state alone.
  cell->stopGif();
  EXPECT_EQ(cell->imageType(), Gif::kImageTypeLoading);
  cell->startGif();
  EXPECT_EQ(cell->imageType(), Gif::kImageTypeLoading);

  shown(gifPicture(120, 90), Gif::kImageTypePlaying);
  cell->startGif();
  EXPECT_EQ(cell->imageType(), Gif::kImageTypePlaying);
  // A timer id exists only while the picture is held, so a playing one has none.
  EXPECT_FALSE(cell->jsIntervalID());
  cell->stopGif();
  // The state changes at once, but the id has to come back from the page's script and is waited
  // for below.
  EXPECT_EQ(cell->imageType(), Gif::kImageTypeFrozen);
  EXPECT_FALSE(cell->isDisplayGifImage());
  ASSERT_TRUE(runUntil([&] { return cell->jsIntervalID().has_value(); }, 5)) << "the hold's timer id comes back";
  cell->stopGif();  // frozen already: no second hold
  cell->startGif();
  EXPECT_EQ(cell->imageType(), Gif::kImageTypePlaying);
  EXPECT_FALSE(cell->jsIntervalID());
  // Resumed before the hold's id came back: the late id is not kept.
  cell->stopGif();
  cell->startGif();
  // The run loop did not turn between the stop and the start, so the id was still on its way. This
  // gives it time to arrive and be dropped.
  runFor(0.3);
  EXPECT_EQ(cell->imageType(), Gif::kImageTypePlaying);
  EXPECT_FALSE(cell->jsIntervalID());
  // Three things must not add to the count: the load of the substitute, the calls that changed
  // nothing and the two resumes.
  EXPECT_EQ(listener->shown, 1) << "told only when a picture is given to play";
}

TEST_F(GifTileViewCellTest, OnlyALoneTapIsToldAndOnlyAfterTheWindow) {
  shown(gifPicture(120, 90), Gif::kImageTypePlaying);
  struct Case {
    int taps, told;
  } cases[] = {{1, 1}, {2, 0}, {3, 0}};
  // Three quick taps must not count as a double tap followed by a single one, so they tell nothing
  // either.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps);
    listener->taps = 0;
    for (int i = 0; i < c.taps; ++i) platform::testing::tap(platform::ui::Point{160, 284});
    EXPECT_EQ(cell->tapCount(), static_cast<unsigned>(c.taps));
    // The checks at 0.2 and 0.5 seconds bracket the moment a lone tap is told, without fixing it
    // exactly.
    runFor(0.2);
    EXPECT_EQ(listener->taps, 0) << "nothing inside the window";
    runFor(0.3);
    EXPECT_EQ(listener->taps, c.told);
    // The cell's own count must be back at zero, or the next round would start with taps left
    // over.
    EXPECT_EQ(cell->tapCount(), 0u);
  }
}

TEST_F(GifTileViewCellTest, StatesThroughLoadsParkingAndReuse) {
  EXPECT_EQ(cell->imageType(), Gif::kImageTypeInitial);
  EXPECT_FALSE(cell->showProgress());
  EXPECT_FALSE(cell->webView()) << "made with the first picture";
  // Without the switch a substitute shows no ring.
  cell->loadImageDataImageType(gifPicture(40, 40, "png"), Gif::kImageTypeLoading);
  EXPECT_FALSE(cell->progressView());
  cell->setShowProgress(true);
  const auto thumb = gifPicture(60, 60, "jpg");
  cell->loadImageDataImageType(thumb, Gif::kImageTypeLoading);
  ASSERT_TRUE(cell->progressView());
  EXPECT_EQ(cell->progressView()->superview(), cell) << "on the cell, not the content view";
  // The ring is centred in the cell: (320 − 40) / 2 = 140 and (568 − 40) / 2 = 264.
  EXPECT_EQ(cell->progressView()->frame(), (platform::ui::Rect{140, 264, 40, 40}));
  EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.01);
  EXPECT_EQ(cell->thumbGifData()->vector(), thumb.vector());
  EXPECT_FALSE(cell->webViewScrollEnabled());
  EXPECT_FALSE(cell->webView()->scalesPageToFit());

  shown(gifPicture(120, 90), Gif::kImageTypePlaying);
  EXPECT_FALSE(cell->progressView());
  // Scrolling and scaling are off for a substitute and on for the real picture, so each load has
  // to set them anew.
  EXPECT_TRUE(cell->webViewScrollEnabled());
  EXPECT_TRUE(cell->webView()->scalesPageToFit());
  EXPECT_EQ(cell->webView()->frame(), (platform::ui::Rect{0, 0, 320, 568}));
  EXPECT_EQ(cell->thumbGifData()->vector(), thumb.vector()) << "the substitute is kept";
  cell->stopGif();
  // The id must have arrived, or its absence after parking would prove nothing.
  ASSERT_TRUE(runUntil([&] { return cell->jsIntervalID().has_value(); }, 5));

  // Parked off screen: the substitute comes back in the page.
  const unsigned fitted = cell->fittedLoads();
  cell->shouldCacheCell();
  EXPECT_EQ(cell->imageType(), Gif::kImageTypeLoading);
  EXPECT_FALSE(cell->jsIntervalID());
  EXPECT_FALSE(cell->progressView());
  ASSERT_TRUE(runUntil([&] { return cell->fittedLoads() > fitted; }, 10));
  // The natural width tells the pictures apart: the substitute is 60 wide, the animated one 120.
  EXPECT_EQ(page().value("nw", 0), 60);

  // A failed load: the substitute without a ring.
  cell->loadImageDataImageType(thumb, Gif::kImageTypeFailed);
  // The progress switch is still on, so it is the failed type that keeps the ring away.
  EXPECT_FALSE(cell->progressView());

  // Holds the web view past the reuse, so the test can see that the cell took it out of the view
  // tree and cleared its delegate.
  auto web = cell->webView();
  cell->prepareForReuse();
  EXPECT_EQ(cell->imageType(), Gif::kImageTypeInitial);
  EXPECT_FALSE(cell->webView());
  EXPECT_FALSE(web->superview());
  EXPECT_FALSE(web->delegate());
  // A kept substitute would show the previous picture in the reused cell.
  EXPECT_FALSE(cell->thumbGifData());
  EXPECT_FALSE(cell->progressView());
}

TEST_F(GifTileViewCellTest, ThePageScriptFitsThePictureWebKitDrew) {
  struct Case {
    int w, h;
    const char* kind;
  } cases[] = {{120, 90, "gif"}, {800, 600, "gif"}, {300, 1200, "gif"}, {50, 80, "png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.kind);
    shown(gifPicture(c.w, c.h, c.kind), Gif::kImageTypeLoading);
    auto p = page();
    ASSERT_EQ(p.value("n", 0), 1) << p.dump();
    EXPECT_EQ(p.value("nw", 0), c.w) << "decoded by WebKit";
    // The page's own inner size is used, since the script fits to that and it need not equal the
    // cell's frame.
    const double iw = p.value("iw", 0.0), ih = p.value("ih", 0.0);
    ASSERT_GT(iw, 0);
    // Never enlarged; shrunk to fit either way.
    double factor = std::min(iw / c.w, ih / c.h);
    // For a page of 320 × 568, 800 × 600 gives min(0.4, 0.95) = 0.4, so 320 × 240. 300 × 1200 is
    // limited by its height to about 0.47, so 142 × 568. 120 × 90 has both ratios above 1 and
    // keeps its size.
    if (iw / c.w > 1 && ih / c.h > 1) factor = 1;
    const double w = factor * c.w, h = factor * c.h;
    // The page holds style lengths as text such as "120px"; stod reads the number and stops at the
    // unit.
    auto px = [](const platform::Value& v, const char* key) { return std::stod(v.value(key, std::string("0px"))); };
    EXPECT_NEAR(px(p, "w"), w, 0.01);
    EXPECT_NEAR(px(p, "h"), h, 0.01);
    EXPECT_NEAR(px(p, "ml"), (iw - w) / 2, 0.01) << "centred";
    EXPECT_NEAR(px(p, "mt"), (ih - h) / 2, 0.01);
  }
}

}  // namespace
