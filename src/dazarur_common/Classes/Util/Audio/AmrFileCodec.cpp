#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"

#include "platform/core/Log.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kAmrCodecTag = "AmrFileCodec";

uint64_t amrCodecBigEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

void amrCodecPutLE(platform::Data& out, uint32_t v, int bytes) {
  uint8_t b[4];
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  out.append(b, static_cast<size_t>(bytes));
}

// One frame's samples as 16-bit little-endian bytes.
void amrCodecPutSamplesLE(uint8_t* to, const short* samples) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, samples, kAmrPcmBytesPerFrame);
  } else {
    for (size_t i = 0; i < kAmrSamplesPerFrame; ++i) {
      auto v = static_cast<uint16_t>(samples[i]);
      to[2 * i] = static_cast<uint8_t>(v);
      to[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
}

bool amrCodecHasMagic(const platform::Data& data) {
  return data.length() >= kAmrMagicLength && std::memcmp(data.bytes(), kAmrMagic, kAmrMagicLength) == 0;
}

}  // namespace

size_t AMRFrameBytes(uint8_t header) {
  // round(bit rate / 400) + 1 for the speech types 0 to 7.
  static constexpr size_t sizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 1, 1, 1, 1, 1, 1, 1, 1};
  return sizes[(header >> 3) & 0x0F];
}

size_t CAFAudioDataOffset(const platform::Data& data) {
  const uint8_t* b = data.bytes();
  size_t n = data.length();
  if (n < 8 || std::memcmp(b, "caff", 4) != 0) return 0;
  static constexpr const char* kOrder[3] = {"desc", "free", "data"};
  size_t at = 8;
  for (int i = 0; i < 3; ++i) {
    if (at + 12 > n || std::memcmp(b + at, kOrder[i], 4) != 0) return 0;
    uint64_t size = amrCodecBigEndian(b + at + 4, 8);
    if (size == 0) return 0;
    if (i == 2) return at + 16 <= n ? at + 16 : 0;
    // A size that runs past the data ends the walk.
    if (size > n - at - 12) return 0;
    at += 12 + static_cast<size_t>(size);
  }
  return 0;
}

platform::Data EncodePCMToAMR(const uint8_t* samples, size_t length, int /*channels*/, int /*bitsPerSample*/) {
  // The recorder writes 16-bit mono only; the counts are kept for callers.
  platform::Data out(kAmrMagic, kAmrMagicLength);
  if (!samples) return out;
  void* encoder = Encoder_Interface_init(0);
  if (!encoder) return out;
  short speech[kAmrSamplesPerFrame];
  uint8_t frame[64];
  out.vector().reserve(kAmrMagicLength + length / kAmrPcmBytesPerFrame * kAmrMode7FrameBytes);
  for (size_t p = 0; length - p >= kAmrPcmBytesPerFrame; p += kAmrPcmBytesPerFrame) {
    for (size_t i = 0; i < kAmrSamplesPerFrame; ++i)
      speech[i] = static_cast<short>(samples[p + 2 * i] | (samples[p + 2 * i + 1] << 8));
    int bytes = Encoder_Interface_Encode(encoder, MR122, speech, frame, 0);
    if (bytes > 0) out.append(frame, static_cast<size_t>(bytes));
  }
  Encoder_Interface_exit(encoder);
  return out;
}

std::optional<platform::Data> EncodeRecordingToAMR(const platform::Data& recording, int channels, int bitsPerSample) {
  if (recording.empty()) return std::nullopt;
  size_t offset = CAFAudioDataOffset(recording);
  if (offset >= recording.length()) return std::nullopt;
  return EncodePCMToAMR(recording.bytes() + offset, recording.length() - offset, channels, bitsPerSample);
}

std::optional<platform::Data> ThreeGPToAMR(const platform::Data& data) {
  if (data.length() < 50) return data;
  const uint8_t* b = data.bytes();
  if (std::memcmp(b + 4, "ftyp", 4) != 0) {
    platform::log::info(kAmrCodecTag, "not android 3gp");
    return data;
  }
  long long a = static_cast<long long>(amrCodecBigEndian(b, 4)) - 16;
  size_t box = a >= 4 ? 16 + 4 * static_cast<size_t>(a / 4) : 16;
  // The box must lie within the data: its size word, its type and a size
  // that covers them and does not run past the end.
  if (box > data.length() || data.length() - box < 8) return std::nullopt;
  uint64_t size = amrCodecBigEndian(b + box, 4);
  if (size < 8 || size > data.length() - box) return std::nullopt;
  platform::Data out(kAmrMagic, kAmrMagicLength);
  out.append(b + box + 8, static_cast<size_t>(size - 8));
  return out;
}

size_t AMRFrameAt(const uint8_t* bytes, size_t position, size_t length, uint8_t* frame, size_t* frameSize,
                  uint8_t* header) {
  if (!bytes || position >= length) return 0;
  uint8_t h = bytes[position];
  if (header) *header = h;
  size_t size = AMRFrameBytes(h);
  if (frameSize) *frameSize = size;
  if (size <= 1 || position + size >= length) return 0;
  if (frame) std::memcpy(frame, bytes + position, size);
  return size;
}

void AppendWAVHeader(platform::Data& data, size_t frames) {
  auto dataBytes = static_cast<uint32_t>(kAmrPcmBytesPerFrame * frames);
  data.append("RIFF", 4);
  amrCodecPutLE(data, 40 + dataBytes, 4);
  data.append("WAVE", 4);
  data.append("fmt ", 4);
  amrCodecPutLE(data, 20, 4);
  amrCodecPutLE(data, 1, 2);
  amrCodecPutLE(data, 1, 2);
  amrCodecPutLE(data, 8000, 4);
  amrCodecPutLE(data, 16000, 4);
  amrCodecPutLE(data, 2, 2);
  amrCodecPutLE(data, 16, 2);
  amrCodecPutLE(data, 0, 4);
  data.append("data", 4);
  amrCodecPutLE(data, dataBytes, 4);
}

std::optional<platform::Data> DecodeAMRToWAV(const platform::Data& input) {
  if (input.empty()) return std::nullopt;
  // AMR data is read in place; only a 3GP file is copied out.
  const platform::Data* amr = &input;
  std::optional<platform::Data> converted;
  if (!amrCodecHasMagic(input)) {
    converted = ThreeGPToAMR(input);
    if (!converted || !amrCodecHasMagic(*converted)) return std::nullopt;
    amr = &*converted;
  }
  const uint8_t* b = amr->bytes();
  size_t length = amr->length();
  uint8_t frame[32];
  size_t size = 0;
  uint8_t header = 0;
  if (kAmrMagicLength + 1 >= length || AMRFrameAt(b, kAmrMagicLength, length, frame, &size, &header) == 0)
    return std::nullopt;
  void* decoder = Decoder_Interface_init();
  if (!decoder) return std::nullopt;
  // The samples go straight into the image behind room for its header,
  // which is written once the frames are counted.
  constexpr size_t kWavHeaderBytes = 48;
  platform::Data wav;
  std::vector<uint8_t>& out = wav.vector();
  out.reserve(kWavHeaderBytes + (length / size + 1) * kAmrPcmBytesPerFrame);
  out.resize(kWavHeaderBytes);
  short pcm[kAmrSamplesPerFrame];
  auto appendFrame = [&] {
    Decoder_Interface_Decode(decoder, frame, pcm, 0);
    size_t at = out.size();
    out.resize(at + kAmrPcmBytesPerFrame);
    amrCodecPutSamplesLE(out.data() + at, pcm);
  };
  appendFrame();
  size_t frames = 1;
  // Every frame is taken to be of the first one's type: bytes are skipped
  // until one equals its header; a frame is decoded only when at least one
  // byte follows it.
  for (size_t p = kAmrMagicLength + size;;) {
    while (p < length && b[p] != header) ++p;
    if (p >= length || p + size >= length) break;
    std::memcpy(frame, b + p, size);
    p += size;
    appendFrame();
    ++frames;
  }
  Decoder_Interface_exit(decoder);
  platform::Data head;
  AppendWAVHeader(head, frames);
  std::memcpy(out.data(), head.bytes(), kWavHeaderBytes);
  return wav;
}
