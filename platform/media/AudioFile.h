#pragma once
// Sound files: decoding WAV and CAF (libsndfile) to samples, and the
// estimated length of WAV, CAF and AMR-NB files.
#include "platform/core/Data.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {

struct PcmAudio {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double duration() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

inline constexpr const char* kAudioErrorDomain = "AudioErrorDomain";

class AudioFile {
 public:
  // WAV (also with a 20-byte format chunk) or CAF; nothing, with the reason,
  // for anything else.
  static std::optional<PcmAudio> decode(const Data& data, Error* error = nullptr);
  static std::optional<PcmAudio> decodeFile(const std::string& path, Error* error = nullptr);
  // Seconds; 0 when the file cannot be read. AMR-NB counts its 20 ms frames
  // by frame type after "#!AMR\n".
  static double estimatedDuration(const std::string& path);
  static std::optional<double> amrDuration(const Data& data);
};

}  // namespace platform::media
