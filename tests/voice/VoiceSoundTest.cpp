// Voices with a sound server running: a direct message's voice played
// through the controller reaches the null sink for its length, a take
// recorded from the sine source decodes back to the sine's frequency, and a
// take from a server started as a user starts it keeps what sounded up to
// the release.
#include "VoiceFixture.h"

#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "platform/core/NotificationCenter.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/SoundServer.h"

#include <optional>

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
  size_t amrBytes = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool ok = false;
    controller->startRecordWithTempIDSuccess(std::string("thread1"), &ok);
    ASSERT_TRUE(ok);
    platform::testing::runFor(1.3);
    controller->stopRecordWithTempID(std::string("thread1"));
    ASSERT_TRUE(controller->curFilePath());
    auto amr = platform::Data::dataWithContentsOfFile(*controller->curFilePath());
    ASSERT_TRUE(amr);
    amrBytes = amr->length();
    auto wav = DecodeAMRToWAV(*amr);
    samples.assign(wav ? (wav->length() - 48) / 2 : 0, 0);
    if (wav) std::memcpy(samples.data(), wav->bytes() + 48, samples.size() * 2);
    if (SoundServer::audibleSeconds(samples, 8000) > 0) break;
  }
  EXPECT_NEAR((amrBytes - 6) / 32.0, samples.size() / 160.0, 1.0) << "one frame per 20 ms";
  EXPECT_NEAR(SoundServer::dominantFrequency(samples, 8000), 500, 20);
  // The take is what the server handed over, from its first sample on (a
  // busy server's can come late): the tone throughout, never longer than
  // the take ran.
  EXPECT_GT(samples.size() / 8000.0, 0.3);
  EXPECT_LE(samples.size() / 8000.0, 1.35);
  EXPECT_GT(SoundServer::audibleSeconds(samples, 8000), samples.size() / 8000.0 - 0.1);
}

// A server started by `pulseaudio --start` on a machine without sound
// hardware: the default source is the null sink's monitor, which hands a
// stream just opened its first samples only once the sink's current block
// (up to 2 s) has played. A tone whose frequency steps every half second
// plays into the sink from the start of the take: where the take starts and
// ends shows in its steps.
class UserVoiceSoundTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server_.start());
  }
  void TearDown() override {
    server_.stop();
    PlatformTest::TearDown();
  }
  static constexpr double kStep = 0.5;
  static double stepFrequency(int step) { return 400 + 200 * step; }
  // Where in the steps a stretch of the take lies (7.5: half in the eighth,
  // half in the ninth), read from the tone's frequency; nothing where the
  // stretch is not the tone throughout (silence among it).
  static std::optional<double> stepsAt(const std::vector<int16_t>& samples, size_t from, size_t count) {
    if (from + count > samples.size()) return std::nullopt;
    const std::vector<int16_t> part(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                    samples.begin() + static_cast<std::ptrdiff_t>(from + count));
    if (SoundServer::audibleSeconds(part, 8000) < 0.9 * count / 8000.0) return std::nullopt;
    const double f = SoundServer::dominantFrequency(part, 8000);
    if (f < stepFrequency(0) - 100 || f > stepFrequency(9) + 100) return std::nullopt;
    return (f - stepFrequency(0)) / (stepFrequency(1) - stepFrequency(0));
  }
  testsupport::UserSoundServer server_;
};

TEST_F(UserVoiceSoundTest, AFiveSecondTakeEndsWithWhatSoundedAtTheRelease) {
  auto controller = QZAudioController::sharedInstance();
  ASSERT_TRUE(server_.playTone([](double t) { return stepFrequency(static_cast<int>(t / kStep)); }));
  bool ok = false;
  controller->startRecordWithTempIDSuccess(std::string("thread1"), &ok);
  ASSERT_TRUE(ok);
  platform::testing::runFor(5.0);
  controller->stopRecordWithTempID(std::string("thread1"));
  server_.stopTone();
  ASSERT_TRUE(controller->curFilePath());
  auto amr = platform::Data::dataWithContentsOfFile(*controller->curFilePath());
  ASSERT_TRUE(amr);
  auto wav = DecodeAMRToWAV(*amr);
  ASSERT_TRUE(wav);
  std::vector<int16_t> samples((wav->length() - 48) / 2);
  std::memcpy(samples.data(), wav->bytes() + 48, samples.size() * 2);
  const double length = samples.size() / 8000.0;
  ASSERT_GT(length, 1.0);
  // The first and the last 0.3 s carry the tone: no silence stands in for
  // what the server had not handed over yet.
  const size_t window = 2400;
  const auto first = stepsAt(samples, 0, window), last = stepsAt(samples, samples.size() - window, window);
  ASSERT_TRUE(first) << "the take starts with the tone";
  ASSERT_TRUE(last) << "the take ends with the tone";
  // It ends near the step that sounded at the release (the tenth), and it
  // holds about one stretch: as many steps from its first to its last as its
  // length spans. It starts where the server's first samples begin, within
  // the null sink's first block of 2 s. On a machine whose processors are all
  // busy the server hands its last fragments over late: a second's slack.
  EXPECT_NEAR(*last, 9, 2.2);
  EXPECT_NEAR(*last - *first, (length - 0.3) / kStep, 2.2) << "from step " << *first << ", " << length << " s";
  EXPECT_GT(length, 2.5);
}

}  // namespace
