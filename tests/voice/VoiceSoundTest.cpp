// Voices with a sound server running: a direct message's voice played
// through the controller reaches the null sink for its length, and a take
// recorded from the sine source decodes back to the sine's frequency.
#include "VoiceFixture.h"

#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "platform/core/NotificationCenter.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/SoundServer.h"

namespace {

using testsupport::SoundServer;

class VoiceSoundTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server_.start());
    platform::NotificationCenter::defaultCenter().addObserver(this, kQZAudioStopPlay, {},
                                                              [this](const platform::Notification&) { ++stops_; });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    PlatformTest::TearDown();
  }
  SoundServer server_{500};
  int stops_ = 0;
};

TEST_F(VoiceSoundTest, APlayedVoiceIsHeardForItsLength) {
  auto tone = voice::voiceTone(1.0, 300);
  platform::Data amr = EncodePCMToAMR(tone.data(), tone.size(), 1, 16);
  amr.append("\x01", 1);
  const auto path = platform::path::append(appHome(), "voice.amr");
  ASSERT_TRUE(amr.writeToFileAtomically(path));
  auto controller = QZAudioController::sharedInstance();
  ASSERT_TRUE(server_.startMonitor());
  controller->playAudioWithFilePathAndMessageID(path, std::string("dm1"));
  ASSERT_TRUE(controller->isPlaying());
  ASSERT_TRUE(platform::testing::runUntil([&] { return stops_ == 1; }, 5));
  platform::testing::runFor(0.4);
  auto heard = server_.stopMonitor();
  EXPECT_NEAR(SoundServer::audibleSeconds(heard, SoundServer::kMonitorRate), 1.0, 0.1);
}

TEST_F(VoiceSoundTest, ATakeFromTheSineSourceDecodesToItsFrequency) {
  auto controller = QZAudioController::sharedInstance();
  // A busy machine's sound server can start its source late: a take that
  // heard nothing at all is taken again, up to three times.
  std::vector<int16_t> samples;
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool ok = false;
    controller->startRecordWithTempIDSuccess(std::string("thread1"), &ok);
    ASSERT_TRUE(ok);
    platform::testing::runFor(1.3);
    controller->stopRecordWithTempID(std::string("thread1"));
    ASSERT_TRUE(controller->curFilePath());
    auto amr = platform::Data::dataWithContentsOfFile(*controller->curFilePath());
    ASSERT_TRUE(amr);
    ASSERT_GT(amr->length(), 6u + 32 * 60) << "one frame per 20 ms";
    auto wav = DecodeAMRToWAV(*amr);
    ASSERT_TRUE(wav);
    samples.assign((wav->length() - 48) / 2, 0);
    std::memcpy(samples.data(), wav->bytes() + 48, samples.size() * 2);
    if (SoundServer::audibleSeconds(samples, 8000) > 0) break;
  }
  EXPECT_NEAR(SoundServer::dominantFrequency(samples, 8000), 500, 20);
  // What the server hands over within the take is heard; the rest is silence.
  EXPECT_GT(SoundServer::audibleSeconds(samples, 8000), 0.2);
  EXPECT_NEAR(samples.size() / 8000.0, 1.3, 0.1) << "the take keeps the clock's length";
}

}  // namespace
