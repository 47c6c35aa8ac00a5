// The set thumbnail: its shown size from the cached thumbnail, the video
// mark and size, when loads start, and late answers for another address.
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "media/QZThumbnailView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/FakePictureServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

namespace {

// Feeds thumbnail views from a data source that knows a single address, with a local picture
// server answering the loads. The tests follow an address from the source through the view's load
// to the picture shown, and count the loads started on the way. They also cover the size computed
// without a view, the video mark and label, failed loads, and an answer that arrives after the
// view has moved on to another set.
class OneThumbnail : public QZImageDataSource {
 public:
  // An absent address and an empty one are separate cases, and the tests use both.
  explicit OneThumbnail(std::optional<std::string> url) : url_(std::move(url)) {}
  bool hasImageSource() const override { return true; }
  bool hasManyImageSource() const override { return false; }
  bool isTimeLineDataSource() const override { return true; }
  std::shared_ptr<QZImageSource> getTimeLineImageSourceAtIndex(int) const override { return nullptr; }
  std::optional<std::string> thumbnailImageURL() const override { return url_; }
  URLs thumbnailImageURLs() const override { return std::nullopt; }
  std::optional<std::string> middleImageURL() const override { return std::nullopt; }
  URLs middleImageURLs() const override { return std::nullopt; }
  std::optional<std::string> bigImageURL() const override { return std::nullopt; }
  URLs bigImageURLs() const override { return std::nullopt; }
  // The address is its own key, so two sources built from the same address share one cached
  // picture.
  std::optional<std::string> cacheKeyForImageSourceURL(const std::optional<std::string>& url) override {
    return url;
  }
  URLs noRawURLs() const override { return std::nullopt; }

 private:
  std::optional<std::string> url_;
};

class ThumbnailViewTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its server.
    ASSERT_TRUE(pictures.start());
  }
  // The wait can end without a picture, so a caller has to check hasThumbnail itself before
  // relying on the result.
  std::shared_ptr<QZThumbnailView> loaded(const std::string& url) {
    auto v = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
    v->setFrame({0, 0, 100, 100});
    v->setImageDataSource(std::make_shared<OneThumbnail>(url));
    platform::testing::runUntil([&] { return v->hasThumbnail(); });
    return v;
  }
  platform::testing::FakePictureServer pictures;
};

TEST_F(ThumbnailViewTest, ShownSizeKeepsTheLongerSideAtOneHundred) {
  // The longer side is scaled to 100 and the other follows: 400 × 200 is scaled by 0.25 to 100 ×
  // 50.
  struct Case {
    int w, h;
    double sw, sh;
  } cases[] = {{400, 200, 100, 50}, {200, 400, 50, 100}, {300, 300, 100, 100}};
  for (const auto& c : cases) {
    std::string url = pictures.pictureURL(c.w, c.h, "set" + std::to_string(c.w));
    SCOPED_TRACE(url);
    // This load has to come first: the size call below gets only a new source with the same
    // address, and finds the picture through the cache.
    auto v = loaded(url);
    ASSERT_TRUE(v->hasThumbnail());
    auto s = QZThumbnailView::thumbnailSizeWithImageDataSource(std::make_shared<OneThumbnail>(url));
    EXPECT_NEAR(s.width, c.sw, 1e-6);
    EXPECT_NEAR(s.height, c.sh, 1e-6);
  }
  // Nothing cached, no address, or an empty one: the default.
  for (std::optional<std::string> url : {std::optional<std::string>(pictures.pictureURL(400, 200, "never")),
                                         std::optional<std::string>(), std::optional<std::string>("")}) {
    auto s = QZThumbnailView::thumbnailSizeWithImageDataSource(std::make_shared<OneThumbnail>(url));
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.height, 100);
  }
}

TEST_F(ThumbnailViewTest, AStatusVideoShowsThePlayMarkAndItsSize) {
  auto v = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
  v->setFrame({0, 0, 120, 90});
  auto status = std::make_shared<QZStatus>();
  auto clip = std::make_shared<QZAttachment>();
  clip->filename = "clip.mp4";
  // One byte short of 1024 × 1024. Divided by 1024 it is just under 1024, and the label expected
  // below shows that the fraction is dropped, not rounded up.
  clip->fileSize = 1048575;
  status->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, clip);
  status->compositeImageSource = QZCompositeImageSource::initWithImageSources({QZImageSource::init()});
  ASSERT_TRUE(status->hasVideo());
  v->setStatus(status);
  v->layoutIfNeeded();
  EXPECT_FALSE(v->playImage()->isHidden());
  // The 40 × 40 mark is centred in the 120 × 90 view: (120 - 40) / 2 = 40 and (90 - 40) / 2 = 25.
  EXPECT_EQ(v->playImage()->frame(), (platform::ui::Rect{40, 25, 40, 40}));
  EXPECT_FALSE(v->sizeLabel()->isHidden());
  EXPECT_EQ(v->sizeLabel()->text(), "1023kb");
  // The label's bottom edge, 60 + 30, meets the view's at 90; its right edge is at 100, 20 short
  // of the view's.
  EXPECT_EQ(v->sizeLabel()->frame(), (platform::ui::Rect{40, 60, 60, 30}));

  // A view given a status without attachments must drop the mark left by the one before.
  v->setStatus(std::make_shared<QZStatus>());
  v->layoutIfNeeded();
  EXPECT_TRUE(v->playImage()->isHidden());
}

TEST_F(ThumbnailViewTest, LoadsStartOnlyWhenTheyCan) {
  std::string url = pictures.pictureURL(80, 60, "deferred");
  auto v = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
  v->setImageDataSourceWithNoLoading(std::make_shared<OneThumbnail>(url));
  EXPECT_EQ(v->loadsStarted(), 0u);
  v->setLoadThumbnail(true);
  // The run loop hasn't turned since the first call, so that load is still pending and a repeat
  // must not start a second.
  v->setLoadThumbnail(true);
  EXPECT_EQ(v->loadsStarted(), 1u);
  ASSERT_TRUE(platform::testing::runUntil([&] { return v->hasThumbnail(); }));
  v->setLoadThumbnail(false);
  v->setLoadThumbnail(true);
  EXPECT_EQ(v->loadsStarted(), 1u) << "a shown picture is not loaded again";
  // The same set given again loads again.
  v->setImageDataSource(v->getImageDataSource());
  // The counter adds up over the view's life: one deferred load plus this one, although the
  // picture was already shown.
  EXPECT_EQ(v->loadsStarted(), 2u);
}

TEST_F(ThumbnailViewTest, FailuresKeepTheDefaultAndAllowALaterTry) {
  // This address answers with bytes that don't decode, while /missing.jpg is never added to the
  // server.
  pictures.addPicture("/broken.jpg", "not a picture");
  for (std::optional<std::string> url :
       {std::optional<std::string>(pictures.baseURL() + "/broken.jpg"), std::optional<std::string>(pictures.baseURL() + "/missing.jpg"),
        std::optional<std::string>(""), std::optional<std::string>()}) {
    SCOPED_TRACE(url.value_or("(none)"));
    auto v = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
    v->setImageDataSource(std::make_shared<OneThumbnail>(url));
    // A fixed wait, because a failed load gives the test no change in the view to wait for.
    platform::testing::runFor(0.3);
    EXPECT_FALSE(v->hasThumbnail());
    EXPECT_EQ(v->thumbnailView()->image(), v->defaultThumbnail());
    v->setLoadThumbnail(true);
    // One attempt came from setting the source and one from the retry. Attempts count even when
    // the address is empty or absent.
    EXPECT_EQ(v->loadsStarted(), 2u);
  }
}

TEST_F(ThumbnailViewTest, AnAnswerForAnEarlierSetIsIgnored) {
  pictures.addPicture("/slow.png", *platform::testing::FakePictureServer::generatedPicture("/pictures/40x40/slow.png"),
                      "image/png", 200, 0.5);
  auto v = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
  v->setImageDataSource(std::make_shared<OneThumbnail>(pictures.baseURL() + "/slow.png"));
  std::string quick = pictures.pictureURL(30, 20, "quick", "png");
  // Replaces the set while the slow answer is still outstanding.
  v->setImageDataSource(std::make_shared<OneThumbnail>(quick));
  ASSERT_TRUE(platform::testing::runUntil([&] { return v->hasThumbnail(); }));
  auto shown = v->thumbnailView()->image();
  // Runs past the slow picture's half-second delay, so its answer has had time to arrive before
  // the image is compared again.
  platform::testing::runFor(0.8);
  EXPECT_EQ(v->thumbnailView()->image(), shown);
  // The quick picture is 30 × 20, a ratio of 1.5; the slow one is 40 × 40 and would give 1.
  EXPECT_NEAR(shown->size().width / shown->size().height, 1.5, 0.01);
}

}  // namespace
