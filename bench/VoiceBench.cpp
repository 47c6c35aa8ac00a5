// A 59.5 s voice, both ways, each beside the bare codec on the same frames
// in the same run:
//   tap: the bubble's play on a stored voice file (read, unscrambled, decoded
//        off main, back on main into the player) until the player plays;
//        beside it opencore-amr's decoder over the same frames into memory.
//   take: the recorded CAF take encoded, scrambled and written as the voice
//        file; beside it opencore-amr's encoder over the same samples.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Data.h"
#include "platform/core/Platform.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One VoiceBenchWorld prepares the input for all four benchmarks: a sine wave as raw samples, the
// same wave as plain AMR and as a scrambled voice file, and a CAF take made by the recorder. The
// tap benchmark plays the scrambled file through a chat cell, and the bare decoder walks the plain
// AMR it was made from. The take benchmark encodes the CAF file, and the bare encoder takes the
// raw samples, equal in length and format. Set-up failures abort the process, so the benchmarks
// use the world without checking it.
constexpr double kSeconds = 59.5;
// 59.5 s at 8,000 samples a second is 476,000 samples, exactly 2,975 AMR frames of 160, so the
// bare loops leave no part of a frame over.
constexpr size_t kSamples = static_cast<size_t>(kSeconds * 8000);

struct VoiceBenchWorld {
  std::string home, voicePath, takePath;
  std::vector<int16_t> samples;
  platform::Data amr;
  std::shared_ptr<JXChatViewController> chat;
  std::vector<std::shared_ptr<BubbleDataInternal>> rows;

  VoiceBenchWorld() {
    home = benchTemporaryFolder("voice-bench");
    if (home.empty()) std::abort();
    platform::InitOptions options;
    options.appHome = home;
    platform::init(options);
    samples.resize(kSamples);
    for (size_t i = 0; i < kSamples; ++i)
      samples[i] = static_cast<int16_t>(7000 * std::sin(2 * 3.14159265358979 * 440 * i / 8000.0));
    amr = EncodePCMToAMR(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2, 1, 16);
    // Added before scrambling, so the stored file carries this byte too. The bare decoder never
    // reaches it, as one byte is too short for another frame.
    amr.append("\x01", 1);
    voicePath = home + "/voice.jx";
    if (!ContactUtils::scrambleData(amr).writeToFileAtomically(voicePath)) std::abort();

    // The take as the recorder leaves it.
    auto& session = platform::media::AudioSession::sharedInstance();
    (void)session.setCategory(platform::media::AudioCategory::PlayAndRecord);
    (void)session.setActive(true);
    platform::media::AudioInput::setSource(platform::media::AudioInput::sine(440, 0.4));
    takePath = home + "/take.caf";
    platform::Value s = platform::Value::object();
    s[platform::media::kAudioFormatIDKey] = platform::media::kAudioFormatLinearPCM;
    s[platform::media::kAudioSampleRateKey] = 8000.0;
    s[platform::media::kAudioNumberOfChannelsKey] = 1;
    s[platform::media::kAudioLinearPCMBitDepthKey] = 16;
    auto recorder = platform::media::AudioRecorder::initWithURLSettingsError(takePath, s, nullptr);
    // The take follows a manual clock, so it need not last a minute here.
    auto clock = std::make_shared<platform::ManualClock>(1700000000.0);
    // Has to be installed before recording starts, so that the recorder measures its duration on
    // this clock.
    platform::Clock::install(clock);
    if (!recorder || !recorder->recordForDuration(kSeconds)) std::abort();
    // Moves the clock to 60 s, half a second past the take's end; the queue is then drained so
    // that the recorder can finish. A take still running after that would be incomplete, hence the
    // abort.
    clock->advance(kSeconds + 0.5);
    platform::testing::drainMainQueue();
    if (recorder->isRecording()) std::abort();
    // The real clock goes back before any benchmark runs, since time would otherwise stand still
    // for the code being measured.
    platform::Clock::install(std::make_shared<platform::SystemClock>());

    auto group = GroupDataModel::initWithDictionary({{"groupId", "g-voice-bench"}, {"groupName", "张伟"},
                                                     {"groupType", GroupDataModel::kOneToOne}});
    chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);
  }
  ~VoiceBenchWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  // Builds the row through the chat screen, as cells expect it, and takes the last one built. Null
  // means that no row came out, and the caller aborts on it.
  std::shared_ptr<BubbleDataInternal> row(int n) {
    auto record = RecordDataModel::initWithDictionary({{"msgId", "m" + std::to_string(n)}, {"msgType", 3},
                                                       {"msgLen", 60}, {"fromUserId", "p02"}, {"status", 1},
                                                       {"sendTime", "2026-12-17 10:00:00"}, {"content", "[语音]"}});
    auto built = chat->buildRows({record});
    return built.rows.empty() ? nullptr : built.rows.back();
  }
};

VoiceBenchWorld& world() {
  VoiceBenchWorld& w = bench_world::held<VoiceBenchWorld>();
  return w;
}

void BM_TapVoiceToPlayerLoaded(benchmark::State& state) {
  auto& w = world();
  auto player = PUXAudioPlayer::sharedAudioPlayer();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto cell = BubbleTableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default,
                                                                   "tblBubbleCell_bench");
    cell->setChatViewController(w.chat);
    auto row = w.row(++n);
    if (!row) std::abort();
    cell->setFrame({0, 0, 320, row->cellHeight});
    cell->setDataInternal(row);
    // Only the tap is timed; building the cell and its row lies in the pause above.
    state.ResumeTiming();
    cell->play(w.voicePath);
    // The wait turns the main loop, which the decoded voice needs to get back to the main thread
    // and into the player.
    if (!platform::testing::runUntil([&] { return player->isPlaying(); }, 10)) state.SkipWithError("never played");
    state.PauseTiming();
    // Without this stop the player would still be playing at the next tap, and the wait would end
    // at once.
    player->stopPlay();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TapVoiceToPlayerLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareDecoderSameFrames(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    void* decoder = Decoder_Interface_init();
    std::vector<int16_t> out;
    out.reserve(kSamples);
    int16_t pcm[160];
    const uint8_t* bytes = w.amr.bytes();
    // Skips the 6-byte AMR file header, then steps by 32 bytes: one mode byte and 31 bytes of
    // speech at 12.2 kbit/s. Each frame gives 160 samples, or 20 ms.
    for (size_t at = 6; at + 32 <= w.amr.length(); at += 32) {
      Decoder_Interface_Decode(decoder, bytes + at, pcm, 0);
      out.insert(out.end(), pcm, pcm + 160);
    }
    Decoder_Interface_exit(decoder);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BareDecoderSameFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TakeEncodedToVoiceFile(benchmark::State& state) {
  auto& w = world();
  const std::string file = w.home + "/sent.jx";
  for (auto _ : state) {
    auto take = platform::Data::dataWithContentsOfFile(w.takePath);
    // One channel and 16 bits have to match the settings the take was recorded with. A take that
    // cannot be read ends as an empty amr, which the next check reports.
    auto amr = take ? EncodeRecordingToAMR(*take, 1, 16) : std::nullopt;
    if (!amr || !ContactUtils::scrambleData(*amr).writeToFileAtomically(file)) state.SkipWithError("no voice file");
  }
}
BENCHMARK(BM_TakeEncodedToVoiceFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareEncoderSameSamples(benchmark::State& state) {
  auto& w = world();
  for (auto _ : state) {
    // The 0 turns discontinuous transmission off, so each frame is coded in full.
    void* encoder = Encoder_Interface_init(0);
    std::vector<uint8_t> out;
    // Room for the whole result, 6 + 2,975 × 32 = 95,206 bytes, so that growing the vector does
    // not add to the codec's time. No header is written here, so 6 bytes stay spare.
    out.reserve(6 + kSamples / 160 * 32);
    uint8_t frame[64];
    for (size_t at = 0; at + 160 <= w.samples.size(); at += 160) {
      int bytes = Encoder_Interface_Encode(encoder, MR122, w.samples.data() + at, frame, 0);
      out.insert(out.end(), frame, frame + bytes);
    }
    Encoder_Interface_exit(encoder);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BareEncoderSameSamples)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_WORLD_MAIN()
