#include "platform/core/Path.h"
#include "platform/media/AudioFile.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/SoundServer.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace media = platform::media;

namespace {

struct SoundServerTestDelegate : media::AudioPlayerDelegate {
  bool finished = false;
  void audioPlayerDidFinishPlayingSuccessfully(media::AudioPlayer&, bool) override { finished = true; }
};

class SoundServerAudioTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server_.start());
  }
  testsupport::SoundServer server_{500};
};

TEST_F(SoundServerAudioTest, APlayedSoundReachesTheSinkForItsLength) {
  // 0.8 s of a 300 Hz tone.
  media::PcmAudio tone{8000, 1, std::vector<int16_t>(6400)};
  for (size_t i = 0; i < tone.samples.size(); ++i)
    tone.samples[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * 300 * i / 8000.0));
  std::string path = platform::path::append(appHome(), "tone.wav");
  {
    auto& session = media::AudioSession::sharedInstance();
    (void)session.setCategory(media::AudioCategory::PlayAndRecord);
    (void)session.setActive(true);
    media::AudioInput::clearSource();
  }
  // Written through the recorder's own format by hand: a plain WAV.
  std::vector<uint8_t> bytes;
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
  tag("RIFF"); le(36 + 12800, 4); tag("WAVE"); tag("fmt "); le(16, 4); le(1, 2); le(1, 2); le(8000, 4);
  le(16000, 4); le(2, 2); le(16, 2); tag("data"); le(12800, 4);
  for (int16_t s : tone.samples) le(static_cast<uint16_t>(s), 2);
  ASSERT_TRUE(platform::Data(bytes).writeToFileAtomically(path));

  auto player = media::AudioPlayer::initWithContentsOfURLError(path, nullptr);
  ASSERT_TRUE(player);
  auto delegate = std::make_shared<SoundServerTestDelegate>();
  player->setDelegate(delegate);
  ASSERT_TRUE(server_.startMonitor());
  ASSERT_TRUE(player->play());
  ASSERT_TRUE(platform::testing::runUntil([&] { return delegate->finished; }, 5));
  platform::testing::runFor(0.4);
  auto heard = server_.stopMonitor();
  EXPECT_NEAR(testsupport::SoundServer::audibleSeconds(heard, testsupport::SoundServer::kMonitorRate), 0.8, 0.1);
}

TEST_F(SoundServerAudioTest, ARecorderHearsTheDefaultSource) {
  auto& session = media::AudioSession::sharedInstance();
  (void)session.setCategory(media::AudioCategory::PlayAndRecord);
  (void)session.setActive(true);
  std::string path = platform::path::append(appHome(), "take.caf");
  platform::Value settings = platform::Value::object();
  settings[media::kAudioFormatIDKey] = media::kAudioFormatLinearPCM;
  // A busy machine's sound server can start its source late: a take that
  // heard nothing at all is taken again, up to three times.
  std::optional<decltype(media::AudioFile::decodeFile(path))> taken;
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto recorder = media::AudioRecorder::initWithURLSettingsError(path, settings, nullptr);
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->recordForDuration(1.0));
    ASSERT_TRUE(platform::testing::runUntil([&] { return !recorder->isRecording(); }, 5));
    taken = media::AudioFile::decodeFile(path);
    ASSERT_TRUE(*taken);
    if (testsupport::SoundServer::audibleSeconds((*taken)->samples, 8000) > 0) break;
  }
  const auto& pcm = *taken;
  EXPECT_EQ(pcm->samples.size(), 8000u) << "the clock's length";
  EXPECT_GT(testsupport::SoundServer::audibleSeconds(pcm->samples, 8000), 0.2);
  EXPECT_NEAR(testsupport::SoundServer::dominantFrequency(pcm->samples, 8000), 500, 15);
}

}  // namespace
