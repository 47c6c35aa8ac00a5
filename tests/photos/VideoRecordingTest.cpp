// The recording screen: the shutter's two seconds, the remaining-time
// notice, sizes, the microphone alert and the outcome with its path.
#include "media/QZVideoPickerViewController.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace {

// Keeps each outcome with its arguments in order, so a test can check both that there was exactly
// one and what it said.
class VideoRecordingOutcome : public QZVideoPickerViewDelegate {
 public:
  std::vector<std::pair<bool, std::string>> calls;
  void videoCaptureFinishedFilePath(bool used, const std::string& path) override { calls.emplace_back(used, path); }
};

class VideoRecordingTest : public platform::testing::PlatformTest {
 protected:
  // The fake camera and microphone are in place before any test opens the screen, so recording
  // needs no hardware. The six 480 by 640 pictures differ in green, from 0 to 200 in steps of 40.
  void SetUp() override {
    PlatformTest::SetUp();
    std::vector<std::shared_ptr<platform::ui::Image>> frames;
    for (int f = 0; f < 6; ++f)
      frames.push_back(platform::ui::Image::imageWithPixels(
          480, 640, std::vector<uint32_t>(480 * 640, 0xFF000000u | static_cast<uint32_t>(40 * f) << 8 | 0x80)));
    platform::media::CameraSource::setFrames(frames, 30);
    platform::media::AudioInput::setSource(platform::media::AudioInput::sine(440, 0.3));
  }
  void TearDown() override {
    // The window is null in a test that never called open(), such as the one for the size texts.
    if (window) window->setHidden(true);
    platform::media::AudioInput::clearSource();
    PlatformTest::TearDown();
  }
  // Shows the screen in a real window and waits until its capture object exists, because
  // progressAt dereferences it. The function returns void since ASSERT_TRUE leaves it with a plain
  // return; the delegate is set before the screen appears.
  void open() {
    screen = QZVideoPickerViewController::initWithVideoPath(appHome() + "/__Video__1.mp4");
    screen->delegate = outcome;
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    ASSERT_TRUE(platform::testing::runUntil([&] { return screen->videoCapture() != nullptr; }));
    platform::testing::runFor(0.05);
  }
  // Calls the screen's progress callback directly, so times near the limit can be tested without
  // recording that long. The callback takes a fraction of 30 seconds: 25 s is passed as about
  // 0.833, and 31 s as slightly more than 1.
  float progressAt(float seconds) {
    screen->captureManagerCaptureProgress(*screen->videoCapture(), seconds / 30);
    return seconds;
  }

  std::shared_ptr<VideoRecordingOutcome> outcome = std::make_shared<VideoRecordingOutcome>();
  std::shared_ptr<QZVideoPickerViewController> screen;
  std::shared_ptr<platform::ui::Window> window;
};

}  // namespace

// Starts a capture, then feeds progress by hand and reads the controls after each step. While
// recording, the shutter is selected but disabled until more than two seconds are in, which keeps
// a clip from being too short.
TEST_F(VideoRecordingTest, ShutterTimeLabelAndNoticeFollowTheProgress) {
  open();
  EXPECT_EQ(screen->timeLabel()->text(), "0:00");
  EXPECT_EQ(screen->hintLabel()->text(), "按下按钮开始拍摄");
  EXPECT_TRUE(screen->saveButton()->isHidden());
  screen->toggleCapture();
  EXPECT_TRUE(screen->shutterButton()->isSelected());
  EXPECT_FALSE(screen->shutterButton()->isEnabled());
  EXPECT_FALSE(screen->cameraToggle()->isEnabled());
  EXPECT_EQ(screen->hintLabel()->text(), "正在拍摄,再次按下按钮结束拍摄");

  struct Case {
    float seconds;
    bool shutterEnabled;
    const char* time;
    const char* notice;  // nullptr: not shown yet
  } cases[] = {
      {0.4f, false, "0:00", nullptr}, {1.0f, false, "0:01", nullptr}, {2.0f, false, "0:02", nullptr},
      {2.2f, true, "0:02", nullptr},  {24.9f, true, "0:24", nullptr}, {25.0f, true, "0:25", "还剩5秒"},
      {29.5f, true, "0:29", "还剩0秒"}, {31.0f, true, "0:31", "还剩0秒"},
  };
  // The steps share one screen and must run in rising time, since the notice is expected to be
  // absent before 25 s and present from then on. The label drops fractions, so 24.9 reads 0:24.
  // The notice does the same with what is left of 30: 29.5 leaves 0.5 and reads 0, and 31 is held
  // at 0 instead of going negative.
  for (const auto& c : cases) {
    progressAt(c.seconds);
    EXPECT_EQ(screen->shutterButton()->isEnabled(), c.shutterEnabled) << c.seconds;
    EXPECT_EQ(screen->timeLabel()->text(), c.time) << c.seconds;
    if (c.notice) {
      // Asserted rather than expected, because the next line dereferences the view.
      ASSERT_TRUE(screen->overTimeHintView()) << c.seconds;
      EXPECT_EQ(screen->overTimeHintView()->text(), c.notice) << c.seconds;
    } else {
      EXPECT_FALSE(screen->overTimeHintView()) << c.seconds;
    }
  }
  platform::testing::saveSnapshot(window, "recording");
  screen->cancelCapture();
  ASSERT_EQ(outcome->calls.size(), 1u);
  // A cancelled capture is still reported, once and with its path; only the flag tells the
  // receiver not to use it.
  EXPECT_FALSE(outcome->calls[0].first);
  EXPECT_EQ(outcome->calls[0].second, appHome() + "/__Video__1.mp4");
}

// Below 1048576 bytes the text is in whole kilobytes, rounded down: 1048575 is a byte short of
// 1024KB and reads 1023KB. From there on it has megabytes with two decimals, so 5767168 / 1048576
// reads 5.50MB.
TEST_F(VideoRecordingTest, SizesInKilobytesAndMegabytes) {
  struct Case {
    unsigned long long bytes;
    const char* text;
  } cases[] = {{0, "0KB"}, {328704, "321KB"}, {1048575, "1023KB"}, {1048576, "1.00MB"}, {5767168, "5.50MB"}};
  for (const auto& c : cases) EXPECT_EQ(QZVideoPickerViewController::videoSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(VideoRecordingTest, WithoutTheMicrophoneTheShutterShowsTheAlert) {
  // Permission is refused before the screen opens, so the screen never sees a granted microphone.
  platform::media::testing::simulatePermission(false);
  open();
  screen->toggleCapture();
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "无法录制视频");
  EXPECT_EQ(alerts[0]->message(), "请在设备的“设置-隐私-麦克风”选项中，允许iBrenx访问麦克风");
  // An unselected shutter shows that the refused tap did not put the screen into its recording
  // state.
  EXPECT_FALSE(screen->shutterButton()->isSelected());
}

// Goes through a whole recording with the fake camera and microphone, with progress coming from
// the capture itself rather than from progressAt.
TEST_F(VideoRecordingTest, ARecordedClipIsOfferedWithItsSizeAndUsed) {
  open();
  screen->toggleCapture();
  // The user may stop once more than two seconds are in.
  ASSERT_TRUE(platform::testing::runUntil([&] { return screen->shutterButton()->isEnabled(); }, 10));
  screen->toggleCapture();
  // The clip is finished after the second tap has returned, so the test waits for the send button
  // to appear before it checks the rest.
  ASSERT_TRUE(platform::testing::runUntil([&] { return !screen->sendButton()->isHidden(); }, 10));
  EXPECT_FALSE(screen->saveButton()->isHidden());
  EXPECT_FALSE(screen->playView()->isHidden());
  EXPECT_FALSE(screen->shutterButton()->isEnabled()) << "one clip per screen";
  // Follows from the shutter's rule: the stop was possible only after more than two seconds.
  EXPECT_GE(screen->videoDuration(), 2u);
  EXPECT_FALSE(screen->sizeLabel()->isHidden());
  // The exact size depends on the encoder, so only the unit is checked; KB means the clip stays
  // under 1048576 bytes.
  EXPECT_NE(screen->sizeLabel()->text().find("KB"), std::string::npos);
  platform::testing::saveSnapshot(window, "recorded");
  screen->sendVideo();
  ASSERT_EQ(outcome->calls.size(), 1u);
  EXPECT_TRUE(outcome->calls[0].first);
  EXPECT_EQ(outcome->calls[0].second, screen->videoPath());
}
