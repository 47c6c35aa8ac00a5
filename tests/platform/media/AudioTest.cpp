/*
 * Exercises recording, playing and routing of sound without any hardware. Recorders draw samples
 * from a source installed in AudioInput and write CAF or WAV files, which are decoded again and
 * compared; players get WAV images built in memory. The fixture's manual clock drives both, so
 * lengths and sample counts come out exact. Session, permission, proximity and the event log are
 * shared by the whole process, so tests set the state they need and clear the log before counting
 * its entries.
 */
#include "platform/core/Data.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Path.h"
#include "platform/device/Device.h"
#include "platform/media/AudioFile.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace media = platform::media;

namespace {

// The settings a recorder accepts: 8000 Hz, mono, 16-bit little-endian integer samples. The
// refusal test changes one key of this at a time.
platform::Value audioTestSettings() {
  platform::Value s = platform::Value::object();
  s[media::kAudioFormatIDKey] = media::kAudioFormatLinearPCM;
  s[media::kAudioSampleRateKey] = 8000.0;
  s[media::kAudioNumberOfChannelsKey] = 1;
  s[media::kAudioLinearPCMBitDepthKey] = 16;
  s[media::kAudioLinearPCMIsBigEndianKey] = false;
  s[media::kAudioLinearPCMIsFloatKey] = false;
  return s;
}

// A WAV image with the 20-byte format chunk the voice decoder writes.
platform::Data audioTestWav20(size_t samples, int16_t value) {
  std::vector<uint8_t> h;
  // Appends the lowest n bytes of v, least significant first: 8000 (0x1F40) in 4 bytes becomes 40
  // 1F 00 00.
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { h.insert(h.end(), t, t + 4); };
  // The RIFF size leaves out the first 8 bytes. 40 is 4 for "WAVE", 8 + 20 for the format chunk
  // and 8 for the data header; each sample adds 2.
  tag("RIFF"); le(static_cast<uint32_t>(40 + 2 * samples), 4); tag("WAVE");
  // In order: PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes per frame, 16 bits.
  // The last 4 zero bytes stretch the usual 16-byte chunk to 20, so samples start at byte 48 and a
  // reader that assumes 44 would go wrong.
  tag("fmt "); le(20, 4); le(1, 2); le(1, 2); le(8000, 4); le(16000, 4); le(2, 2); le(16, 2); le(0, 4);
  tag("data"); le(static_cast<uint32_t>(2 * samples), 4);
  // The cast to 16 unsigned bits keeps the two's complement pattern, so negative samples are
  // written correctly too.
  for (size_t i = 0; i < samples; ++i) le(static_cast<uint16_t>(value), 2);
  return platform::Data(std::move(h));
}

struct AudioTestRecorderDelegate : media::AudioRecorderDelegate {
  int finished = 0;
  bool ok = false;
  void audioRecorderDidFinishRecordingSuccessfully(media::AudioRecorder&, bool success) override {
    ++finished;
    ok = success;
  }
};

struct AudioTestPlayerDelegate : media::AudioPlayerDelegate {
  int finished = 0;
  int interrupted = 0;
  void audioPlayerDidFinishPlayingSuccessfully(media::AudioPlayer&, bool) override { ++finished; }
  void audioPlayerBeginInterruption(media::AudioPlayer&) override { ++interrupted; }
};

class AudioTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
  }
  // Recording needs a category that allows it and an active session, so both are set before a
  // recorder starts.
  void recordSession() {
    auto& session = media::AudioSession::sharedInstance();
    ASSERT_TRUE(session.setCategory(media::AudioCategory::PlayAndRecord));
    ASSERT_TRUE(session.setActive(true));
  }
  std::string path(const std::string& name) { return platform::path::append(appHome(), name); }
};

TEST_F(AudioTest, ACafTakeHoldsTheSourceInDescFreeDataOrder) {
  recordSession();
  media::AudioInput::setSource(media::AudioInput::sine(400, 0.5));
  auto recorder = media::AudioRecorder::initWithURLSettingsError(path("take.caf"), audioTestSettings(), nullptr);
  ASSERT_TRUE(recorder);
  auto delegate = std::make_shared<AudioTestRecorderDelegate>();
  recorder->setDelegate(delegate);
  // The clock moves 2 seconds in all, past the 1.5 asked for, so the recorder has to stop by
  // itself and drop the surplus.
  ASSERT_TRUE(recorder->recordForDuration(1.5));
  EXPECT_FALSE(recorder->record()) << "already recording";
  advance(1.0);
  EXPECT_NEAR(recorder->currentTime(), 1.0, 1e-9);
  advance(1.0);
  EXPECT_EQ(delegate->finished, 1);
  EXPECT_TRUE(delegate->ok);
  EXPECT_FALSE(recorder->isRecording());

  auto bytes = platform::Data::dataWithContentsOfFile(path("take.caf"));
  ASSERT_TRUE(bytes);
  const char* b = reinterpret_cast<const char*>(bytes->bytes());
  EXPECT_EQ(std::string(b, 4), "caff");
  EXPECT_EQ(std::string(b + 8, 4), "desc");
  // The file header takes 8 bytes, the chunk header 12 and the description 32, which puts the next
  // chunk at 52.
  EXPECT_EQ(std::string(b + 52, 4), "free");
  size_t freeSize = 0;
  // CAF chunk sizes are 64-bit and big-endian, so the bytes after the "free" tag are shifted in
  // from the highest down.
  for (int i = 0; i < 8; ++i) freeSize = (freeSize << 8) | bytes->bytes()[56 + i];
  // 64 is 52 plus the 12-byte header of the free chunk; its content is then skipped.
  size_t dataAt = 64 + freeSize;
  EXPECT_EQ(std::string(b + dataAt, 4), "data");
  // The 16 bytes are the chunk header (12) and the edit count (4) in front of the samples. 1.5 s
  // at 8000 Hz is 12000 samples of 2 bytes, and nothing follows them.
  EXPECT_EQ(bytes->length() - dataAt - 16, 12000u * 2) << "exactly 1.5 s of samples";

  auto pcm = media::AudioFile::decode(*bytes);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->sampleRate, 8000);
  ASSERT_EQ(pcm->samples.size(), 12000u);
  std::vector<int16_t> expected(12000);
  // Renders the same source from its first sample, so the recording has to match it sample by
  // sample and not just in length.
  media::AudioInput::render(0, 8000, expected.size(), expected.data());
  EXPECT_EQ(pcm->samples, expected);
}

TEST_F(AudioTest, AWavTakeStopsWhenToldAndMetersItsLevel) {
  recordSession();
  media::AudioInput::setSource(media::AudioInput::sine(300, 0.5));
  auto recorder = media::AudioRecorder::initWithURLSettingsError(path("take.wav"), audioTestSettings(), nullptr);
  ASSERT_TRUE(recorder);
  recorder->setMeteringEnabled(true);
  ASSERT_TRUE(recorder->record());
  advance(0.5);
  recorder->updateMeters();
  // A sine of amplitude 0.5 peaks at about -6.02 dB. Its average level is the root mean square,
  // 0.5 / √2, about -9.03 dB.
  EXPECT_NEAR(recorder->peakPowerForChannel(0), 20 * std::log10(0.5), 0.1);
  EXPECT_NEAR(recorder->averagePowerForChannel(0), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.2);
  // The clock has not moved since the last update, so there are no new samples and the level falls
  // to the floor of -160.
  recorder->updateMeters();
  EXPECT_EQ(recorder->peakPowerForChannel(0), -160) << "nothing since the last update";
  advance(0.25);
  recorder->stop();
  auto pcm = media::AudioFile::decodeFile(path("take.wav"));
  ASSERT_TRUE(pcm);
  // 0.5 s and 0.25 s at 8000 Hz make 6000 samples, so stopping also writes what came after the
  // last meter update.
  EXPECT_EQ(pcm->samples.size(), 6000u);
  EXPECT_TRUE(recorder->deleteRecording());
  EXPECT_FALSE(media::AudioFile::decodeFile(path("take.wav")));
}

TEST_F(AudioTest, RecordingNeedsARecordingSessionAndPermission) {
  // A recorder can be made without a suitable session; the conditions are checked when recording
  // starts. Each step below leaves one of them unmet.
  auto recorder = media::AudioRecorder::initWithURLSettingsError(path("take.caf"), audioTestSettings(), nullptr);
  ASSERT_TRUE(recorder);
  auto& session = media::AudioSession::sharedInstance();
  (void)session.setCategory(media::AudioCategory::Playback);
  (void)session.setActive(true);
  EXPECT_FALSE(recorder->record()) << "playback only";
  (void)session.setCategory(media::AudioCategory::Record);
  (void)session.setActive(false);
  EXPECT_FALSE(recorder->record()) << "inactive";
  (void)session.setActive(true);
  media::testing::simulatePermission(false);
  EXPECT_FALSE(recorder->record()) << "refused";
  media::testing::simulatePermission(true);
  // Category, active session and permission are now all in place, and the same recorder starts
  // despite its earlier refusals.
  EXPECT_TRUE(recorder->record());
}

TEST_F(AudioTest, OtherRecorderSettingsAreRefused) {
  struct Case {
    const char* name;
    const char* key;
    platform::Value value;
    const char* file;
  } cases[] = {
      {"format", media::kAudioFormatIDKey, 0x61616320, "a.caf"},
      {"format as text", media::kAudioFormatIDKey, "lpcm", "a.caf"},
      {"rate", media::kAudioSampleRateKey, 44100.0, "a.caf"},
      {"channels", media::kAudioNumberOfChannelsKey, 2, "a.caf"},
      {"depth", media::kAudioLinearPCMBitDepthKey, 24, "a.caf"},
      {"big-endian", media::kAudioLinearPCMIsBigEndianKey, true, "a.caf"},
      {"float", media::kAudioLinearPCMIsFloatKey, true, "a.caf"},
      {"ending", media::kAudioSampleRateKey, 8000.0, "a.mp3"},
  };
  for (const auto& c : cases) {
    auto settings = audioTestSettings();
    // Replaces one value in a new copy of the accepted settings, so the refusal can be put down to
    // that key. The "ending" case sets the rate it already had, which leaves the file name as its
    // one difference.
    settings[c.key] = c.value;
    platform::Error error;
    EXPECT_FALSE(media::AudioRecorder::initWithURLSettingsError(path(c.file), settings, &error)) << c.name;
    EXPECT_FALSE(error.domain.empty()) << c.name;
  }
  // Settings that are not a dictionary are refused too, and the caller may pass no place for the
  // error.
  EXPECT_FALSE(media::AudioRecorder::initWithURLSettingsError(path("a.caf"), platform::Value::array(), nullptr));
}

TEST_F(AudioTest, APlayerFollowsTheClockAndKeepsItsPlaceWhenStopped) {
  media::testing::clearAudioEvents();
  platform::Error error;
  auto player = media::AudioPlayer::initWithDataError(audioTestWav20(16000, 1000), &error);
  ASSERT_TRUE(player) << error.localizedDescription();
  // 16000 samples at 8000 Hz last 2 seconds.
  EXPECT_DOUBLE_EQ(player->duration(), 2.0);
  auto delegate = std::make_shared<AudioTestPlayerDelegate>();
  player->setDelegate(delegate);
  ASSERT_TRUE(player->play());
  advance(0.5);
  player->stop();
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
  advance(5);
  EXPECT_EQ(delegate->finished, 0) << "a stopped player does not finish";
  // Playing goes on from 0.5, so 1.5 s are left: 1.49 more reaches 1.99, and a further 0.02 passes
  // the end.
  ASSERT_TRUE(player->play());
  advance(1.49);
  EXPECT_EQ(delegate->finished, 0);
  advance(0.02);
  EXPECT_EQ(delegate->finished, 1);
  EXPECT_FALSE(player->isPlaying());
  // Reaching the end puts the place back to the start, whereas stop kept it.
  EXPECT_DOUBLE_EQ(player->currentTime(), 0);
  auto events = media::testing::audioEvents();
  // Start, stop, second start and end: one event for each change.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, media::AudioEventKind::PlayStart);
  EXPECT_EQ(events[1].kind, media::AudioEventKind::PlayStop);
  EXPECT_EQ(events[3].kind, media::AudioEventKind::PlayEnd);
}

TEST_F(AudioTest, TheEarpieceTakesOverForPlayAndRecordWhileSomethingIsNear) {
  auto& session = media::AudioSession::sharedInstance();
  auto& device = platform::device::Device::currentDevice();
  // A reading that arrives while monitoring is off is not kept for later, which is why it is
  // simulated again further down.
  platform::device::testing::simulateProximity(true);
  EXPECT_FALSE(device.proximityState()) << "ignored while monitoring is off";
  device.setProximityMonitoringEnabled(true);
  auto player = media::AudioPlayer::initWithDataError(audioTestWav20(8000, 1), nullptr);
  ASSERT_TRUE(player);
  (void)session.setCategory(media::AudioCategory::PlayAndRecord);
  // Cleared just before playing, so that the first event is the start and the second is the route
  // change checked at the end.
  media::testing::clearAudioEvents();
  ASSERT_TRUE(player->play());
  platform::device::testing::simulateProximity(true);
  // The drain lets the work posted for the proximity change run before the route is read.
  platform::dispatch::drainMainQueue();
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Receiver);
  // Either override sends the sound to the speaker although something is still near. Taking this
  // one back restores the earpiece.
  session.setOverrideCategoryDefaultToSpeaker(true);
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Speaker);
  session.setOverrideCategoryDefaultToSpeaker(false);
  (void)session.overrideOutputAudioPort(media::AudioPortOverride::Speaker);
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Speaker);
  (void)session.setCategory(media::AudioCategory::PlayAndRecord);
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Receiver) << "a new category drops the override";
  (void)session.setCategory(media::AudioCategory::Playback);
  // The device still reports something near, but the Playback category keeps to the speaker.
  EXPECT_EQ(session.currentRoute(), media::AudioRoute::Speaker);
  auto events = media::testing::audioEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1].kind, media::AudioEventKind::RouteChange);
  EXPECT_EQ(events[1].route, media::AudioRoute::Receiver);
}

TEST_F(AudioTest, AnInterruptionStopsThePlayerAndTellsItsDelegate) {
  auto player = media::AudioPlayer::initWithDataError(audioTestWav20(8000, 1), nullptr);
  auto delegate = std::make_shared<AudioTestPlayerDelegate>();
  player->setDelegate(delegate);
  ASSERT_TRUE(player->play());
  media::testing::simulateInterruption(true);
  // The interruption takes effect through the main queue, so player and delegate are checked after
  // it has been drained.
  platform::dispatch::drainMainQueue();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(delegate->interrupted, 1);
}

TEST_F(AudioTest, PermissionIsAnsweredOffTheMainThread) {
  // The answer arrives on another thread, hence the atomics. 0 means no answer yet, 1 granted and
  // 2 refused.
  std::atomic<int> answered{0};
  std::atomic<bool> onMain{true};
  media::testing::simulatePermission(false);
  media::AudioSession::sharedInstance().requestRecordPermission([&](bool granted) {
    // Stored before answered, because the test stops waiting as soon as answered changes and then
    // reads onMain.
    onMain = platform::dispatch::isMainThread();
    answered = granted ? 1 : 2;
  });
  ASSERT_TRUE(platform::testing::runUntil([&] { return answered != 0; }));
  EXPECT_EQ(answered, 2);
  EXPECT_FALSE(onMain);
  EXPECT_EQ(media::AudioSession::sharedInstance().recordPermission(), media::RecordPermission::Denied);
}

TEST_F(AudioTest, SoundsThatAreNotWavOrCafDoNotDecode) {
  // Covers no data at all, a cut-off header, plain text and an AMR header. AMR files get a
  // duration estimate in the next test but are not decoded for playing.
  const char* cases[] = {"", "RIFF", "hello world, not a sound", "#!AMR\n<abc"};
  for (const char* c : cases) {
    platform::Error error;
    EXPECT_FALSE(media::AudioPlayer::initWithDataError(platform::Data::fromString(c), &error)) << c;
    EXPECT_EQ(error.domain, media::kAudioErrorDomain) << c;
  }
}

TEST_F(AudioTest, EstimatedDurationsOfWavCafAndAmr) {
  ASSERT_TRUE(audioTestWav20(4000, 0).writeToFileAtomically(path("half.wav")));
  // 4000 samples at 8000 Hz last half a second.
  EXPECT_DOUBLE_EQ(media::AudioFile::estimatedDuration(path("half.wav")), 0.5);
  std::string amr = "#!AMR\n";
  // Each AMR frame lasts 20 ms whatever its size, and its first byte tells its mode. These 50
  // frames are 32 bytes long, the last one 13.
  for (int i = 0; i < 50; ++i) amr += std::string(1, '\x3C') + std::string(31, '\x01');
  amr += std::string(1, '\x04') + std::string(12, '\x02');  // one 4.75 kbit/s frame
  ASSERT_TRUE(platform::Data::fromString(amr).writeToFileAtomically(path("v.amr")));
  // 51 frames of 20 ms make 1.02 s. Dividing the 1613 bytes by 32 would give about 1.008, so the
  // frames have to be walked one by one.
  EXPECT_NEAR(media::AudioFile::estimatedDuration(path("v.amr")), 1.02, 1e-9);
  // A missing file counts as no duration and not as an error.
  EXPECT_EQ(media::AudioFile::estimatedDuration(path("missing.amr")), 0);
}

}  // namespace
