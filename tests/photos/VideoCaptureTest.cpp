// Recording a clip from the configured camera and microphone.
#include "media/QZVideoCaptureManager.h"
#include "platform/core/FileManager.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/Image.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/SoundServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

class VideoCaptureRecorder : public QZVideoCaptureManagerDelegate {
 public:
  std::atomic<int> willStart{0}, didStart{0}, willStop{0}, finished{0}, began{0};
  std::atomic<bool> phasesOffMain{true};
  std::mutex mutex;
  std::vector<float> progress;

  void note() {
    if (platform::dispatch::isMainThread()) phasesOffMain = false;
  }
  void recordingWillStart() override { note(), ++willStart; }
  void recordingDidStart() override { note(), ++didStart; }
  void recordingWillStop() override { note(), ++willStop; }
  void recordingDidStop() override {}
  void captureManagerRecordingBegan(QZVideoCaptureManager&) override { ++began; }
  void captureManagerRecordingFinished(QZVideoCaptureManager&) override { note(), ++finished; }
  void captureManagerCaptureProgress(QZVideoCaptureManager&, float f) override {
    EXPECT_TRUE(platform::dispatch::isMainThread());
    std::lock_guard lock(mutex);
    progress.push_back(f);
  }
};

class VideoCaptureTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Portrait camera pictures, red above blue, changing every frame like a
    // real scene so the encoder spends its budget.
    std::vector<std::shared_ptr<platform::ui::Image>> frames;
    uint32_t x = 88172645u;
    for (int f = 0; f < 12; ++f) {
      std::vector<uint32_t> pixels(480 * 640);
      for (int y = 0; y < 640; ++y)
        for (int c = 0; c < 480; ++c) {
          x ^= x << 13, x ^= x >> 17, x ^= x << 5;
          uint32_t noise = x & 0x3F;
          pixels[static_cast<size_t>(y) * 480 + c] =
              0xFF000000u | (y < 320 ? (0xC0u + noise) << 16 : (0xC0u + noise));
        }
      frames.push_back(platform::ui::Image::imageWithPixels(480, 640, std::move(pixels)));
    }
    platform::media::CameraSource::setFrames(frames, 30);
    platform::media::AudioInput::setSource(platform::media::AudioInput::sine(440, 0.3));
  }
  void TearDown() override {
    platform::media::AudioInput::clearSource();
    PlatformTest::TearDown();
  }

  static nlohmann::json probe(const std::string& path) {
    testsupport::ChildProcess p({"/usr/bin/ffprobe", "-v", "error", "-print_format", "json", "-show_streams",
                                 "-show_format", path});
    EXPECT_EQ(p.waitForExit(std::chrono::seconds(20)), 0) << p.output();
    return nlohmann::json::parse(p.output(), nullptr, false);
  }

  std::shared_ptr<VideoCaptureRecorder> recorder = std::make_shared<VideoCaptureRecorder>();
};

}  // namespace

// At the camera's own rate (the run's stand-in gives 15 frames a second, a
// phone 30), a stop at about two seconds ends the take there, the progress
// counts the seconds recorded, and the file lasts as long as the counter said.
TEST_F(VideoCaptureTest, AStopEndsTheTakeAndTheFileLastsAsLongAsTheCounterAtAnyFrameRate) {
  for (double fps : {15.0, 30.0}) {
    SCOPED_TRACE(fps);
    recorder = std::make_shared<VideoCaptureRecorder>();
    platform::media::CameraSource::setFrames({platform::media::CameraSource::currentFrame()}, fps);
    auto m = QZVideoCaptureManager::init();
    m->delegate = recorder;
    EXPECT_EQ(m->maxSeconds(), 30.f);
    m->setupAndStartCaptureSession();
    const std::string path = appHome() + "/stop-" + std::to_string(static_cast<int>(fps)) + ".mp4";
    m->startCaptureWithOutputPath(path);
    ASSERT_TRUE(platform::testing::runUntil([&] { return m->recordedSeconds() >= 2.0; }, 10));
    const double counted = m->recordedSeconds();
    m->stopRecording();
    ASSERT_TRUE(platform::testing::runUntil([&] { return recorder->finished > 0; }, 5));
    {
      std::lock_guard lock(recorder->mutex);
      ASSERT_FALSE(recorder->progress.empty());
      EXPECT_NEAR(recorder->progress.back() * 30, counted, 0.5);
    }
    const double duration = std::stod(probe(path)["format"]["duration"].get<std::string>());
    EXPECT_GT(duration, 1.9);
    // Ended by the stop, far short of the 30 s budget; the file's length
    // against the counter's is the check that follows.
    EXPECT_LT(duration, m->maxSeconds() / 3) << "the stop was honoured";
    EXPECT_NEAR(duration, counted, counted * 0.05 + 1 / fps);
    EXPECT_NEAR(QZVideoCaptureManager::secondsOfVideoOfPath(path), duration, 0.1);
  }
}

// The limit is seconds of video, not a frame count: a 30-second take at the
// run's 15 frames a second ends at 30 s (the clock is stepped, not waited).
TEST_F(VideoCaptureTest, TheLimitEndsATakeAtThirtySecondsOfVideoAtFifteenFramesASecond) {
  auto& clock = useManualClock();
  platform::media::CameraSource::setFrames({platform::media::CameraSource::currentFrame()}, 15);
  auto m = QZVideoCaptureManager::init();
  m->delegate = recorder;
  m->setupAndStartCaptureSession();
  const std::string path = appHome() + "/limit.mp4";
  m->startCaptureWithOutputPath(path);
  for (int step = 0; step < 40 * 30 && recorder->finished == 0; ++step) {
    clock.advance(1.0 / 30);
    platform::testing::runFor(0.006);
  }
  ASSERT_TRUE(platform::testing::runUntil([&] { return recorder->finished > 0; }, 10));
  const double duration = std::stod(probe(path)["format"]["duration"].get<std::string>());
  EXPECT_NEAR(duration, 30.0, 1.5);
  std::lock_guard lock(recorder->mutex);
  ASSERT_FALSE(recorder->progress.empty());
  EXPECT_FLOAT_EQ(recorder->progress.back(), 1.0f);
}

TEST_F(VideoCaptureTest, AThreeSecondClipFromTheCameraIsAnMpeg4ThatFfprobeReads) {
  auto m = QZVideoCaptureManager::init();
  m->delegate = recorder;
  m->setMaxSeconds(3);
  m->setupAndStartCaptureSession();
  std::string path = appHome() + "/clip.mp4";
  m->startCaptureWithOutputPath(path);
  // Before both inputs are ready a stop is ignored: the budget ends the clip.
  m->stopRecording();
  ASSERT_TRUE(platform::testing::runUntil([&] { return recorder->finished > 0; }, 15));
  EXPECT_EQ(recorder->willStart, 1);
  EXPECT_EQ(recorder->began, 1);
  EXPECT_EQ(recorder->didStart, 1);
  EXPECT_EQ(recorder->willStop, 1) << "budget stops repeat, one counts";
  EXPECT_TRUE(recorder->phasesOffMain);
  EXPECT_FALSE(m->isStarted());
  EXPECT_TRUE(m->isRecording()) << "never goes back";
  EXPECT_EQ(m->currentFrame(), 0);
  EXPECT_FALSE(m->session()->isRunning());
  {
    std::lock_guard lock(recorder->mutex);
    ASSERT_FALSE(recorder->progress.empty());
    EXPECT_TRUE(std::is_sorted(recorder->progress.begin(), recorder->progress.end()));
  }

  auto info = probe(path);
  ASSERT_TRUE(info.contains("streams")) << info.dump();
  int videos = 0, audios = 0;
  for (const auto& s : info["streams"]) {
    if (s["codec_type"] == "video") {
      ++videos;
      EXPECT_EQ(s["width"], 288);
      EXPECT_EQ(s["height"], 384);
      double rate = std::stod(s["bit_rate"].get<std::string>());
      EXPECT_GT(rate, 262144 * 0.4);
      EXPECT_LT(rate, 262144 * 1.6);
    } else if (s["codec_type"] == "audio") {
      ++audios;
      EXPECT_EQ(s["codec_name"], "aac");
      EXPECT_EQ(s["sample_rate"], "44100");
      EXPECT_EQ(s["channels"], 1);
    }
  }
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(audios, 1);
  EXPECT_NEAR(std::stod(info["format"]["duration"].get<std::string>()), 3.0, 0.35);
  EXPECT_NEAR(QZVideoCaptureManager::secondsOfVideoOfPath(path), 3.0, 0.35);

  // The first frame is upright: red above blue.
  auto first = QZVideoCaptureManager::thumbnailImageForVideoAtTime(path, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixelWidth(), 288);
  uint8_t top[4], bottom[4];
  first->rgbaAt(144, 40, top);
  first->rgbaAt(144, 340, bottom);
  EXPECT_GT(top[0], 150);
  EXPECT_GT(bottom[2], 150);

  // One clip per manager: a second start writes nothing.
  std::string again = appHome() + "/again.mp4";
  m->startCaptureWithOutputPath(again);
  m->movieWritingQueue()->sync([] {});
  platform::testing::runFor(0.3);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(again));
  EXPECT_FALSE(QZVideoCaptureManager::thumbnailImageForVideoAtTime(appHome() + "/missing.mp4", 0));
}

TEST_F(VideoCaptureTest, WithoutACameraAudioNeverCountsAndNothingStarts) {
  platform::media::CameraSource::setAvailable(false);
  auto m = QZVideoCaptureManager::init();
  m->delegate = recorder;
  m->setMaxSeconds(0.5f);
  m->setupAndStartCaptureSession();
  EXPECT_FALSE(m->videoInput());
  m->startCaptureWithOutputPath(appHome() + "/silent.mp4");
  platform::testing::runFor(1.0);
  m->movieWritingQueue()->sync([] {});
  EXPECT_EQ(m->currentFrame(), 0);
  EXPECT_FALSE(m->isRecording());
  EXPECT_EQ(recorder->willStop, 0) << "no budget stop";
  EXPECT_TRUE(m->isStarted());
  m->pauseCaptureSession();
}

TEST_F(VideoCaptureTest, CameraSwitchAndTorch) {
  auto m = QZVideoCaptureManager::init();
  m->setupAndStartCaptureSession();
  EXPECT_EQ(m->cameraCount(), 2u);
  EXPECT_TRUE(m->hasTorch()) << "the back camera";
  EXPECT_TRUE(m->switchCamera());
  EXPECT_EQ(m->videoInput()->device()->position(), platform::media::CaptureDevicePosition::Front);
  EXPECT_FALSE(m->hasTorch());
  EXPECT_TRUE(m->switchCamera());
  EXPECT_TRUE(m->hasTorch());
  m->toggleTorch(true);
  EXPECT_EQ(platform::media::CaptureDevice::defaultVideoDevice()->torchMode(), platform::media::TorchMode::On);
  m->pauseCaptureSession();

  platform::media::testing::setFrontCameraAvailable(false);
  auto single = QZVideoCaptureManager::init();
  single->setupAndStartCaptureSession();
  EXPECT_FALSE(single->switchCamera());
  EXPECT_EQ(single->videoInput()->device()->position(), platform::media::CaptureDevicePosition::Back);
  single->pauseCaptureSession();
}

// With the microphone of a sound server started as a user starts it, at
// rest (nothing plays), whose null sink's monitor hands a new stream its
// first samples up to 2 s late:
// a take started while the camera shows has its sound from its first
// picture on, so a stop at 2.4 s, past the 2 s minimum, ends it, and its
// sound and its pictures start together.
TEST_F(VideoCaptureTest, WithAUserStartedSoundServerATakeHasSoundFromItsStartAndAStopAt2_4SecondsEndsIt) {
  testsupport::UserSoundServer server;
  ASSERT_TRUE(server.start());
  platform::media::AudioInput::clearSource();
  // The recorder's screen asks for the microphone as it opens.
  platform::media::AudioSession::sharedInstance().requestRecordPermission(nullptr);
  auto m = QZVideoCaptureManager::init();
  m->delegate = recorder;
  m->setupAndStartCaptureSession();
  platform::testing::runFor(2.5);
  const std::string path = appHome() + "/user-server.mp4";
  m->startCaptureWithOutputPath(path);
  platform::testing::runFor(2.4);
  const double counted = m->recordedSeconds();
  EXPECT_GE(counted, 2.0) << "the take runs from the start";
  m->stopRecording();
  ASSERT_TRUE(platform::testing::runUntil([&] { return recorder->finished > 0; }, 10));
  auto info = probe(path);
  ASSERT_TRUE(info.contains("streams")) << info.dump();
  std::optional<double> video, audio;
  for (const auto& st : info["streams"]) {
    if (!st.contains("start_time")) continue;
    const double start = std::stod(st["start_time"].get<std::string>());
    if (st["codec_type"] == "video") video = start;
    if (st["codec_type"] == "audio") audio = start;
  }
  ASSERT_TRUE(video && audio) << info.dump();
  EXPECT_NEAR(*audio, *video, 0.1) << "sound and pictures start together";
  const double duration = std::stod(info["format"]["duration"].get<std::string>());
  EXPECT_GT(duration, 2.0);
  // Ended by the stop, far short of the 30 s budget.
  EXPECT_LT(duration, m->maxSeconds() / 3) << "the stop was honoured";
}

