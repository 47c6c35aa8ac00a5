#include "platform/core/Path.h"
#include "platform/media/AudioFile.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SoundServerLink.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/SoundServer.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  // The take ends at its own length, counted in samples: once it is within
  // 5 ms of its limit (40 samples) it does not wait for another turn.
  EXPECT_GE(pcm->samples.size(), 8000u - 40u) << "the clock's length";
  EXPECT_LE(pcm->samples.size(), 8000u) << "the clock's length";
  EXPECT_GT(testsupport::SoundServer::audibleSeconds(pcm->samples, 8000), 0.2);
  EXPECT_NEAR(testsupport::SoundServer::dominantFrequency(pcm->samples, 8000), 500, 15);
}

// Voice plays wherever the sound library itself would find the server, not
// only when PULSE_SERVER names it: each case puts the server in one of the
// library's usual places and leaves the others empty.
TEST_F(SoundServerAudioTest, TheServerIsFoundWhereTheSoundLibraryLooks) {
  namespace fs = std::filesystem;
  const std::string socket = server_.serverName().substr(5);  // past "unix:"
  struct Case {
    const char* name;
    const char* runtimePath;  // PULSE_RUNTIME_PATH under the case's folder; nullptr unsets it
    const char* socketLink;   // where a link to the server's socket goes
    bool clientConf;          // client.conf in the home names the server
  } cases[] = {
      {"PULSE_RUNTIME_PATH", "rt", "rt/native", false},
      {"XDG_RUNTIME_DIR", nullptr, "xdg/pulse/native", false},
      {"client.conf default-server", nullptr, nullptr, true},
  };
  const char* kSteering[] = {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : kSteering) {
    const char* v = std::getenv(name);
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  int n = 0;
  for (const auto& c : cases) {
    const std::string dir = platform::path::append(appHome(), "lookup" + std::to_string(n++));
    fs::create_directories(dir + "/xdg");
    fs::create_directories(dir + "/home/.config/pulse");
    if (c.socketLink) {
      fs::create_directories(fs::path(dir + "/" + c.socketLink).parent_path());
      fs::create_symlink(socket, dir + "/" + c.socketLink);
    }
    if (c.clientConf)
      std::ofstream(dir + "/home/.config/pulse/client.conf") << "; this user's\ndefault-server = unix:" << socket << "\n";
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("XDG_CONFIG_HOME");
    if (c.runtimePath) ::setenv("PULSE_RUNTIME_PATH", (dir + "/" + c.runtimePath).c_str(), 1);
    else ::unsetenv("PULSE_RUNTIME_PATH");
    ::setenv("XDG_RUNTIME_DIR", (dir + "/xdg").c_str(), 1);
    ::setenv("HOME", (dir + "/home").c_str(), 1);
    EXPECT_TRUE(media::detail::soundServerAvailable()) << c.name;
  }
  for (const auto& [name, value] : saved) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
}
}  // namespace
