// The picture block of direct messages and older status bodies, and the
// static map picture of a location message.
#include "DmViewsFixture.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "feed/dm/ChatBubbleView.h"
#include "feed/dm/QZMapRenderView.h"
#include "feed/dm/QZThumbnailView2.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "support/RunLoopDriving.h"

namespace dm_views {
namespace {

// The default base is a local port where no picture is expected to come from, which suits tests
// that look at layout alone. The last argument says how many of the pictures are GIFs.
std::shared_ptr<QZCompositeImageSource> picturesAt(int n, const std::string& base = "http://127.0.0.1:1",
                                                   int bubbleThumbnailsTestGifs = 0) {
  Value json = messageJson("m", "图");
  json["pictures"] = picturesJson(n, base, bubbleThumbnailsTestGifs);
  // Goes through the message parser, so the source is built the way a real message builds it. The
  // returned pointer keeps it alive after the message is gone.
  return parseMessage(json)->compositeImageSource;
}

class TapRecorder : public QZThumbnailViewDelegate2 {
 public:
  // Keeps a copy, so the details can be read after the callback has returned. An empty value means
  // no tap was reported.
  void didTapOnThumbnailViewUserInfo(QZThumbnailView2&, const QZThumbnailTapInfo& info) override { last = info; }
  std::optional<QZThumbnailTapInfo> last;
};

class BubbleThumbnailsTest : public DmViewsTest {};

TEST_F(BubbleThumbnailsTest, TheRoomOfABlockAndOfItsGrid) {
  // Squares of 70 stand 76 apart after a left margin of 6. Three columns give 6 + 3 * 76 = 234. A
  // full row adds 76 to the height and a last, partly filled one 70: four pictures give 76 + 70 =
  // 146, nine give 228. Twelve take no more room than nine, and a single picture is 100 by 100.
  const std::vector<std::pair<int, Size>> cases = {
      {0, {70, 70}},    {1, {100, 100}},  {2, {158, 70}},  {3, {234, 76}},  {4, {234, 146}}, {5, {234, 146}},
      {6, {234, 152}},  {7, {234, 222}},  {8, {234, 222}}, {9, {234, 228}}, {12, {234, 228}},
  };
  for (const auto& [n, size] : cases) {
    auto source = n ? picturesAt(n) : QZCompositeImageSource::init();
    EXPECT_EQ(QZThumbnailView2::thumbnailSizeWithImageDataSourceShowAll(source.get(), true), size) << n;
  }
  // Without showAll several pictures take the middle size of the device.
  EXPECT_EQ(QZThumbnailView2::thumbnailSizeWithImageDataSourceShowAll(picturesAt(4).get(), false), (Size{480, 360}));
  // No source and an empty source take the same room.
  EXPECT_EQ(QZThumbnailView2::thumbnailSizeWithImageDataSourceShowAll(nullptr, true), (Size{70, 70}));
  // Twelve pictures: nine views; the grid's own rule alone counts all twelve.
  auto block = QZThumbnailView2::thumbnailViewWithSize(QZImageSize::imageSize({100, 100}));
  block->setImageDataSource(picturesAt(12));
  EXPECT_EQ(block->thumbnailView()->imageViews().size(), 9u);
  // Four rows of three at a plain 70 each, without gaps: 210 by 280. This is more than the nine
  // views shown, so it must not be used as the block's room.
  EXPECT_EQ(block->thumbnailView()->thumbnailSize(), (Size{210, 280}));
  // The ninth picture is in the third column and third row: 6 + 2 * 76 = 158 and 2 * 76 = 152.
  EXPECT_EQ(block->thumbnailView()->imageViews()[8]->frame(), (Rect{158, 152, 70, 70}));
  block->setImageDataSource(picturesAt(1));
  // Going from twelve pictures to one has to remove the spare views, not just hide the change in
  // size.
  ASSERT_EQ(block->thumbnailView()->imageViews().size(), 1u);
  EXPECT_EQ(block->thumbnailView()->imageViews()[0]->frame(), (Rect{6, 0, 100, 100}));
}

TEST_F(BubbleThumbnailsTest, TheSameSourceAgainLoadsNothingNewAndATapReportsItsPicture) {
  auto& server = pictures();
  // One of the four is a GIF, and it comes first, so squares[0] is the one with the badge.
  auto source = picturesAt(4, server.baseURL(), 1);
  auto block = QZThumbnailView2::thumbnailViewWithSize(QZImageSize::imageSize({100, 100}));
  block->setImageDataSource(source);
  EXPECT_TRUE(block->loadThumbnail());
  const auto squares = block->thumbnailView()->imageViews();
  ASSERT_EQ(squares.size(), 4u);
  for (const auto& sq : squares) EXPECT_EQ(sq->loadsStarted(), 1);
  block->setImageDataSource(source);
  // The lists hold pointers, so equality means the same views were kept and not rebuilt.
  EXPECT_EQ(block->thumbnailView()->imageViews(), squares);
  for (const auto& sq : squares) EXPECT_EQ(sq->loadsStarted(), 1);
  ASSERT_TRUE(platform::testing::runUntil([&] {
    for (const auto& sq : squares)
      if (!sq->image()) return false;
    return true;
  }));
  // The grey background is there until the picture has loaded; then it is cleared.
  EXPECT_EQ(squares[1]->backgroundColor(), platform::ui::Color::clearColor());

  // The GIF carries its badge; a plain picture in the same view hides it.
  for (const auto& sq : squares) sq->layoutIfNeeded();
  auto badge = squares[0]->viewWithTag(QZThumbnailImageView::kGifBadgeTag);
  ASSERT_TRUE(badge);
  EXPECT_FALSE(badge->isHidden());
  EXPECT_DOUBLE_EQ(badge->frame().maxX(), 70 - 5);
  EXPECT_DOUBLE_EQ(badge->frame().maxY(), 70);
  // A view that has only shown plain pictures has no badge at all.
  EXPECT_FALSE(squares[1]->viewWithTag(QZThumbnailImageView::kGifBadgeTag));
  // The view was a GIF's before, so the badge it already has must be hidden, as it is not removed.
  squares[0]->setImageSource((*source->imageSources())[1]);
  squares[0]->layoutIfNeeded();
  EXPECT_TRUE(badge->isHidden());

  auto recorder = std::make_shared<TapRecorder>();
  block->setDelegate(recorder);
  auto taps = squares[2]->gestureRecognizers();
  ASSERT_EQ(taps.size(), 1u);
  // The handler is called directly with the square's own recognizer, from which it finds the
  // picture that was tapped. The index counts from zero.
  block->thumbnailView()->didTapOnThumbnailView(*taps[0]);
  ASSERT_TRUE(recorder->last);
  EXPECT_EQ(recorder->last->index, 2);
  EXPECT_EQ(recorder->last->imageViews.size(), 4u);
}

TEST_F(BubbleThumbnailsTest, AVideoStatusShowsOneLargeSquareWithItsSize) {
  // Below 1048576 bytes the size is given in whole KB, rounded down: 1048575 / 1024 is 1023.99 and
  // reads 1023KB. From there on it is MB with two decimals.
  const std::vector<std::pair<long long, std::string>> sizes = {
      {1048575, "1023KB"}, {1048576, "1.00MB"}, {5242880, "5.00MB"}, {0, "0KB"}};
  for (const auto& [bytes, text] : sizes) {
    auto status = QZStatus::init();
    status->compositeImageSource = picturesAt(1);
    auto clip = std::make_shared<QZAttachment>();
    clip->filename = "clip.mp4";
    clip->fileSize = bytes;
    status->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(
        std::vector<std::shared_ptr<QZAttachment>>{clip});
    // The play button and size label depend on the status counting as a video, which the .mp4
    // attachment brings about.
    ASSERT_TRUE(status->hasVideo());
    // Built from the status and not from a size, since the attachment's byte count is needed for
    // the label.
    auto block = QZThumbnailView2::thumbnailViewWithStatus(status);
    block->setImageDataSource(status->compositeImageSource);
    ASSERT_EQ(block->thumbnailView()->imageViews().size(), 1u);
    const auto& square = block->thumbnailView()->imageViews()[0];
    EXPECT_EQ(square->frame(), (Rect{6, 0, 100, 100}));
    EXPECT_FALSE(square->playView()->isHidden());
    EXPECT_FALSE(square->sizeLabel()->isHidden());
    EXPECT_EQ(square->sizeLabel()->text(), text) << bytes;
  }
}

TEST_F(BubbleThumbnailsTest, PicturesWithoutAddressesStayGreyAndFinite) {
  // Records without any address, and a source with no records at all.
  auto source = QZCompositeImageSource::initWithImageSources({QZImageSource::init(), QZImageSource::init()});
  auto block = QZThumbnailView2::thumbnailViewWithSize(QZImageSize::imageSize({100, 100}));
  block->setFrame({0, 0, 158, 70});
  block->setImageDataSource(source);
  block->layoutIfNeeded();
  ASSERT_EQ(block->thumbnailView()->imageViews().size(), 2u);
  for (const auto& sq : block->thumbnailView()->imageViews()) {
    // Without an address no load is even started, so there is no failure to handle and the square
    // just stays empty.
    EXPECT_EQ(sq->loadsStarted(), 0);
    EXPECT_FALSE(sq->image());
    EXPECT_TRUE(finiteRect(sq->frame()));
  }
  // Two records that name no picture take the same room as no source at all.
  EXPECT_EQ(QZThumbnailView2::thumbnailSizeWithImageDataSource(source.get()), (Size{70, 70}));
  block->setImageDataSource(QZCompositeImageSource::init());
  // An empty source also clears the two squares left from before.
  EXPECT_TRUE(block->thumbnailView()->imageViews().empty());
}

TEST_F(BubbleThumbnailsTest, TheMapAsksLongitudeFirstAtTheDeviceSize) {
  // The last argument picks the larger picture: 440*340 at zoom 16, against 220*170 at zoom 13
  // without it.
  const auto high = ChatBubbleView::staticMapRequestURL("http://maps", 120.15, 30.28, true);
  ASSERT_TRUE(high);
  EXPECT_EQ(*high,
            "http://maps?size=440*340&center=120.150000,30.280000&zoom=16&markers=120.150000,30.280000,red");
  const auto low = ChatBubbleView::staticMapRequestURL("http://maps", 120.15, 30.28, false);
  ASSERT_TRUE(low);
  EXPECT_NE(low->find("size=220*170"), std::string::npos);
  EXPECT_NE(low->find("zoom=13"), std::string::npos);
  // Nothing to ask without a service or for a point that is no number.
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    EXPECT_FALSE(ChatBubbleView::staticMapRequestURL("http://maps", bad, 30, true));
  // The latitude is checked as well as the longitude.
  EXPECT_FALSE(ChatBubbleView::staticMapRequestURL("http://maps", 120, std::nan(""), true));
  EXPECT_FALSE(ChatBubbleView::staticMapRequestURL(std::nullopt, 120, 30, true));
  EXPECT_FALSE(ChatBubbleView::staticMapRequestURL("", 120, 30, true));
}

class MapLoads : public QZMapRenderViewDelegate {
 public:
  void mapRenderViewDidLoadImage(QZMapRenderView&, const std::shared_ptr<platform::ui::Image>&) override { ++loads; }
  int loads = 0;
};

std::shared_ptr<QZCompositeImageSource> mapSource(const std::string& url) {
  auto picture = QZImageSource::init();
  // The address goes into the thumbnail field, the one the map view loads from.
  picture->thumbnail = url;
  return QZCompositeImageSource::initWithImageSources({picture});
}

TEST_F(BubbleThumbnailsTest, TheMapShowsTheAskedSizeAndIgnoresALateAnswer) {
  auto& server = pictures();
  // The slow answer is a tall picture and the fast one a wide picture, so the shape of what is
  // shown tells which of them won.
  const std::string slow = server.staticMapBaseURL() + "?size=100*300&center=1.000000,2.000000&zoom=16";
  const std::string fast = server.staticMapBaseURL() + "?size=300*100&center=3.000000,4.000000&zoom=13";
  auto map = QZMapRenderView::initWithFrame({0, 0, 220, 170});
  auto loads = std::make_shared<MapLoads>();
  map->setDelegate(loads);
  server.setDelay(0.4);
  map->setImageDataSource(mapSource(slow));
  // Gives the first request time to reach the server while the delay still holds. With the delay
  // reset too early both would answer at once and nothing would be late.
  platform::testing::runFor(0.1);
  server.setDelay(0);
  map->setImageDataSource(mapSource(fast));
  ASSERT_TRUE(platform::testing::runUntil([&] { return server.requestCount(server.kStaticMapPath) == 2; }));
  // Longer than the 0.4 second delay, so the late answer has come in by the time the picture is
  // checked.
  platform::testing::runFor(0.6);
  ASSERT_TRUE(map->imageView()->image());
  // The wide picture stays; the tall one answered later and was dropped.
  const Size shown = map->imageView()->image()->size();
  EXPECT_GT(shown.width, shown.height);
  // The dropped answer is not reported to the delegate either.
  EXPECT_EQ(loads->loads, 1);

  map->setImageDataSource(nullptr);
  // Taking the source away clears the picture and starts no load, so the count stays at the two
  // from before.
  EXPECT_FALSE(map->imageView()->image());
  EXPECT_EQ(map->loadsStarted(), 2);
  EXPECT_EQ(map->cacheImageType(), 2u);
  // A picture that is not there shows the place holder.
  map->setImageDataSource(mapSource(server.staticMapBaseURL() + "?size=0*0"));
  // The picture was cleared above, so the first one to appear belongs to this request.
  ASSERT_TRUE(platform::testing::runUntil([&] { return map->imageView()->image() != nullptr; }));
  EXPECT_EQ(map->imageView()->image(), map->defaultThumbnail());
}

}  // namespace
}  // namespace dm_views
