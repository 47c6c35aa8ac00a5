// The shared video player: seconds played, one end report, failures end it.
#include "media/QZVideoPlayerManager.h"
#include "platform/core/Data.h"
#include "platform/media/Movie.h"
#include "platform/ui/Image.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

namespace {

// Counts the end reports instead of setting a flag, so a playback that ends twice shows up as 2.
// The sender is kept as a raw pointer that is only compared, never dereferenced.
class VideoPlayerRecorder : public QZVideoPlayerManagerDelegate {
 public:
  int finished = 0;
  QZVideoPlayerManager* from = nullptr;
  std::vector<float> seconds;
  void videoPlayFinished(QZVideoPlayerManager* m) override {
    ++finished;
    from = m;
  }
  void currentTimeOfVideo(float s) override { seconds.push_back(s); }
};

class VideoPlayerTest : public platform::testing::PlatformTest {
 protected:
  // Writes a clip of ten frames a second and returns its path: 2.2 seconds give 22 frames, stamped
  // 0.0 to 2.1. The file name is fixed, so a second call within one test would write to the same
  // path.
  std::string writeClip(double seconds) {
    std::string path = appHome() + "/play.mp4";
    auto writer = platform::media::av::AssetWriter::initWithPath(path);
    EXPECT_TRUE(writer->addVideoInput({64, 48, 100000, 10, 0}));
    EXPECT_TRUE(writer->startWriting());
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
      // The green byte moves by 20 each frame and wraps at 256 (frame 12 has 240, frame 13 has 4),
      // so neighbouring frames differ.
      std::vector<uint32_t> pixels(64 * 48, 0xFF000000u | static_cast<uint32_t>(i * 20 % 256) << 8);
      writer->appendVideoFrame(*platform::ui::Image::imageWithPixels(64, 48, pixels),
                               platform::media::av::MediaTime::withSeconds(i / 10.0));
    }
    writer->finishWriting();
    EXPECT_EQ(writer->status(), platform::media::av::WriterStatus::Completed);
    return path;
  }
  // The manager's delegate is a weak reference, as expired() below shows, so the fixture has to
  // own the recorder for the whole test.
  std::shared_ptr<VideoPlayerRecorder> recorder = std::make_shared<VideoPlayerRecorder>();
};

}  // namespace

TEST_F(VideoPlayerTest, PlaysInTheViewReportsSecondsAndEndsOnce) {
  auto manager = QZVideoPlayerManager::sharedInstance();
  manager->contentURL = writeClip(2.2);
  EXPECT_EQ(manager->videoNaturalSize().width, 64);
  auto view = platform::ui::View::initWithFrame({0, 0, 240, 320});
  manager->delegate = recorder;
  manager->startPlayInView(view);
  EXPECT_TRUE(manager->isPlaying());
  ASSERT_EQ(view->layer()->sublayers().back(), manager->playerLayer());
  EXPECT_EQ(manager->playerLayer()->frame().size.width, 240);
  // The first picture reaches the layer only while the run loop turns, so the test drives the loop
  // instead of checking straight away.
  ASSERT_TRUE(platform::testing::runUntil([&] { return manager->playerLayer()->contents() != nullptr; }));
  ASSERT_TRUE(platform::testing::runUntil([&] { return recorder->finished > 0; }, 6));
  EXPECT_EQ(recorder->from, manager.get());
  EXPECT_FALSE(manager->isPlaying());
  // Reaching the end also takes the layer out of the view, without a call to stopPlay.
  EXPECT_FALSE(manager->playerLayer()->superlayer());
  ASSERT_GE(recorder->seconds.size(), 1u);
  // The player's own time at its first whole second, however late the loop
  // came round to tell it: inside the clip of 2.2 s.
  EXPECT_GE(recorder->seconds.front(), 0.7);
  EXPECT_LT(recorder->seconds.front(), 2.2);
  // Keeps the loop turning past the end, so that a second report still under way would be counted.
  platform::testing::runFor(0.5);
  EXPECT_EQ(recorder->finished, 1) << "the end is reported once";

  // Stopping when nothing plays reports nothing but drops the delegate.
  manager->stopPlay();
  EXPECT_EQ(recorder->finished, 1);
  // The fixture still owns the recorder, so an expired reference here means the manager let go of
  // it, not that the object died.
  EXPECT_TRUE(manager->delegate.expired());
}

TEST_F(VideoPlayerTest, AStopReportsAtOnceAndABrokenFileEndsThePlayback) {
  auto manager = QZVideoPlayerManager::sharedInstance();
  manager->contentURL = writeClip(3);
  auto view = platform::ui::View::initWithFrame({0, 0, 100, 100});
  manager->delegate = recorder;
  manager->startPlayInView(view);
  manager->stopPlay();
  // No run loop turn lies between the stop and this check, so the report has to come from within
  // stopPlay itself.
  EXPECT_EQ(recorder->finished, 1);
  platform::testing::runFor(0.3);
  EXPECT_EQ(recorder->finished, 1);

  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"text.mp4", "no movie"}, {"empty.mp4", ""}};
  for (const auto& c : cases) {
    // A fresh recorder starts at zero for each broken file, and it is set again each time because
    // a finished playback may have dropped the delegate.
    auto r = std::make_shared<VideoPlayerRecorder>();
    std::string path = appHome() + "/" + c.name;
    platform::Data::fromString(c.bytes).writeToFileAtomically(path);
    manager->contentURL = path;
    manager->delegate = r;
    manager->startPlayInView(view);
    // A file that can't be played ends through the same report as a full playback, so a caller
    // waiting for the end isn't left hanging.
    ASSERT_TRUE(platform::testing::runUntil([&] { return r->finished > 0; })) << c.name;
    EXPECT_FALSE(manager->isPlaying());
  }
  // An unreadable movie has a length of zero rather than an error.
  EXPECT_EQ(QZVideoPlayerManager::secondsOfVideoOfPath(appHome() + "/text.mp4"), 0.0f);
}
