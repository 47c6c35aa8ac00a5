#pragma once
// The voice file format: AMR-NB in its storage form ("#!AMR\n" and 20 ms
// frames; this system writes 12.2 kbit/s frames, header 0x3C, 32 bytes),
// made from the recorder's PCM and turned back into a WAV image to play.
// Plain functions on bytes; the AMR data here is not scrambled.
#include "platform/core/Data.h"

#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr const char kAmrMagic[] = "#!AMR\n";
inline constexpr size_t kAmrMagicLength = 6;
inline constexpr size_t kAmrSamplesPerFrame = 160;
inline constexpr size_t kAmrPcmBytesPerFrame = 320;
inline constexpr uint8_t kAmrMode7Header = 0x3C;
inline constexpr size_t kAmrMode7FrameBytes = 32;

// The recorder's take (a CAF file, or bare samples) to AMR data; nothing for
// no data or a CAF file without samples.
std::optional<platform::Data> EncodeRecordingToAMR(const platform::Data& recording, int channels, int bitsPerSample);
// AMR data (or a 3GP file holding AMR frames) to a WAV image; nothing when
// the first frame cannot be read.
std::optional<platform::Data> DecodeAMRToWAV(const platform::Data& amr);

// Where the samples of a CAF file with the chunks "desc", "free", "data" in
// this order start; 0 for anything else.
size_t CAFAudioDataOffset(const platform::Data& data);
// "#!AMR\n" and one mode-7 frame per whole 320 bytes of samples.
platform::Data EncodePCMToAMR(const uint8_t* samples, size_t length, int channels, int bitsPerSample);
// The AMR frames of a 3GP file behind the magic; other data unchanged;
// nothing for a 3GP box that does not fit in the data.
std::optional<platform::Data> ThreeGPToAMR(const platform::Data& data);
// The frame at `position` (its header byte included) copied to `frame`
// (room for 32 bytes); its size, or 0 when it is not whole before `length`.
// `header` is set to its header byte.
size_t AMRFrameAt(const uint8_t* bytes, size_t position, size_t length, uint8_t* frame, size_t* frameSize,
                  uint8_t* header);
// The 48-byte header of a WAV image of `frames` decoded frames.
void AppendWAVHeader(platform::Data& data, size_t frames);

// Bytes of a frame, header included, by its frame type (bits 3 to 6 of the
// header); 1 for the types that carry no speech.
size_t AMRFrameBytes(uint8_t header);
