// A colleague's video status of the demo company: a tap on its cover in the
// timeline opens the video page, which downloads the clip the fake makes
// (a real MPEG-4, served with Range) and plays it to its end.
#include "FeedRowsFixture.h"
#include "TimelineFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "feed/layout/QZLayouterView.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/layout/QZThumbnailView3.h"
#include "media/QZVideoPlayerController.h"
#include "media/QZVideoPlayerManager.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/media/Movie.h"
#include "platform/ui/Interaction.h"
#include "support/FakeMicroblogAttachmentRoutes.h"
#include "support/Snapshot.h"

namespace feed_rows {
namespace {

class DemoVideoTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    platform::testing::addMicroblogAttachmentRoutes(*microblog_);
    // The router presents over the module's window.
    window->setRootViewController(nullptr);
    window->setHidden(true);
    window = DIVadovOduZedorida::getAppDelegate()->window();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    QZVideoPlayerManager::sharedInstance()->stopPlay();
    window->setRootViewController(nullptr);
    window->setHidden(true);
    TimelineTest::TearDown();
  }
};

TEST_F(DemoVideoTest, AStatusVideoDownloadsWithRangeAndPlaysToItsEnd) {
  auto screen = openTimeline("p02");
  ASSERT_TRUE(runUntilSettled(screen));
  runFor(0.6);
  auto status = screen->dataset()->statusById(std::string("c006"));
  ASSERT_TRUE(status) << "the demo colleague's video status is on the first page";
  ASSERT_TRUE(status->hasVideo());
  const int row = static_cast<int>(screen->dataset()->indexOfStatus(status));
  screen->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated({0, row},
                                                                      platform::ui::TableViewScrollPosition::Top, false);
  platform::ui::View::runLayoutPass();
  auto cell = screen->tableView()->cellForRowAtIndexPath({0, row});
  ASSERT_TRUE(cell);
  auto pictures = firstSubviewOf<QZThumbnailsLayouterView>(cell);
  ASSERT_TRUE(pictures && pictures->thumbnailView());
  const auto& covers = pictures->thumbnailView()->thumbnailView()->imageViews();
  ASSERT_EQ(covers.size(), 1u) << "one cover";
  platform::testing::tap(covers.front());

  ASSERT_TRUE(runUntil([&] { return navigation->presentedViewController() != nullptr; }, 5));
  auto page = std::dynamic_pointer_cast<QZVideoPlayerController>(navigation->presentedViewController());
  ASSERT_TRUE(page);
  ASSERT_TRUE(runUntil([&] { return !navigation->isTransitioning(); }, 5));
  runFor(0.4);  // the slide has ended
  EXPECT_EQ(page->dataIdText(), std::optional<std::string>("c006"));
  ASSERT_TRUE(runUntil([&] { return page->playView() != nullptr; }, 20));
  ASSERT_TRUE(page->download() && page->download()->path);
  // The downloaded file is the real clip: three seconds of 288 x 384.
  auto asset = platform::media::av::Asset::assetWithPath(*page->download()->path);
  ASSERT_TRUE(asset && asset->hasVideo());
  EXPECT_EQ(asset->naturalSize().width, 288);
  EXPECT_EQ(asset->naturalSize().height, 384);
  EXPECT_NEAR(asset->duration().seconds(), 3.0, 0.3);
  EXPECT_EQ(page->videoDuration(), 3u);
  auto manager = QZVideoPlayerManager::sharedInstance();
  ASSERT_TRUE(runUntil([&] { return manager->playerLayer() && manager->playerLayer()->contents() != nullptr; }, 5));
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "demo-status-video-playing");
  // The page goes when the clip has played.
  ASSERT_TRUE(runUntil([&] { return !navigation->presentedViewController(); }, 10));
  auto ranges = microblog_->dataSet()["attachmentRanges"];
  ASSERT_TRUE(ranges.is_array() && !ranges.empty()) << "the clip came from the attachment route";
}

}  // namespace
}  // namespace feed_rows
