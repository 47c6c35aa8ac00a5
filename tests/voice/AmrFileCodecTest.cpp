/*
 * Checks the voice codec from raw samples to AMR and back, and its reading of CAF and 3GP
 * containers. The helpers build each input in memory: a sine tone as PCM, that tone inside CAF
 * chunks or encoded to AMR, and AMR frames inside 3GP boxes. Most checks rest on sizes, since one
 * 20 ms frame is 160 samples, 320 bytes of PCM and 32 bytes of AMR. One test compares the WAV body
 * with the output of the opencore decoder, and the last one runs the same conversions through
 * files on disk.
 */
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "dazarur_common/Classes/Util/Audio/VoiceConverter.h"
#include "platform/core/Path.h"
#include "platform/media/AudioFile.h"
#include "support/PlatformTest.h"

#include <opencore-amrnb/interf_dec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Gives 16-bit little-endian mono samples at 8000 per second, so 160 samples last 20 ms and one
// 400 Hz period takes 20 samples.
std::vector<uint8_t> codecTestTone(size_t samples, double frequency = 400) {
  std::vector<uint8_t> bytes(samples * 2);
  for (size_t i = 0; i < samples; ++i) {
    // The double goes to int16_t first, because converting a negative double straight to an
    // unsigned type is undefined. The second cast keeps the bits for the shift: -9000 becomes
    // 0xDCD8, stored as D8 DC.
    auto v = static_cast<uint16_t>(static_cast<int16_t>(9000 * std::sin(2 * std::numbers::pi * frequency * i / 8000)));
    bytes[2 * i] = static_cast<uint8_t>(v);
    bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return bytes;
}

// Writes the lowest `bytes` bytes of v, highest first: 32 in 8 bytes is seven zeros and 0x20.
void codecTestPutBE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A CAF file: its chunks in the given order, the data chunk holding `pcm`.
platform::Data codecTestCaf(const std::vector<std::string>& order, const std::vector<uint8_t>& pcm,
                            uint64_t freeSize = 4) {
  std::vector<uint8_t> out{'c', 'a', 'f', 'f', 0, 1, 0, 0};
  for (const auto& tag : order) {
    out.insert(out.end(), tag.begin(), tag.end());
    if (tag == "data") {
      // The chunk size counts the 4-byte edit count that comes before the samples, hence the + 4.
      codecTestPutBE(out, pcm.size() + 4, 8);
      codecTestPutBE(out, 0, 4);
      out.insert(out.end(), pcm.begin(), pcm.end());
    } else {
      // Tag and size take 12 bytes, so desc fills 44 in the file and the default free chunk 16.
      // The declared size matches the bytes written; a test that wants a lying size patches it
      // afterwards.
      uint64_t size = tag == "desc" ? 32 : freeSize;
      codecTestPutBE(out, size, 8);
      out.insert(out.end(), static_cast<size_t>(size), 0);
    }
  }
  return platform::Data(std::move(out));
}

// A frame needs 160 samples, so the encoder gets frames * 320 bytes. The tail goes after the last
// frame, where a single byte decides whether that frame is decoded.
platform::Data codecTestAmr(size_t frames, const std::string& tail = "") {
  platform::Data amr = EncodePCMToAMR(codecTestTone(frames * 160).data(), frames * 320, 1, 16);
  amr.append(tail.data(), tail.size());
  return amr;
}

// Counts frames by length: 48 bytes of header, then 320 for each frame. No WAV counts as 0 frames,
// so callers test has_value() as well to tell the two apart.
size_t codecTestFrames(const std::optional<platform::Data>& wav) {
  return wav ? (wav->length() - 48) / 320 : 0;
}

// The top byte is widened to unsigned before its shift, since 0x80 << 24 does not fit a signed
// int. Four bytes must be there from `at` on.
uint32_t codecTestLE32(const platform::Data& d, size_t at) {
  return d.bytes()[at] | d.bytes()[at + 1] << 8 | d.bytes()[at + 2] << 16 | static_cast<uint32_t>(d.bytes()[at + 3]) << 24;
}

class AmrFileCodecTest : public PlatformTest {};

// A remainder under 320 bytes is dropped: 321 bytes give 1 frame, 319 give none. A recording too
// short for a frame still yields the bare magic, while one without samples yields nothing. The
// out-of-order file is 404 bytes long and is encoded whole, headers included, which makes 404 /
// 320 = 1 frame.
TEST_F(AmrFileCodecTest, RecordingsEncodeOneFramePerWhole320Bytes) {
  struct Case {
    const char* name;
    platform::Data recording;
    std::optional<size_t> frames;
  } cases[] = {
      {"321 bytes in the data chunk", codecTestCaf({"desc", "free", "data"}, std::vector<uint8_t>(321, 1)), 1},
      {"319 bytes in the data chunk", codecTestCaf({"desc", "free", "data"}, std::vector<uint8_t>(319, 1)), 0},
      {"1.0 s of samples", codecTestCaf({"desc", "free", "data"}, codecTestTone(8000)), 50},
      {"bare samples", platform::Data(codecTestTone(800)), 5},
      {"chunks out of order: encoded from the first byte", codecTestCaf({"desc", "data", "free"}, codecTestTone(160)),
       (8 + 44 + 16 + 320 + 16) / 320},
      {"a CAF file with no samples", codecTestCaf({"desc", "free", "data"}, {}), std::nullopt},
      {"no data", platform::Data(), std::nullopt},
  };
  for (const auto& c : cases) {
    auto amr = EncodeRecordingToAMR(c.recording, 1, 16);
    ASSERT_EQ(amr.has_value(), c.frames.has_value()) << c.name;
    if (!amr) continue;
    ASSERT_GE(amr->length(), 6u) << c.name;
    EXPECT_EQ(std::memcmp(amr->bytes(), "#!AMR\n", 6), 0) << c.name;
    EXPECT_EQ(amr->length(), 6 + 32 * *c.frames) << c.name;
    // The header byte is looked for at steps of 32, so a frame of another size would show here
    // even if the total length came out right.
    for (size_t f = 0; f < *c.frames; ++f) EXPECT_EQ(amr->bytes()[6 + 32 * f], 0x3C) << c.name;
  }
}

TEST_F(AmrFileCodecTest, TheCafOffsetNeedsDescFreeDataWithSizes) {
  // The sum is 84: file header 8, desc 44, free 12 + 4, then 12 bytes of data chunk header and 4
  // of edit count. In the checks below, 0 stands for "no offset found".
  EXPECT_EQ(CAFAudioDataOffset(codecTestCaf({"desc", "free", "data"}, {1, 2}, 4)), 8 + 44 + 16 + 16u);
  EXPECT_EQ(CAFAudioDataOffset(codecTestCaf({"desc", "free", "data"}, {1, 2}, 0)), 0u) << "an empty free chunk";
  EXPECT_EQ(CAFAudioDataOffset(codecTestCaf({"desc", "data"}, {1, 2})), 0u);
  EXPECT_EQ(CAFAudioDataOffset(platform::Data::fromString("caff")), 0u);
  auto huge = codecTestCaf({"desc", "free", "data"}, {1, 2});
  // Byte 12 is the highest of the eight size bytes of desc, after the 8-byte file header and the
  // 4-byte tag.
  huge.mutableBytes()[8 + 4] = 0x7F;  // desc claims more than the file holds
  EXPECT_EQ(CAFAudioDataOffset(huge), 0u);
}

// A frame counts when at least one byte follows it. One frame makes a file of 38 bytes, and 6 + 32
// is not below 38, so nothing is decoded.
TEST_F(AmrFileCodecTest, DecodingDropsTheLastFrameUnlessAByteFollows) {
  struct Case {
    const char* name;
    platform::Data amr;
    size_t frames;  // 0: nothing
  } cases[] = {
      {"one frame", codecTestAmr(1), 0},
      {"two frames", codecTestAmr(2), 1},
      {"ten frames", codecTestAmr(10), 9},
      {"ten frames and a byte", codecTestAmr(10, "\x01"), 10},
      {"frames with a stray byte between", [] {
         auto a = codecTestAmr(3);
         // The stray byte sits right after the first frame. The decoder steps over it, reads the
         // second frame and drops the third as the last one.
         a.vector().insert(a.vector().begin() + 6 + 32, 0x55);
         return a;
       }(), 2},
      {"the magic alone", platform::Data::fromString("#!AMR\n"), 0},
      {"magic and a header", platform::Data::fromString("#!AMR\n<"), 0},
      {"a first frame without speech", platform::Data::fromString("#!AMR\n\x7C" + std::string(40, '\x7C')), 0},
      {"text", platform::Data::fromString("this is no voice message at all, only text of fifty bytes or more"), 0},
      {"empty", platform::Data(), 0},
  };
  for (const auto& c : cases) {
    auto wav = DecodeAMRToWAV(c.amr);
    // Without a frame the answer must be no value at all, not a WAV with an empty body; the frame
    // count alone could not tell these apart.
    EXPECT_EQ(wav.has_value(), c.frames > 0) << c.name;
    EXPECT_EQ(codecTestFrames(wav), c.frames) << c.name;
  }
}

TEST_F(AmrFileCodecTest, TheWavImageHas48BytesOfHeaderAndAPlayableBody) {
  auto wav = DecodeAMRToWAV(codecTestAmr(51));
  ASSERT_TRUE(wav);
  // 51 frames went in and the last is dropped, so 50 remain: 16000 bytes of samples, 1.0 s.
  size_t n = 50;
  EXPECT_EQ(wav->length(), 48 + 320 * n);
  EXPECT_EQ(std::string(wav->view().substr(0, 4)), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 48 - 8 = 40, plus the samples. The format
  // chunk below is 20 bytes instead of the common 16, which moves the data size to byte 44 and the
  // samples to byte 48.
  EXPECT_EQ(codecTestLE32(*wav, 4), 40 + 320 * n);
  EXPECT_EQ(codecTestLE32(*wav, 16), 20u);
  EXPECT_EQ(codecTestLE32(*wav, 24), 8000u);
  EXPECT_EQ(codecTestLE32(*wav, 44), 320 * n);
  auto pcm = platform::media::AudioFile::decode(*wav);
  ASSERT_TRUE(pcm) << "the player reads the 20-byte format chunk";
  EXPECT_DOUBLE_EQ(pcm->duration(), 1.0);
  // The codec keeps the tone: its zero crossings give 400 Hz.
  size_t crossings = 0;
  // The first 0.2 s are skipped so that the codec's start does not count. A period crosses zero
  // twice, so 400 Hz gives about 640 crossings in the remaining 0.8 s, and the tolerance of 10 Hz
  // allows for 16 more or fewer.
  for (size_t i = 1600; i < pcm->samples.size(); ++i)
    if ((pcm->samples[i - 1] < 0) != (pcm->samples[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings / 2.0 / ((pcm->samples.size() - 1600) / 8000.0), 400, 10);
}

TEST_F(AmrFileCodecTest, TheWavBodyIsTheDecodersSamplesLittleEndian) {
  // Frames of two kinds with a stray byte between them: the body holds the
  // decoder's own output for each frame read, in order.
  platform::Data amr = codecTestAmr(30, "\x01");
  amr.vector().insert(amr.vector().begin() + 6 + 32 * 7, 0x55);
  auto wav = DecodeAMRToWAV(amr);
  ASSERT_TRUE(wav);
  std::vector<uint8_t> expected;
  // One decoder serves all frames, because it carries state from frame to frame; a new one for
  // each would give other samples.
  void* decoder = Decoder_Interface_init();
  short pcm[160];
  // One byte must remain beyond the frame before a stray byte is looked for. Stepping over that
  // byte therefore still leaves 32 bytes to read.
  for (size_t at = 6; at + 32 < amr.length(); at += 32) {
    if (amr.bytes()[at] != 0x3C) ++at;
    Decoder_Interface_Decode(decoder, amr.bytes() + at, pcm, 0);
    for (short v : pcm) {
      expected.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v)));
      expected.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
  }
  Decoder_Interface_exit(decoder);
  ASSERT_EQ(wav->length(), 48 + expected.size());
  EXPECT_EQ(codecTestLE32(*wav, 44), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wav->bytes() + 48));
}

// A 3GP file: an "ftyp" box of `ftypSize`, then a box of `boxSize` holding
// the frames.
platform::Data codecTest3gp(uint32_t ftypSize, uint32_t boxSize, const platform::Data& frames,
                            uint32_t declaredFtypSize = 0) {
  std::vector<uint8_t> out;
  // A declared size changes the number written, not the bytes: the box still takes ftypSize bytes,
  // so the number can lie.
  codecTestPutBE(out, declaredFtypSize ? declaredFtypSize : ftypSize, 4);
  out.insert(out.end(), {'f', 't', 'y', 'p'});
  out.resize(ftypSize, 'x');
  codecTestPutBE(out, boxSize, 4);
  out.insert(out.end(), {'m', 'd', 'a', 't'});
  // The six bytes of AMR magic are left out, as the box holds bare frames. `frames` must therefore
  // have at least those six.
  out.insert(out.end(), frames.bytes() + 6, frames.bytes() + frames.length());
  return platform::Data(std::move(out));
}

TEST_F(AmrFileCodecTest, ThreeGpBoxesGiveTheirFramesOrNothingWhenTheyDoNotFit) {
  auto frames = codecTestAmr(4, "\x01");  // 4 frames and a byte: 4 decode
  // Four frames and a byte are 129 bytes. With its 8-byte header the fitting box says 137, and the
  // frames start at 24 + 8 = 32.
  size_t body = frames.length() - 6;
  auto fitting = codecTest3gp(24, static_cast<uint32_t>(body + 8), frames);
  auto amr = ThreeGPToAMR(fitting);
  ASSERT_TRUE(amr);
  EXPECT_EQ(amr->subdata(6, body), frames.subdata(6, body)) << "frames from byte 32";
  EXPECT_EQ(codecTestFrames(DecodeAMRToWAV(fitting)), 4u);

  // 138 reaches one byte past the end of the file. For 3, taking off the 8 header bytes in
  // unsigned arithmetic gives a huge length. The third puts the second box far outside the file.
  struct Case {
    const char* name;
    platform::Data data;
  } lying[] = {
      {"a box longer than the file", codecTest3gp(24, static_cast<uint32_t>(body + 9), frames)},
      {"a box size below 8 (wraps)", codecTest3gp(24, 3, frames)},
      {"an ftyp size past the end", codecTest3gp(24, static_cast<uint32_t>(body + 8), frames, 0x7FFFFFF0)},
  };
  for (const auto& c : lying) {
    EXPECT_FALSE(ThreeGPToAMR(c.data)) << c.name;
    EXPECT_FALSE(DecodeAMRToWAV(c.data)) << c.name;
  }
  auto small = platform::Data::fromString("short");
  EXPECT_EQ(ThreeGPToAMR(small), small) << "under 50 bytes: unchanged";
}

TEST_F(AmrFileCodecTest, VoiceConverterConvertsBothWaysOrAnswersNo) {
  std::string wav = platform::path::append(appHome(), "take.wav");
  std::string amr = platform::path::append(appHome(), "take.amr");
  std::string back = platform::path::append(appHome(), "back.wav");
  platform::Data image;
  // The header is written for 25 frames, so exactly 25 * 320 bytes of samples must follow it.
  AppendWAVHeader(image, 25);
  auto tone = codecTestTone(25 * 160);
  image.append(tone.data(), tone.size());
  ASSERT_TRUE(image.writeToFileAtomically(wav));
  ASSERT_TRUE(VoiceConverter::wavToAmrAmrSavePath(wav, amr));
  EXPECT_NEAR(platform::media::AudioFile::estimatedDuration(amr), 0.5, 1e-9);
  ASSERT_TRUE(VoiceConverter::amrToWavWavSavePath(amr, back));
  // 24 of the 25 frames come back, as the last one has no byte after it: 24 * 0.02 = 0.48 s.
  EXPECT_NEAR(platform::media::AudioFile::estimatedDuration(back), 0.48, 1e-9);

  ASSERT_TRUE(platform::Data::fromString("not a sound").writeToFileAtomically(wav));
  // The three failing calls share this target path, so one look at it at the end covers them all.
  std::string none = platform::path::append(appHome(), "none.amr");
  EXPECT_FALSE(VoiceConverter::wavToAmrAmrSavePath(wav, none));
  EXPECT_FALSE(VoiceConverter::amrToWavWavSavePath(wav, none));
  EXPECT_FALSE(VoiceConverter::amrToWavWavSavePath(platform::path::append(appHome(), "missing.amr"), none));
  EXPECT_EQ(platform::media::AudioFile::estimatedDuration(none), 0) << "nothing written";
}

}  // namespace
