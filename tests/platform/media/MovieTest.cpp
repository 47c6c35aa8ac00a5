/*
 * Writes short movies with the asset writer and checks them from two sides: with ffprobe as an
 * independent reader, and with the asset and frame generator classes. The fixture makes frames of
 * known content and feeds them with a tone to the writer in the order it needs: inputs, start,
 * session, samples, finish. Further tests turn clips by their rotation metadata, open damaged
 * files, and use the writer out of order to see that it refuses.
 */
#include "platform/media/Movie.h"

#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/ui/Image.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace movieav = platform::media::av;

namespace {

// Clips go into the test's home folder. The two-colour frame shows which way a picture is turned,
// and the noise frame gives the encoder something it can hardly compress.
class MovieTest : public PlatformTest {
 protected:
  // Frames of `w` × `h`: red on the left half, blue on the right.
  static std::shared_ptr<platform::ui::Image> movieTestFrame(int w, int h) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // The pixels are ARGB, row by row. At a width of 64, x from 0 to 31 is red and 32 to 63 is
    // blue.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = x < w / 2 ? 0xFFFF0000 : 0xFF0000FF;
    return platform::ui::Image::imageWithPixels(w, h, std::move(pixels));
  }

  static std::shared_ptr<platform::ui::Image> movieTestNoise(int w, int h, int seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // An xorshift generator, so a seed gives the same noise on every run. Its state must not start
    // at 0, since it would stay there; the frame indexes used as seeds here keep clear of that.
    uint32_t x = 2463534242u + static_cast<uint32_t>(seed) * 7919u;
    for (auto& p : pixels) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      p = 0xFF000000u | (x & 0x00FFFFFFu);
    }
    return platform::ui::Image::imageWithPixels(w, h, std::move(pixels));
  }

  // A clip of `seconds` at `fps`, with a 440 Hz tone when `rate` is set.
  std::string writeClip(const std::string& name, movieav::VideoSettings video, double seconds, int rate, int channels,
                        bool moving = false) {
    std::string path = appHome() + "/" + name;
    auto writer = movieav::AssetWriter::initWithPath(path);
    EXPECT_TRUE(writer->addVideoInput(video));
    // A rate of 0 makes a silent clip: no audio input is added and the sample loop below does not
    // run.
    if (rate) {
      EXPECT_TRUE(writer->addAudioInput({rate, channels, 64000}));
    }
    EXPECT_TRUE(writer->startWriting());
    writer->startSessionAtSourceTime({0, 600});
    auto still = movieTestFrame(video.width, video.height);
    // Rounded, because the product may fall just under a whole number and a plain cast would then
    // drop a frame. 3 seconds at 29 give 87 frames.
    int frames = static_cast<int>(std::lround(seconds * video.frameRate));
    const int chunk = rate / 50;  // 20 ms of samples at a time
    std::vector<int16_t> samples(static_cast<size_t>(chunk) * std::max(channels, 1));
    long sampleIndex = 0;
    for (int i = 0; i < frames; ++i) {
      double t = i / video.frameRate;
      // A camera's frames change all the time, so the encoder spends its budget.
      auto frame = moving ? movieTestNoise(video.width, video.height, i) : still;
      EXPECT_TRUE(writer->appendVideoFrame(*frame, movieav::MediaTime::withSeconds(t)));
      // Audio follows the video frame by frame, up to the end of the frame just written. At 44100
      // Hz and 29 fps the first frame ends at sample 1520, so two chunks of 882 go in and the
      // index stands at 1764.
      while (rate && sampleIndex < static_cast<long>((t + 1 / video.frameRate) * rate)) {
        // The samples are interleaved, with the same value in each channel. The phase counts from
        // the start of the clip, not of the chunk, so the tone has no jumps where chunks meet.
        for (int s = 0; s < chunk; ++s)
          for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(s) * channels + c] =
                static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (sampleIndex + s) / rate));
        // The time is a fraction, sample index over rate, so it stays exact however long the clip
        // grows.
        EXPECT_TRUE(writer->appendAudioSamples(samples.data(), chunk, {sampleIndex, rate}));
        sampleIndex += chunk;
      }
    }
    bool finished = false;
    // The callback writes to a local and the flag is read right after the call, so the completion
    // has to run before finishWriting returns.
    writer->finishWriting([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(writer->status(), movieav::WriterStatus::Completed);
    EXPECT_EQ(writer->videoFramesWritten(), frames);
    return path;
  }

  static nlohmann::json probe(const std::string& path) {
    testsupport::ChildProcess p({"/usr/bin/ffprobe", "-v", "error", "-print_format", "json", "-show_streams",
                                 "-show_format", path});
    // The output is parsed after the process has ended, when it is complete.
    EXPECT_EQ(p.waitForExit(std::chrono::seconds(20)), 0) << p.output();
    // With exceptions off, broken output gives a discarded value instead of a throw; the caller
    // tests for the streams key before going on.
    return nlohmann::json::parse(p.output(), nullptr, false);
  }
};

}  // namespace

TEST_F(MovieTest, AWrittenClipIsAnMpeg4ThatFfprobeReads) {
  // Noise frames are needed for the bit rate check: a still picture could come out far below the
  // target.
  std::string path = writeClip("clip.mp4", {288, 384, 262144, 29, 0}, 3, 44100, 1, true);
  auto info = probe(path);
  ASSERT_TRUE(info.contains("streams")) << info.dump();
  EXPECT_NE(info["format"]["format_name"].get<std::string>().find("mp4"), std::string::npos);
  int videos = 0, audios = 0;
  for (const auto& s : info["streams"]) {
    if (s["codec_type"] == "video") {
      ++videos;
      EXPECT_EQ(s["codec_name"], movieav::preferredVideoEncoderName());
      EXPECT_EQ(s["width"], 288);
      EXPECT_EQ(s["height"], 384);
      double bitRate = std::stod(s["bit_rate"].get<std::string>());
      // The encoder aims at the rate without hitting it, so from 0.3 to 1.5 times the target
      // passes, about 78600 to 393200.
      EXPECT_GT(bitRate, 262144 * 0.3);
      EXPECT_LT(bitRate, 262144 * 1.5);
      // ffprobe prints this count, the bit rate and the duration as JSON strings, hence the
      // conversions; width, height and channels are numbers.
      EXPECT_EQ(std::stoi(s["nb_frames"].get<std::string>()), 87);
    } else if (s["codec_type"] == "audio") {
      ++audios;
      EXPECT_EQ(s["codec_name"], "aac");
      EXPECT_EQ(s["sample_rate"], "44100");
      EXPECT_EQ(s["channels"], 1);
    }
  }
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(audios, 1);
  double duration = std::stod(info["format"]["duration"].get<std::string>());
  EXPECT_NEAR(duration, 3.0, 0.1);

  auto asset = movieav::Asset::assetWithPath(path);
  ASSERT_TRUE(asset);
  EXPECT_NEAR(asset->duration().seconds(), 3.0, 0.1);
  EXPECT_EQ(asset->naturalSize().width, 288);
  EXPECT_EQ(asset->naturalSize().height, 384);
  EXPECT_TRUE(asset->hasAudio());
  auto first = movieav::firstFrameOfMovie(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixelWidth(), 288);
}

TEST_F(MovieTest, RotationMetadataTurnsTheFirstFrameUpright) {
  // The sizes are those after turning. A 64 by 32 clip at 90 becomes 32 by 64 with red in rows 0
  // to 31, so (16, 8) is red; at 270 red lies in rows 32 to 63, so (16, 56) is.
  struct Case {
    int rotation, width, height;
    int redX, redY;  // where the left (red) half lands once turned
  } cases[] = {
      {0, 64, 32, 8, 16},
      {90, 32, 64, 16, 8},    // clockwise: the left edge goes to the top
      {180, 64, 32, 56, 16},
      {270, 32, 64, 16, 56},
  };
  for (const auto& c : cases) {
    std::string path = writeClip("turn" + std::to_string(c.rotation) + ".mp4", {64, 32, 100000, 10, c.rotation}, 0.5, 0, 0);
    auto asset = movieav::Asset::assetWithPath(path);
    ASSERT_TRUE(asset) << c.rotation;
    EXPECT_EQ(asset->preferredRotation(), c.rotation);
    EXPECT_FALSE(asset->hasAudio());
    auto frame = movieav::AssetImageGenerator(asset).copyImageAtTime({});
    ASSERT_TRUE(frame) << c.rotation;
    EXPECT_EQ(frame->pixelWidth(), c.width) << c.rotation;
    EXPECT_EQ(frame->pixelHeight(), c.height) << c.rotation;
    uint8_t rgba[4];
    frame->rgbaAt(c.redX, c.redY, rgba);
    // Lossy coding shifts the colours a little, so the limits are wide; the sample points also
    // keep 8 pixels or more from the edge between the halves.
    EXPECT_GT(rgba[0], 180) << c.rotation;
    EXPECT_LT(rgba[2], 90) << c.rotation;
  }
}

TEST_F(MovieTest, CutAndForeignFilesFailWithoutACrash) {
  std::string good = writeClip("good.mp4", {64, 32, 100000, 10, 0}, 1, 8000, 1);
  auto bytes = *platform::Data::dataWithContentsOfFile(good);
  // From no bytes at all through cuts of a good clip to a valid file of another format. The cuts
  // have no fixed outcome, asset or null; the calls just have to return.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty.mp4", ""},
      {"text.mp4", "this is no movie at all"},
      {"head.mp4", std::string(bytes.view().substr(0, 64))},
      {"half.mp4", std::string(bytes.view().substr(0, bytes.length() / 2))},
      {"png.mp4", std::string(platform::ui::PNGRepresentation(movieTestFrame(8, 8))->view())},
  };
  for (const auto& c : cases) {
    std::string path = appHome() + "/" + c.name;
    platform::Data::fromString(c.content).writeToFileAtomically(path);
    auto asset = movieav::Asset::assetWithPath(path);
    // Whatever the header gives, asking for a frame never crashes.
    if (asset) (void)movieav::AssetImageGenerator(asset).copyImageAtTime({});
    (void)movieav::firstFrameOfMovie(path);
  }
  EXPECT_FALSE(movieav::Asset::assetWithPath(appHome() + "/text.mp4"));
  EXPECT_FALSE(movieav::Asset::assetWithPath(appHome() + "/missing.mp4"));
  std::optional<platform::Error> error;
  // A generator without an asset must report through the error argument rather than fail on the
  // null.
  EXPECT_FALSE(movieav::AssetImageGenerator(nullptr).copyImageAtTime({}, &error));
  EXPECT_TRUE(error);
}

TEST_F(MovieTest, WriterRefusesWrongUseAndCancelLeavesNoFile) {
  auto writer = movieav::AssetWriter::initWithPath(appHome() + "/x.mp4");
  // A refused input does not use up the one video slot: after these three refusals a valid input
  // is still accepted.
  EXPECT_FALSE(writer->addVideoInput({0, 10}));
  EXPECT_FALSE(writer->addVideoInput({33, 10}));       // odd sides do not encode
  EXPECT_FALSE(writer->addVideoInput({20000, 16}));    // over the frame bound
  EXPECT_FALSE(writer->addAudioInput({100, 1, 1000}));
  auto frame = movieTestFrame(32, 32);
  EXPECT_FALSE(writer->appendVideoFrame(*frame, {0, 600})) << "not writing yet";
  EXPECT_TRUE(writer->addVideoInput({32, 32}));
  EXPECT_FALSE(writer->addVideoInput({32, 32})) << "one video input";
  ASSERT_TRUE(writer->startWriting());
  EXPECT_FALSE(writer->addAudioInput({8000, 1, 32000})) << "inputs only before writing";
  // 60 over 600 is 0.1 seconds. The next append repeats that time and must be refused, as two
  // frames cannot share one.
  EXPECT_TRUE(writer->appendVideoFrame(*frame, {60, 600}));
  EXPECT_FALSE(writer->appendVideoFrame(*frame, {60, 600})) << "the same time twice";
  EXPECT_FALSE(writer->appendAudioSamples(nullptr, 10, {0, 8000})) << "no audio input";
  // Cancelling must also remove what was begun on disk, although a frame had already been
  // accepted.
  writer->cancelWriting();
  EXPECT_EQ(writer->status(), movieav::WriterStatus::Cancelled);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(appHome() + "/x.mp4"));

  // A writer without inputs has nothing to write, so starting it fails and leaves it in the failed
  // state.
  auto empty = movieav::AssetWriter::initWithPath(appHome() + "/y.mp4");
  EXPECT_FALSE(empty->startWriting());
  EXPECT_EQ(empty->status(), movieav::WriterStatus::Failed);
  auto nowhere = movieav::AssetWriter::initWithPath(appHome() + "/no/such/folder/z.mp4");
  // The valid input makes sure that the missing folder, and not a missing input, is what stops the
  // start.
  nowhere->addVideoInput({32, 32});
  EXPECT_FALSE(nowhere->startWriting());
  EXPECT_TRUE(nowhere->error());
}
