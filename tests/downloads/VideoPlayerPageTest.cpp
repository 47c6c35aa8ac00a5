// The video page: an attachment found or downloaded through the download
// manager and played, its failures and retries, a local file for a creator,
// the size toggle and the page's single dismissal.
#include "AttachmentScreensFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "media/QZVideoPlayerController.h"
#include "media/QZVideoPlayerManager.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Screen.h"
#include "support/FakeMicroblogAttachmentRoutes.h"
#include "support/Snapshot.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace downloads {
namespace {

// Keeps the pointers in the order they were reported, null included, because a null report is how
// the back button differs from a clip's end in the local file test.
class EndRecorder : public QZVideoPlayerManagerDelegate {
 public:
  void videoPlayFinished(QZVideoPlayerManager* m) override { reports.push_back(m); }
  std::vector<QZVideoPlayerManager*> reports;
};

class VideoPlayerPageTest : public AttachmentScreensTest {
 protected:
  // Both pictures are copied from the project's own resources. The path starts at
  // PROJECT_SOURCE_DIR, so that variable has to be set where the tests run.
  void SetUp() override {
    AttachmentScreensTest::SetUp();
    for (const char* picture : {"video_for_loading@2x.png", "video_camera_back@2x.png"}) {
      std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/" + picture);
      std::stringstream bytes;
      bytes << in.rdbuf();
      writeResource(picture, bytes.str());
    }
    // The block captures this test object, so TearDown has to remove the observer before the
    // object goes.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QZVideoPlayerController::kModalViewHideNotification, {},
        [this](const platform::Notification&) { ++hidden; });
  }
  // The observer goes first, so a hide notification posted while playback stops is no longer
  // counted. The manager is shared between tests, so it is stopped before the base fixture is
  // taken down.
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    QZVideoPlayerManager::sharedInstance()->stopPlay();
    AttachmentScreensTest::TearDown();
  }

  // A list with a single record. Its fileSize is a fixed 40960 and not the length of the clip
  // being served, so a test of the shown size has to measure the file on disk.
  static Value attachment(const std::string& id, const std::string& name) {
    return Value::array({{{"fileId", id}, {"filename", name}, {"contentType", "video/mp4"},
                          {"url", "/files/" + id}, {"fileSize", 40960}}});
  }
  // The attachments and the data id are set before the page is presented. With settle false the
  // call returns without running the loop, which lets a test act while the first load is still
  // under way.
  std::shared_ptr<QZVideoPlayerController> present(const Value& attachments, bool settle = true) {
    auto page = QZVideoPlayerController::init();
    page->setAttachments(attachments);
    page->setDataId("s9");
    nav_->presentViewControllerAnimatedCompletion(page, false, nullptr);
    if (settle) runFor(0.05);
    return page;
  }
  // This waits rather than just looks: it runs the loop until nothing is presented, and gives
  // false after 10 seconds.
  bool closed() { return runUntil([&] { return !nav_->presentedViewController(); }, 10); }
  // The attachment requests the fake answered (one test serves one file).
  size_t requests() const { return rangesAsked().size(); }
  // Uses EXPECT because ASSERT can't be used in a function that returns a value. If no movie could
  // be made, value_or writes an empty file and the test is already marked as failed.
  std::string clip(double seconds) {
    auto bytes = platform::testing::fakeAttachmentMovie(seconds, 96, 128);
    EXPECT_TRUE(bytes);
    const std::string path = appHome() + "/local.mp4";
    EXPECT_TRUE(platform::Data::fromString(bytes.value_or("")).writeToFileAtomically(path));
    return path;
  }
  int hidden = 0;
};

TEST_F(VideoPlayerPageTest, AnAttachmentDownloadsPlaysInItsAreaAndThePageClosesOnce) {
  serve("files/clip", {{"movie", {{"seconds", 2.4}, {"width", 96}, {"height", 128}}}});
  auto page = present(attachment("clip", "clip.mp4"));
  EXPECT_TRUE(page->isLoading());
  EXPECT_FALSE(page->thumbnailView()->isHidden());
  // A play view appears once the download has ended and playback is set up, so the checks on the
  // finished download wait for it.
  ASSERT_TRUE(runUntil([&] { return page->playView() != nullptr; }, 15));
  ASSERT_TRUE(page->download());
  EXPECT_TRUE(page->download()->isSuccess());
  EXPECT_EQ(page->download()->entityId, std::optional<std::string>("s9"));
  EXPECT_TRUE(page->hintView()->isHidden());
  EXPECT_TRUE(page->thumbnailView()->isHidden());
  EXPECT_TRUE(page->failureLabel()->isHidden());
  // The expected label comes from the file on disk, in whole kilobytes: the integer division drops
  // the rest, so 2047 bytes would read 1kb.
  const auto size = platform::FileManager::attributesOfItemAtPath(*page->download()->path)->size;
  EXPECT_EQ(page->sizeLabel()->text(), std::to_string(size / 1024) + "kb");
  // The 2.4 second clip counts as 2 whole seconds.
  EXPECT_EQ(page->videoDuration(), 2u);
  EXPECT_EQ(page->playView()->tag(), QZVideoPlayerController::kPlayAreaTag);
  const double W = page->view()->bounds().width();
  // The 96 x 128 clip has the same 3:4 shape as the 240 x 320 area, which is centred across the
  // page: a width of 320 would put its left edge at 40.
  EXPECT_EQ(page->playView()->frame(), (platform::ui::Rect{(W - 240) / 2, page->topY() + 64, 240, 320}));
  auto manager = QZVideoPlayerManager::sharedInstance();
  EXPECT_TRUE(manager->isPlaying());
  EXPECT_EQ(manager->playerLayer()->superlayer(), page->playView()->layer());
  ASSERT_TRUE(runUntil([&] { return !page->timeLabel()->text().empty(); }, 5));
  // Both texts are right, depending on when the loop looks: 0:02 during the first second played,
  // 0:01 after it.
  EXPECT_TRUE(page->timeLabel()->text() == "0:02" || page->timeLabel()->text() == "0:01") << page->timeLabel()->text();
  // The layer has contents once a frame has been drawn; without this wait the snapshot could show
  // an empty area.
  ASSERT_TRUE(runUntil([&] { return manager->playerLayer()->contents() != nullptr; }, 5));
  platform::testing::saveSnapshot(window_, "video-player-playing");
  ASSERT_TRUE(closed());
  // The end reported again, and the back button after it: still one close.
  page->videoPlayFinished(manager.get());
  page->backToPreView();
  // Gives a second close time to happen, so that the count below would catch it.
  runFor(0.5);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(requests(), 1u);
}

TEST_F(VideoPlayerPageTest, ADownloadedAttachmentPlaysAtOnceWithoutARequest) {
  serve("files/again", {{"movie", {{"seconds", 1.0}, {"width", 96}, {"height", 128}}}});
  auto first = present(attachment("again", "again.mp4"));
  ASSERT_TRUE(runUntil([&] { return first->playView() != nullptr; }, 15));
  first->backToPreView();
  ASSERT_TRUE(closed());
  // The same id and name as before, so the page finds the file the first one left. The request
  // count at the end covers both pages and stays at 1.
  auto second = present(attachment("again", "again.mp4"));
  ASSERT_TRUE(runUntil([&] { return second->playView() != nullptr; }, 5));
  EXPECT_TRUE(second->hintView()->isHidden()) << "no progress for a file on the device";
  EXPECT_EQ(requests(), 1u);
}

TEST_F(VideoPlayerPageTest, APartFileOnTheDeviceResumesWithARange) {
  serve("files/part", {{"movie", {{"seconds", 1.0}, {"width", 96}, {"height", 128}}}});
  // Made with the same length and size as the served movie, because the final comparison needs
  // both to have the same bytes.
  const std::string whole = platform::testing::fakeAttachmentMovie(1.0, 96, 128).value_or("");
  ASSERT_GT(whole.size(), 3000u);
  auto earlier = QZDownload::init();
  earlier->downloadId = std::string("part");
  earlier->name = std::string("part.mp4");
  // The paths are worked out from the id and the name, so both are set first. They match the
  // attachment below, which is how the page comes upon this part file.
  earlier->loadPath();
  ASSERT_TRUE(earlier->tempPath);
  ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(platform::path::parent(*earlier->tempPath)));
  ASSERT_TRUE(platform::Data::fromString(whole.substr(0, 3000)).writeToFileAtomically(*earlier->tempPath));
  auto page = present(attachment("part", "part.mp4"));
  ASSERT_TRUE(runUntil([&] { return page->playView() != nullptr; }, 15));
  // Bytes 0 to 2999 are on the device, so the request starts at 3000. The comparison after it
  // shows that the rest was joined on with nothing lost or repeated.
  EXPECT_EQ(rangesAsked(), std::vector<std::string>{"bytes=3000-"});
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(*page->download()->path)->toString(), whole);
}

TEST_F(VideoPlayerPageTest, AFailedDownloadShowsItsLineAndOnlyATapAfterItLoadsAgain) {
  serve("files/gone", {{"status", 404}});
  auto page = present(attachment("gone", "gone.mp4"), false);
  page->loadVideo();  // while the first load runs: nothing
  ASSERT_TRUE(runUntil([&] { return !page->failureLabel()->isHidden(); }, 15));
  EXPECT_EQ(page->failureLabel()->text(), "视频加载失败，点击任意位置重新加载");
  EXPECT_FALSE(page->isLoading());
  EXPECT_TRUE(page->hintView()->isHidden());
  // Events read as id and state. A load gives 1 when it starts, then 3 when it fails or 2 when it
  // succeeds, so a second load started by loadVideo would have added another gone:1.
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"gone:1", "gone:3"})) << "one load";
  // The route is served anew before the tap, so the retry gets a movie where the first load got a
  // 404.
  serve("files/gone", {{"movie", {{"seconds", 1.0}, {"width", 96}, {"height", 128}}}});
  platform::testing::tap(page->backgroundView());
  EXPECT_TRUE(page->failureLabel()->isHidden());
  ASSERT_TRUE(runUntil([&] { return page->playView() != nullptr; }, 15));
  EXPECT_EQ(listener_->events, (std::vector<std::string>{"gone:1", "gone:3", "gone:1", "gone:2"}));
}

TEST_F(VideoPlayerPageTest, WhatIsNoMovieEndsThePlaybackAndClosesThePage) {
  serve("files/text", {{"text", "this is no movie at all"}});
  present(attachment("text", "text.mp4"));
  // The download itself succeeds here; it is playback that can't start, and the page still closes
  // with a single notification.
  EXPECT_TRUE(closed());
  EXPECT_EQ(hidden, 1);
}

TEST_F(VideoPlayerPageTest, ProgressOfAnyDownloadMovesTheBarUnlessItsLengthIsUnknown) {
  auto page = present(Value::array());
  EXPECT_TRUE(page->isLoading()) << "an empty list leaves the page waiting";
  // The monitor belongs to s1 while the page shows s9, yet its 250 of 1000 bytes move this page's
  // bar to 25%.
  auto known = QZRequestProgressMonitor::initWithNameSourceMaxBytes("other", "s1", 1000);
  known->setCurrentBytes(250);
  page->downloadProgressDidChange(known);
  EXPECT_EQ(page->percentLabel()->text(), "视频加载中 25%");
  EXPECT_FLOAT_EQ(static_cast<float>(page->progressView()->progress()), 0.25f);
  // A maximum of -1 means the length is unknown, so no share can be worked out and the earlier 25%
  // stays.
  auto unknown = QZRequestProgressMonitor::initWithNameSourceMaxBytes("other", "s1", -1);
  page->downloadProgressDidChange(unknown);
  EXPECT_EQ(page->percentLabel()->text(), "视频加载中 25%");
  // Another entity's states leave the page alone; its own cancel unregisters it.
  auto other = QZDownload::init();
  other->entityId = std::string("s1");
  other->downloadState = QZDownloadStateFailed;
  page->downloadStateDidChange(other);
  EXPECT_TRUE(page->failureLabel()->isHidden());
  auto listed = [&] {
    const auto& l = manager()->downloadProgressListeners();
    return std::find(l.begin(), l.end(), page->listener()) != l.end();
  };
  EXPECT_TRUE(listed());
  // The same object now carries the page's own id, set in present(), so its state is acted on.
  other->entityId = std::string("s9");
  other->downloadState = QZDownloadStateCancelled;
  page->downloadStateDidChange(other);
  EXPECT_FALSE(listed());
}

TEST_F(VideoPlayerPageTest, ALocalFileReportsToItsCreatorAndTheSizeToggles) {
  auto creator = std::make_shared<EndRecorder>();
  auto page = QZVideoPlayerController::init();
  page->setDelegate(creator);
  nav_->presentViewControllerAnimatedCompletion(page, false, nullptr);
  // Setting the file starts playback without any attachment or download.
  page->setLocalFileURL(clip(0.6));
  ASSERT_TRUE(runUntil([&] { return page->playView() != nullptr; }, 5));
  EXPECT_EQ(page->videoDuration(), 1u) << "under a second counts as one";
  const auto small = page->playView()->frame();
  const auto screen = platform::ui::Screen::mainScreen().bounds();
  // Three switches go full screen, back to the small frame and full screen again. The layer is
  // compared by size alone, since its origin is relative to the play view.
  for (const auto& expected : {screen, small, screen}) {
    page->switchVideoSize();
    EXPECT_EQ(page->playView()->frame(), expected);
    EXPECT_EQ(QZVideoPlayerManager::sharedInstance()->playerLayer()->frame().size, expected.size);
  }
  ASSERT_TRUE(runUntil([&] { return !creator->reports.empty(); }, 5));
  EXPECT_EQ(creator->reports, std::vector<QZVideoPlayerManager*>{QZVideoPlayerManager::sharedInstance().get()});
  runFor(0.5);
  EXPECT_EQ(nav_->presentedViewController(), page) << "a creator closes the page itself";
  // Going back reports null to the creator, where a clip that ended reports the manager.
  page->backToPreView();
  EXPECT_EQ(creator->reports.back(), nullptr);
  nav_->dismissViewControllerAnimatedCompletion(false, nullptr);
}

TEST_F(VideoPlayerPageTest, TheTimeLeftNeverGoesBelowNothing) {
  auto page = present(Value());
  struct Case {
    float played;
    const char* shown;
  };
  // videoDuration is 1 before anything plays.
  for (const Case& c : {Case{0, "0:01"}, Case{0.9f, "0:01"}, Case{1, "0:00"}, Case{7, "0:00"}, Case{-3, "0:01"}}) {
    page->currentTimeOfVideo(c.played);
    EXPECT_EQ(page->timeLabel()->text(), c.shown) << c.played;
  }
}

TEST_F(VideoPlayerPageTest, AttachmentRecordsReadOnlyFieldsOfTheirOwnType) {
  struct Case {
    const char* name;
    Value kept;
    size_t count;
    std::string fileId, filename;
    long long size;
  };
  // Entries that aren't objects are skipped, while an object with fields of the wrong type still
  // makes a record, with empty texts and size 0. That is why "12" as a text gives 0 but the number
  // 1.5e3 gives 1500.
  const std::vector<Case> cases = {
      {"nothing", Value(), 0, "", "", 0},
      {"a text", "clip.mp4", 0, "", "", 0},
      {"an empty list", Value::array(), 0, "", "", 0},
      {"no objects", Value::array({1, "a", Value::array()}), 0, "", "", 0},
      {"numbers for texts", Value::array({{{"fileId", 5}, {"filename", 7}, {"fileSize", "12"}}}), 1, "", "", 0},
      {"the server's name key", Value::array({{{"fileId", "v"}, {"fileName", "v.mp4"}, {"fileSize", 2048}}}), 1, "v",
       "v.mp4", 2048},
      {"a negative size", Value::array({{{"fileId", "v"}, {"filename", "v.mp4"}, {"fileSize", -3}}}), 1, "v", "v.mp4", 0},
      {"mixed", Value::array({"x", {{"fileId", "w"}, {"filename", "w.mp4"}, {"fileSize", 1.5e3}}}), 1, "w", "w.mp4",
       1500},
  };
  for (const auto& c : cases) {
    auto records = QZVideoPlayerController::attachmentRecords(c.kept);
    // No list and an empty list both count as 0, so either answer passes for input without
    // records.
    ASSERT_EQ(records ? records->size() : 0u, c.count) << c.name;
    if (!c.count) continue;
    EXPECT_EQ(records->front()->fileId, c.fileId) << c.name;
    EXPECT_EQ(records->front()->filename, c.filename) << c.name;
    EXPECT_EQ(records->front()->fileSize, c.size) << c.name;
  }
  auto page = QZVideoPlayerController::init();
  // One page takes all the ids in turn, so the null after 42 also shows that an unusable id clears
  // the earlier text.
  for (const auto& [id, text] : std::vector<std::pair<Value, std::optional<std::string>>>{
           {"s1", "s1"}, {42, "42"}, {Value(), std::nullopt}, {true, std::nullopt}, {Value::array(), std::nullopt}}) {
    page->setDataId(id);
    EXPECT_EQ(page->dataIdText(), text) << id.dump();
  }
}

}  // namespace
}  // namespace downloads
